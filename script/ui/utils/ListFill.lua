-- Brings the list's entries to the records they stand for, the ones a key or a show needs at
-- once and the others a share of a frame at a time, so that a long history never holds a frame
-- (and with it the keys that wait for the frame loop) for long.
--
-- Where the list's costs are, per entry (measured with 10,000 and 100,000 records on a busy
-- machine):
-- - making it (ListItemHelper.newItem: a copy of the template, its text trimmed, escaped and
--   parsed into elements) is script time, counted here against the fill's share of a frame:
--   some 60 microseconds;
-- - styling and laying it out comes later in the same frame, in the library: some 5;
-- - the library's passes over the list's children (style, positions, bounds) start after those
--   they found unchanged at the frame before, so the entries already there cost a frame nothing;
--   a change among them (an entry put at the top, one marked or hovered) costs one walk over all;
-- - drawing covers only the entries in view: the same at any length (some 7 milliseconds a
--   frame in software rendering on a busy machine, which the share leaves room for).
--
-- A fill is idle or running. Entries always stand for some of the records, in the records'
-- order (records are only ever added, each at its place), so walking both from the top shows
-- which records have none yet. Running, it walks a frozen copy of the records it was given: a
-- copy recorded meanwhile gets its entry at the next show, as for a finished list, and an entry
-- is never put above the selection while the list is on screen.
local lualib = require("lualib_bundle")
local TimerManager = require("com.mgr.TimerManager").TimerManager

local ListFill = lualib.class("ListFill")

-- The frame the fill keeps to (60 Hz), and the script time it takes of each frame: a share that
-- grows a little after every frame that kept to it and shrinks in proportion after one that ran
-- over, so that the whole frame (drawing, and the library's work for the new entries) keeps to
-- it on a busy machine as on an idle one. A frame is let run over by a twentieth before it
-- counts: frames capped at the display's rate come out a little over now and then.
local FRAME_BUDGET, FRAME_SLACK = 1 / 60, 1.05
local SHARE_FIRST, SHARE_MIN, SHARE_MAX, SHARE_STEP = 0.004, 0.002, 0.012, 0.00025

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
    -- While it runs across frames: its frame timer and what the timer reaches the fill through,
    -- its share of a frame and when the last of its frames began, and what the frame loop and
    -- the collector did before.
    self.timerId = nil
    self.run = nil
    self.share = SHARE_FIRST
    self.frameStartedAt = nil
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
    if not self:walk(count) then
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
        self:walk(count)
    end
end

-- Leaves the list as it is; no line is logged.
function ListFill.prototype:stop()
    self.records = nil
    if self.timerId == nil then
        return
    end
    self.timerId = nil
    -- The timer may only go at the next update, which the end of a run never has: it must not
    -- keep the list, and with it the panel and its document, alive meanwhile.
    self.run.fill = nil
    self.run = nil
    self.frameStartedAt = nil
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
-- count records are matched, all of them are, or (when a start is given) the share of the frame
-- from there is used. False when an entry could not be made: the fill then stops.
function ListFill.prototype:walk(count, startedAt)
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
        if startedAt ~= nil then
            local time = now()
            if time >= startedAt + self.share or time < startedAt then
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
    local run = { fill = self }
    self.run = run
    self.timerId = TimerManager:getInstance():schedule(function(timer)
        if run.fill == nil then
            -- A timer scheduled in the frame its fill stopped in could not be unscheduled then.
            TimerManager:getInstance():unschedule(timer.timerId)
            return
        end
        run.fill:onFrame(timer.timerId)
    end, 0, 0)
end

function ListFill.prototype:onFrame(timerId)
    local startedAt = now()
    if self.frameStartedAt ~= nil then
        self:adjustShare(startedAt - self.frameStartedAt)
    end
    self.frameStartedAt = startedAt
    if self:walk(math.huge, startedAt) and self:isDone() then
        TimerManager:getInstance():unschedule(timerId)
        self:finish()
    end
end

-- From the time between the starts of the last two frames.
function ListFill.prototype:adjustShare(frame)
    if frame > FRAME_BUDGET * FRAME_SLACK then
        self.share = math.max(SHARE_MIN, self.share * FRAME_BUDGET / frame)
    elseif frame > 0 then
        self.share = math.min(SHARE_MAX, self.share + SHARE_STEP)
    end
end

function ListFill.prototype:finish()
    local milliseconds = math.max(0, math.floor((now() - self.startedAt) * 1000))
    self:stop()
    print("[List] filled " .. self.made .. " entries in " .. milliseconds .. " ms")
end

return { ListFill = ListFill }
