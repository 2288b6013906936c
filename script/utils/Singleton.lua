-- Base of the application's managers: one instance per class, reached through getInstance.
local lualib = require("lualib_bundle")

local Singleton = lualib.class("Singleton")

function Singleton.prototype:constructor()
    local cls = lualib.classOf(self)
    if rawget(cls, "instance") ~= nil then
        print("[Error] Please use getInstance() method to get the single instance of this class.")
        error(lualib.Error.new("Use getInstance() method to get the single instance of this class."))
    end
    rawset(cls, "instance", self)
end

-- Called on a class (Mgr:getInstance()); makes the instance on the first call.
function Singleton.getInstance(cls)
    local instance = rawget(cls, "instance")
    if instance == nil then
        instance = cls.new()
    end
    return instance
end

return { Singleton = Singleton }
