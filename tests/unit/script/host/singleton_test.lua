local check = require("check")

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
    check.eq(harness.printed(), { "[Error] Please use getInstance() method to get the single instance of this class." })
    local Other = lualib.class("Other", Singleton)
    check.eq(Other:getInstance() ~= first, true, "each class has its own instance")
end

return T
