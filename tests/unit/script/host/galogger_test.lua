local check = require("check")
local files = require("files")

local COLLECT_PATH = "/ga/mp/collect"

local T = {}

-- The usage logger of a fresh run whose services are at the server answering answers.
local function logger(answers, without)
    forget_modules()
    local settings = files.services(harness.serve(answers or {}))
    if without then
        files.without(settings, without)
    end
    files.useServices(settings)
    return require("logger.GaLoggerMgr").GaLoggerMgr:getInstance()
end

-- Asks for the location, answered with body, and returns the line it printed.
local function locate(galog, body)
    local printed = #harness.printed()
    galog:requestLocationInfo()
    check.eq(harness.pump_until(function()
        return #harness.printed() > printed
    end), true, "the location answer arrives")
    return harness.printed()[printed + 1]
end

local function reports(count)
    local found = harness.requests(COLLECT_PATH, count)
    for _, request in ipairs(found) do
        request.body = zdb.json.parse_json(request.body)
    end
    return found
end

function T.ReportIsPostedWithTheAppAndLocationFields()
    local galog = logger({ { "/where/json", 200,
                             '{"country": "NZ", "region": "Otago", "city": "Dunedin", "timezone": "Pacific/Auckland"}' } })
    check.eq(locate(galog), "Location: NZ/Otago/Dunedin")

    galog:fireEvent("page_view", { page_title = "MainUI", session_id = "overwritten" })
    local posted = reports(1)
    check.eq(#posted, 1)
    check.eq({ posted[1].method, posted[1].query }, { "POST", "measurement_id=G-TEST&api_secret=s3cret" })
    check.eq(posted[1].body, {
        client_id = znet.net.get_mac_address(),
        events = { {
            name = "page_view",
            params = {
                page_title = "MainUI", session_id = "morrowpad", engagement_time_msec = 100,
                os_time_zone = zos.system.timezone(), os_info = zos.system.get_os_info(), app_version = "0.5.2",
                app_pub_status = "alpha", country = "NZ", region = "Otago", city = "Dunedin", timezone = "Pacific/Auckland",
            },
        } },
    })
    galog:fireEvent("other", nil, false)
    posted = reports(0)
    check.eq(#posted, 2, "a report sent in turn has arrived when fireEvent returns")
    check.eq(posted[2].body.events[1].params.country, "NZ")
end

-- A field longer than a place name is none: it would go into the log and into every report.
function T.LocationFieldsAreTextsOrEmpty()
    local cases = {
        { '"{}"', "Location: //" },
        { '{"country": "DE"}', "Location: DE//" },
        { '{"country": 49, "region": ["x"], "city": "Berlin"}', "Location: //Berlin" },
        { '{"country": "NZ", "city": "' .. string.rep("x", 301) .. '"}', "Location: NZ//" },
        { '{"country": "NZ", "city": "' .. string.rep("x", 300) .. '"}', "Location: NZ//" .. string.rep("x", 300) },
        { 5 * 1024 * 1024, "Location: //" },
    }
    for _, case in ipairs(cases) do
        local galog = logger({ { "/where/json", 200, case[1] } })
        check.eq(locate(galog), case[2], tostring(case[1]):sub(1, 60))
        check.eq(type(galog.country) == "string" and type(galog.region) == "string" and type(galog.timezone) == "string", true)
    end
end

function T.SkipSwitchSendsNothing()
    local galog = logger()
    require("Env").skip_ga_log = true
    galog:fireEvent("page_view", {})
    local printed = harness.printed()
    check.eq(printed[#printed], "[GaLog] skip ga log. page_view")
    require("Env").skip_ga_log = false
    galog:fireEvent("after", {}, false)
    local posted = reports(0)
    check.eq(#posted, 1)
    check.eq(posted[1].body.events[1].name, "after")
end

function T.MissingCredentialTurnsReportsOff()
    local galog = logger({}, "api_secret")
    galog:fireEvent("page_view", {}, false)
    check.eq(#reports(0), 0)
    check.eq(harness.printed(), { '[Services] usage reports off: no "api_secret" in config/services.json' })
end

-- The address is asked of the system once per run: a second report reuses it.
function T.ClientIdIsAskedOnce()
    local galog = logger()
    local asked, real = 0, znet.net.get_mac_address
    znet.net.get_mac_address = function()
        asked = asked + 1
        return real()
    end
    galog:fireEvent("a", {}, false)
    galog:fireEvent("b", {}, false)
    znet.net.get_mac_address = real
    local posted = reports(0)
    check.eq({ asked, #posted, posted[2].body.client_id }, { 1, 2, real() })
end

return T
