local check = require("check")
local engine = require("engine_stand_in")

local T = {}

function T.SecondConstructionOfASingletonRaises()
    local lualib = require("lualib_bundle")
    local Singleton = require("utils.Singleton").Singleton
    local Manager = lualib.class("Manager", Singleton)
    local first = Manager:getInstance()
    check.eq(Manager:getInstance(), first)
    local err = check.raises(function()
        Manager.new()
    end)
    check.eq(err.message, "Use getInstance() method to get the single instance of this class.")
    check.eq(engine.printed, { "[Error] Please use getInstance() method to get the single instance of this class." })
    local Other = lualib.class("Other", Singleton)
    check.eq(Other:getInstance() ~= first, true, "each class has its own instance")
end

function T.TemplateIdsBecomeFieldNames()
    local UIBase = require("ui.UIBase").UIBase
    local cases = { { "clip-item-id", "clipItem" }, { "a-b-c", "aBC" }, { "plain", "plain" }, { "pin_svg_id", "pin_svg_id" },
                    { "new-version-btn-id", "newVersionBtn" } }
    for _, case in ipairs(cases) do
        check.eq(UIBase.new():toCamelCase(case[1]), case[2], case[1])
    end
end

-- A context whose documents hold one template element "tpl-id"; it records what is done to them.
local function fakeContext(calls)
    local function element(name)
        return {
            name = name,
            Clone = function(self)
                calls[#calls + 1] = "clone " .. self.name
                return element(self.name .. "'")
            end,
        }
    end
    return {
        LoadDocument = function(_, path)
            calls[#calls + 1] = "load " .. path
            local template = element("tpl")
            template.parent_node = {
                RemoveChild = function(_, child)
                    calls[#calls + 1] = "remove " .. child.name
                end,
            }
            return {
                GetElementById = function(_, id)
                    return id == "tpl-id" and template or nil
                end,
                Show = function()
                    calls[#calls + 1] = "show"
                end,
                Close = function()
                    calls[#calls + 1] = "close"
                end,
            }
        end,
    }
end

local function panelClasses(calls)
    local lualib = require("lualib_bundle")
    local UIBase = require("ui.UIBase").UIBase
    local EmbedUiBase = require("ui.EmbedUiBase").EmbedUiBase
    local Item = lualib.class("Item", EmbedUiBase)
    function Item.prototype:onLoaded()
        calls[#calls + 1] = "item loaded " .. self.rootNode.name
    end
    local Panel = lualib.class("Panel", UIBase)
    Panel.LAYOUT_FILE = "ui/test/panel.rml"
    Panel.ET_UIS = lualib.Map.new():set("tpl-id", Item):set("missing-id", Item)
    function Panel.prototype:onLoaded()
        calls[#calls + 1] = "panel loaded"
    end
    function Panel.prototype:onUnload()
        calls[#calls + 1] = "panel unloaded"
    end
    return Panel
end

function T.OpeningAPanelTwiceShowsTheOpenOne()
    local calls = {}
    zui = { GetContext = function(name)
        return name == "main" and fakeContext(calls) or nil
    end }
    local ui = require("ui.UIManager").UIManager:getInstance()
    ui:registerUiPanelType("Panel", panelClasses(calls))
    ui:openPanel("Unregistered")
    ui:openPanel("Panel")
    check.eq(calls, { "load res/ui/test/panel.rml", "clone tpl", "remove tpl", "panel loaded", "show" })
    local panel = ui.allOpenedPanels:get("Panel")
    check.eq({ panel.isLoaded, panel.tpl.rootNode.name, panel.tpl.isLoaded, panel.missing }, { true, "tpl'", false, nil })

    calls[#calls + 1] = "--"
    ui:openPanel("Panel")
    ui:closeAllPanels()
    ui:openPanel("Panel")
    check.eq(calls, { "load res/ui/test/panel.rml", "clone tpl", "remove tpl", "panel loaded", "show", "--",
                      "show", "close", "panel unloaded", "load res/ui/test/panel.rml", "clone tpl", "remove tpl",
                      "panel loaded", "show" })
    check.eq(ui.allOpenedPanels:get("Panel") ~= panel, true, "a fresh panel after closing")

    local copy = ui.allOpenedPanels:get("Panel").tpl:clone()
    check.eq({ copy.rootNode.name, copy.isLoaded, calls[#calls] }, { "tpl''", true, "item loaded tpl''" })
end

function T.PanelWithoutADocumentStaysUnloaded()
    local calls = {}
    zui = { GetContext = function()
        return nil
    end }
    local ui = require("ui.UIManager").UIManager:getInstance()
    ui:registerUiPanelType("Panel", panelClasses(calls))
    ui:openPanel("Panel")
    ui:closeAllPanels()
    check.eq(calls, { "panel unloaded" })
end

return T
