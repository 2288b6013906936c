-- Brings the list's entries to the records they stand for, the ones a key or a show needs at
-- once and the others a share of a frame at a time, so that a long history never holds a frame
-- (and with it the keys that wait for the frame loop) for long.
--
-- Where the list's costs are, per entry:
-- - making it (ListItemHelper.newItem: copy of the template, text trimmed, escaped and parsed)
--   is script time, measured here against FRAME_SHARE;
-- - styling and laying it out comes in the same frame, after the scripts;
-- - in every frame that changes the list, the library's passes over the list's children (style
--   flags, positions, bounds) visit all of them;
-- - drawing covers only the entries in view.
--
-- A fill is idle or running. Entries always stand for some of the records, in the records'
-- order (records are only ever added, each at its place), so walking both from the top shows
-- which records have none yet. Running, it walks a frozen copy of the records it was given: a
-- copy recorded meanwhile gets its entry at the next show, as for a finished list, and an entry
-- is never put above the selection while the list is on screen.
local lualib = require("lualib_bundle")
local TimerManager = require("com.mgr.TimerManager").TimerManager

local ListFill = lualib.class("ListFill")

-- Script time given to the fill in each frame, so that with the library's part for the same
-- entries a frame stays within 60 Hz (16.7 ms) whatever the machine's load: both slow alike.
local FRAME_SHARE = 0.008

local function now()
    return zos.system.timenow()
end

local function copyOf(records)
    local copy = {}
    for position = 1, #records do
        copy[position] = records[position]
    end
    return copy
end

function ListFill.prototype:constructor(list)
    self.list = list
    -- The records being walked (a copy of them while the fill runs across frames), and how far
    -- from the top the entries are known to match them.
    self.records = nil
    self.position = 0
    -- Entries made since the fill began, and when it began.
    self.made = 0
    self.startedAt = 0
    -- While it runs across frames: its frame timer and what the frame loop and the collector did
    -- before.
    self.timerId = nil
    self.realtimeBefore = false
    self.pauseBefore = nil
end

function ListFill.prototype:isRunning()
    return self.timerId ~= nil
end

-- Makes the entries of the first count records now (at least), and the others over the next
-- frames. The entries already there must stand for some of these records (see above).
function ListFill.prototype:fill(records, count)
    if #self.list.allItemUis >= #records then
        return
    end
    if not self:isRunning() then
        self.made = 0
        self.startedAt = now()
        self:walkFromTop(records)
    elseif #records ~= #self.records then
        self:walkFromTop(records)
    end
    if not self:walk(count, nil) then
        return
    elseif self:isDone() then
        self:finish()
        return
    end
    if self.records == records then
        self.records = copyOf(records)
    end
    if not self:isRunning() then
        self:runAcrossFrames()
    end
end

-- The entries of the first count records (as far as there are records), now.
function ListFill.prototype:makeUpTo(count)
    if self.records ~= nil then
        self:walk(count, nil)
    end
end

-- Leaves the list as it is; no line is logged.
function ListFill.prototype:stop()
    self.records = nil
    if self.timerId == nil then
        return
    end
    self.timerId = nil
    zorn.app.set_keep_realtime(self.realtimeBefore)
    collectgarbage("setpause", self.pauseBefore)
end

function ListFill.prototype:walkFromTop(records)
    self.records = records
    self.position = 0
end

function ListFill.prototype:isDone()
    return #self.list.allItemUis >= #self.records
end

-- Walks down from the known position, making the entry of each record that has none, until
-- count records are matched, all of them are, or the deadline (when given) has passed. False
-- when an entry could not be made: the fill then stops.
function ListFill.prototype:walk(count, deadline)
    local list, records = self.list, self.records
    while self.position < count and #list.allItemUis < #records do
        local position = self.position
        local record = records[position + 1]
        local item = list.allItemUis[position + 1]
        if item == nil or item.uiData ~= record then
            if list:newItem(record, position) == nil then
                self:stop()
                return false
            end
            self.made = self.made + 1
        end
        self.position = position + 1
        -- A clock set back ends the share as one run out does.
        if deadline ~= nil then
            local time = now()
            if time >= deadline or time < deadline - FRAME_SHARE then
                return true
            end
        end
    end
    return true
end

function ListFill.prototype:runAcrossFrames()
    self.realtimeBefore = zorn.app.is_keep_realtime()
    zorn.app.set_keep_realtime(true)
    -- The collector runs without a pause meanwhile: the garbage of making thousands of entries
    -- would otherwise leave the heap, and the resident memory, up to twice what stays alive.
    self.pauseBefore = collectgarbage("setpause", 100)
    self.timerId = TimerManager:getInstance():schedule(function(timer)
        self:onFrame(timer.timerId)
    end, 0, 0)
end

function ListFill.prototype:onFrame(timerId)
    if timerId ~= self.timerId then
        -- A timer scheduled in the frame a fill ended in could not be unscheduled then.
        TimerManager:getInstance():unschedule(timerId)
        return
    end
    if self:walk(math.huge, now() + FRAME_SHARE) and self:isDone() then
        TimerManager:getInstance():unschedule(timerId)
        self:finish()
    end
end

function ListFill.prototype:finish()
    local milliseconds = math.max(0, math.floor((now() - self.startedAt) * 1000))
    self:stop()
    print("[List] filled " .. self.made .. " entries in " .. milliseconds .. " ms")
end

return { ListFill = ListFill }
