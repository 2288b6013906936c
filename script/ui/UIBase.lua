-- A panel owns one UI document; an item lives in a panel's document as a copy of a template
-- element. Subclasses set LAYOUT_FILE (below "res/") and ET_UIS (template id -> item class).
local lualib = require("lualib_bundle")
local UIHelpers = require("utils.UIHelpers")

local Map, str = lualib.Map, lualib.string

local UIBase = lualib.class("UIBase")
UIBase.LAYOUT_FILE = ""
UIBase.ET_UIS = Map.new()

function UIBase.prototype:constructor()
    self.parentUi = nil
    self.isLoaded = false
    self.rootDoc = nil
    self.rootNode = nil
    self.rootFile = nil
    self.uiData = Map.new()
end

function UIBase.prototype:init(layoutFile)
    layoutFile = layoutFile or ""
    if layoutFile == "" then
        layoutFile = self:getLayoutFile()
    end
    self.rootFile = layoutFile
end

function UIBase.prototype:getLayoutFile()
    return "res/" .. self:getStaticVar("LAYOUT_FILE")
end

function UIBase.prototype:load()
    self:onInit()
    local document = nil
    if self.rootFile ~= nil and self.rootFile ~= "" then
        document = UIHelpers.LoadDocument(self.rootFile)
    end
    if document == nil then
        return
    end
    self.rootDoc = document
    self.rootNode = document
    print(self.rootFile .. ": " .. tostring(document))
    self:generateClipItems()
    self:finishLoad()
end

-- Takes each template out of the document; the panel keeps a detached copy under the
-- template id in camel case ("clip-item-id" -> self.clipItem).
function UIBase.prototype:generateClipItems()
    for id, itemClass in self:getStaticVar("ET_UIS"):entries() do
        local item = itemClass.new()
        local element = self.rootDoc:GetElementById(id)
        if element ~= nil then
            item.rootNode = element:Clone()
            element.parent_node:RemoveChild(element)
            self[self:toCamelCase(id)] = item
        end
    end
end

function UIBase.prototype:finishLoad()
    self.isLoaded = true
    self:onLoaded()
end

function UIBase.prototype:show()
    if self.rootDoc ~= nil then
        self.rootDoc:Show()
    end
    self:onShow()
end

function UIBase.prototype:hide()
    if self.rootDoc ~= nil then
        self.rootDoc:Hide()
    end
    self:onHide()
end

function UIBase.prototype:update()
    if self.rootDoc ~= nil then
        self.rootDoc:UpdateDocument()
    end
end

function UIBase.prototype:close()
    if self.rootDoc ~= nil then
        UIHelpers.UnloadDocument(self.rootDoc)
    end
    self:onUnload()
    self:onDestroy()
end

-- A new object of the same class around its own copy of the element; the caller inserts it.
function UIBase.prototype:clone()
    if self.rootNode == nil then
        return nil
    end
    local copy = lualib.classOf(self).new()
    copy.rootNode = self.rootNode:Clone()
    copy:finishLoad()
    return copy
end

function UIBase.prototype:onSetData(data)
    self.uiData = data
end

function UIBase.prototype:scrollIntoView(alignWithTop)
    if self.rootNode ~= nil then
        self.rootNode:ScrollIntoView(alignWithTop)
    end
end

-- Read through the object's class, so that a subclass's value wins.
function UIBase.prototype:getStaticVar(name)
    return lualib.classOf(self)[name]
end

function UIBase.prototype:toCamelCase(text)
    if str.endsWith(text, "-id") then
        text = str.substring(text, 0, #text - 3)
    end
    return (text:gsub("%-(.?)", string.upper))
end

function UIBase.prototype:onInit() end
function UIBase.prototype:onLoaded() end
function UIBase.prototype:onShow() end
function UIBase.prototype:onHide() end
function UIBase.prototype:onUnload() end
function UIBase.prototype:onDestroy() end

return { UIBase = UIBase }
