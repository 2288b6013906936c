-- The list keeps its entries between shows and adds the new ones at their place: after each
-- scenario it must be, element by element, the list made from nothing from the saved file.
local check = require("check")
local app = require("panel_app")

local T = {}

local threeRecords = app.historyText({
    { "1", "oldest", 100 },
    { "2", "  middle line\nsecond line  ", 200 },
    { "3", "newest <b> & 'quoted'", 300 },
})

local function hotkey(panel)
    panel:onClipWindowHotkeyClicked()
end

local function hide(panel)
    panel:hideClipperWindow()
end

-- Each case starts the application with its data file, shows the list once, runs its steps
-- and ends with a show ("hotkey") or with a copy recorded while pinned ("refresh"). kept tells
-- whether the entries of the first show are still the list's.
local cases = {
    {
        name = "copies while hidden",
        data = threeRecords,
        steps = function(panel)
            panel:switchToNextItem()
            panel:switchToNextItem()
            hide(panel)
            app.copy("alpha")
            app.copy("beta <b> & 'q'\nline two")
            hotkey(panel)
        end,
        last = "hotkey",
        kept = true,
    },
    {
        name = "copies while pinned",
        data = threeRecords,
        steps = function(panel)
            panel:onBtnPinTopClicked()
            app.copy("pinned one")
            panel:switchToNextItem()
            app.copy("pinned two")
        end,
        last = "refresh",
        kept = true,
    },
    {
        name = "the first real copy after the demo list",
        data = nil,
        steps = function(panel)
            hide(panel)
            app.copy("the first copy")
            hotkey(panel)
        end,
        last = "hotkey",
        kept = false,
    },
    {
        name = "a scale change between shows",
        data = threeRecords,
        steps = function(panel)
            hide(panel)
            app.useWindowScale(2)
            app.copy("copied at scale 2")
            hotkey(panel)
        end,
        last = "hotkey",
        kept = false,
    },
    {
        name = "a hand-edited file with a gap in its keys",
        data = app.historyText({ { "1", "one", 100 }, { "2", "two", 200 }, { "7", "seven", 150 } }),
        steps = function(panel)
            hide(panel)
            app.copy("after the gap")
            hotkey(panel)
        end,
        last = "hotkey",
        kept = true,
    },
    {
        name = "two records with equal ts",
        data = app.historyText({
            { "1", "early", 50 },
            { "2", "twin two", 200 },
            { "3", "twin three", 200 },
            { "4", "between", 120 },
        }),
        steps = function(panel)
            panel:switchToNextItem()
            hide(panel)
            app.copy("newest")
            hotkey(panel)
        end,
        last = "hotkey",
        kept = true,
    },
}

function T.TheKeptListIsTheListMadeFromNothing()
    for _, case in ipairs(cases) do
        local panel, G = app.start(case.data)
        hotkey(panel)
        harness.forget_watched()
        harness.watch_entries()
        local firstShow = harness.watched_alive()
        case.steps(panel)
        local shown, selectedIndex = harness.entries(), panel.selectedIndex
        app.collect()
        check.eq(harness.watched_alive() == firstShow, case.kept, case.name .. ": entries of the first show kept")

        -- The same history loaded again from its file: the list is made from nothing.
        G.dbMgr:loadDataFromDisk()
        G.ui:loadHistoryData()
        if case.last == "hotkey" then
            hotkey(panel)
        else
            panel:refresh()
        end
        check.eq(shown, harness.entries(), case.name)
        check.eq(selectedIndex, panel.selectedIndex, case.name .. ": selected position")
        app.stop()
    end
end

-- What each show looks like, whatever happened before it: newest first, the top entry marked,
-- entries styled at the current scale.
function T.EachShowMarksTheTopEntryOnlyAndStylesAtTheCurrentScale()
    local panel = app.start(threeRecords)
    hotkey(panel)
    panel:switchToNextItem()
    panel:switchToNextItem()
    hide(panel)
    app.useWindowScale(3)
    app.copy("fourth")
    hotkey(panel)
    local entries = harness.entries()
    check.eq(#entries, 4)
    for position, entry in ipairs(entries) do
        check.eq(entry:find(":checked", 1, true) ~= nil, position == 1, "marked entry " .. position)
        check.eq(entry:find("margin-bottom=6px", 1, true) ~= nil, true, entry)
    end
    check.eq(entries[1]:find('"fourth"', 1, true) ~= nil, true, entries[1])
    check.eq(entries[4]:find('"oldest"', 1, true) ~= nil, true, entries[4])
end

-- A click on an entry pastes its record and a double click logs its place, wherever the entry
-- came from (made at start, or added at its place at a later show).
function T.APointerOnAnEntryActsOnThatEntry()
    local newest, middle, oldest = "newest <b> & 'quoted'", "  middle line\nsecond line  ", "oldest"
    local cases = {
        { name = "top entry", position = 0, pasted = newest },
        { name = "last entry", position = 2, pasted = oldest },
        { name = "after a copy", copy = "fourth", position = 2, pasted = middle },
        { name = "new entry", copy = "fourth", position = 0, pasted = "fourth" },
    }
    for _, case in ipairs(cases) do
        local panel = app.start(threeRecords)
        hotkey(panel)
        if case.copy ~= nil then
            hide(panel)
            app.copy(case.copy)
            hotkey(panel)
        end
        local printed = {}
        local realPrint = print
        print = function(line)
            printed[#printed + 1] = line
        end
        local dispatched = harness.pointer_event(case.position, "dblclick")
        print = realPrint
        check.eq(dispatched, true, case.name)
        check.eq(printed, { "[DbClick] entry " .. case.position .. ", " .. #case.pasted .. " bytes" }, case.name)

        check.eq(harness.pointer_event(case.position, "click"), true, case.name)
        -- The paste is made at the next update.
        check.eq(harness.pump_until(function()
            app.frame()
            return zos.clipboard.get_clip_text() == case.pasted
        end), true, case.name .. ": pasted")
        app.stop()
    end
end

-- An entry holds the first lines of its record, trimmed and escaped, and nothing of the rest: a
-- record of thousands of lines, one whose first line comes after many blank ones, and one long
-- line.
function T.AnEntryHoldsOnlyTheFirstLinesOfALongRecord()
    local lines = {}
    for i = 1, 2000 do
        lines[i] = "line " .. i
    end
    local nbsp = "\194\160"
    local panel = app.start(app.historyText({
        { "1", table.concat(lines, "\n"), 100 },
        { "2", string.rep("\r\n", 5000) .. "  after <blank> lines\r\nsecond\r\n", 200 },
        { "3", string.rep("long ", 100000), 300 },
    }))
    hotkey(panel)
    local entries = harness.entries()
    check.eq(#entries, 3)
    local longLine, afterBlanks, manyLines = entries[1], entries[2], entries[3]
    check.eq(longLine:find("clip-item-single-line", 1, true) ~= nil, true, "one line wraps")
    check.eq(#longLine < 30000, true, "one long line: " .. #longLine .. " bytes held")
    check.eq(afterBlanks:find('"after' .. nbsp .. "<blank>" .. nbsp .. "lines", 1, true) ~= nil, true, afterBlanks)
    check.eq(afterBlanks:find('"second"', 1, true) ~= nil, true, afterBlanks)
    check.eq(afterBlanks:find("clip-item-single-line", 1, true), nil, afterBlanks)
    check.eq(manyLines:find('"line' .. nbsp .. '4"', 1, true) ~= nil, true, manyLines)
    check.eq(manyLines:find('"line' .. nbsp .. '5"', 1, true), nil, manyLines)
end

return T
