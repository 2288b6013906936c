-- The one data file: clipboard history and settings, held as one table and always written whole.
local lualib = require("lualib_bundle")
local Singleton = require("utils.Singleton").Singleton
local get_default_history_data = require("com.utils.DefaultHelper").get_default_history_data
local LanguageHelpers = require("com.utils.LanguageHelpers")

local tr, fmt = LanguageHelpers.tr, LanguageHelpers.fmt

-- A notice about the history's saving is left up long enough to be read.
local SAVE_NOTICE_MS = 25000
local TOAST_DURATION_LONG = 2

-- A decoded JSON object: a table whose keys are strings (an array's are numbers). An empty
-- table may have been either and holds nothing.
local function isObject(value)
    return type(value) == "table" and type(next(value)) ~= "number"
end

local function showSaveNotice(title, content)
    zos.platform.show_sys_toast({
        title = title,
        content = content,
        expiration = SAVE_NOTICE_MS,
        duration = TOAST_DURATION_LONG,
    })
end

local DatabaseMgr = lualib.class("DatabaseMgr", Singleton)

function DatabaseMgr.prototype:constructor()
    Singleton.prototype.constructor(self)
    self.dbFilepath = "data/history.mdb"
    self.dbData = {}
    self.saveFailing = false
    -- Whether another running process holds the data folder: then it is that one's alone.
    self.heldElsewhere = false
end

function DatabaseMgr.prototype:checkDbFileExist()
    return zdb.json.is_json_file_exist(self.dbFilepath)
end

-- A file that cannot be parsed, or that is not an object whose "history" is an object, stops
-- the start and is never written: saving over it would lose it, and new records would never
-- reach it. The data folder is locked first, for the whole run: while another process holds it,
-- nothing is read (checkOwnData then stops the start, unless the single-instance guard has).
function DatabaseMgr.prototype:loadDataFromDisk()
    self.dbData = {}
    self.heldElsewhere = not zdb.json.lock_folder(self.dbFilepath)
    if self.heldElsewhere or not self:checkDbFileExist() then
        return
    end
    local data = zdb.json.load_json(self.dbFilepath)
    if data == nil then
        error(self.dbFilepath .. " cannot be read; it is left as it is", 0)
    end
    if not isObject(data) or (data.history ~= nil and not isObject(data.history)) then
        error(self.dbFilepath .. ' is not an object with an object "history"; it is left as it is', 0)
    end
    self.dbData = data
end

-- Raises when another running process holds the data folder: two writers of one history would
-- each save over the other's records.
function DatabaseMgr.prototype:checkOwnData()
    if self.heldElsewhere then
        error(self.dbFilepath .. " is in use by another running copy of the program;"
            .. " this one stops without reading or writing it", 0)
    end
end

-- A save that raises is reported and then raised again, as it was.
function DatabaseMgr.prototype:saveDataToDisk()
    local ok, saved = pcall(zdb.json.save_json, self.dbFilepath, self.dbData)
    self:noteSaveResult(ok and saved == true)
    if not ok then
        error(saved, 0)
    end
end

-- While saves fail, new records live only in memory: the user hears of it once when saving
-- stops working and once when it works again.
function DatabaseMgr.prototype:noteSaveResult(saved)
    local failing = not saved
    if failing == self.saveFailing then
        return
    end
    self.saveFailing = failing
    if saved then
        showSaveNotice(
            tr("历史记录已恢复保存", 122),
            fmt(tr("所有复制内容已重新保存到 {0}。", 123), self.dbFilepath)
        )
    else
        showSaveNotice(
            tr("历史记录无法保存", 120),
            fmt(tr("新的复制内容只会保留到程序退出。请检查 {0} 是否可写入，以及磁盘是否已满。", 121), self.dbFilepath)
        )
    end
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
