-- The entries of a list: one copy of the template per record, position 0 at the top.
local lualib = require("lualib_bundle")

local ListItemHelper = lualib.class("ListItemHelper")

function ListItemHelper.prototype:constructor(ui, containerRoot, itemUi)
    self.ui = ui
    self.containerRoot = containerRoot
    self.itemUi = itemUi
    self.allItemUis = {}
end

-- At the end, or before the entry at the 0-based position when there is one there.
function ListItemHelper.prototype:newItem(record, position)
    local item = self.itemUi:clone()
    if item == nil or item.rootNode == nil then
        print("[Error] root invalid!")
        return nil
    end
    local following = position ~= nil and self:getItem(position) or nil
    if following ~= nil then
        self.containerRoot:InsertBefore(item.rootNode, following.rootNode)
    else
        self.containerRoot:AppendChild(item.rootNode)
    end
    item:onSetData(record)
    item.parentUi = self.ui
    if following ~= nil then
        table.insert(self.allItemUis, position + 1, item)
    else
        self.allItemUis[#self.allItemUis + 1] = item
    end
    return item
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
