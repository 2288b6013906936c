-- Plays the engine's script globals for module tests: a language, a clock, JSON files kept in
-- memory, network requests that the test answers itself, and print lines kept for checking.
local engine = {
    language = 1,          -- what zos.platform.get_system_language answers (1 English)
    clock = 1000,          -- seconds; each zos.system.timenow() call advances it by 1
    files = {},            -- path -> JSON text, as the data files would hold it
    saves = 0,             -- number of zdb.json.save_json calls
    requests = {},         -- znet.net.get calls: { url, self, callback }
    posts = {},            -- znet.http.post_async / post calls: { url, body, async }
    trayUpdates = 0,       -- zorn.app.update_tray_version_info calls
    printed = {},          -- every print line
}

-- Modules loaded before the application's: the libraries and the test helpers.
local baseModules = { engine_stand_in = true, check = true }
for name in pairs(package.loaded) do
    baseModules[name] = true
end

-- Unloads the application's modules, so the next require makes fresh classes and singletons.
function engine.forgetModules()
    for name in pairs(package.loaded) do
        if not baseModules[name] then
            package.loaded[name] = nil
        end
    end
end

-- Text in, text out, with the engine's bridge rules (encode_json and decode_json of the host).
engine.encode = encode_json

function engine.decode(text)
    return decode_json(text)
end

-- Every service on, at local addresses, unless the test passes its own settings.
engine.SERVICES = {
    maker_site = "http://127.0.0.1:9/site",
    store = "http://127.0.0.1:9/store",
    location = "http://127.0.0.1:9/where",
    analytics = "http://127.0.0.1:9/ga",
    measurement_id = "G-TEST",
    api_secret = "s3cret",
}

-- The default settings without one of them.
function engine.servicesWithout(key)
    local settings = {}
    for name, value in pairs(engine.SERVICES) do
        settings[name] = value
    end
    settings[key] = nil
    return settings
end

function engine.useServices(settings)
    engine.files["config/services.json"] = encode_json(settings or engine.SERVICES)
end

print = function(text)
    assert(type(text) == "string", "print takes one string")
    engine.printed[#engine.printed + 1] = text
end

function engine.printedLine(text)
    for _, line in ipairs(engine.printed) do
        if line == text then
            return true
        end
    end
    return false
end

zos = {
    window = {
        get_primary_window = function()
            return nil
        end,
    },
    platform = {
        get_system_language = function()
            return engine.language
        end,
    },
    system = {
        timenow = function()
            engine.clock = engine.clock + 1
            return engine.clock + 0.25
        end,
        timezone = function()
            return "UTC"
        end,
        get_os_info = function()
            return "Linux 6.1"
        end,
    },
}

zdb = {
    json = {
        is_json_file_exist = function(path)
            return engine.files[path] ~= nil
        end,
        load_json = function(path)
            return engine.files[path] and decode_json(engine.files[path])
        end,
        save_json = function(path, data)
            engine.saves = engine.saves + 1
            engine.files[path] = encode_json(data)
            return true
        end,
        parse_json = function(text)
            return decode_json(text)
        end,
    },
}

znet = {
    net = {
        get = function(url, self, callback)
            engine.requests[#engine.requests + 1] = { url = url, self = self, callback = callback }
        end,
        get_mac_address = function()
            return "0a-1b-2c-3d-4e-5f"
        end,
    },
    http = {
        post_async = function(url, body)
            engine.posts[#engine.posts + 1] = { url = url, body = body, async = true }
            return true
        end,
        post = function(url, body)
            engine.posts[#engine.posts + 1] = { url = url, body = body, async = false }
            return true
        end,
    },
}

zorn = {
    app = {
        update_tray_version_info = function(info)
            assert(info == nil, "the tray is asked to read the version itself")
            engine.trayUpdates = engine.trayUpdates + 1
        end,
    },
}

-- Answers the request made to url with the response table the engine would hand over.
function engine.answer(url, status, data)
    for _, request in ipairs(engine.requests) do
        if request.url == url then
            request.callback(request.self, { status = status, data = data })
            return
        end
    end
    error("no request was made to " .. url, 2)
end

return engine
