-- Routes keys by GLFW key code to listeners and tells the keyboard hook whether a key is taken.
local lualib = require("lualib_bundle")
local Singleton = require("utils.Singleton").Singleton

local Map, Set = lualib.Map, lualib.Set

local KeyMouseMgr = lualib.class("KeyMouseMgr", Singleton)

function KeyMouseMgr.prototype:constructor()
    Singleton.prototype.constructor(self)
    self.keyboardEvents = Map.new()
end

function KeyMouseMgr.prototype:registerKeyboardEvent(key, obj, callback)
    local listeners = self.keyboardEvents:get(key)
    if listeners == nil then
        listeners = Set.new()
        self.keyboardEvents:set(key, listeners)
    end
    listeners:add({ obj = obj, callback = callback })
end

function KeyMouseMgr.prototype:unregisterKeyboardEvent(key, obj, callback)
    local listeners = self.keyboardEvents:get(key)
    if listeners == nil then
        return
    end
    for record in listeners:values() do
        if record.obj == obj and record.callback == callback then
            listeners:delete(record)
            break
        end
    end
    if listeners.size == 0 then
        self.keyboardEvents:delete(key)
    end
end

-- True as soon as one listener takes the key; false when none does.
function KeyMouseMgr.prototype:triggerKeyboardEvent(key, action)
    local listeners = self.keyboardEvents:get(key)
    if listeners == nil then
        return false
    end
    for record in listeners:values() do
        if record.callback(record.obj, key, action) == true then
            return true
        end
    end
    return false
end

return { KeyMouseMgr = KeyMouseMgr }
