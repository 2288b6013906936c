-- The test side of the script host: data files in the working directory, the services file and
-- the lines the modules printed (the runner's global "harness" holds the rest).
local files = {}

-- Every service at a port where nothing answers, unless the test passes its own settings.
function files.services(base)
    base = base or "http://127.0.0.1:9"
    return {
        maker_site = base .. "/site",
        store = base .. "/store",
        location = base .. "/where",
        analytics = base .. "/ga",
        measurement_id = "G-TEST",
        api_secret = "s3cret",
    }
end

-- settings with one of them left out.
function files.without(settings, key)
    settings[key] = nil
    return settings
end

-- The whole file, or nil when there is none.
function files.read(path)
    local file = io.open(path, "rb")
    if not file then
        return nil
    end
    local text = file:read("*a")
    file:close()
    return text
end

function files.write(path, text)
    os.execute("mkdir -p '" .. path:match("^(.*)/") .. "'")
    local file = assert(io.open(path, "wb"))
    file:write(text)
    file:close()
end

function files.useServices(settings)
    assert(zdb.json.save_json("config/services.json", settings or files.services()))
end

function files.printedLine(text)
    for _, line in ipairs(harness.printed()) do
        if line == text then
            return true
        end
    end
    return false
end

return files
