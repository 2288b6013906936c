local check = require("check")
local engine = require("engine_stand_in")

local STORE_URL = engine.SERVICES.store .. "/api/1/x/wharf/latest?target=quillane/morrowpad&channel_name=win32"

local T = {}

local function askedUpdater()
    engine.useServices()
    local updater = require("client.UpdaterMgr").UpdaterMgr:getInstance()
    updater:tryGetLatestVersion()
    check.eq(#engine.requests, 1)
    check.eq(engine.requests[1].url, STORE_URL)
    return updater
end

function T.AnswerWithALatestVersionIsKeptLoggedAndShown()
    -- latest -> the comparison's log line
    local cases = {
        { "v0.5.2", "Current is latest version: v0.5.2" },
        { "v0.5.10", "Current is latest version: v0.5.2" },
        { "v0.6.0", "Find new version: v0.6.0" },
        { "v0.5.2.1", "Find new version: v0.5.2.1" },
    }
    for _, case in ipairs(cases) do
        engine.forgetModules()
        engine.requests, engine.printed, engine.trayUpdates = {}, {}, 0
        local updater = askedUpdater()
        local emitted = {}
        require("client.GlobalEventMgr").GlobalEventMgr.register("NewVersionAvailable", "t", function(_, data)
            emitted[#emitted + 1] = data
        end)
        engine.answer(STORE_URL, 200, { latest = case[1] })
        check.eq(updater:getLatestVersion(), case[1])
        check.eq(engine.printed, { "Server Version: " .. case[1], "Current Version: v0.5.2", case[2] })
        check.eq(engine.trayUpdates, 1, "the tray reads the new version")
        check.eq(emitted, { { latest = case[1] } })
    end
end

function T.AnswersWithoutAUsableVersionChangeNothing()
    -- data of the answer -> the one line it logs, if any
    local cases = {
        { "{}", nil },
        { {}, nil },
        { { latest = "" }, nil },
        { { latest = 5 }, nil },
        { { latest = true }, nil },
        { { latest = { "v9" } }, nil },
        { { errors = { "no such game" }, latest = "v9.0.0" }, "Error onGetUpdateInfo: " },
    }
    for i, case in ipairs(cases) do
        engine.forgetModules()
        engine.requests, engine.printed, engine.trayUpdates = {}, {}, 0
        local updater = askedUpdater()
        engine.answer(STORE_URL, 200, case[1])
        check.eq(updater:getLatestVersion(), "", "case " .. i)
        check.eq(engine.trayUpdates, 0, "case " .. i)
        check.eq(#engine.printed, case[2] and 1 or 0, "case " .. i)
        if case[2] then
            check.eq(engine.printed[1]:sub(1, #case[2]), case[2])
        end
    end
end

function T.NoRequestWithoutAStoreAddress()
    engine.useServices(engine.servicesWithout("store"))
    require("client.UpdaterMgr").UpdaterMgr:getInstance():tryGetLatestVersion()
    check.eq(#engine.requests, 0)
    check.eq(engine.printedLine('[Services] update check off: no "store" in config/services.json'), true)
end

return T
