-- The history's records newest first, as the list shows them: built once from the history table
-- and kept in order as records are added (the program never changes or removes a record), so
-- that neither a show nor a copy goes through every record again.
local lualib = require("lualib_bundle")

-- One record as the list reads it: a map with the keys "ts" and "text".
local ClipRecord = lualib.class("ClipRecord")

function ClipRecord.prototype:constructor(key, number, ts, text)
    self.ts = ts
    self.text = text
    -- Where the record stands among records of the same ts.
    self.recordKey = tostring(key)
    self.recordNumber = number
end

function ClipRecord.prototype:get(key)
    if key == "ts" then
        return self.ts
    elseif key == "text" then
        return self.text
    end
    return nil
end

-- The record number of a key as its decimal digits without leading zeros, nil for a key that is
-- not one ("12" and "12a" are "12", "a1" none). Kept as text: a key edited by hand may lie beyond
-- what a Lua number holds exactly, and two such keys must never count as one.
local function recordNumber(key)
    local digits = tostring(key):match("^%s*%+?(%d+)")
    return digits and digits:match("^0*(%d+)$")
end

-- Whether record number a is larger than b; no number is smaller than every number.
local function isLarger(a, b)
    if a == nil or b == nil then
        return b == nil and a ~= nil
    end
    if #a ~= #b then
        return #a > #b
    end
    return a > b
end

-- Newest first; among equal ts the later copy (the larger record number) first, then the larger
-- key, so that the order never depends on the order in which the table gives its members.
local function isBefore(a, b)
    if a.ts ~= b.ts then
        return a.ts > b.ts
    end
    if a.recordNumber ~= b.recordNumber then
        return isLarger(a.recordNumber, b.recordNumber)
    end
    return a.recordKey > b.recordKey
end

-- Why a history member cannot be shown, or nil when it can.
local function flawOf(record)
    if type(record) ~= "table" then
        return "not an object"
    elseif type(record.text) ~= "string" then
        return "its text is not a string"
    elseif type(record.ts) ~= "number" then
        return "its ts is not a number"
    end
    return nil
end

local ClipRecords = {}

-- The records of history that can be shown, newest first, and the largest record number among
-- all its keys ("0" for none). onSkipped(key, reason), when given, hears of every other member.
function ClipRecords.index(history, onSkipped)
    local records = {}
    local largest = "0"
    for key, record in pairs(history) do
        local number = recordNumber(key)
        if isLarger(number, largest) then
            largest = number
        end
        local flaw = flawOf(record)
        if flaw == nil then
            records[#records + 1] = ClipRecord.new(key, number, record.ts, record.text)
        elseif onSkipped ~= nil then
            onSkipped(key, flaw)
        end
    end
    table.sort(records, isBefore)
    return records, largest
end

-- The record number one past number, carried digit by digit.
function ClipRecords.following(number)
    local head, last, nines = number:match("^(.-)([0-8]?)(9*)$")
    local raised = last == "" and "1" or string.char(last:byte() + 1)
    return head .. raised .. (nines:gsub("9", "0"))
end

-- Adds the record (ts and text) kept under key at its place in records.
function ClipRecords.insert(records, key, record)
    local entry = ClipRecord.new(key, recordNumber(key), record.ts, record.text)
    local low, high = 1, #records + 1
    while low < high do
        local middle = math.floor((low + high) / 2)
        if isBefore(records[middle], entry) then
            low = middle + 1
        else
            high = middle
        end
    end
    table.insert(records, low, entry)
end

return ClipRecords
