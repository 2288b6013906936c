-- Entry script placeholder: the application's scripts replace it.
local App = {}

function App.load_config()
    return {}
end

function App.init()
end

function App.update(dt)
end

function App.shutdown()
end

function App.on_keyboard_hook(key, action)
    return false
end

return App
