local check = require("check")

local T = {}

-- What an entry showed of a text when it escaped all of it.
local function wholeText(text)
    local lualib = require("lualib_bundle")
    local HtmlHelpers = require("ui.utils.HtmlHelpers")
    local trimmed = lualib.string.trim(text)
    return HtmlHelpers.translateToHtml(HtmlHelpers.escapeHtml(trimmed)), not trimmed:find("\n", 1, true)
end

local function numberedLines(count)
    local lines = {}
    for i = 1, count do
        lines[i] = "line " .. i
    end
    return table.concat(lines, "\n")
end

function T.ATextThatFitsIsShownWhole()
    local EntryText = require("ui.utils.EntryText")
    local texts = {
        "",
        " \n\t ",
        "\t\t",
        "  Tom & \"Jerry's\" <b>  ",
        "a\r\nb\r\nc\r\n",
        "\194\160\239\187\191 indented\n\tsecond line\n",
        string.rep("\n", 100000) .. "  after many blank lines\nand one more",
        "a\n\n\nb",
        string.rep("中文", 2730),
    }
    for i, text in ipairs(texts) do
        local rml, singleLine = EntryText.shown(text)
        local wholeRml, wholeSingleLine = wholeText(text)
        check.eq(rml, wholeRml, "text " .. i)
        check.eq(singleLine, wholeSingleLine, "single line, text " .. i)
    end
end

-- Past its first four lines and 16 KiB of each, a text is not shown: the entry has room for
-- three lines.
function T.ALongTextIsShownAsFarAsTheEntryHasRoom()
    local EntryText = require("ui.utils.EntryText")
    local longLine = string.rep("x", 20000)
    local cases = {
        { "many lines", numberedLines(5000), "line&nbsp;1<br/>line&nbsp;2<br/>line&nbsp;3<br/>line&nbsp;4", false },
        { "blank lines count", "a\n\n\n\nb", "a<br/><br/><br/>", false },
        { "blank lines first", string.rep("\r\n", 50000) .. "top\n" .. numberedLines(10),
          "top<br/>line&nbsp;1<br/>line&nbsp;2<br/>line&nbsp;3", false },
        { "one long line", string.rep("a b ", 25000), string.rep("a&nbsp;b&nbsp;", 4096), true },
        { "cut where a character starts", string.rep("é", 10000) .. "\n", string.rep("é", 8192), true },
        { "cut before a character of four bytes", "x" .. string.rep("😀", 5000), "x" .. string.rep("😀", 4095), true },
        { "a line feed far out", longLine .. "\nnext", string.rep("x", 16384) .. "<br/>next", false },
        { "long lines each cut", longLine .. "\n" .. longLine .. "\nend",
          string.rep("x", 16384) .. "<br/>" .. string.rep("x", 16384) .. "<br/>end", false },
    }
    for _, case in ipairs(cases) do
        local rml, singleLine = EntryText.shown(case[2])
        check.eq(rml, case[3], case[1])
        check.eq(singleLine, case[4], case[1] .. ": single line")
    end
end

return T
