-- Documents of the engine's UI context "main".
local function GetMainContext()
    return zui.GetContext("main")
end

local function LoadDocument(path)
    local context = GetMainContext()
    if context == nil then
        return nil
    end
    return context:LoadDocument(path)
end

local function UnloadDocument(document)
    document:Close()
end

return {
    GetMainContext = GetMainContext,
    LoadDocument = LoadDocument,
    UnloadDocument = UnloadDocument,
}
