-- The one data file: clipboard history and settings, held as one table and always written whole.
local lualib = require("lualib_bundle")
local Singleton = require("utils.Singleton").Singleton
local get_default_history_data = require("com.utils.DefaultHelper").get_default_history_data

local DatabaseMgr = lualib.class("DatabaseMgr", Singleton)

function DatabaseMgr.prototype:constructor()
    Singleton.prototype.constructor(self)
    self.dbFilepath = "data/history.mdb"
    self.dbData = {}
end

function DatabaseMgr.prototype:checkDbFileExist()
    return zdb.json.is_json_file_exist(self.dbFilepath)
end

-- A file that cannot be parsed leaves dbData without a table, so the start stops at the next
-- read and the file is never overwritten.
function DatabaseMgr.prototype:loadDataFromDisk()
    self.dbData = {}
    if self:checkDbFileExist() then
        self.dbData = zdb.json.load_json(self.dbFilepath)
    end
end

function DatabaseMgr.prototype:saveDataToDisk()
    zdb.json.save_json(self.dbFilepath, self.dbData)
end

-- The member, or a new empty table (not stored) when there is none.
function DatabaseMgr.prototype:getDataFromDB(key)
    local value = self.dbData[key]
    if value == nil then
        return {}
    end
    return value
end

function DatabaseMgr.prototype:setDataToDB(key, value)
    self.dbData[key] = value
    self:saveDataToDisk()
end

function DatabaseMgr.prototype:getDemoHistoryData(key)
    local demo = zdb.json.parse_json(get_default_history_data())
    if demo == nil then
        return nil
    end
    return demo[key]
end

return { DatabaseMgr = DatabaseMgr }
