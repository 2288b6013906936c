-- Asks the store once per run for the latest published version.
local lualib = require("lualib_bundle")
local Singleton = require("utils.Singleton").Singleton
local GlobalEventMgr = require("client.GlobalEventMgr").GlobalEventMgr
local UpdateConst = require("com.const").UpdateConst
local version = require("com.version")
local LogText = require("logger.LogText")

local UpdaterMgr = lualib.class("UpdaterMgr", Singleton)

function UpdaterMgr.prototype:constructor()
    Singleton.prototype.constructor(self)
    self.latestVersion = ""
end

function UpdaterMgr.prototype:tryGetLatestVersion()
    if UpdateConst.StoreUpdateURL == "" then
        return
    end
    znet.net.get(UpdateConst.StoreUpdateURL, self, self.onGetUpdateInfo)
end

-- Versions compare as plain byte strings (LuaJIT compares strings byte by byte in any locale),
-- so "v0.5.10" is older than "v0.5.2".
function UpdaterMgr.prototype:isNewerVersion(latest)
    return latest > "v" .. version.AppVersion
end

function UpdaterMgr.prototype:onGetUpdateInfo(response)
    local data = response.data
    if type(data) == "table" and data.errors ~= nil then
        print("Error onGetUpdateInfo: " .. LogText.json(data.errors))
        return
    end
    -- Anything but a non-empty text of a version's size counts as no answer: the value is
    -- compared, shown and logged later, at every show of the list.
    local latest = type(data) == "table" and data.latest or nil
    if type(latest) ~= "string" or latest == "" or #latest > LogText.LIMIT then
        return
    end
    self.latestVersion = latest
    local current = "v" .. version.AppVersion
    print("Server Version: " .. latest)
    print("Current Version: " .. current)
    if self:isNewerVersion(latest) then
        print("Find new version: " .. latest)
    else
        print("Current is latest version: " .. current)
    end
    zorn.app.update_tray_version_info()
    GlobalEventMgr.emit("NewVersionAvailable", { latest = latest })
end

function UpdaterMgr.prototype:getLatestVersion()
    return self.latestVersion
end

return { UpdaterMgr = UpdaterMgr }
