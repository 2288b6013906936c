local check = require("check")
local LogText = require("logger.LogText")

local T = {}

function T.ShortTextsStayLongOnesAreCutOnACharacterBoundary()
    local cases = {
        { "v1.2.3", 6, "v1.2.3" },
        { "v1.2.3!", 6, "v1.2.3... (7 bytes)" },
        { "ab\228\184\173", 3, "ab... (5 bytes)" },
        { "ab\228\184\173z", 5, "ab\228\184\173... (6 bytes)" },
    }
    for _, case in ipairs(cases) do
        check.eq(LogText.cut(case[1], case[2]), case[3], case[1])
    end
    check.eq(LogText.cut(string.rep("x", 1000)), string.rep("x", LogText.LIMIT) .. "... (1000 bytes)")
end

function T.ValuesBecomeCompactJson()
    local cases = {
        { { "no such game" }, '["no such game"]' },
        { { code = 4, message = 'no "game"\n' }, '{"code":4,"message":"no \\"game\\"\\n"}' },
        { { 1.5, true, { a = {} } }, '[1.5,true,{"a":{}}]' },
        { "text", '"text"' },
        { "\1", '"\\u0001"' },
        { 0 / 0, "null" },
    }
    for _, case in ipairs(cases) do
        check.eq(LogText.json(case[1]), case[2], case[2])
    end
    check.eq(#LogText.json({ string.rep("e", 1000) }) < 400, true, "cut like any logged value")
end

return T
