-- The windows that the scripts create themselves.
local lualib = require("lualib_bundle")
local Singleton = require("utils.Singleton").Singleton

local array = lualib.array

local WindowManager = lualib.class("WindowManager", Singleton)

function WindowManager.prototype:constructor()
    Singleton.prototype.constructor(self)
    self.windows = {}
end

function WindowManager.prototype:create_window(desc)
    local window = zos.window.create_window(desc)
    self.windows[#self.windows + 1] = window
    return window
end

function WindowManager.prototype:destroy_window(window)
    zos.window.destroy_window(window)
    local position = array.indexOf(self.windows, window)
    if position >= 0 then
        array.splice(self.windows, position, 1)
    end
end

return { WindowManager = WindowManager }
