local check = require("check")

local T = {}

function T.FmtFillsNumberedPlaceholders()
    local fmt = require("com.utils.LanguageHelpers").fmt
    local cases = {
        { { "{0} Home", "Morrowpad" }, "Morrowpad Home" },
        { { "{1}", "only" }, "" },
        { { "{a}", "x" }, "{a}" },
        { { "{}", "x" }, "" },
        { { "a{0}b{0}c", 1 }, "a1b1c" },
        { { "{0", "x" }, "{0" },
        { { "{{0}}", "x" }, "{x}" },
        { { "{1}{0}", "a", "b" }, "ba" },
        { { "{10}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten" }, "ten" },
        { { "no braces" }, "no braces" },
    }
    for _, case in ipairs(cases) do
        check.eq(fmt(unpack(case[1])), case[2], case[1][1])
    end
end

function T.LanguageNames()
    local get_language_name = require("com.utils.LanguageHelpers").get_language_name
    local cases = { [0] = "Unknown", [1] = "English", [2] = "Chinese Simplified", [3] = "Chinese Traditional",
                    [7] = "German", [32] = "Filipino", [33] = "Unknown", [-1] = "Unknown" }
    for language, name in pairs(cases) do
        check.eq(get_language_name(language), name, "language " .. language)
    end
end

return T
