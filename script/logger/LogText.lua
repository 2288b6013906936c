-- Values that came from outside (a server's answer) as a log line may show them: as JSON, and
-- cut to a few hundred bytes on a character boundary, so an answer can never flood the log.
local LIMIT = 300

-- The text itself when it fits; else its start and "... (<size> bytes)".
local function cut(text, limit)
    limit = limit or LIMIT
    if #text <= limit then
        return text
    end
    local stop = limit
    -- Continuation bytes (10xxxxxx) belong to the character before them.
    while stop > 0 and bit.band(text:byte(stop + 1), 0xC0) == 0x80 do
        stop = stop - 1
    end
    return text:sub(1, stop) .. "... (" .. #text .. " bytes)"
end

local ESCAPES = { ['"'] = '\\"', ["\\"] = "\\\\", ["\b"] = "\\b", ["\f"] = "\\f", ["\n"] = "\\n", ["\r"] = "\\r",
                  ["\t"] = "\\t" }

local function quote(text)
    return '"' .. text:gsub('[%c"\\]', function(c)
        return ESCAPES[c] or string.format("\\u%04x", c:byte())
    end) .. '"'
end

-- A table is an array when its keys are exactly 1..n.
local function isArray(value)
    local count = 0
    for _ in pairs(value) do
        count = count + 1
    end
    return count > 0 and count == #value
end

local encode

local function encodeTable(value, depth)
    if depth > 8 then
        return '"..."'
    end
    local parts = {}
    if isArray(value) then
        for _, element in ipairs(value) do
            parts[#parts + 1] = encode(element, depth + 1)
        end
        return "[" .. table.concat(parts, ",") .. "]"
    end
    local keys = {}
    for key in pairs(value) do
        keys[#keys + 1] = tostring(key)
    end
    table.sort(keys)
    for _, key in ipairs(keys) do
        local element = value[key]
        if element == nil then
            element = value[tonumber(key)]
        end
        parts[#parts + 1] = quote(key) .. ":" .. encode(element, depth + 1)
    end
    return "{" .. table.concat(parts, ",") .. "}"
end

encode = function(value, depth)
    local kind = type(value)
    if kind == "table" then
        return encodeTable(value, depth)
    elseif kind == "string" then
        return quote(value)
    elseif kind == "number" then
        if value ~= value or value == math.huge or value == -math.huge then
            return "null"
        end
        local whole = value == math.floor(value) and math.abs(value) < 2 ^ 53
        return whole and string.format("%d", value) or string.format("%.14g", value)
    elseif kind == "boolean" then
        return tostring(value)
    end
    return "null"
end

-- The value as compact JSON, cut for the log.
local function json(value)
    return cut(encode(value, 1))
end

return { LIMIT = LIMIT, cut = cut, json = json }
