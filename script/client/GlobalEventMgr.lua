-- The scripts' own event bus, keyed by event name.
local lualib = require("lualib_bundle")

local Map, array = lualib.Map, lualib.array

local GlobalEventMgr = lualib.class("GlobalEventMgr")
GlobalEventMgr.listeners = Map.new()

function GlobalEventMgr.register(event, target, callback)
    local records = GlobalEventMgr.listeners:get(event)
    if records == nil then
        records = {}
        GlobalEventMgr.listeners:set(event, records)
    end
    records[#records + 1] = { target = target, callback = callback }
end

-- Drops the matching records of one event, and the event when none is left.
local function removeWhere(event, records, matches)
    for i = #records, 1, -1 do
        if matches(records[i]) then
            array.splice(records, i - 1, 1)
        end
    end
    if #records == 0 then
        GlobalEventMgr.listeners:delete(event)
    end
end

function GlobalEventMgr.unregister(event, target, callback)
    local records = GlobalEventMgr.listeners:get(event)
    if records ~= nil then
        removeWhere(event, records, function(record)
            return record.target == target and record.callback == callback
        end)
    end
end

-- Walks a copy, so listeners that (un)register while it runs change only later emits.
function GlobalEventMgr.emit(event, data)
    local records = GlobalEventMgr.listeners:get(event)
    if records == nil then
        return
    end
    for _, record in ipairs(array.slice(records, 0)) do
        record.callback(record.target, data)
    end
end

function GlobalEventMgr.offAllByTarget(target)
    for event, records in GlobalEventMgr.listeners:entries() do
        removeWhere(event, records, function(record)
            return record.target == target
        end)
    end
end

return { GlobalEventMgr = GlobalEventMgr }
