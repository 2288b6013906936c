local check = require("check")
local files = require("files")

local T = {}

function T.MissingFileTurnsEveryServiceOffWithOneLine()
    local const = require("com.const")
    check.eq(harness.printed(), { "[Services] config/services.json not found: web pages, update check, location lookup and usage reports are off" })
    check.eq({ const.AppUrlConst.HomePage, const.AppUrlConst.UpgradePage, const.UpdateConst.StoreUpdateURL }, { "", "", "" })
end

function T.FileThatIsNotAnObjectTurnsEveryServiceOff()
    files.write("config/services.json", "[broken")
    check.eq(require("com.services").get("store"), "")
    -- The engine's parse error may take more than one line of its own.
    local lines = {}
    for _, line in ipairs(harness.printed()) do
        if line:sub(1, 10) == "[Services]" then
            lines[#lines + 1] = line
        end
    end
    check.eq(lines, { "[Services] config/services.json is not a JSON object: web pages, update check, location lookup and usage reports are off" })
end

function T.EachServiceIsOffOnlyForItsOwnMissingSetting()
    files.useServices({ maker_site = "https://maker.example", store = "", location = 5, analytics = "https://a.example" })
    local services = require("com.services")
    check.eq(harness.printed(), {
        '[Services] update check off: no "store" in config/services.json',
        '[Services] location lookup off: no "location" in config/services.json',
        '[Services] usage reports off: no "measurement_id" in config/services.json',
    })
    check.eq({ services.get("maker_site"), services.get("analytics"), services.url("store", "/x") }, { "https://maker.example", "", "" })
    local const = require("com.const")
    check.eq(const.AppUrlConst.HomePage, "https://maker.example/")
    check.eq(const.AppUrlConst.UpgradePage, "https://maker.example/version-updates")
end

function T.ConstantsKeepTheirValues()
    local const = require("com.const")
    local version = require("com.version")
    check.eq(version.FullAppVersion, "v0.5.2 - alpha")
    check.eq(const.MainUIConst.MainWindowWidth, 450 * 0.618)
    check.eq(math.abs(const.MainUIConst.MainWindowWidth - 278.1) < 1e-9, true, "the width keeps its fraction")
    check.eq({ const.MainUIConst.MainWindowHeight, const.AppConst.AppId, const.AppConst.AppFullName }, { 450, "morrowpad", "Morrowpad" })
end

return T
