local check = require("check")
local lualib = require("lualib_bundle")

local T = {}

function T.ClassesInheritMethodsConstructorsAndStaticFields()
    local Base = lualib.class("Base")
    Base.KIND = "base"
    Base.SHARED = "from base"
    function Base.prototype:constructor(value)
        self.value = value
    end
    function Base.prototype:describe()
        return self:name() .. ":" .. tostring(self.value)
    end
    function Base.prototype:name()
        return "base"
    end
    function Base.prototype:kind()
        return lualib.classOf(self).KIND
    end

    local Derived = lualib.class("Derived", Base)
    Derived.KIND = "derived"
    function Derived.prototype:constructor(value, extra)
        Base.prototype.constructor(self, value)
        self.extra = extra
    end
    function Derived.prototype:name()
        return "derived"
    end

    local object = Derived.new(7, "x")
    check.eq(Derived.name, "Derived")
    check.eq(object.extra, "x")
    check.eq(object:describe(), "derived:7", "base method calling an overridden one")
    check.eq(object:kind(), "derived", "static field read through the object's class")
    check.eq(Base.new(1):kind(), "base")
    check.eq(Derived.SHARED, "from base", "base static field seen from the class")
    check.eq(lualib.classOf(object) == Derived, true)
    check.eq(lualib.classOf(Base.new(1)) == Base, true, "the base's new builds the base class")
end

function T.MapKeepsKeysInInsertionOrder()
    local map = lualib.Map.new()
    map:set("b", 1):set("a", 2):set("c", 3)
    map:set("b", 10)
    check.eq(map:delete("a"), true)
    check.eq(map:delete("a"), false)
    map:set("a", 20)
    local seen = {}
    for key, value in map:entries() do
        seen[#seen + 1] = key .. "=" .. value
    end
    check.eq(seen, { "b=10", "c=3", "a=20" })
    check.eq(map.size, 3)
    check.eq({ map:has("c"), map:has("z"), map:get("b"), map:get("z") }, { true, false, 10, nil })
    local visits = {}
    map:forEach(function(value, key, owner)
        visits[#visits + 1] = { value, key, owner == map }
    end)
    check.eq(visits, { { 10, "b", true }, { 3, "c", true }, { 20, "a", true } })
    map:clear()
    check.eq({ map.size, map:has("b"), map:entries()() }, { 0, false })
end

function T.MapWalkGoesOnWhenTheCurrentKeyIsDeleted()
    local map = lualib.Map.new()
    for i = 1, 4 do
        map:set(i, i * 10)
    end
    local seen = {}
    for key in map:entries() do
        seen[#seen + 1] = key
        map:delete(key)
        if key == 2 then
            map:delete(3)
        end
    end
    check.eq(seen, { 1, 2, 4 })
    check.eq(map.size, 0)
end

function T.SetKeepsDistinctValuesInInsertionOrder()
    local set = lualib.Set.new()
    local record = {}
    set:add("x"):add(record):add("y"):add("x")
    check.eq(set.size, 3)
    check.eq(set:delete(record), true)
    check.eq(set:delete(record), false)
    local seen = {}
    for value in set:values() do
        seen[#seen + 1] = value
    end
    check.eq(seen, { "x", "y" })
end

function T.ArrayOperationsUseZeroBasedPositions()
    local array = lualib.array
    check.eq({ array.indexOf({ "a", "b", "a" }, "a"), array.indexOf({ "a", "b" }, "b"), array.indexOf({}, "a") }, { 0, 1, -1 })
    check.eq({ array.includes({ 1, 2 }, 2), array.includes({ 1, 2 }, 3) }, { true, false })

    local list = { "a", "b", "c", "d" }
    check.eq(array.splice(list, 1, 2), { "b", "c" })
    check.eq(list, { "a", "d" })
    check.eq(array.splice(list, 1, 0, "x", "y"), {})
    check.eq(list, { "a", "x", "y", "d" })
    check.eq(array.splice(list, -1, 5), { "d" })
    check.eq(list, { "a", "x", "y" })

    check.eq(array.slice({ 1, 2, 3, 4 }, 1, 3), { 2, 3 })
    check.eq(array.slice({ 1, 2, 3, 4 }, -2), { 3, 4 })
    check.eq(array.slice({ 1, 2 }, 0), { 1, 2 })

    local visits = {}
    array.forEach({ "p", "q" }, function(value, position)
        visits[#visits + 1] = value .. position
    end)
    check.eq(visits, { "p0", "q1" })

    local sorted = array.sort({ 3, 1, 2 }, function(a, b)
        return b - a
    end)
    check.eq(sorted, { 3, 2, 1 }, "a negative result puts the first argument first")
end

function T.StringOperations()
    local str = lualib.string
    local nbsp, bom = "\194\160", "\239\187\191"
    local cases = {
        { str.trim(" \t\r\n a b \v\f"), "a b" },
        { str.trim(nbsp .. bom .. "x" .. nbsp), "x" },
        { str.trim("\t\t"), "" },
        { str.trim("中文 "), "中文" },
        { { str.trimmedRange("  ab" .. nbsp) }, { 3, 4 } },
        { { str.trimmedRange(bom .. " ") }, { 5, 4 } },
        { str.includes("a.b", "."), true },
        { str.includes("ab", "%a"), false },
        { str.replaceAll("aaa", "a", "aa"), "aaaaaa" },
        { str.replaceAll("50% of 50%", "%", "%%"), "50%% of 50%%" },
        { str.replaceAll("abc", "", "x"), "abc" },
        { str.endsWith("clip-item-id", "-id"), true },
        { str.endsWith("id", "-id"), false },
        { str.substring("hello", 1, 3), "el" },
        { str.substring("hello", 3, 1), "el" },
        { str.substring("hello", 2), "llo" },
        { str.substring("hello", -5, 99), "hello" },
        { str.padStart("7", 3, "0"), "007" },
        { str.padStart("1234", 3, "0"), "1234" },
        { str.padStart("x", 4, "ab"), "abax" },
        { str.charAt("abc", 0), "a" },
        { str.charAt("abc", 3), "" },
        { str.charAt("abc", -1), "" },
    }
    for i, case in ipairs(cases) do
        check.eq(case[1], case[2], "case " .. i)
    end
end

function T.ErrorCarriesItsMessage()
    local err = check.raises(function()
        error(lualib.Error.new("went wrong"))
    end)
    check.eq({ err.name, err.message, tostring(err) }, { "Error", "went wrong", "Error: went wrong" })
end

function T.ParseIntReadsLeadingDigits()
    local cases = {
        { "12", 10, 12 }, { "  -7x", 10, -7 }, { "+3", 10, 3 }, { "0042", 10, 42 }, { "ff", 16, 255 }, { "19", 8, 1 },
    }
    for _, case in ipairs(cases) do
        check.eq(lualib.parseInt(case[1], case[2]), case[3], case[1])
    end
    for _, text in ipairs({ "", "abc", "-", " " }) do
        local value = lualib.parseInt(text)
        check.eq(value ~= value, true, "NaN for " .. string.format("%q", text))
    end
end

return T
