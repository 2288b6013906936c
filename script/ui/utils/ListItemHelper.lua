-- The entries of a list: one copy of the template per record, position 0 at the top.
local lualib = require("lualib_bundle")

local ListItemHelper = lualib.class("ListItemHelper")

function ListItemHelper.prototype:constructor(ui, containerRoot, itemUi)
    self.ui = ui
    self.containerRoot = containerRoot
    self.itemUi = itemUi
    self.allItemUis = {}
end

function ListItemHelper.prototype:newItem(record)
    local item = self.itemUi:clone()
    if item == nil or item.rootNode == nil then
        print("[Error] root invalid!")
        return nil
    end
    self.containerRoot:AppendChild(item.rootNode)
    item:onSetData(record)
    item.parentUi = self.ui
    self.allItemUis[#self.allItemUis + 1] = item
    return item
end

function ListItemHelper.prototype:newItems(records)
    for _, record in ipairs(records) do
        self:newItem(record)
    end
end

function ListItemHelper.prototype:clearItems()
    for _, item in ipairs(self.allItemUis) do
        if item.rootNode ~= nil then
            self.containerRoot:RemoveChild(item.rootNode)
            item:close()
        end
    end
    self.allItemUis = {}
end

function ListItemHelper.prototype:getItem(position)
    return self.allItemUis[position + 1]
end

function ListItemHelper.prototype:scrollIntoView(position, alignWithTop)
    if alignWithTop == nil then
        alignWithTop = true
    end
    local item = self:getItem(position)
    if item ~= nil then
        item:scrollIntoView(alignWithTop)
    end
end

return { ListItemHelper = ListItemHelper }
