-- Addresses and credentials of the web services, read once from config/services.json so that
-- no secret is written in the scripts and every service can be pointed elsewhere. A service
-- whose settings are missing is off; each one that is off is logged once.
local SERVICES_FILE = "config/services.json"

-- Service name and the settings it needs, in the order they are reported.
local SERVICES = {
    { name = "web pages", keys = { "maker_site" } },
    { name = "update check", keys = { "store" } },
    { name = "location lookup", keys = { "location" } },
    { name = "usage reports", keys = { "analytics", "measurement_id", "api_secret" } },
}

local function loadSettings()
    if not zdb.json.is_json_file_exist(SERVICES_FILE) then
        print("[Services] " .. SERVICES_FILE .. " not found: web pages, update check, location lookup and usage reports are off")
        return {}
    end
    local settings = zdb.json.load_json(SERVICES_FILE)
    if type(settings) ~= "table" then
        print("[Services] " .. SERVICES_FILE .. " is not a JSON object: web pages, update check, location lookup and usage reports are off")
        return {}
    end
    local values = {}
    for _, service in ipairs(SERVICES) do
        local missing = nil
        for _, key in ipairs(service.keys) do
            local value = settings[key]
            if type(value) ~= "string" or value == "" then
                missing = missing or key
            end
        end
        if missing then
            print("[Services] " .. service.name .. " off: no \"" .. missing .. "\" in " .. SERVICES_FILE)
        else
            for _, key in ipairs(service.keys) do
                values[key] = settings[key]
            end
        end
    end
    return values
end

local values = loadSettings()

-- The setting's text, or "" when its service is off.
local function get(key)
    return values[key] or ""
end

-- The service's base address followed by path, or "" when the service is off.
local function url(key, path)
    local base = get(key)
    return base == "" and "" or base .. path
end

return { get = get, url = url }
