-- The scripts' texts are written in Chinese with a text id; English systems get the English
-- text of that id.
local LanguageType = require("client.const.lang").LanguageType
local zh_to_en_data = require("com.tdata.zh_to_en_data").zh_to_en_data

local LANGUAGE_NAMES = {
    [LanguageType.ENGLISH] = "English",
    [LanguageType.CHINESE_SIMPLIFIED] = "Chinese Simplified",
    [LanguageType.CHINESE_TRADITIONAL] = "Chinese Traditional",
    [LanguageType.JAPANESE] = "Japanese",
    [LanguageType.KOREAN] = "Korean",
    [LanguageType.FRENCH] = "French",
    [LanguageType.GERMAN] = "German",
    [LanguageType.SPANISH] = "Spanish",
    [LanguageType.RUSSIAN] = "Russian",
    [LanguageType.PORTUGUESE] = "Portuguese",
    [LanguageType.ITALIAN] = "Italian",
    [LanguageType.ARABIC] = "Arabic",
    [LanguageType.HINDI] = "Hindi",
    [LanguageType.INDONESIAN] = "Indonesian",
    [LanguageType.THAI] = "Thai",
    [LanguageType.VIETNAMESE] = "Vietnamese",
    [LanguageType.TURKISH] = "Turkish",
    [LanguageType.POLISH] = "Polish",
    [LanguageType.DUTCH] = "Dutch",
    [LanguageType.SWEDISH] = "Swedish",
    [LanguageType.FINNISH] = "Finnish",
    [LanguageType.CZECH] = "Czech",
    [LanguageType.HUNGARIAN] = "Hungarian",
    [LanguageType.GREEK] = "Greek",
    [LanguageType.UKRAINIAN] = "Ukrainian",
    [LanguageType.ROMANIAN] = "Romanian",
    [LanguageType.HEBREW] = "Hebrew",
    [LanguageType.NORWEGIAN] = "Norwegian",
    [LanguageType.DANISH] = "Danish",
    [LanguageType.SLOVAK] = "Slovak",
    [LanguageType.MALAY] = "Malay",
    [LanguageType.FILIPINO] = "Filipino",
}

-- Asks the system every time: the language may change while the program runs.
local function get_cur_language()
    return zos.platform.get_system_language()
end

local function tr(text, textId, context)
    if get_cur_language() ~= LanguageType.ENGLISH then
        return text
    end
    local english = zh_to_en_data[tostring(textId)]
    if english == nil or english == "" then
        return text
    end
    return english
end

-- Replaces each "{n}" by the text of argument n (0-based), or by nothing when there is no such
-- argument; any other brace is copied as it stands.
local function fmt(template, ...)
    local args = { ... }
    local count = select("#", ...)
    local parts = {}
    local at = 1
    while at <= #template do
        local digits, finish = template:match("^{(%d*)}()", at)
        if digits then
            local position = tonumber(digits)
            if position ~= nil and position < count and args[position + 1] ~= nil then
                parts[#parts + 1] = tostring(args[position + 1])
            end
            at = finish
        else
            local brace = template:find("{", at + 1, true) or #template + 1
            parts[#parts + 1] = template:sub(at, brace - 1)
            at = brace
        end
    end
    return table.concat(parts)
end

local function get_language_name(language)
    return LANGUAGE_NAMES[language] or "Unknown"
end

return {
    get_cur_language = get_cur_language,
    tr = tr,
    fmt = fmt,
    get_language_name = get_language_name,
}
