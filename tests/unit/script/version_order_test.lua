local check = require("check")
local VersionOrder = require("com.utils.VersionOrder")

local T = {}

function T.VersionsAreOrderedNumberByNumber()
    -- a, b -> the order of a against b
    local cases = {
        { "v0.5.10", "v0.5.2", 1 },
        { "v0.5.2", "v0.5.10", -1 },
        { "v0.5.2", "v0.5.2", 0 },
        { "v0.6", "v0.6.0", 0 },
        { "v0.5.2.1", "v0.5.2", 1 },
        { "v1.0.0", "v0.99.99", 1 },
        { "0.5.3", "v0.5.2", 1 },
        { "V0.5.02", "v0.5.2", 0 },
        { "v0.5.000", "v0.5", 0 },
        { "v10.0", "v9.0", 1 },
        { "v" .. string.rep("9", 40), "v" .. string.rep("9", 39) .. "8", 1 },
        { "v0.5.1" .. string.rep("0", 30), "v0.5." .. string.rep("9", 30), 1 },
    }
    for _, case in ipairs(cases) do
        check.eq(VersionOrder.compare(case[1], case[2]), case[3], case[1] .. " against " .. case[2])
        check.eq(VersionOrder.compare(case[2], case[1]), -case[3], case[2] .. " against " .. case[1])
    end
end

function T.TextsThatAreNoVersion()
    for _, text in ipairs({ "", "v", "latest", "v0.5.2-beta", "v0.5.x", "v0..5", "v0.5.", ".5", "v 0.5", "vv1",
                            "v0.5.2\n", "-1", "1e3", 5, true, {}, nil }) do
        check.eq(VersionOrder.isVersion(text), false, tostring(text))
        check.eq(VersionOrder.compare(text, "v0.5.2"), nil, tostring(text))
    end
    for _, text in ipairs({ "v0.5.2", "0", "v7", "V1.2" }) do
        check.eq(VersionOrder.isVersion(text), true, text)
    end
end

return T
