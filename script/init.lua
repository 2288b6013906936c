-- The entry module: the engine calls these functions by name over the program's life.
local G = require("G").G
local version = require("com.version")
local const = require("com.const")
local LanguageHelpers = require("com.utils.LanguageHelpers")
local TimerManager = require("com.mgr.TimerManager").TimerManager
local GlobalEventMgr = require("client.GlobalEventMgr").GlobalEventMgr
local RegisterAllPanelTypes = require("ui.utils.PanelTypeHelper").RegisterAllPanelTypes
local Env = require("Env")

local tr, fmt = LanguageHelpers.tr, LanguageHelpers.fmt
local AppConst, AppUrlConst = const.AppConst, const.AppUrlConst

local App = {}

-- Runs before any window or document exists: only the store, the setting and the language.
function App.load_config()
    print("Language: " .. LanguageHelpers.get_language_name(zos.platform.get_system_language()))
    G.dbMgr:loadDataFromDisk()
    G.settingMgr:loadSettingData()
    return {
        guard_id = Env.is_debug and "test.app.morrowpad" or "app.morrowpad",
        tray_show = tr("显示", 1),
        tray_startup = tr("开机自启", 2),
        tray_cur_ver = tr("当前版本: ", 3),
        tray_check_update = tr("正在检查更新...", 4),
        tray_exit = tr("退出", 5),
        tray_latest_ver = tr("最新版本: ", 6),
        tray_check_off = tr("更新检查已关闭", 7),
        tray_check_failed = tr("检查更新失败", 8),
        app_id = "fenn",
        title = "Morrowpad App",
        app_name = tr("Fenn Timer", 100),
        home_name = fmt(tr("{0} 官网", 101), AppConst.AppFullName),
        version = "v" .. version.AppVersion,
        pub_state = version.AppPubState,
        home_url = AppUrlConst.HomePage,
        upgrade_url = AppUrlConst.UpgradePage,
        startup = G.settingMgr:getStartup(),
    }
end

function App.init()
    G.dbMgr:checkOwnData()
    print("Lua: " .. _VERSION)
    if jit ~= nil then
        print("Lua: " .. jit.version)
    end
    zos.window.get_primary_window().title = version.FullAppVersion
    RegisterAllPanelTypes()
    G.updater:tryGetLatestVersion()
    G.ui:loadHistoryData()
    print("GUI: v" .. zui.version)
    zui.LoadFontFace("C:\\Windows\\Fonts\\consola.ttf")
    zui.LoadFontFace("C:\\Windows\\Fonts\\msyh.ttc", true)
    zui.LoadFontFace("C:\\Windows\\Fonts\\cambria.ttc")
    zui.LoadFontFace("C:\\Windows\\Fonts\\seguiemj.ttf", true)
    G.ui:openPanel("PanelMainUI")
    G.galog:requestLocationInfo()
    return true
end

function App.update(dt)
    TimerManager:getInstance():update(dt)
    G.ui:updateAllPanels()
    return true
end

-- The history is stored twice: once as its section, once with the whole data object. A start
-- that stopped before init (another instance runs, or the data file is unreadable) never loaded
-- the history and leaves the data file to its owner.
function App.shutdown()
    local window = zos.window.get_primary_window()
    if window ~= nil then
        window:set_visible(false)
    end
    local historyLoaded = G.ui:getHistoryDict() ~= nil
    if historyLoaded then
        G.ui:saveData()
    end
    G.ui:closeAllPanels()
    if historyLoaded then
        G.dbMgr:saveDataToDisk()
    end
    print("Script: shutdown")
    return true
end

function App.render() end

function App.on_key_event(key, scancode, action, mods)
    print("on_key_event " .. key .. " " .. scancode .. " " .. action .. " " .. mods)
    G.keyMgr:triggerKeyboardEvent(key, action)
end

function App.on_char_event(codepoint) end

function App.on_keyboard_hook(key, action)
    return G.keyMgr:triggerKeyboardEvent(key, action)
end

-- Another program took a hotkey while this one was stopped.
function App.on_hotkey_refused(id)
    GlobalEventMgr.emit("HotkeyRefused", { id = id })
end

function App.on_window_close_event(window)
    print("on_window_close_event " .. window.title)
    if window == zos.window.get_primary_window() then
        zorn.app.set_running(false)
    end
end

function App.on_window_focus_event(window, focused)
    print("on_window_focus_event " .. window.title .. ", focused:" .. tostring(focused))
    return false
end

-- check: how the update check went ("checking", "answered", "off" or "failed").
function App.get_latest_info()
    return { latest = G.updater:getLatestVersion(), check = G.updater:getCheckState() }
end

function App.set_startup(startup)
    G.settingMgr:setStartup(startup)
end

function App.get_startup()
    return G.settingMgr:getStartup()
end

function App.open_clipper_ui()
    return true
end

function App.open_setting_ui()
    return true
end

return App
