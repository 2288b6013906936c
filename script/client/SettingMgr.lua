-- The launch-on-startup setting, kept in the data file's "setting" member.
local lualib = require("lualib_bundle")
local Singleton = require("utils.Singleton").Singleton
local DatabaseMgr = require("db.DatabaseMgr").DatabaseMgr

local SettingMgr = lualib.class("SettingMgr", Singleton)

function SettingMgr.prototype:constructor()
    Singleton.prototype.constructor(self)
    self.startup = false
end

-- Only a boolean is taken: the value goes to the tray, which refuses anything else.
function SettingMgr.prototype:loadSettingData()
    local setting = DatabaseMgr:getInstance():getDataFromDB("setting")
    if type(setting.startup) == "boolean" then
        self.startup = setting.startup
    end
end

function SettingMgr.prototype:getStartup()
    return self.startup
end

function SettingMgr.prototype:setStartup(startup)
    print("setStartup " .. tostring(startup))
    self.startup = startup
    self:saveToDB()
end

function SettingMgr.prototype:saveToDB()
    DatabaseMgr:getInstance():setDataToDB("setting", { startup = self.startup })
end

return { SettingMgr = SettingMgr }
