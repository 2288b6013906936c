local check = require("check")
local engine = require("engine_stand_in")

local T = {}

function T.TrGivesEnglishOnlyOnAnEnglishSystem()
    local tr = require("com.utils.LanguageHelpers").tr
    -- language code -> expected text of id 2
    local cases = { [0] = "开机自启", [1] = "Launch on startup", [2] = "开机自启", [3] = "开机自启", [7] = "开机自启" }
    for language, expected in pairs(cases) do
        engine.language = language
        check.eq(tr("开机自启", 2), expected, "language " .. language)
    end
    engine.language = 1
    check.eq(tr("未知", 999), "未知", "an id without English text keeps the Chinese")
    check.eq(tr("Fenn Timer", 100), "Fenn Timer")
end

function T.FmtFillsNumberedPlaceholders()
    local fmt = require("com.utils.LanguageHelpers").fmt
    local cases = {
        { { "{0} Home", "Morrowpad" }, "Morrowpad Home" },
        { { "{1}", "only" }, "" },
        { { "{a}", "x" }, "{a}" },
        { { "{}", "x" }, "" },
        { { "a{0}b{0}c", 1 }, "a1b1c" },
        { { "{0", "x" }, "{0" },
        { { "{{0}}", "x" }, "{x}" },
        { { "{1}{0}", "a", "b" }, "ba" },
        { { "{10}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten" }, "ten" },
        { { "no braces" }, "no braces" },
    }
    for _, case in ipairs(cases) do
        check.eq(fmt(unpack(case[1])), case[2], case[1][1])
    end
end

function T.LanguageNames()
    local get_language_name = require("com.utils.LanguageHelpers").get_language_name
    local cases = { [0] = "Unknown", [1] = "English", [2] = "Chinese Simplified", [3] = "Chinese Traditional",
                    [7] = "German", [32] = "Filipino", [33] = "Unknown", [-1] = "Unknown" }
    for language, name in pairs(cases) do
        check.eq(get_language_name(language), name, "language " .. language)
    end
end

local function demoRecords(language)
    engine.language = language
    local text = require("com.utils.DefaultHelper").get_default_history_data()
    local demo = engine.decode(text)
    check.eq(type(demo), "table", "the demo text is JSON")
    return demo.history, text
end

function T.DemoHistoryIsChineseOnlyOnASimplifiedChineseSystem()
    local cases = { [0] = "✨ Welcome to Morrowpad", [1] = "✨ Welcome to Morrowpad", [2] = "✨欢迎使用Morrowpad剪贴板助手~",
                    [3] = "✨ Welcome to Morrowpad", [4] = "✨ Welcome to Morrowpad" }
    for language, welcome in pairs(cases) do
        check.eq(demoRecords(language)["8"].text, welcome, "language " .. language)
    end
end

function T.DemoHistoryHasSixteenRecordsWithTheSameKeysAndTimesInBothLanguages()
    local english, text = demoRecords(1)
    local chinese = demoRecords(2)
    local keys = {}
    for key in text:gmatch('"(%d+)": {') do
        keys[#keys + 1] = key
    end
    check.eq(keys, { "1", "2", "16", "3", "4", "5", "6", "7", "15", "8", "9", "10", "11", "12", "13", "14" })
    local newest = nil
    for key, record in pairs(english) do
        check.eq(chinese[key].ts, record.ts, "time stamp of " .. key)
        check.eq(type(record.text), "string")
        if newest == nil or record.ts > english[newest].ts then
            newest = key
        end
    end
    check.eq(newest, "8", "the welcome line is the newest")
    -- the poems: lines separated by line feeds, the same count in both languages
    for key, lines in pairs({ ["9"] = 2, ["10"] = 2, ["11"] = 2, ["12"] = 2, ["14"] = 3 }) do
        for _, history in ipairs({ english, chinese }) do
            local _, feeds = history[key].text:gsub("\n", "")
            check.eq(feeds + 1, lines, "lines of record " .. key)
        end
    end
    check.eq(english["3"].text, "⌨ Wake up with shortcut: [Win]+[`]")
    check.eq(english["13"].text, "🏸 Single-line auto-compact mode,\n🎳 Multi-line auto-shrink.")
end

return T
