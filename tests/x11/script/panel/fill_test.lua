-- After start the list's entries are made a batch at a time from the frame loop, after the
-- hotkey and the clipboard are registered. Whatever comes in between (a show, a step down the
-- list, copies), the list ends as the list made from nothing from the saved file.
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

-- Frames of the program as the engine runs them, until the loop would wait for events again.
local function framesUntilIdle()
    local App = require("init")
    for _ = 1, RECORDS do
        if not zorn.app.is_keep_realtime() then
            return
        end
        App.update(0.016)
    end
    error("the list never stopped filling")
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

-- What happens between the start and the end of the fill, and how many entries the list then
-- holds: the fill makes the entries of the records there were at start; a copy gets its entry at
-- the next show, or at once while the list is pinned.
local cases = {
    { name = "left to fill", steps = function() end, filled = RECORDS },
    { name = "a show before the end", steps = hotkey, filled = RECORDS },
    {
        name = "a show after a frame",
        steps = function(panel)
            require("init").update(0.016)
            hotkey(panel)
        end,
        filled = RECORDS,
    },
    {
        name = "steps down the list before the end",
        steps = function(panel)
            for _ = 1, 3 do
                panel:switchToNextItem()
            end
            check.eq(panel.selectedIndex, 3, "steps down")
            check.eq(#harness.entries(), RECORDS, "made at the first step")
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
        name = "a copy while pinned before the end",
        steps = function(panel)
            panel:onBtnPinTopClicked()
            app.copy("copied while pinned")
        end,
        filled = RECORDS + 1,
    },
}

function T.TheListFilledAfterStartIsTheListMadeFromNothing()
    local pause = collectorPause()
    for _, case in ipairs(cases) do
        local panel, G = app.start(history())
        check.eq(panel.hotkeyCbid ~= nil, true, case.name .. ": hotkey registered")
        check.eq(panel.clipboardCbid ~= nil, true, case.name .. ": clipboard registered")
        local first = harness.entries()
        check.eq(#first < RECORDS, true, case.name .. ": not filled before the first frame")
        check.eq(first[1]:find(":checked", 1, true) ~= nil, true, case.name .. ": top entry marked")
        case.steps(panel)
        framesUntilIdle()
        check.eq(#harness.entries(), case.filled, case.name .. ": entries once filled")
        hotkey(panel)
        local shown = harness.entries()

        -- The same history loaded again from its file: the list is made from nothing.
        G.dbMgr:loadDataFromDisk()
        G.ui:loadHistoryData()
        hotkey(panel)
        check.eq(shown, harness.entries(), case.name)
        check.eq(zorn.app.is_keep_realtime(), false, case.name .. ": the loop waits for events again")
        check.eq(collectorPause(), pause, case.name .. ": the collector pauses again")
        app.stop()
    end
end

-- A show before the end of the fill shows the whole list, and the fill adds nothing after it.
function T.AShowDuringTheFillShowsTheWholeList()
    local panel, G = app.start(history())
    hotkey(panel)
    local shown = harness.entries()
    check.eq(#shown, RECORDS)
    check.eq(zorn.app.is_keep_realtime(), false, "the loop waits for events again")
    require("init").update(0.016)
    require("init").update(0.016)
    check.eq(harness.entries(), shown)
    -- (spaces are shown as no-break spaces)
    check.eq(shown[1]:find('"entry\194\160' .. RECORDS .. '"', 1, true) ~= nil, true, shown[1])
    check.eq(shown[RECORDS]:find('"entry\194\1601"', 1, true) ~= nil, true, shown[RECORDS])
    check.eq(G.ui:getAllClipRecords()[1]:get("text"), "entry " .. RECORDS .. "  \n")
end

return T
