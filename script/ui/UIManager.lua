-- The open panels, and the clipboard history that the main panel shows.
local lualib = require("lualib_bundle")
local Singleton = require("utils.Singleton").Singleton
local DatabaseMgr = require("db.DatabaseMgr").DatabaseMgr
local ClipRecords = require("ui.utils.ClipRecords")

local Map = lualib.Map

-- A hand-edited key may be long; the log needs only enough of it to find the record.
local LOGGED_KEY_BYTES = 40

local UIManager = lualib.class("UIManager", Singleton)

function UIManager.prototype:constructor()
    Singleton.prototype.constructor(self)
    self.PanelTypeMap = Map.new()
    self.allOpenedPanels = Map.new()
    -- Nothing until the history is loaded.
    self.clipConfigData = nil
    self.demoHistoryData = nil
    -- The records as getAllClipRecords gives them, kept up to date as records are added, and
    -- the largest record number in the history.
    self.clipRecords = nil
    self.demoRecords = nil
    self.largestRecordNumber = "0"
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

-- A member that is not a record stays in the history (and in the file) as it is; it is only
-- left out of the list.
function UIManager.prototype:loadHistoryData()
    local db = DatabaseMgr:getInstance()
    self.clipConfigData = db:getDataFromDB("history")
    self.demoHistoryData = db:getDemoHistoryData("history")
    self.clipRecords, self.largestRecordNumber = ClipRecords.index(self.clipConfigData, function(key, reason)
        print("[History] record " .. tostring(key):sub(1, LOGGED_KEY_BYTES) .. " left out of the list: " .. reason)
    end)
    self.demoRecords = nil
end

function UIManager.prototype:saveData()
    DatabaseMgr:getInstance():setDataToDB("history", self.clipConfigData)
end

function UIManager.prototype:getHistoryDict()
    return self.clipConfigData
end

-- One past the largest record number, so that a hand-edited file with gaps never has a record
-- overwritten; for files this program writes it equals the count plus one.
function UIManager.prototype:nextRecordKey()
    return ClipRecords.following(self.largestRecordNumber)
end

function UIManager.prototype:addClipRecord(text)
    local key = self:nextRecordKey()
    local record = { ts = zos.system.timenow(), text = text }
    self.clipConfigData[key] = record
    self.largestRecordNumber = key
    ClipRecords.insert(self.clipRecords, key, record)
    self:saveData()
end

-- Newest first; the demo history stands in while the real one is empty. The array is the one
-- kept for the list: the same table at every call until the source changes, never to be changed
-- by callers.
function UIManager.prototype:getAllClipRecords()
    if next(self.clipConfigData) ~= nil then
        return self.clipRecords
    end
    if self.demoRecords == nil then
        self.demoRecords = ClipRecords.index(self.demoHistoryData or {})
    end
    return self.demoRecords
end

return { UIManager = UIManager }
