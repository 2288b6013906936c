-- The demo history shown while the real one is empty: a JSON text of the data file's shape, in
-- Simplified Chinese on a Simplified Chinese system and in English everywhere else.
local LanguageType = require("client.const.lang").LanguageType
local LanguageHelpers = require("com.utils.LanguageHelpers")

-- In the order the JSON text lists them; the time stamps order them for display.
local DEMO_RECORDS = {
    { key = "1", ts = 71200, zh = "🏹自动跟随输入光标位置。", en = "🏹 Automatically follows the input cursor position." },
    { key = "2", ts = 20000, zh = "🐟使用JSON格式实时保存数据。", en = "🐟 Real-time data saving in JSON format." },
    { key = "16", ts = 72000, zh = "✈支持开机自启动", en = "✈ Supports startup on system boot." },
    { key = "3", ts = 30000, zh = "⌨使用快捷键唤醒: [Win]+[`]", en = "⌨ Wake up with shortcut: [Win]+[`]" },
    { key = "4", ts = 40000, zh = "🚀系统原生级性能，GPU加速渲染", en = "🚀 Native-level performance with GPU-accelerated rendering." },
    { key = "5", ts = 50000, zh = "🍹支持自动监听剪切板变化", en = "🍹 Automatically listens for clipboard changes." },
    { key = "6", ts = 60000, zh = "🍈极致Mini体积, 免安装", en = "🍈 Ultra-mini size, no installation required." },
    { key = "7", ts = 70000, zh = "🍁保持输入焦点，不影响当前输入。", en = "🍁 Keeps input focus without interrupting current typing." },
    { key = "15", ts = 71000, zh = "🎮上下方向键切换，回车直接粘贴。", en = "🎮 Use arrow keys to switch, press Enter to paste directly." },
    { key = "8", ts = 80000, zh = "✨欢迎使用Morrowpad剪贴板助手~", en = "✨ Welcome to Morrowpad" },
    { key = "9", ts = 9000,
      zh = "海内存知己，\n天涯若比邻。",
      en = "A true friend anywhere within the seas\nmakes the far edge of the sky next door." },
    { key = "10", ts = 9001,
      zh = "春眠不觉晓，\n处处闻啼鸟。",
      en = "Asleep in spring, I miss the dawn;\nall around me birds are singing." },
    { key = "11", ts = 9002,
      zh = "欲穷千里目，\n更上一层楼。",
      en = "To see a thousand miles further,\nclimb one more floor of the tower." },
    { key = "12", ts = 9003,
      zh = "白日依山尽，\n黄河入海流。",
      en = "The white sun sinks behind the hills,\nthe Yellow River runs into the sea." },
    { key = "13", ts = 9004, zh = "🏸单行自动紧凑模式，\n🎳多行自动缩减", en = "🏸 Single-line auto-compact mode,\n🎳 Multi-line auto-shrink." },
    { key = "14", ts = 8999,
      zh = "千山鸟飞绝，万径人踪灭。\n孤舟蓑笠翁，\n独钓寒江雪。",
      en = "No bird over a thousand hills, no footprint on ten thousand paths;\nin a lone boat an old man in straw cape and hat\nfishes alone in the snow of the cold river." },
}

local function jsonString(text)
    return '"' .. text:gsub('[%c"\\]', function(c)
        if c == "\n" then
            return "\\n"
        end
        if c == '"' or c == "\\" then
            return "\\" .. c
        end
        return string.format("\\u%04x", c:byte())
    end) .. '"'
end

local function get_default_history_data()
    local field = LanguageHelpers.get_cur_language() == LanguageType.CHINESE_SIMPLIFIED and "zh" or "en"
    local members = {}
    for _, record in ipairs(DEMO_RECORDS) do
        members[#members + 1] = string.format('"%s": {"text": %s, "ts": %d}', record.key, jsonString(record[field]), record.ts)
    end
    return '{"history": {' .. table.concat(members, ", ") .. "}}"
end

return { get_default_history_data = get_default_history_data }
