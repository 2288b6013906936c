-- The clipboard list: records every new clipboard text, comes up at the caret (or the pointer)
-- on Super+`, and pastes the chosen entry into the program that has the focus. The window
-- never takes the focus; while it is shown its four keys come through the keyboard hook.
local lualib = require("lualib_bundle")
local G = require("G").G
local Env = require("Env")
local switch = require("com.switch")
local version = require("com.version")
local const = require("com.const")
local services = require("com.services")
local glfw = require("client.const.glfw").glfw
local UIBase = require("ui.UIBase").UIBase
local EmbedUiBase = require("ui.EmbedUiBase").EmbedUiBase
local ListItemHelper = require("ui.utils.ListItemHelper").ListItemHelper
local ListFill = require("ui.utils.ListFill").ListFill
local EntryText = require("ui.utils.EntryText")
local TimerManager = require("com.mgr.TimerManager").TimerManager
local GlobalEventMgr = require("client.GlobalEventMgr").GlobalEventMgr
local LanguageHelpers = require("com.utils.LanguageHelpers")

local Map, array = lualib.Map, lualib.array
local MainUIConst, AppUrlConst, AppConst = const.MainUIConst, const.AppUrlConst, const.AppConst
local tr, fmt = LanguageHelpers.tr, LanguageHelpers.fmt

-- The global hotkey as the user knows it.
local HOTKEY_NAME = "Super+`"

local LIST_KEYS = { glfw.GLFW_KEY_ESCAPE, glfw.GLFW_KEY_ENTER, glfw.GLFW_KEY_UP, glfw.GLFW_KEY_DOWN }

-- The smallest entry (see main_ui.rcss), in its three kinds of length: an empty line of text
-- (12dp), 5px of padding above and below, and in whole scale steps (refreshStyleSheet) a border
-- above and below and the gap under it.
local SMALLEST_ENTRY_DP, SMALLEST_ENTRY_PX, SMALLEST_ENTRY_STEPS = 12, 10, 4

local function primaryWindow()
    return zos.window.get_primary_window()
end

-- One entry of the list ---------------------------------------------------------------------------

local ClipItemUI = lualib.class("ClipItemUI", EmbedUiBase)

function ClipItemUI.prototype:constructor()
    EmbedUiBase.prototype.constructor(self)
    self.clipItemText = nil
end

-- Its clicks come through the list (see PanelMainUI.onListClicked).
function ClipItemUI.prototype:onLoaded()
    self.clipItemText = self.rootNode:GetElementById("clip-item-text-id")
end

-- Shows the record trimmed and escaped, as far as the entry has room for it; the record itself
-- stays as copied.
function ClipItemUI.prototype:onSetData(data)
    EmbedUiBase.prototype.onSetData(self, data)
    local text = data:get("text")
    if text == nil or self.clipItemText == nil then
        return
    end
    local rml, singleLine = EntryText.shown(text)
    self.clipItemText:SetClass("clip-item-single-line", singleLine)
    self.clipItemText.inner_rml = rml
end

function ClipItemUI.prototype:setSelected(selected)
    self.rootNode:SetPseudoClass("checked", selected)
end

-- Pastes the text exactly as it was copied: the escaped form is only for showing it. Putting a
-- large text on the clipboard takes a while, so it waits for the next update: Enter comes
-- through the keyboard hook, which must have its answer at once, or the key goes on to the
-- program as well.
function ClipItemUI.prototype:doPasteItemContent()
    local text = self.uiData:get("text")
    if text == nil or text == "" then
        return
    end
    if switch.UseFocusMode or primaryWindow().can_hide then
        self.parentUi:hideClipperWindow()
    end
    TimerManager:getInstance():schedule(function()
        zos.clipboard.set_clip_text(text)
        zos.system.post_paste_event()
    end, 0, 0, 1)
end

function ClipItemUI.prototype:onItemClicked()
    self:doPasteItemContent()
end

-- The entry's text may be a password: only its position and the record's length go to the log
-- (the shown text is trimmed and escaped, so its length is not the record's).
function ClipItemUI.prototype:onDoubleClicked()
    local text = self.uiData:get("text") or ""
    local position = array.indexOf(self.parentUi.clipList.allItemUis, self)
    print("[DbClick] entry " .. position .. ", " .. #text .. " bytes")
end

-- The panel ---------------------------------------------------------------------------------------

local PanelMainUI = lualib.class("PanelMainUI", UIBase)
PanelMainUI.LAYOUT_FILE = "ui/main_ui/main_ui.rml"
PanelMainUI.ET_UIS = Map.new():set("clip-item-id", ClipItemUI)

function PanelMainUI.prototype:constructor()
    UIBase.prototype.constructor(self)
    self.clipItem = nil
    self.clipList = nil
    self.hotkey = nil
    self.hotkeyCbid = nil
    self.clipboardCbid = nil
    self.selectedIndex = 0
    self.selectedItem = nil
    self.upgradeNode = nil
    self.pinTopNode = nil
    self.pinSvgNode = nil
    self.isPinTop = false
    self.lastMouseX = nil
    self.lastMouseY = nil
    -- The whole scale the template was last styled at, and the records array and scale the
    -- list's entries were made from.
    self.styleScale = nil
    self.listRecords = nil
    self.listScale = nil
    -- Makes the entries the list still lacks (see ListFill).
    self.listFill = nil
end

function PanelMainUI.prototype:init(layoutFile)
    UIBase.prototype.init(self, layoutFile)
    print("=============== register hotkey")
end

function PanelMainUI.prototype:onLoaded()
    if self.rootDoc == nil or self.clipItem == nil then
        return
    end
    self:setUpWindow()
    local listArea = self.rootDoc:GetElementById("clip-area-id")
    self.clipList = ListItemHelper.new(self, listArea, self.clipItem)
    self.listFill = ListFill.new(self.clipList)
    -- One listener of each kind for the whole list rather than one per entry: with thousands of
    -- entries their listeners took some three quarters of a kilobyte per record.
    listArea:AddEventListener("dblclick", self.onListDoubleClicked, self, true)
    listArea:AddEventListener("click", self.onListClicked, self, false)
    -- The hotkey and the clipboard first: with a long history the entries take a while to make.
    self:registerHotkey()
    self.clipboardCbid = zos.event.register_event(zos.event.EventType.Clipboard, self, self.onClipboardEvent)
    self:fillList(G.ui:getAllClipRecords())
    self:scrollSelectIntoView()

    self.pinTopNode = self.rootDoc:GetElementById("pin-btn-id")
    self.pinTopNode:AddEventListener("click", self.onBtnPinTopClicked, self, false)
    self.pinSvgNode = self.rootDoc:GetElementById("pin_svg_id")
    self.upgradeNode = self.rootDoc:GetElementById("new-version-btn-id")
    self.upgradeNode.style.visibility = "hidden"
    self.upgradeNode:AddEventListener("click", self.onUpgradeItemClicked, self, false)
    self:updateNewVersionInfo()

    for _, key in ipairs(LIST_KEYS) do
        G.keyMgr:registerKeyboardEvent(key, self, self.onKeyboardEvent)
    end
    local bottomBar = self.rootDoc:GetElementById("bottom_area_id")
    bottomBar:AddEventListener("dragstart", self.onBottomDragStart, self, true)
    bottomBar:AddEventListener("drag", self.onBottomDragMove, self, true)
    bottomBar:AddEventListener("dragend", self.onBottomDragEnd, self, true)
end

function PanelMainUI.prototype:setUpWindow()
    local window = primaryWindow()
    if Env.is_debug then
        window.resizable = true
        window:set_topmost(true)
        window:set_frameless(false)
        window:set_taskbar_show(true)
        window:set_focus_when_show(true)
        window:set_hide_when_no_focus(false)
    else
        window.resizable = false
        window:set_topmost(true)
        window:set_frameless(true)
        window:set_hide_when_no_focus(true)
        window:set_taskbar_show(switch.UseFocusMode)
        window:set_focus_when_show(switch.UseFocusMode)
    end
    window:set_clipboard_listener(true)
    window:set_size(MainUIConst.MainWindowWidth, MainUIConst.MainWindowHeight)
    if not switch.UseFocusMode then
        self:showClipperWindow()
        window:set_focus(true)
    elseif G.dbMgr:checkDbFileExist() then
        window:set_visible(true)
        window:set_focus(true)
    end
end

function PanelMainUI.prototype:registerHotkey()
    self.hotkey = zos.hotkey.Hotkey.new(zos.input.Modifier.LeftMeta, zos.input.Key.Tilde)
    print("hotkey = " .. tostring(self.hotkey))
    self.hotkeyCbid = zos.hotkey.register_hotkey(self.hotkey, self, self.onClipWindowHotkeyClicked)
    print("result=" .. self.hotkeyCbid)
    if self.hotkeyCbid == "" then
        self:reportRefusedHotkey()
    else
        GlobalEventMgr.register("HotkeyRefused", self, self.onHotkeyRefused)
    end
end

-- Taken by another program while this one was stopped: as dead as one refused at the start.
function PanelMainUI.prototype:onHotkeyRefused(refused)
    if refused.id == self.hotkey.id then
        self:reportRefusedHotkey()
    end
end

-- Another program holds the key: without a word the list could never be opened and the program
-- would seem to do nothing.
function PanelMainUI.prototype:reportRefusedHotkey()
    Log.Message(Log.logtype.warning, "[Hotkey] " .. HOTKEY_NAME
        .. " is held by another program: the list opens only from the tray")
    zos.platform.show_sys_toast({
        title = AppConst.AppFullName,
        content = fmt(tr("快捷键 {0} 已被其他程序占用，请从托盘图标打开列表。", 130), HOTKEY_NAME),
        expiration = 15000,
        duration = 2, -- long
    })
end

function PanelMainUI.prototype:onUnload()
    print("onUnload =======================")
    self.listFill:stop()
    for _, key in ipairs(LIST_KEYS) do
        G.keyMgr:unregisterKeyboardEvent(key, self, self.onKeyboardEvent)
    end
    GlobalEventMgr.offAllByTarget(self)
    if self.hotkey ~= nil and self.hotkeyCbid ~= nil then
        print("remove_hotkey_event_handler")
        zos.hotkey.unregister_hotkey(self.hotkey, self.hotkeyCbid)
    end
    if self.clipboardCbid ~= nil and self.clipboardCbid ~= "" then
        zos.event.unregister_event(zos.event.EventType.Clipboard, self.clipboardCbid)
    end
end

-- Recording ---------------------------------------------------------------------------------------

-- Valid when some byte is not a space, a carriage return or a line feed (a tab counts).
function PanelMainUI.prototype:checkContentValid(text)
    return text:find("[^ \r\n]") ~= nil
end

-- Only the newest record (as the list shows it) is compared.
function PanelMainUI.prototype:checkContentNew(text)
    local newest = G.ui:getAllClipRecords()[1]
    return newest == nil or newest:get("text") ~= text
end

function PanelMainUI.prototype:onClipboardEvent(event)
    if not zos.clipboard.has_text() then
        return
    end
    local text = zos.clipboard.get_clip_text()
    if self:checkContentValid(text) and self:checkContentNew(text) then
        G.ui:addClipRecord(text)
        if self.isPinTop then
            self:refresh()
        end
    end
end

-- Showing and hiding ------------------------------------------------------------------------------

function PanelMainUI.prototype:onClipWindowHotkeyClicked(event)
    self.selectedIndex = 0
    self:updateClipperWindowPos()
    if primaryWindow().visible then
        -- Shown from the tray, or pinned, it may be on screen without its keys.
        self:enableInput()
    else
        self:showClipperWindow()
    end
    local galog = G.galog
    galog:fireEvent("page_view", {
        page_title = "MainUI-" .. version.AppVersion .. "-" .. version.AppPubState,
        page_location = services.get("maker_site") .. "/log/" .. version.AppVersion .. "/" .. version.AppPubState
            .. "/" .. galog.country .. "/" .. galog.region .. "/" .. galog.city,
    })
    self.clipList:scrollIntoView(0, false)
    self:refresh()
    self:scrollSelectIntoView()
end

-- At the caret, or at the pointer when there is none; above it when the window would reach past
-- the bottom of the work area. Whatever the scale, the whole window stays inside the work area
-- of the monitor it opens on.
function PanelMainUI.prototype:updateClipperWindowPos()
    local x, y, _, caretHeight = zos.platform.get_caret_pos_info()
    if x == -1 then
        x, y = zos.system.get_mouse_position_global()
        caretHeight = 0
    end
    if switch.UseFocusMode then
        zos.system.record_prev_focus_window()
    end
    local window = primaryWindow()
    local areaX, areaY, areaWidth, areaHeight = zos.system.get_monitor_work_area(x, y)
    local width, height = window.width, window.height
    if y + height > areaY + areaHeight then
        y = y - height - caretHeight
    end
    -- A window larger than the area keeps its top-left corner in it.
    x = math.max(areaX, math.min(x, areaX + areaWidth - width))
    y = math.max(areaY, math.min(y, areaY + areaHeight - height))
    window:set_position(x, y)
end

-- Keys through the hook, and a click outside through raw input.
function PanelMainUI.prototype:enableInput()
    if switch.UseRawInputMode then
        zos.platform.enable_hooks()
        zos.platform.register_raw_input()
    end
end

function PanelMainUI.prototype:showClipperWindow()
    self:enableInput()
    self:updateNewVersionInfo()
    self:refreshStyleSheet()
    primaryWindow():show()
end

-- A pinned window stays on screen; the hooks go off either way.
function PanelMainUI.prototype:hideClipperWindow()
    if not switch.UseRawInputMode then
        return
    end
    local window = primaryWindow()
    if window.can_hide then
        window:hide()
        zos.platform.unregister_raw_input()
    end
    zos.platform.disable_hooks()
end

-- Borders and gaps follow the window's whole scale; the entries made before a change of it are
-- made again from the restyled template at the next refresh. Values already set are not set
-- again.
function PanelMainUI.prototype:refreshStyleSheet()
    local scale = math.floor(primaryWindow():get_scale())
    if scale == self.styleScale then
        return
    end
    self.styleScale = scale
    local one, two = scale .. "px", (2 * scale) .. "px"
    local rootArea = self.rootDoc:GetElementById("root-area-id")
    rootArea.style["border"] = one
    rootArea.style["border-radius"] = one
    local template = self.clipItem.rootNode
    template.style["border"] = one
    template.style["border-radius"] = one
    template.style["margin-bottom"] = two
    local bottomBar = self.rootDoc:GetElementById("bottom_area_id")
    bottomBar.style["border-radius"] = one
    bottomBar.style["padding"] = "0 " .. two
    bottomBar.style["margin"] = one
end

-- The list ----------------------------------------------------------------------------------------

-- The most entries the window can show at once.
function PanelMainUI.prototype:entriesInView()
    local window = primaryWindow()
    local scale = window:get_scale()
    local smallest = SMALLEST_ENTRY_DP * scale + SMALLEST_ENTRY_PX + SMALLEST_ENTRY_STEPS * math.floor(scale)
    return math.ceil(window.height / smallest)
end

-- Makes the entries in view now and the others over the next frames (see ListFill).
function PanelMainUI.prototype:fillList(records)
    self.listRecords = records
    self.listScale = self.styleScale
    self.listFill:fill(records, self:entriesInView())
end

-- The entries stay between shows: the records not shown yet get theirs at their place, those in
-- view at once. The list is made again from nothing only when its records come from elsewhere
-- (the demo history gave way to the real one, or the history was loaded again) or the
-- template's scale changed. Either way no entry is marked afterwards, as if every entry were new.
function PanelMainUI.prototype:refresh()
    local records = G.ui:getAllClipRecords()
    local keepEntries = records == self.listRecords and self.styleScale == self.listScale
    if keepEntries and self.selectedItem ~= nil then
        self.selectedItem:setSelected(false)
    end
    self.selectedItem = nil
    if not keepEntries then
        self.listFill:stop()
        self.clipList:clearItems()
    end
    self:fillList(records)
end

function PanelMainUI.prototype:scrollSelectIntoView()
    self.clipList:scrollIntoView(self.selectedIndex, false)
    local item = self.clipList:getItem(self.selectedIndex)
    if item ~= nil and item ~= self.selectedItem then
        if self.selectedItem ~= nil then
            self.selectedItem:setSelected(false)
        end
        self.selectedItem = item
    end
    if self.selectedItem ~= nil then
        self.selectedItem:setSelected(true)
    end
end

-- Only the entries down to the next one need to be there.
function PanelMainUI.prototype:switchToNextItem()
    self.listFill:makeUpTo(self.selectedIndex + 2)
    if self.selectedIndex < #self.clipList.allItemUis - 1 then
        self.selectedIndex = self.selectedIndex + 1
        self:scrollSelectIntoView()
    end
end

function PanelMainUI.prototype:switchToPrevItem()
    if self.selectedIndex > 0 then
        self.selectedIndex = self.selectedIndex - 1
        self:scrollSelectIntoView()
    end
end

function PanelMainUI.prototype:pasteSelectedItemContent()
    local item = self.clipList:getItem(self.selectedIndex)
    if item ~= nil then
        item:doPasteItemContent()
    end
end

-- Takes all four keys, releases included, while the hook is on.
function PanelMainUI.prototype:onKeyboardEvent(key, action)
    if action == glfw.GLFW_PRESS or action == glfw.GLFW_REPEAT then
        if key == glfw.GLFW_KEY_DOWN then
            self:switchToNextItem()
        elseif key == glfw.GLFW_KEY_UP then
            self:switchToPrevItem()
        elseif key == glfw.GLFW_KEY_ENTER then
            self:pasteSelectedItemContent()
        elseif key == glfw.GLFW_KEY_ESCAPE then
            self:hideClipperWindow()
        end
    end
    return true
end

-- The entry an event on the list happened in, nil for the gaps between entries. Handles are
-- compared as themselves: an element has one handle at a time.
function PanelMainUI.prototype:itemOfEvent(event)
    local listArea = self.clipList.containerRoot
    local element = event.target_element
    while element ~= nil and not rawequal(element, listArea) do
        local parent = element.parent_node
        if rawequal(parent, listArea) then
            for _, item in ipairs(self.clipList.allItemUis) do
                if rawequal(item.rootNode, element) then
                    return item
                end
            end
        end
        element = parent
    end
    return nil
end

function PanelMainUI.prototype:onListClicked(element, event)
    local item = self:itemOfEvent(event)
    if item ~= nil then
        item:onItemClicked()
    end
end

function PanelMainUI.prototype:onListDoubleClicked(element, event)
    local item = self:itemOfEvent(event)
    if item ~= nil then
        item:onDoubleClicked()
    end
end

-- Footer ------------------------------------------------------------------------------------------

function PanelMainUI.prototype:onBtnPinTopClicked()
    print("onBtnPinTopClicked")
    self.isPinTop = not self.isPinTop
    primaryWindow().can_hide = not self.isPinTop
    self.pinSvgNode:SetAttribute("src", self.isPinTop and "pin_active.svg" or "pin_inactive.svg")
end

-- The badge, once shown, stays for the run.
function PanelMainUI.prototype:updateNewVersionInfo()
    local latest = G.updater:getLatestVersion()
    if latest == nil or latest == "" then
        return
    end
    print("Current Version: v" .. version.AppVersion)
    if G.updater:isNewerVersion(latest) then
        print("Find new version: " .. latest)
        self.upgradeNode.style.visibility = "visible"
    else
        print("Current is latest version: " .. latest)
    end
end

function PanelMainUI.prototype:onUpgradeItemClicked()
    print("onUpgradeItemClicked")
    if AppUrlConst.UpgradePage == "" then
        print("Web pages are off: the upgrade page is not opened")
        return
    end
    zos.system.open_url(AppUrlConst.UpgradePage)
end

-- The window follows the pointer, so the pointer's place in the document stays at the start.
function PanelMainUI.prototype:onBottomDragStart(element, event)
    if self.lastMouseX == nil then
        self.lastMouseX = event.parameters["mouse_x"]
        self.lastMouseY = event.parameters["mouse_y"]
    end
end

function PanelMainUI.prototype:onBottomDragMove(element, event)
    if self.lastMouseX == nil then
        return
    end
    local dx = event.parameters["mouse_x"] - self.lastMouseX
    local dy = event.parameters["mouse_y"] - self.lastMouseY
    local window = primaryWindow()
    local x, y = window:get_position()
    window:set_position(x + dx, y + dy)
end

function PanelMainUI.prototype:onBottomDragEnd()
    self.lastMouseX = nil
    self.lastMouseY = nil
end

return { PanelMainUI = PanelMainUI, ClipItemUI = ClipItemUI }
