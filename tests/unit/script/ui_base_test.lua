local check = require("check")

local T = {}

function T.TemplateIdsBecomeFieldNames()
    local UIBase = require("ui.UIBase").UIBase
    local cases = { { "clip-item-id", "clipItem" }, { "a-b-c", "aBC" }, { "plain", "plain" }, { "pin_svg_id", "pin_svg_id" },
                    { "new-version-btn-id", "newVersionBtn" } }
    for _, case in ipairs(cases) do
        check.eq(UIBase.new():toCamelCase(case[1]), case[2], case[1])
    end
end

return T
