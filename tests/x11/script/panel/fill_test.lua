-- After start the list's entries are made a share of a frame at a time from the frame loop,
-- after the hotkey and the clipboard are registered; a show makes only the entries in view at
-- once and a step down the list only those down to the selection. Whatever comes in between
-- (shows, steps, copies, a scale change), the list ends as the list made from nothing from the
-- saved file, and the fill's end is logged once.
local check = require("check")
local app = require("panel_app")

local T = {}

local RECORDS = 1000

local function history()
    local records = {}
    for i = 1, RECORDS do
        records[i] = { tostring(i), "entry " .. i .. "  \n", 1000 + i }
    end
    return app.historyText(records)
end

-- The collector's pause, left as it was.
local function collectorPause()
    local pause = collectgarbage("setpause", 200)
    collectgarbage("setpause", pause)
    return pause
end

local function hotkey(panel)
    panel:onClipWindowHotkeyClicked()
end

local function frame()
    require("init").update(0.016)
end

local function stepDown(panel, count)
    for _ = 1, count do
        panel:switchToNextItem()
    end
    check.eq(panel.selectedIndex, count, "steps down")
end

-- The entry at the selection is the marked one, and only it.
local function checkMarked(panel, name)
    local entries = harness.entries()
    for position, entry in ipairs(entries) do
        check.eq(entry:find(":checked", 1, true) ~= nil, position == panel.selectedIndex + 1, name .. ": marked " .. position)
    end
end

-- Runs fn with the script's print caught; the lines printed, and what fn returned.
local function printedBy(fn)
    local lines = {}
    local realPrint = print
    print = function(line)
        lines[#lines + 1] = line
    end
    local ok, result, second = pcall(fn)
    print = realPrint
    assert(ok, result)
    return lines, result, second
end

local function fillLines(lines)
    local found = {}
    for _, line in ipairs(lines) do
        if line:find("^%[List%] filled ") then
            found[#found + 1] = line
        end
    end
    return found
end

-- What happens between the start and the end of the fill, and how many entries the list then
-- holds: the fill makes the entries of the records there were at start; a copy gets its entry at
-- the next show, or at once while the list is pinned.
local cases = {
    { name = "left to fill", steps = function() end, filled = RECORDS },
    { name = "a show before the end", steps = hotkey, filled = RECORDS },
    {
        name = "a show after a frame",
        steps = function(panel)
            frame()
            hotkey(panel)
        end,
        filled = RECORDS,
    },
    {
        name = "steps down the list before the end",
        steps = function(panel)
            stepDown(panel, 3)
        end,
        filled = RECORDS,
    },
    {
        name = "steps down past the entries made",
        steps = function(panel)
            stepDown(panel, #harness.entries() + 5)
            check.eq(#harness.entries(), panel.selectedIndex + 1, "made down to the selection")
            checkMarked(panel, "steps down past the entries made")
        end,
        filled = RECORDS,
    },
    {
        name = "steps, frames, a show and steps again",
        steps = function(panel)
            stepDown(panel, 30)
            frame()
            frame()
            hotkey(panel)
            stepDown(panel, 40)
            checkMarked(panel, "steps, frames, a show and steps again")
        end,
        filled = RECORDS,
    },
    {
        name = "a copy before the end",
        steps = function()
            app.copy("copied while filling")
        end,
        filled = RECORDS,
    },
    {
        name = "a copy and a show before the end",
        steps = function(panel)
            frame()
            app.copy("copied while filling")
            hotkey(panel)
            check.eq(harness.entries()[1]:find('"copied\194\160while\194\160filling"', 1, true) ~= nil, true, "the copy on top")
        end,
        filled = RECORDS + 1,
    },
    {
        name = "a copy while pinned before the end",
        steps = function(panel)
            panel:onBtnPinTopClicked()
            app.copy("copied while pinned")
        end,
        filled = RECORDS + 1,
    },
    {
        name = "a scale change and a show before the end",
        steps = function(panel)
            frame()
            panel:hideClipperWindow()
            app.useWindowScale(2)
            hotkey(panel)
        end,
        filled = RECORDS,
    },
}

function T.TheListFilledAfterStartIsTheListMadeFromNothing()
    local pause = collectorPause()
    for _, case in ipairs(cases) do
        local lines, panel, G = printedBy(function()
            local panel, G = app.start(history())
            -- A millisecond an entry: a frame's share makes a few of them on any machine.
            app.useStepClock(0.001)
            check.eq(panel.hotkeyCbid ~= nil, true, case.name .. ": hotkey registered")
            check.eq(panel.clipboardCbid ~= nil, true, case.name .. ": clipboard registered")
            local first = harness.entries()
            check.eq(#first < RECORDS, true, case.name .. ": not filled before the first frame")
            check.eq(first[1]:find(":checked", 1, true) ~= nil, true, case.name .. ": top entry marked")
            case.steps(panel)
            check.eq(#harness.entries() < case.filled, true, case.name .. ": the fill goes on")
            app.framesUntilIdle()
            return panel, G
        end)
        check.eq(#harness.entries(), case.filled, case.name .. ": entries once filled")
        local logged = fillLines(lines)
        check.eq(#logged, 1, case.name .. ": the fill's end logged once")
        check.eq(logged[1]:match("^%[List%] filled " .. case.filled .. " entries in %d+ ms$") ~= nil, true, logged[1])
        hotkey(panel)
        app.framesUntilIdle()
        local shown = harness.entries()

        -- The same history loaded again from its file: the list is made from nothing.
        G.dbMgr:loadDataFromDisk()
        G.ui:loadHistoryData()
        hotkey(panel)
        app.framesUntilIdle()
        check.eq(shown, harness.entries(), case.name)
        check.eq(zorn.app.is_keep_realtime(), false, case.name .. ": the loop waits for events again")
        check.eq(collectorPause(), pause, case.name .. ": the collector pauses again")
        app.stop()
    end
end

-- A show before the end of the fill shows the entries in view at once, newest first and the top
-- one marked, and the fill makes the others over the next frames: the window shows as many
-- entries at the show as once the list is whole.
function T.AShowDuringTheFillMakesTheEntriesInViewAndTheFillGoesOn()
    local panel, G = app.start(history())
    hotkey(panel)
    local shown = harness.entries()
    local onScreen = harness.entries_on_screen()
    check.eq(#shown < RECORDS, true, "only the entries in view")
    check.eq(zorn.app.is_keep_realtime(), true, "the loop goes on with the fill")
    -- (spaces are shown as no-break spaces)
    check.eq(shown[1]:find('"entry\194\160' .. RECORDS .. '"', 1, true) ~= nil, true, shown[1])
    checkMarked(panel, "the show")
    app.framesUntilIdle()
    local filled = harness.entries()
    check.eq(#filled, RECORDS)
    check.eq(onScreen, harness.entries_on_screen(), "entries on screen at the show and once filled")
    check.eq(onScreen > 1, true, "entries on screen: " .. onScreen)
    check.eq(filled[RECORDS]:find('"entry\194\1601"', 1, true) ~= nil, true, filled[RECORDS])
    checkMarked(panel, "once filled")
    check.eq(G.ui:getAllClipRecords()[1]:get("text"), "entry " .. RECORDS .. "  \n")
end

return T
