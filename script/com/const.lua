local lualib = require("lualib_bundle")
local services = require("com.services")

local MainUIConst = lualib.class("MainUIConst")
MainUIConst.MainWindowHeight = 450
-- Kept with its fraction; the window's size call makes whole pixels of it.
MainUIConst.MainWindowWidth = 450 * 0.618

local AppConst = lualib.class("AppConst")
AppConst.AppId = "morrowpad"
AppConst.AppFullName = "Morrowpad"

local AppUrlConst = lualib.class("AppUrlConst")
AppUrlConst.HomePage = services.url("maker_site", "/")
AppUrlConst.UpgradePage = services.url("maker_site", "/version-updates")

local UpdateConst = lualib.class("UpdateConst")
UpdateConst.StoreUpdateURL = services.url("store", "/api/1/x/wharf/latest?target=quillane/morrowpad&channel_name=win32")

return {
    MainUIConst = MainUIConst,
    AppConst = AppConst,
    AppUrlConst = AppUrlConst,
    UpdateConst = UpdateConst,
}
