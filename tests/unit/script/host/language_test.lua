local check = require("check")

local T = {}

function T.TrGivesEnglishOnlyOnAnEnglishSystem()
    local tr = require("com.utils.LanguageHelpers").tr
    -- locale -> language code, expected text of id 2
    local cases = { { "C", 0, "开机自启" }, { "en_US.UTF-8", 1, "Launch on startup" }, { "zh_CN.UTF-8", 2, "开机自启" },
                    { "zh_TW.UTF-8", 3, "开机自启" }, { "de_DE.UTF-8", 7, "开机自启" } }
    for _, case in ipairs(cases) do
        harness.set_locale(case[1])
        check.eq(zos.platform.get_system_language(), case[2], case[1])
        check.eq(tr("开机自启", 2), case[3], case[1])
    end
    harness.set_locale("en_US.UTF-8")
    check.eq(tr("未知", 999), "未知", "an id without English text keeps the Chinese")
    check.eq(tr("Fenn Timer", 100), "Fenn Timer")
end

local function demoRecords(locale)
    harness.set_locale(locale)
    local text = require("com.utils.DefaultHelper").get_default_history_data()
    local demo = zdb.json.parse_json(text)
    check.eq(type(demo), "table", "the demo text is JSON")
    return demo.history, text
end

function T.DemoHistoryIsChineseOnlyOnASimplifiedChineseSystem()
    local cases = { C = "✨ Welcome to Morrowpad", ["en_US.UTF-8"] = "✨ Welcome to Morrowpad",
                    ["zh_CN.UTF-8"] = "✨欢迎使用Morrowpad剪贴板助手~", ["zh_TW.UTF-8"] = "✨ Welcome to Morrowpad",
                    ["ja_JP.UTF-8"] = "✨ Welcome to Morrowpad" }
    for locale, welcome in pairs(cases) do
        check.eq(demoRecords(locale)["8"].text, welcome, locale)
    end
end

function T.DemoHistoryHasSixteenRecordsWithTheSameKeysAndTimesInBothLanguages()
    local english, text = demoRecords("en_US.UTF-8")
    local chinese = demoRecords("zh_CN.UTF-8")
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
