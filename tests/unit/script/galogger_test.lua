local check = require("check")
local engine = require("engine_stand_in")

local T = {}

local function logger(settings)
    engine.useServices(settings)
    return require("logger.GaLoggerMgr").GaLoggerMgr:getInstance()
end

function T.ReportIsPostedWithTheAppAndLocationFields()
    local galog = logger()
    galog:requestLocationInfo()
    check.eq(engine.requests[1].url, engine.SERVICES.location .. "/json")
    engine.answer(engine.requests[1].url, 200, { country = "NZ", region = "Otago", city = "Dunedin", timezone = "Pacific/Auckland" })
    check.eq(engine.printedLine("Location: NZ/Otago/Dunedin"), true)

    galog:fireEvent("page_view", { page_title = "MainUI", session_id = "overwritten" })
    check.eq(#engine.posts, 1)
    local post = engine.posts[1]
    check.eq(post.url, engine.SERVICES.analytics .. "/mp/collect?measurement_id=G-TEST&api_secret=s3cret")
    check.eq(post.async, true)
    check.eq(engine.decode(engine.encode(post.body)), {
        client_id = "0a-1b-2c-3d-4e-5f",
        events = { {
            name = "page_view",
            params = {
                page_title = "MainUI", session_id = "morrowpad", engagement_time_msec = 100,
                os_time_zone = "UTC", os_info = "Linux 6.1", app_version = "0.5.2", app_pub_status = "alpha",
                country = "NZ", region = "Otago", city = "Dunedin", timezone = "Pacific/Auckland",
            },
        } },
    })
    galog:fireEvent("other", nil, false)
    check.eq(engine.posts[2].async, false)
    check.eq(engine.posts[2].body.events[1].params.country, "NZ")
end

function T.LocationFieldsAreTextsOrEmpty()
    local cases = {
        { "{}", "Location: //" },
        { { country = "DE" }, "Location: DE//" },
        { { country = 49, region = { "x" }, city = "Berlin" }, "Location: //Berlin" },
    }
    for _, case in ipairs(cases) do
        engine.forgetModules()
        engine.requests, engine.printed = {}, {}
        local galog = logger()
        galog:requestLocationInfo()
        engine.answer(engine.requests[1].url, 200, case[1])
        check.eq(engine.printed[#engine.printed], case[2])
        check.eq(type(galog.country) == "string" and type(galog.region) == "string" and type(galog.timezone) == "string", true)
    end
end

function T.SkipSwitchSendsNothing()
    local galog = logger()
    require("Env").skip_ga_log = true
    galog:fireEvent("page_view", {})
    check.eq(#engine.posts, 0)
    check.eq(engine.printed[#engine.printed], "[GaLog] skip ga log. page_view")
end

function T.MissingCredentialTurnsReportsOff()
    local galog = logger(engine.servicesWithout("api_secret"))
    galog:fireEvent("page_view", {})
    check.eq(#engine.posts, 0)
    check.eq(engine.printed, { '[Services] usage reports off: no "api_secret" in config/services.json' })
end

function T.ClientIdIsAskedOnce()
    local galog = logger()
    local asked = 0
    znet.net.get_mac_address = function()
        asked = asked + 1
        return "aa-bb"
    end
    galog:fireEvent("a", {})
    galog:fireEvent("b", {})
    check.eq({ asked, engine.posts[2].body.client_id }, { 1, "aa-bb" })
end

return T
