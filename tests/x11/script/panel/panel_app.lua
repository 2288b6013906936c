-- The application started as the program starts it (load_config, then init) in a fresh working
-- directory, with the data file a test gives, and what a user does to its main panel.
local files = require("files")

local panel_app = {}

local DATA_FILE = "data/history.mdb"

-- The modules loaded before the first start stay; the application's are loaded anew each time,
-- so every start has new singletons.
local baseModules = nil
local running = nil

local function forgetApplicationModules()
    if baseModules == nil then
        baseModules = {}
        for name in pairs(package.loaded) do
            baseModules[name] = true
        end
        return
    end
    for name in pairs(package.loaded) do
        if not baseModules[name] then
            package.loaded[name] = nil
        end
    end
end

local function jsonString(text)
    return '"' .. text:gsub('[%c"\\]', function(c)
        return string.format("\\u%04x", c:byte())
    end) .. '"'
end

-- A data file's text with these records: { {key, text, ts}, ... }.
function panel_app.historyText(records)
    local members = {}
    for _, record in ipairs(records) do
        members[#members + 1] = string.format('%s: {"text": %s, "ts": %.6f}', jsonString(record[1]),
            jsonString(record[2]), record[3])
    end
    return '{"history": {' .. table.concat(members, ", ") .. "}}"
end

-- Starts the application with the data file's text (none: no file); returns its panel, G and
-- what init returned (false and the error when it raised one).
function panel_app.start(dataText)
    panel_app.stop()
    harness.fresh_dir()
    if dataText ~= nil then
        files.write(DATA_FILE, dataText)
    end
    forgetApplicationModules()
    local App = require("init")
    local G = require("G").G
    running = { G = G, realWindow = zos.window.get_primary_window, realClock = zos.system.timenow }
    harness.stop = panel_app.stop
    App.load_config()
    local ran, started = pcall(App.init)
    return G.ui.allOpenedPanels:get("PanelMainUI"), G, ran and started or false, not ran and started or nil
end

-- The panel closed as at the end of a run, the hooks off, and the window as a new run finds it.
function panel_app.stop()
    if running == nil then
        return
    end
    zos.window.get_primary_window = running.realWindow
    zos.system.timenow = running.realClock
    zos.platform.disable_hooks()
    zos.platform.unregister_raw_input()
    local window = zos.window.get_primary_window()
    window.can_hide = true
    window:hide()
    running.G.ui:closeAllPanels()
    running = nil
    collectgarbage()
    collectgarbage()
end

-- One frame of the program's script as the engine runs it (what waits for the next update).
function panel_app.frame()
    require("init").update(0.016)
end

-- Frames of the program as the engine runs them, until the loop would wait for events again:
-- the entries the list still lacked after start or a show are made by then. Returns how many
-- frames that took.
function panel_app.framesUntilIdle()
    local App = require("init")
    local frames = 0
    while zorn.app.is_keep_realtime() do
        assert(frames < 100000, "the list never stopped filling")
        App.update(0.016)
        frames = frames + 1
    end
    return frames
end

-- Another program copies text; returns once the panel has recorded it.
function panel_app.copy(text)
    assert(harness.copy(text), "xclip could not copy")
    local ui = running.G.ui
    assert(harness.pump_until(function()
        local newest = ui:getAllClipRecords()[1]
        return next(ui:getHistoryDict()) ~= nil and newest ~= nil and newest:get("text") == text
    end), "the copy was not recorded: " .. text)
end

-- GLFW reads the content scale once, when it starts, so that it never changes during a run
-- here: the window the panel reads is the real one with this scale in place of its own.
function panel_app.useWindowScale(scale)
    local realWindow = running.realWindow
    zos.window.get_primary_window = function()
        local window = realWindow()
        local forward = {}
        return setmetatable({}, {
            __index = function(_, name)
                if name == "get_scale" then
                    return function()
                        return scale, scale
                    end
                end
                local value = window[name]
                if type(value) ~= "function" then
                    return value
                end
                forward[name] = forward[name] or function(_, ...)
                    return value(window, ...)
                end
                return forward[name]
            end,
            __newindex = function(_, name, value)
                window[name] = value
            end,
        })
    end
end

-- The clock the program reads goes on by step seconds at every reading, from now on: what the
-- list's fill makes in a share of a frame is then the same on a fast machine as on a busy one.
function panel_app.useStepClock(step)
    local time = running.realClock()
    zos.system.timenow = function()
        time = time + step
        return time
    end
end

function panel_app.collect()
    collectgarbage()
    collectgarbage()
end

return panel_app
