-- Shows, whether they make the list anew or keep it, leave nothing behind: the elements of
-- entries gone from the list are freed, and the Lua heap after a full collection stays flat.
local check = require("check")
local app = require("panel_app")

local T = {}

-- Well above what a collection leaves behind by chance, well below one show's entries.
local HEAP_SLACK_KB = 64

local function history(count)
    local records = {}
    for i = 1, count do
        records[i] = { tostring(i), "entry " .. i .. " with a few words of text", 1000 + i }
    end
    return app.historyText(records)
end

-- Compiled code lives on the Lua heap too, and how much of it there is depends on how many
-- frames each fill took: it is thrown away before the heap is weighed.
local function heapAfterCollection()
    require("jit").flush()
    app.collect()
    return collectgarbage("count")
end

function T.MakingTheListAnewAtEveryShowLeavesNothingBehind()
    local panel, G = app.start(history(20))
    -- The history loaded again: the next show makes the list from nothing (the entries out of
    -- view over the frames after it).
    local function reloadAndShow()
        G.ui:loadHistoryData()
        panel:onClipWindowHotkeyClicked()
        app.framesUntilIdle()
    end
    -- Until the tables that the shows use have grown to their size.
    for _ = 1, 10 do
        reloadAndShow()
    end
    harness.forget_watched()
    harness.watch_entries()
    local heap = heapAfterCollection()
    for _ = 1, 40 do
        reloadAndShow()
    end
    local grown = heapAfterCollection() - heap
    check.eq(harness.watched_alive(), 0, "elements of an earlier list still alive")
    check.eq(#harness.entries(), 20)
    check.eq(grown < HEAP_SLACK_KB, true, "the Lua heap grew by " .. grown .. " KB")
end

function T.ShowingTheKeptListAgainAndAgainMakesNothingNew()
    local panel = app.start(history(20))
    panel:onClipWindowHotkeyClicked()
    app.framesUntilIdle()
    harness.forget_watched()
    harness.watch_entries()
    local watched = harness.watched_alive()
    local heap = heapAfterCollection()
    for _ = 1, 40 do
        panel:hideClipperWindow()
        panel:onClipWindowHotkeyClicked()
    end
    local grown = heapAfterCollection() - heap
    check.eq(harness.watched_alive(), watched, "the entries are the first show's")
    check.eq(#harness.entries(), 20)
    check.eq(grown < HEAP_SLACK_KB, true, "the Lua heap grew by " .. grown .. " KB")
end

-- A run that ends, whatever the list was doing, lets go of the panel once it is closed (as at
-- the end of a run, before the UI library shuts down): the script then holds nothing of its
-- document, which the library frees. Nothing the fill keeps for a frame that never comes may
-- hold the panel.
function T.AClosedPanelIsLetGoOfWhateverTheListWasDoing()
    local cases = {
        { name = "filling after start", steps = function() end },
        {
            name = "filling after a show that made the list anew",
            steps = function(panel, G)
                app.framesUntilIdle()
                G.ui:loadHistoryData()
                panel:onClipWindowHotkeyClicked()
            end,
        },
        { name = "filled", steps = app.framesUntilIdle },
    }
    for _, case in ipairs(cases) do
        local kept = setmetatable({}, { __mode = "v" })
        -- In a function of its own, so that no local of the test holds the panel afterwards.
        local function run()
            local panel, G = app.start(history(1000))
            case.steps(panel, G)
            kept.panel, kept.entry = panel, panel.clipList:getItem(0)
        end
        run()
        app.stop()
        check.eq(kept.panel == nil and kept.entry == nil, true, case.name .. ": the closed panel let go of")
    end
end

return T
