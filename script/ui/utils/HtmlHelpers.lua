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

-- Replaces every pair's side `from` by its side `to`, pair after pair.
local function replacePairs(text, from, to)
    for _, pair in ipairs(ESCAPES) do
        text = replaceAll(text, pair[from], pair[to])
    end
    return text
end

local function escapeHtml(text)
    return replacePairs(text, 1, 2)
end

local function unescapeHtml(text)
    return replacePairs(text, 2, 1)
end

local function translateToHtml(text)
    return replaceAll(text, "\n", "<br/>")
end

return {
    escapeHtml = escapeHtml,
    unescapeHtml = unescapeHtml,
    translateToHtml = translateToHtml,
}
