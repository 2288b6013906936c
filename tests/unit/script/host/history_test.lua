local check = require("check")
local files = require("files")

local DATA_FILE = "data/history.mdb"

local T = {}

-- The store loaded as at start-up (no services file: every service off).
local function loadStore(fileText)
    if fileText then
        files.write(DATA_FILE, fileText)
    end
    local G = require("G").G
    G.dbMgr:loadDataFromDisk()
    G.settingMgr:loadSettingData()
    G.ui:loadHistoryData()
    return G
end

local function storedFile()
    return zdb.json.parse_json(files.read(DATA_FILE))
end

local function shownCount(G)
    return #G.ui:getAllClipRecords()
end

function T.NextRecordNumberFollowsTheLargestNumericKey()
    local cases = {
        { '{"history": {"1": {"text": "a", "ts": 1}, "2": {"text": "b", "ts": 2}}}', "3" },
        { '{"history": {"1": {"text": "a", "ts": 1}, "3": {"text": "c", "ts": 3}}}', "4" },
        { '{"history": {"note": {"text": "n", "ts": 5}, "7": {"text": "g", "ts": 7}}}', "8" },
        { '{"history": null}', "1" },
    }
    for _, case in ipairs(cases) do
        forget_modules()
        local before = zdb.json.parse_json(case[1]).history or {}
        local G = loadStore(case[1])
        G.ui:addClipRecord("new")
        local history = storedFile().history
        check.eq(history[case[2]].text, "new", case[1])
        for key, record in pairs(before) do
            check.eq(history[key], record, "record " .. key .. " kept")
        end
    end
end

-- Keys are decimal text and may be edited by hand far past what a double holds exactly: the
-- next number is one past the largest, digit for digit, and two copies never share a number.
function T.NextRecordNumberIsExactForLargeKeys()
    local thirty = "123456789012345678901234567890"
    local cases = {
        -- keys in the file -> the numbers of the next two copies
        { { "9007199254740991" }, "9007199254740992", "9007199254740993" },
        { { "9007199254740993" }, "9007199254740994", "9007199254740995" },
        { { "9007199254740993", "9007199254740992" }, "9007199254740994", "9007199254740995" },
        { { "9007199254740992", "9007199254740993" }, "9007199254740994", "9007199254740995" },
        { { thirty, "2" }, "123456789012345678901234567891", "123456789012345678901234567892" },
        { { "999999999999999999999999999999" }, "1000000000000000000000000000000", "1000000000000000000000000000001" },
        { { "00012", "9" }, "13", "14" },
    }
    for _, case in ipairs(cases) do
        forget_modules()
        local members = {}
        for i, key in ipairs(case[1]) do
            members[#members + 1] = string.format('"%s": {"text": "old %d", "ts": %d}', key, i, i)
        end
        local fileText = '{"history": {' .. table.concat(members, ", ") .. "}}"
        local before = zdb.json.parse_json(fileText).history
        local G = loadStore(fileText)
        G.ui:addClipRecord("first new")
        G.ui:addClipRecord("second new")
        local stored = storedFile().history
        local name = table.concat(case[1], ",")
        check.eq(stored[case[2]] and stored[case[2]].text, "first new", name)
        check.eq(stored[case[3]] and stored[case[3]].text, "second new", name)
        for key, record in pairs(before) do
            check.eq(stored[key], record, name .. ": record " .. key .. " kept")
        end
    end
end

-- Among records of one time stamp the later copy, the larger number, comes first, also where
-- the numbers differ only past a double's precision (and the keys' text would order them the
-- other way).
function T.RecordsOfOneTimeAreOrderedByTheirExactNumbers()
    local G = loadStore('{"history": {"09007199254740993": {"text": "later", "ts": 5},'
        .. ' "9007199254740992": {"text": "earlier", "ts": 5}}}')
    local records = G.ui:getAllClipRecords()
    check.eq({ records[1]:get("text"), records[2]:get("text") }, { "later", "earlier" })
end

-- A table that pairs visits in the order of keys.
local function visitedInOrder(keys, values)
    return setmetatable({}, {
        __pairs = function()
            local at = 0
            return function()
                at = at + 1
                local key = keys[at]
                if key ~= nil then
                    return key, values[key]
                end
            end
        end,
    })
end

-- The same two records past a double's precision, visited in either order: the larger number is
-- the largest and comes first among equal times, and the next one follows it, whichever of them
-- pairs gives first.
function T.RecordNumbersAreExactWhicheverOrderTheHistoryIsVisitedIn()
    local ClipRecords = require("ui.utils.ClipRecords")
    local records = {
        ["9007199254740992"] = { text = "earlier", ts = 5 },
        ["09007199254740993"] = { text = "later", ts = 5 },
    }
    for _, order in ipairs({ { "9007199254740992", "09007199254740993" }, { "09007199254740993", "9007199254740992" } }) do
        local name = table.concat(order, " then ")
        local list, largest = ClipRecords.index(visitedInOrder(order, records))
        check.eq(largest, "9007199254740993", name)
        check.eq({ list[1]:get("text"), list[2]:get("text") }, { "later", "earlier" }, name)
        check.eq(ClipRecords.following(largest), "9007199254740994", name)
    end
end

function T.HistoryNullLoadsAsEmptyAndIsWrittenAsNull()
    local G = loadStore('{"history": null}')
    check.eq(shownCount(G), 16, "the demo list")
    G.ui:saveData()
    local text = files.read(DATA_FILE)
    check.eq(storedFile(), {}, text)
    check.eq(text:find('"history"%s*:%s*null') ~= nil, true, text)
end

function T.StartupSettingIsReadAndStored()
    -- file text -> stored flag after loading
    local cases = {
        { nil, false },
        { '{"setting": {}}', false },
        { '{"setting": {"startup": true}}', true },
        { '{"setting": {"startup": "yes"}}', false },
    }
    for _, case in ipairs(cases) do
        forget_modules()
        os.remove(DATA_FILE)
        check.eq(loadStore(case[1]).settingMgr:getStartup(), case[2], tostring(case[1]))
    end
    local G = loadStore(nil)
    G.settingMgr:setStartup(false)
    check.eq(files.printedLine("setStartup false"), true)
    check.eq(storedFile().setting, { startup = false })
end

return T
