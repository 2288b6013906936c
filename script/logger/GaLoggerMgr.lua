-- Usage reports (Measurement Protocol events) with the app version, the OS and the user's
-- coarse location, looked up once per run.
local lualib = require("lualib_bundle")
local Singleton = require("utils.Singleton").Singleton
local Env = require("Env")
local services = require("com.services")
local version = require("com.version")
local LogText = require("logger.LogText")

local GaLoggerMgr = lualib.class("GaLoggerMgr", Singleton)
GaLoggerMgr.GA_ENDPOINT = services.url("analytics", "/mp/collect")
GaLoggerMgr.GA_DEBUG_ENDPOINT = services.url("analytics", "/debug/mp/collect")
GaLoggerMgr.MEASUREMENT_ID = services.get("measurement_id")
GaLoggerMgr.API_SECRET = services.get("api_secret")
GaLoggerMgr.DEFAULT_ENGAGEMENT_TIME_MSEC = 100
GaLoggerMgr.LOCATION_URL = services.url("location", "/json")

function GaLoggerMgr.prototype:constructor()
    Singleton.prototype.constructor(self)
    self.debug = false
    self.client_id = ""
    self.country = ""
    self.region = ""
    self.city = ""
    self.timezone = ""
end

function GaLoggerMgr.prototype:requestLocationInfo()
    if GaLoggerMgr.LOCATION_URL == "" then
        return
    end
    znet.net.get(GaLoggerMgr.LOCATION_URL, self, self.onGetLocationInfo)
end

-- Only texts of a place name's size are taken: these fields are logged and joined into every
-- report's page path.
function GaLoggerMgr.prototype:onGetLocationInfo(response)
    local data = response.data
    local function field(name)
        local value = type(data) == "table" and data[name] or nil
        return type(value) == "string" and #value <= LogText.LIMIT and value or ""
    end
    self.country = field("country")
    self.region = field("region")
    self.city = field("city")
    self.timezone = field("timezone")
    print("Location: " .. self.country .. "/" .. self.region .. "/" .. self.city)
end

function GaLoggerMgr.prototype:getClientId()
    if self.client_id == "" then
        self.client_id = znet.net.get_mac_address()
    end
    return self.client_id
end

function GaLoggerMgr.prototype:fireEvent(name, params, async)
    if Env.skip_ga_log then
        print("[GaLog] skip ga log. " .. name)
        return
    end
    if GaLoggerMgr.GA_ENDPOINT == "" then
        return
    end
    params = params or {}
    params.session_id = "morrowpad"
    params.engagement_time_msec = GaLoggerMgr.DEFAULT_ENGAGEMENT_TIME_MSEC
    params.os_time_zone = zos.system.timezone()
    params.os_info = zos.system.get_os_info()
    params.app_version = version.AppVersion
    params.app_pub_status = version.AppPubState
    params.country = self.country
    params.region = self.region
    params.city = self.city
    params.timezone = self.timezone
    local endpoint = self.debug and GaLoggerMgr.GA_DEBUG_ENDPOINT or GaLoggerMgr.GA_ENDPOINT
    local url = endpoint .. "?measurement_id=" .. GaLoggerMgr.MEASUREMENT_ID .. "&api_secret=" .. GaLoggerMgr.API_SECRET
    local body = { client_id = self:getClientId(), events = { { name = name, params = params } } }
    if async == false then
        znet.http.post(url, body)
    else
        znet.http.post_async(url, body)
    end
end

return { GaLoggerMgr = GaLoggerMgr }
