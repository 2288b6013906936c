-- A history member that is not a record the list can show (edited by hand, written by another
-- program) is left out of the list and kept in the file as it was; the program starts.
local check = require("check")
local app = require("panel_app")
local files = require("files")

local T = {}

local DATA_FILE = "data/history.mdb"

-- What the member "5" holds in each case; the members "1" and "2" are good records.
local badMembers = {
    { "a text that is a number", '{"text": 5, "ts": 300}' },
    { "a ts that is a string", '{"text": "no time", "ts": "yesterday"}' },
    { "a record without ts", '{"text": "no time"}' },
    { "a record without text", '{"ts": 300.5}' },
    { "a string", '"just text"' },
    { "a number", "42" },
    { "a boolean", "true" },
    { "an array", '["a", 1]' },
}

local function shownTexts()
    local texts = {}
    for _, entry in ipairs(harness.entries()) do
        -- Spaces are shown as no-break spaces.
        texts[#texts + 1] = entry:match('"([^"]*)"'):gsub("\194\160", " ")
    end
    return texts
end

function T.ABadRecordIsLeftOutOfTheListAndKeptInTheFile()
    for _, case in ipairs(badMembers) do
        local name, member = case[1], case[2]
        local text = '{"history": {"1": {"text": "good old", "ts": 100}, "5": ' .. member
            .. ', "2": {"text": "good new", "ts": 200}}}'
        local panel, G, started, failure = app.start(text)
        check.eq(started, true, name .. ": init " .. tostring(failure))
        check.eq(panel ~= nil and panel.clipList ~= nil, true, name .. ": the panel is loaded")
        check.eq(shownTexts(), { "good new", "good old" }, name .. ": the list at start")

        app.copy("copied after " .. name)
        panel:onClipWindowHotkeyClicked()
        check.eq(shownTexts(), { "copied after " .. name, "good new", "good old" }, name .. ": the list after a copy")
        local history = zdb.json.parse_json(files.read(DATA_FILE)).history
        check.eq(history["5"], zdb.json.parse_json('{"m": ' .. member .. "}").m, name .. ": the member as it was")
        check.eq(history["6"].text, "copied after " .. name, name .. ": the new record after the largest key")
        check.eq(history["1"], { text = "good old", ts = 100 }, name .. ": a good record")
        check.eq(G.ui:nextRecordKey(), "7", name)
        app.stop()
    end
end

return T
