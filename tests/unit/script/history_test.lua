local check = require("check")
local engine = require("engine_stand_in")

local DATA_FILE = "data/history.mdb"

local T = {}

-- The store loaded as at start-up (no services file: every service off).
local function loadStore(fileText)
    engine.files[DATA_FILE] = fileText
    local G = require("G").G
    G.dbMgr:loadDataFromDisk()
    G.settingMgr:loadSettingData()
    G.ui:loadHistoryData()
    return G
end

local function storedFile()
    return engine.decode(engine.files[DATA_FILE])
end

local function shownTexts(G)
    local texts = {}
    for _, record in ipairs(G.ui:getAllClipRecords()) do
        texts[#texts + 1] = record:get("text")
    end
    return texts
end

function T.FirstCopyWritesRecordOne()
    local G = loadStore(nil)
    G.ui:addClipRecord("alpha\r\n ")
    local file = storedFile()
    check.eq(file.history["1"].text, "alpha\r\n ", "stored exactly as copied")
    check.eq(file.history["1"].ts, engine.clock + 0.25)
    check.eq(engine.saves, 1)
end

function T.NextRecordNumberFollowsTheLargestNumericKey()
    local cases = {
        { '{"history": {"1": {"text": "a", "ts": 1}, "2": {"text": "b", "ts": 2}}}', "3" },
        { '{"history": {"1": {"text": "a", "ts": 1}, "3": {"text": "c", "ts": 3}}}', "4" },
        { '{"history": {"note": {"text": "n", "ts": 5}, "7": {"text": "g", "ts": 7}}}', "8" },
        { '{"history": null}', "1" },
    }
    for _, case in ipairs(cases) do
        engine.files = {}
        engine.forgetModules()
        local before = engine.decode(case[1]).history or {}
        local G = loadStore(case[1])
        G.ui:addClipRecord("new")
        local history = storedFile().history
        check.eq(history[case[2]].text, "new", case[1])
        for key, record in pairs(before) do
            check.eq(history[key], record, "record " .. key .. " kept")
        end
    end
end

function T.ListIsNewestFirstWithTheDemoWhileTheHistoryIsEmpty()
    local G = loadStore(nil)
    local demo = shownTexts(G)
    check.eq(#demo, 16)
    check.eq(demo[1], "✨ Welcome to Morrowpad")
    check.eq(demo[2], "✈ Supports startup on system boot.")
    G.ui:addClipRecord("first")
    G.ui:addClipRecord("second")
    check.eq(shownTexts(G), { "second", "first" }, "demo and real records are never mixed")
end

function T.HistoryNullLoadsAsEmptyAndIsWrittenAsNull()
    local G = loadStore('{"history": null}')
    check.eq(#shownTexts(G), 16)
    G.ui:saveData()
    check.eq(engine.files[DATA_FILE], '{"history":null}')
end

function T.OtherMembersSurviveEverySave()
    local G = loadStore('{"extra": {"kept": [1, 2]}, "history": {"1": {"text": "a", "ts": 1}}}')
    G.ui:addClipRecord("b")
    G.settingMgr:setStartup(true)
    G.dbMgr:saveDataToDisk()
    local file = storedFile()
    check.eq(file.extra, { kept = { 1, 2 } })
    check.eq(file.history["2"].text, "b")
    check.eq(file.setting, { startup = true })
end

function T.UnreadableFileStopsTheLoadAndIsNotWritten()
    local broken = '{"history": {"1": '
    check.raises(function()
        loadStore(broken)
    end)
    check.eq(engine.files[DATA_FILE], broken)
    check.eq(engine.saves, 0)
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
        engine.forgetModules()
        check.eq(loadStore(case[1]).settingMgr:getStartup(), case[2], tostring(case[1]))
    end
    local G = loadStore(nil)
    G.settingMgr:setStartup(false)
    check.eq(engine.printedLine("setStartup false"), true)
    check.eq(storedFile().setting, { startup = false })
end

return T
