-- Assertions for the module tests; a failure raises with both values shown.
local check = {}

local function show(value)
    if type(value) == "string" then
        return string.format("%q", value)
    end
    if type(value) ~= "table" then
        return tostring(value)
    end
    local keys = {}
    for key in pairs(value) do
        keys[#keys + 1] = key
    end
    table.sort(keys, function(a, b)
        return tostring(a) < tostring(b)
    end)
    local parts = {}
    for _, key in ipairs(keys) do
        parts[#parts + 1] = "[" .. show(key) .. "]=" .. show(value[key])
    end
    return "{" .. table.concat(parts, ", ") .. "}"
end

local function same(a, b)
    if type(a) ~= "table" or type(b) ~= "table" then
        return a == b
    end
    for key, value in pairs(a) do
        if not same(value, b[key]) then
            return false
        end
    end
    for key in pairs(b) do
        if a[key] == nil then
            return false
        end
    end
    return true
end

-- Equal values; tables are compared member by member.
function check.eq(actual, expected, what)
    if not same(actual, expected) then
        error((what and what .. ": " or "") .. "expected " .. show(expected) .. ", got " .. show(actual), 2)
    end
end

-- The error that fn raises (failing when it raises none).
function check.raises(fn)
    local ok, err = pcall(fn)
    if ok then
        error("expected an error", 2)
    end
    return err
end

return check
