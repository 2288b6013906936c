local check = require("check")
local files = require("files")

local FEED_PATH = "/store/api/1/x/wharf/latest"

local T = {}

-- The updater asking a server whose feed answers body; returns it once the answer is in.
local function answeredUpdater(body)
    local answered = harness.logged("get response")
    files.useServices(files.services(harness.serve({ { FEED_PATH, 200, body } })))
    local updater = require("client.UpdaterMgr").UpdaterMgr:getInstance()
    updater:tryGetLatestVersion()
    local requests = harness.requests(FEED_PATH, 1)
    check.eq(#requests, 1)
    check.eq(requests[1].query, "target=quillane/morrowpad&channel_name=win32")
    check.eq(harness.pump_until(function()
        return harness.logged("get response") > answered
    end), true, "the answer is delivered")
    return updater
end

-- The lines printed since the test's first n.
local function printedAfter(n)
    local lines = harness.printed()
    return { unpack(lines, n + 1) }
end

function T.AnswerWithALatestVersionIsKeptLoggedAndShown()
    -- latest -> the comparison's log line
    local cases = {
        { "v0.5.2", "Current is latest version: v0.5.2" },
        { "v0.5.10", "Find new version: v0.5.10" },
        { "v0.4.99", "Current is latest version: v0.5.2" },
        { "v0.6.0", "Find new version: v0.6.0" },
        { "v0.5.2.1", "Find new version: v0.5.2.1" },
    }
    for _, case in ipairs(cases) do
        forget_modules()
        local printed, trayUpdates = #harness.printed(), harness.logged("tryUpdateVersionInfo")
        local emitted = {}
        require("client.GlobalEventMgr").GlobalEventMgr.register("NewVersionAvailable", "t", function(_, data)
            emitted[#emitted + 1] = data
        end)
        local updater = answeredUpdater('{"latest": "' .. case[1] .. '"}')
        check.eq(updater:getLatestVersion(), case[1])
        check.eq(updater:getCheckState(), "answered")
        check.eq(updater:isNewerVersion(case[1]), case[2]:find("^Find") ~= nil)
        check.eq(printedAfter(printed), { "Server Version: " .. case[1], "Current Version: v0.5.2", case[2] })
        check.eq(harness.logged("tryUpdateVersionInfo") - trayUpdates, 1, "the tray reads the new version")
        check.eq(emitted, { { latest = case[1] } })
    end
end

-- A check without a version is over all the same: the tray hears that it failed.
function T.AnswersWithoutAUsableVersionEndTheCheckAsFailed()
    local noVersion = "Update check failed: no latest version in the answer (status 200)"
    local ignored = "Ignored the store's latest version, which is not a version: "
    -- body of the answer (a number: a JSON text of that many bytes) -> the one line it prints
    local cases = {
        { '"{}"', noVersion },
        { "{}", noVersion },
        { '{"latest": ""}', ignored .. '""' },
        { '{"latest": 5}', ignored .. "5" },
        { '{"latest": true}', ignored .. "true" },
        { '{"latest": ["v9"]}', ignored .. '["v9"]' },
        { '{"latest": "v0.6.0-beta"}', ignored .. '"v0.6.0-beta"' },
        { '{"latest": "latest"}', ignored .. '"latest"' },
        { '{"latest": "v' .. string.rep("9", 300) .. '"}', ignored .. '"v' .. string.rep("9", 298) .. '... (303 bytes)' },
        { 5 * 1024 * 1024, "Update check failed: no latest version in the answer (status 0)" },
        { '{"errors": ["no such game"], "latest": "v9.0.0"}', 'Error onGetUpdateInfo: ["no such game"]' },
        { '{"errors": {"code": 4, "message": "no \\"game\\""}}', 'Error onGetUpdateInfo: {"code":4,"message":"no \\"game\\""}' },
        { '{"errors": ["' .. string.rep("e", 1000) .. '"]}',
          'Error onGetUpdateInfo: ["' .. string.rep("e", 298) .. '... (1004 bytes)' },
    }
    for i, case in ipairs(cases) do
        forget_modules()
        local printed, trayUpdates = #harness.printed(), harness.logged("tryUpdateVersionInfo")
        local updater = answeredUpdater(case[1])
        local lines = printedAfter(printed)
        check.eq(updater:getLatestVersion(), "", "case " .. i)
        check.eq(updater:getCheckState(), "failed", "case " .. i)
        check.eq(harness.logged("tryUpdateVersionInfo") - trayUpdates, 1, "case " .. i)
        check.eq(lines, { case[2] }, "case " .. i)
    end
end

function T.NoRequestWithoutAStoreAddress()
    files.useServices(files.without(files.services(harness.serve({})), "store"))
    local trayUpdates = harness.logged("tryUpdateVersionInfo")
    local updater = require("client.UpdaterMgr").UpdaterMgr:getInstance()
    check.eq(updater:getCheckState(), "checking")
    updater:tryGetLatestVersion()
    check.eq(files.printedLine('[Services] update check off: no "store" in config/services.json'), true)
    check.eq(updater:getCheckState(), "off")
    check.eq(harness.logged("tryUpdateVersionInfo") - trayUpdates, 1, "the tray hears that the check is off")
    check.eq(harness.pump_until(function()
        return harness.logged("get response") > 0
    end), false, "no answer arrives")
    check.eq(#harness.requests(FEED_PATH, 0), 0)
end

return T
