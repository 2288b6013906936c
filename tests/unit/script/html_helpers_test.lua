local check = require("check")

local T = {}

function T.EscapeMakesTextSafeRml()
    local HtmlHelpers = require("ui.utils.HtmlHelpers")
    local cases = {
        { "a<b>", "a&lt;b&gt;" },
        { "Tom & \"Jerry's\"", "Tom&nbsp;&amp;&nbsp;&quot;Jerry&#39;s&quot;" },
        { "&lt;", "&amp;lt;" },
        { "<br/>", "&lt;br/&gt;" },
        { "中文\tok", "中文\tok" },
    }
    for _, case in ipairs(cases) do
        check.eq(HtmlHelpers.escapeHtml(case[1]), case[2], case[1])
    end
end

function T.UnescapeUndoesEachEntityInTurn()
    local HtmlHelpers = require("ui.utils.HtmlHelpers")
    check.eq(HtmlHelpers.unescapeHtml("a&nbsp;&lt;b&gt;&amp;&quot;&#39;"), "a <b>&\"'")
    check.eq(HtmlHelpers.unescapeHtml(HtmlHelpers.escapeHtml("x < y & 'z'")), "x < y & 'z'")
end

function T.LineFeedsBecomeBreaksAndCarriageReturnsStay()
    local HtmlHelpers = require("ui.utils.HtmlHelpers")
    check.eq(HtmlHelpers.translateToHtml("a\r\nb\nc"), "a\r<br/>b<br/>c")
end

return T
