-- What an entry of the list shows of a record's text: the text trimmed, escaped and with its
-- line feeds as breaks, as HtmlHelpers makes it, but only of the part the entry can show. An
-- entry is at most 32dp high with lines of 1.4 times its 12dp font, and the layout keeps no
-- more of it than the lines that start above 32dp plus one (whose glyphs may reach up): three
-- lines. The rest of a long text is never escaped, parsed or laid out, so a copy of 50 MB
-- costs the list what one of a few lines does.
local lualib = require("lualib_bundle")
local HtmlHelpers = require("ui.utils.HtmlHelpers")

local str = lualib.string

-- Lines of the text kept: each, blank or not, takes at least one line of the entry.
local SHOWN_LINES = 4
-- Bytes kept of each line: far more than three lines of the entry's width hold, also when
-- lines wrap and of characters made of many code points (a letter with a dozen marks is some
-- thirty bytes, and the entry holds about forty letters a line).
local SHOWN_LINE_BYTES = 16384

local function isContinuationByte(byte)
    return byte >= 0x80 and byte < 0xC0
end

-- The last byte kept of the line text[first..last]: a longer line is cut where a character
-- starts (at most three bytes back, as in UTF-8), so what is kept stays whole characters.
local function keptEnd(text, first, last)
    local cut = first + SHOWN_LINE_BYTES
    if cut > last then
        return last
    end
    for _ = 1, 3 do
        if not isContinuationByte(text:byte(cut)) then
            break
        end
        cut = cut - 1
    end
    return cut - 1
end

-- The entry's RML for the text, and whether the text shows as one line (it holds no line feed
-- once trimmed, so it wraps anywhere; the class "clip-item-single-line" says so).
local function shown(text)
    local first, last = str.trimmedRange(text)
    local lines = {}
    local singleLine = true
    local at = first
    while at <= last and #lines < SHOWN_LINES do
        local lineEnd = last
        local feed = text:find("\n", at, true)
        if feed ~= nil and feed <= last then
            lineEnd = feed - 1
            singleLine = false
        end
        lines[#lines + 1] = text:sub(at, keptEnd(text, at, lineEnd))
        at = lineEnd + 2
    end
    return HtmlHelpers.translateToHtml(HtmlHelpers.escapeHtml(table.concat(lines, "\n"))), singleLine
end

return { shown = shown }
