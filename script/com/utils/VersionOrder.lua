-- Versions as the store names them ("v0.5.10", "0.6"): numbers separated by points, a "v" in
-- front or not. They are ordered number by number from the left, a missing number counting as 0,
-- so that "v0.5.10" is newer than "v0.5.2" and "v0.6" is "v0.6.0". A number may have any number
-- of digits: it is compared as digits, never converted.

-- The version's numbers as digit strings without leading zeros, or nil for a text that is not
-- a version.
local function numbers(text)
    if type(text) ~= "string" or not text:match("^[vV]?%d+[%.%d]*$") or text:find("%.%.") or text:find("%.$") then
        return nil
    end
    local parts = {}
    for digits in text:gmatch("%d+") do
        parts[#parts + 1] = digits:match("^0*(%d.-)$")
    end
    return parts
end

-- -1, 0 or 1 as the number a is smaller than, equal to or greater than the number b.
local function compareNumbers(a, b)
    if #a ~= #b then
        return #a < #b and -1 or 1
    end
    if a == b then
        return 0
    end
    return a < b and -1 or 1
end

-- -1, 0 or 1 as version a is older than, the same as or newer than version b; nil when either
-- is not a version.
local function compare(a, b)
    local left, right = numbers(a), numbers(b)
    if left == nil or right == nil then
        return nil
    end
    for i = 1, math.max(#left, #right) do
        local order = compareNumbers(left[i] or "0", right[i] or "0")
        if order ~= 0 then
            return order
        end
    end
    return 0
end

local function isVersion(text)
    return numbers(text) ~= nil
end

return { compare = compare, isVersion = isVersion }
