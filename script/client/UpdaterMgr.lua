-- Asks the store once per run for the latest published version.
local lualib = require("lualib_bundle")
local Singleton = require("utils.Singleton").Singleton
local GlobalEventMgr = require("client.GlobalEventMgr").GlobalEventMgr
local UpdateConst = require("com.const").UpdateConst
local version = require("com.version")
local VersionOrder = require("com.utils.VersionOrder")
local LogText = require("logger.LogText")

local UpdaterMgr = lualib.class("UpdaterMgr", Singleton)

-- How the check went: the tray says so instead of checking for the whole run.
UpdaterMgr.CHECKING, UpdaterMgr.ANSWERED, UpdaterMgr.OFF, UpdaterMgr.FAILED = "checking", "answered", "off", "failed"

function UpdaterMgr.prototype:constructor()
    Singleton.prototype.constructor(self)
    self.latestVersion = ""
    self.checkState = UpdaterMgr.CHECKING
end

function UpdaterMgr.prototype:tryGetLatestVersion()
    if UpdateConst.StoreUpdateURL == "" then
        self:endCheck(UpdaterMgr.OFF)
        return
    end
    znet.net.get(UpdateConst.StoreUpdateURL, self, self.onGetUpdateInfo)
end

-- Versions compare number by number: "v0.5.10" is newer than "v0.5.2".
function UpdaterMgr.prototype:isNewerVersion(latest)
    return VersionOrder.compare(latest, "v" .. version.AppVersion) == 1
end

-- The tray reads the outcome through the entry module's get_latest_info.
function UpdaterMgr.prototype:endCheck(state)
    self.checkState = state
    zorn.app.update_tray_version_info()
end

function UpdaterMgr.prototype:onGetUpdateInfo(response)
    local data = response.data
    if type(data) == "table" and data.errors ~= nil then
        print("Error onGetUpdateInfo: " .. LogText.json(data.errors))
        self:endCheck(UpdaterMgr.FAILED)
        return
    end
    local latest = type(data) == "table" and data.latest or nil
    if latest == nil then
        print("Update check failed: no latest version in the answer (status " .. tostring(response.status) .. ")")
        self:endCheck(UpdaterMgr.FAILED)
        return
    end
    -- Compared, shown and logged later at every show of the list: only a version of a
    -- version's size is taken.
    if not VersionOrder.isVersion(latest) or #latest > LogText.LIMIT then
        print("Ignored the store's latest version, which is not a version: " .. LogText.json(latest))
        self:endCheck(UpdaterMgr.FAILED)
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
    self:endCheck(UpdaterMgr.ANSWERED)
    GlobalEventMgr.emit("NewVersionAvailable", { latest = latest })
end

function UpdaterMgr.prototype:getLatestVersion()
    return self.latestVersion
end

function UpdaterMgr.prototype:getCheckState()
    return self.checkState
end

return { UpdaterMgr = UpdaterMgr }
