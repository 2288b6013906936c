-- The application's manager singletons, made when this module is first loaded.
local lualib = require("lualib_bundle")
local WindowManager = require("client.WindowManager").WindowManager
local UIManager = require("ui.UIManager").UIManager
local GaLoggerMgr = require("logger.GaLoggerMgr").GaLoggerMgr
local KeyMouseMgr = require("ui.KeyMouseMgr").KeyMouseMgr
local UpdaterMgr = require("client.UpdaterMgr").UpdaterMgr
local DatabaseMgr = require("db.DatabaseMgr").DatabaseMgr
local SettingMgr = require("client.SettingMgr").SettingMgr

local G = lualib.class("G")
G.winMgr = WindowManager:getInstance()
G.ui = UIManager:getInstance()
G.galog = GaLoggerMgr:getInstance()
G.keyMgr = KeyMouseMgr:getInstance()
G.updater = UpdaterMgr:getInstance()
G.dbMgr = DatabaseMgr:getInstance()
G.settingMgr = SettingMgr:getInstance()

return { G = G }
