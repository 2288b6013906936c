-- The open panels, and the clipboard history that the main panel shows.
local lualib = require("lualib_bundle")
local Singleton = require("utils.Singleton").Singleton
local DatabaseMgr = require("db.DatabaseMgr").DatabaseMgr

local Map, array = lualib.Map, lualib.array

local UIManager = lualib.class("UIManager", Singleton)

function UIManager.prototype:constructor()
    Singleton.prototype.constructor(self)
    self.PanelTypeMap = Map.new()
    self.allOpenedPanels = Map.new()
    -- Nothing until the history is loaded.
    self.clipConfigData = nil
    self.demoHistoryData = nil
end

-- Panels ---------------------------------------------------------------------------------------

function UIManager.prototype:registerUiPanelType(name, panelClass)
    self.PanelTypeMap:set(name, panelClass)
end

function UIManager.prototype:openPanel(name)
    local panelClass = self.PanelTypeMap:get(name)
    if panelClass == nil then
        return
    end
    local opened = self.allOpenedPanels:get(name)
    if opened ~= nil then
        opened:show()
        return
    end
    local panel = panelClass.new()
    self.allOpenedPanels:set(name, panel)
    panel:init()
    panel:load()
    panel:show()
end

function UIManager.prototype:updateAllPanels()
    for _, panel in self.allOpenedPanels:entries() do
        panel:update()
    end
end

function UIManager.prototype:closeAllPanels()
    for _, panel in self.allOpenedPanels:entries() do
        panel:close()
    end
    self.allOpenedPanels:clear()
end

-- History --------------------------------------------------------------------------------------

function UIManager.prototype:loadHistoryData()
    local db = DatabaseMgr:getInstance()
    self.clipConfigData = db:getDataFromDB("history")
    self.demoHistoryData = db:getDemoHistoryData("history")
end

function UIManager.prototype:saveData()
    DatabaseMgr:getInstance():setDataToDB("history", self.clipConfigData)
end

function UIManager.prototype:getHistoryDict()
    return self.clipConfigData
end

-- One past the largest numeric key, so that a hand-edited file with gaps never has a record
-- overwritten; for files this program writes it equals the count plus one.
function UIManager.prototype:nextRecordKey()
    local largest = 0
    for key in pairs(self.clipConfigData) do
        local number = lualib.parseInt(key)
        if number == number and number > largest then
            largest = number
        end
    end
    return string.format("%.0f", largest + 1)
end

function UIManager.prototype:addClipRecord(text)
    self.clipConfigData[self:nextRecordKey()] = { ts = zos.system.timenow(), text = text }
    self:saveData()
end

-- Newest first; the demo history stands in while the real one is empty.
function UIManager.prototype:getAllClipRecords()
    local history = self.clipConfigData
    if next(history) == nil then
        history = self.demoHistoryData or {}
    end
    local records = {}
    for _, record in pairs(history) do
        local entry = Map.new()
        entry:set("ts", record.ts)
        entry:set("text", record.text)
        records[#records + 1] = entry
    end
    return array.sort(records, function(a, b)
        return b:get("ts") - a:get("ts")
    end)
end

return { UIManager = UIManager }
