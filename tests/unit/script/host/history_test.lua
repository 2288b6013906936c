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
