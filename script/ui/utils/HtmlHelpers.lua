-- Clipboard text shown as RML: escaped first, so copied text can never add markup.
local lualib = require("lualib_bundle")

local replaceAll = lualib.string.replaceAll

-- "&" goes first, so the entities made by the later steps are not escaped again.
local ESCAPES = {
    { "&", "&amp;" },
    { "<", "&lt;" },
    { ">", "&gt;" },
    { '"', "&quot;" },
    { "'", "&#39;" },
    { " ", "&nbsp;" },
}

-- No entity contains a character that a later step replaces, so one pass over the text gives
-- what the steps give one after the other.
local ESCAPED = {}
for _, pair in ipairs(ESCAPES) do
    ESCAPED[pair[1]] = pair[2]
end

local function escapeHtml(text)
    return (text:gsub("[&<>\"' ]", ESCAPED))
end

-- Step after step: "&amp;lt;" becomes "<", as the steps make it.
local function unescapeHtml(text)
    for _, pair in ipairs(ESCAPES) do
        text = replaceAll(text, pair[2], pair[1])
    end
    return text
end

local function translateToHtml(text)
    return (text:gsub("\n", "<br/>"))
end

return {
    escapeHtml = escapeHtml,
    unescapeHtml = unescapeHtml,
    translateToHtml = translateToHtml,
}
