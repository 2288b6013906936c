-- The scripts' class runtime: classes with single inheritance and static fields, ordered Map
-- and Set, array and string helpers, Error, integer parsing. Positions follow the scripts'
-- convention: 0-based, -1 for "not found"; Lua arrays underneath stay 1-based.

local lualib = {}

-- Classes ------------------------------------------------------------------------------------

local function construct(cls, ...)
    local self = setmetatable({}, cls.prototype)
    self:constructor(...)
    return self
end

-- A class table holds its static fields, its `name`, its `prototype` (the methods) and `new`.
-- Instances find base methods through the prototype chain, the class finds base static fields
-- through its own metatable.
function lualib.class(name, base)
    local cls = { name = name, super = base, prototype = {} }
    cls.prototype.__index = cls.prototype
    cls.prototype.__class = cls
    if base then
        setmetatable(cls.prototype, { __index = base.prototype })
        setmetatable(cls, { __index = base })
    else
        cls.prototype.constructor = function() end
    end
    -- Each class gets its own `new`, so an inherited one never builds the base class.
    cls.new = function(...)
        return construct(cls, ...)
    end
    return cls
end

function lualib.classOf(object)
    return object.__class
end

-- Error --------------------------------------------------------------------------------------

lualib.Error = lualib.class("Error")

function lualib.Error.prototype:constructor(message)
    self.name = "Error"
    self.message = message or ""
end

function lualib.Error.prototype.__tostring(self)
    return self.name .. ": " .. self.message
end

-- Ordered keys (shared by Map and Set) ------------------------------------------------------
-- A linked list over the keys: a removed key keeps its forward link, so a walk that stands on
-- it when it is removed goes on with the keys after it.

local OrderedKeys = {}
OrderedKeys.__index = OrderedKeys

local function newOrderedKeys()
    return setmetatable({ present = {}, nextKey = {}, prevKey = {}, first = nil, last = nil, count = 0 }, OrderedKeys)
end

function OrderedKeys:has(key)
    return self.present[key] == true
end

function OrderedKeys:add(key)
    if self.present[key] then
        return false
    end
    self.present[key] = true
    self.nextKey[key] = nil
    self.prevKey[key] = self.last
    if self.last == nil then
        self.first = key
    else
        self.nextKey[self.last] = key
    end
    self.last = key
    self.count = self.count + 1
    return true
end

function OrderedKeys:remove(key)
    if not self.present[key] then
        return false
    end
    local before, after = self.prevKey[key], self.nextKey[key]
    if before == nil then
        self.first = after
    else
        self.nextKey[before] = after
    end
    if after == nil then
        self.last = before
    else
        self.prevKey[after] = before
    end
    self.present[key] = nil
    self.prevKey[key] = nil
    self.count = self.count - 1
    return true
end

-- Iterator over the keys present, in insertion order.
function OrderedKeys:keys()
    local key = nil
    local started = false
    return function()
        if not started then
            started = true
            key = self.first
        else
            key = self.nextKey[key]
        end
        while key ~= nil and not self.present[key] do
            key = self.nextKey[key]
        end
        return key
    end
end

-- Map ----------------------------------------------------------------------------------------

lualib.Map = lualib.class("Map")
local Map = lualib.Map

function Map.prototype:constructor()
    self.order = newOrderedKeys()
    self.items = {}
    self.size = 0
end

function Map.prototype:get(key)
    return self.items[key]
end

function Map.prototype:set(key, value)
    self.order:add(key)
    self.items[key] = value
    self.size = self.order.count
    return self
end

function Map.prototype:has(key)
    return self.order:has(key)
end

function Map.prototype:delete(key)
    local removed = self.order:remove(key)
    self.items[key] = nil
    self.size = self.order.count
    return removed
end

function Map.prototype:clear()
    self.order = newOrderedKeys()
    self.items = {}
    self.size = 0
end

-- Iterator of key, value in insertion order.
function Map.prototype:entries()
    local nextKey = self.order:keys()
    return function()
        local key = nextKey()
        if key ~= nil then
            return key, self.items[key]
        end
    end
end

function Map.prototype:forEach(callback)
    for key, value in self:entries() do
        callback(value, key, self)
    end
end

-- Set ----------------------------------------------------------------------------------------

lualib.Set = lualib.class("Set")
local Set = lualib.Set

function Set.prototype:constructor()
    self.order = newOrderedKeys()
    self.size = 0
end

function Set.prototype:add(value)
    self.order:add(value)
    self.size = self.order.count
    return self
end

function Set.prototype:delete(value)
    local removed = self.order:remove(value)
    self.size = self.order.count
    return removed
end

-- Iterator of the values in insertion order.
function Set.prototype:values()
    return self.order:keys()
end

-- Arrays -------------------------------------------------------------------------------------

local array = {}
lualib.array = array

-- 0-based position of the first element equal to value, -1 when there is none.
function array.indexOf(list, value)
    for i = 1, #list do
        if list[i] == value then
            return i - 1
        end
    end
    return -1
end

function array.includes(list, value)
    return array.indexOf(list, value) >= 0
end

-- A negative position counts from the end; the result is clamped to 0..length.
local function clampPosition(position, length)
    if position < 0 then
        return math.max(length + position, 0)
    end
    return math.min(position, length)
end

-- Removes deleteCount elements from the 0-based start, inserts the extra arguments there and
-- returns the removed elements.
function array.splice(list, start, deleteCount, ...)
    local length = #list
    start = clampPosition(start or 0, length)
    deleteCount = math.max(math.min(deleteCount or (length - start), length - start), 0)
    local removed = {}
    for i = 1, deleteCount do
        removed[i] = list[start + i]
    end
    local inserted = { ... }
    local insertCount = select("#", ...)
    local tail = {}
    for i = start + deleteCount + 1, length do
        tail[#tail + 1] = list[i]
    end
    for i = length, start + 1, -1 do
        list[i] = nil
    end
    for i = 1, insertCount do
        list[start + i] = inserted[i]
    end
    for i = 1, #tail do
        list[start + insertCount + i] = tail[i]
    end
    return removed
end

-- A new array of the elements from the 0-based start up to, not including, the end.
function array.slice(list, start, finish)
    local length = #list
    start = clampPosition(start or 0, length)
    finish = clampPosition(finish or length, length)
    local result = {}
    for i = start + 1, finish do
        result[#result + 1] = list[i]
    end
    return result
end

function array.forEach(list, callback)
    for i = 1, #list do
        callback(list[i], i - 1, list)
    end
end

-- Sorts in place; compare(a, b) below 0 puts a before b.
function array.sort(list, compare)
    table.sort(list, function(a, b)
        return compare(a, b) < 0
    end)
    return list
end

-- Strings ------------------------------------------------------------------------------------

local str = {}
lualib.string = str

-- White space at the ends of a text: ASCII white space, the no-break space and the byte-order
-- mark.
local NBSP, BOM = "\194\160", "\239\187\191"

local function isAsciiSpace(byte)
    return byte == 32 or (byte >= 9 and byte <= 13)
end

-- Where the text without its leading and trailing white space starts and ends (first > last
-- when nothing is left). Nothing is copied: a long text costs only the white space at its ends,
-- byte by byte.
function str.trimmedRange(text)
    local first, last = 1, #text
    while first <= last do
        if isAsciiSpace(text:byte(first)) then
            first = first + 1
        elseif text:sub(first, first + 1) == NBSP then
            first = first + #NBSP
        elseif text:sub(first, first + 2) == BOM then
            first = first + #BOM
        else
            break
        end
    end
    while last >= first do
        if isAsciiSpace(text:byte(last)) then
            last = last - 1
        elseif last - #NBSP >= first - 1 and text:sub(last - #NBSP + 1, last) == NBSP then
            last = last - #NBSP
        elseif last - #BOM >= first - 1 and text:sub(last - #BOM + 1, last) == BOM then
            last = last - #BOM
        else
            break
        end
    end
    return first, last
end

function str.trim(text)
    return text:sub(str.trimmedRange(text))
end

function str.includes(text, part)
    return text:find(part, 1, true) ~= nil
end

function str.endsWith(text, suffix)
    return suffix == "" or text:sub(-#suffix) == suffix
end

-- Every occurrence of the plain text pattern, left to right, without rescanning replacements.
function str.replaceAll(text, pattern, replacement)
    if pattern == "" then
        return text
    end
    local parts = {}
    local at = 1
    while true do
        local found = text:find(pattern, at, true)
        if not found then
            break
        end
        parts[#parts + 1] = text:sub(at, found - 1)
        parts[#parts + 1] = replacement
        at = found + #pattern
    end
    parts[#parts + 1] = text:sub(at)
    return table.concat(parts)
end

-- Bytes from the 0-based start up to, not including, the end; the two are clamped to the text
-- and swapped when start is the larger.
function str.substring(text, start, finish)
    local length = #text
    start = math.min(math.max(start or 0, 0), length)
    finish = math.min(math.max(finish or length, 0), length)
    if start > finish then
        start, finish = finish, start
    end
    return text:sub(start + 1, finish)
end

function str.padStart(text, length, pad)
    pad = pad or " "
    if #text >= length or pad == "" then
        return text
    end
    local fill = pad:rep(math.ceil((length - #text) / #pad))
    return fill:sub(1, length - #text) .. text
end

-- The byte at a 0-based position, or "" outside the text.
function str.charAt(text, position)
    if position < 0 or position >= #text then
        return ""
    end
    return text:sub(position + 1, position + 1)
end

-- Integers -----------------------------------------------------------------------------------

-- Leading white space, an optional sign, then digits of the radix (10 by default); NaN when
-- no digit comes.
function lualib.parseInt(text, radix)
    radix = radix or 10
    local sign, digits = tostring(text):match("^%s*([+-]?)(%w*)")
    local value, count = 0, 0
    for i = 1, #digits do
        local digit = tonumber(digits:sub(i, i), 36)
        if digit == nil or digit >= radix then
            break
        end
        value = value * radix + digit
        count = count + 1
    end
    if count == 0 then
        return 0 / 0
    end
    return sign == "-" and -value or value
end

return lualib
