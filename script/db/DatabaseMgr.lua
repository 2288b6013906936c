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
    -- How the last save failed: nil when it worked, "file" when the file could not be written,
    -- "data" when the data holds what cannot be written back as it is.
    self.saveFailure = nil
    -- Whether another running process holds the data folder: then it is that one's alone.
    self.heldElsewhere = false
    -- Why the data folder's lock cannot be taken: then no other process would be kept out.
    self.lockProblem = nil
end

function DatabaseMgr.prototype:checkDbFileExist()
    return zdb.json.is_json_file_exist(self.dbFilepath)
end

-- A file that cannot be parsed, or that is not an object whose "history" is an object, stops
-- the start and is never written: saving over it would lose it, and new records would never
-- reach it. The data folder is locked first, for the whole run: while another process holds it,
-- or its lock cannot be taken, nothing is read (checkOwnData then stops the start, unless the
-- single-instance guard has). The errors' texts are what the user reads on the console.
function DatabaseMgr.prototype:loadDataFromDisk()
    self.dbData = {}
    local locked, lockProblem = zdb.json.lock_folder(self.dbFilepath)
    self.heldElsewhere = not locked and lockProblem == nil
    self.lockProblem = lockProblem
    if not locked or not self:checkDbFileExist() then
        return
    end
    local data = zdb.json.load_json(self.dbFilepath)
    if data == nil then
        error(self.dbFilepath .. " cannot be read; it is left as it is. Repair it or move it away,"
            .. " then start again.", 0)
    end
    if not isObject(data) or (data.history ~= nil and not isObject(data.history)) then
        error(self.dbFilepath .. ' is not an object with an object "history"; it is left as it is.'
            .. " Repair it or move it away, then start again.", 0)
    end
    self.dbData = data
end

-- Raises unless this process holds the data folder: two writers of one history would each save
-- over the other's records, and a lock that cannot be taken keeps no other writer out.
function DatabaseMgr.prototype:checkOwnData()
    if self.lockProblem ~= nil then
        error(self.dbFilepath .. " cannot be locked against other running copies of the program ("
            .. self.lockProblem .. "); this one stops without reading or writing it. Clear what is named,"
            .. " or start it from another folder.", 0)
    end
    if self.heldElsewhere then
        error(self.dbFilepath .. " is in use by another running copy of the program;"
            .. " this one stops without reading or writing it. Quit that copy first, or start this one"
            .. " from another folder.", 0)
    end
end

-- A save that raises is reported and then raised again, as it was.
function DatabaseMgr.prototype:saveDataToDisk()
    local ok, saved, refusal = pcall(zdb.json.save_json, self.dbFilepath, self.dbData)
    if ok and saved == true then
        self:noteSaveResult(nil)
    else
        self:noteSaveResult((ok and refusal ~= nil) and "data" or "file")
    end
    if not ok then
        error(saved, 0)
    end
end

-- While saves fail, new records live only in memory: the user hears of it once when saving
-- stops working, with its cause, and once when it works again.
function DatabaseMgr.prototype:noteSaveResult(failure)
    if failure == self.saveFailure then
        return
    end
    self.saveFailure = failure
    if failure == nil then
        showSaveNotice(
            tr("历史记录已恢复保存", 122),
            fmt(tr("所有复制内容已重新保存到 {0}。", 123), self.dbFilepath)
        )
    elseif failure == "data" then
        showSaveNotice(
            tr("历史记录无法保存", 120),
            fmt(tr("新的复制内容只会保留到程序退出：{0} 中有本程序无法原样写回的数据（原因见日志）。", 124), self.dbFilepath)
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
