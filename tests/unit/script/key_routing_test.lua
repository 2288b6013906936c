local check = require("check")

local T = {}

local function listener(name, calls, result)
    return function(obj, key, action)
        calls[#calls + 1] = name .. ":" .. tostring(obj) .. ":" .. key .. ":" .. action
        return result
    end
end

function T.KeyWithoutListenerIsNotTaken()
    local keys = require("ui.KeyMouseMgr").KeyMouseMgr:getInstance()
    check.eq(keys:triggerKeyboardEvent(256, 1), false)
end

function T.ListenersRunInOrderUntilOneTakesTheKey()
    local keys = require("ui.KeyMouseMgr").KeyMouseMgr:getInstance()
    local calls = {}
    local declines, takes, never = listener("a", calls, false), listener("b", calls, true), listener("c", calls, true)
    keys:registerKeyboardEvent(264, "x", declines)
    keys:registerKeyboardEvent(264, "y", takes)
    keys:registerKeyboardEvent(264, "z", never)
    check.eq(keys:triggerKeyboardEvent(264, 0), true)
    check.eq(calls, { "a:x:264:0", "b:y:264:0" })
end

function T.UnregisterRemovesOneRecordAndDropsAnEmptyKey()
    local keys = require("ui.KeyMouseMgr").KeyMouseMgr:getInstance()
    local calls = {}
    local callback = listener("a", calls, false)
    keys:registerKeyboardEvent(257, "x", callback)
    keys:registerKeyboardEvent(257, "x", callback)
    keys:triggerKeyboardEvent(257, 1)
    check.eq(#calls, 2, "the same pair registered twice runs twice")
    keys:unregisterKeyboardEvent(257, "x", callback)
    keys:unregisterKeyboardEvent(257, "other", callback)
    keys:triggerKeyboardEvent(257, 1)
    check.eq(#calls, 3)
    keys:unregisterKeyboardEvent(257, "x", callback)
    check.eq(keys.keyboardEvents:has(257), false)
end

function T.EmitWalksACopyOfTheListeners()
    local GlobalEventMgr = require("client.GlobalEventMgr").GlobalEventMgr
    local calls = {}
    local late = function(target, data)
        calls[#calls + 1] = "late"
    end
    local function once(target, data)
        calls[#calls + 1] = target .. data.latest
        GlobalEventMgr.unregister("NewVersionAvailable", target, once)
        GlobalEventMgr.register("NewVersionAvailable", "t3", late)
    end
    GlobalEventMgr.register("NewVersionAvailable", "t1", once)
    GlobalEventMgr.register("NewVersionAvailable", "t2", once)
    GlobalEventMgr.emit("NewVersionAvailable", { latest = "v1" })
    check.eq(calls, { "t1v1", "t2v1" }, "listeners changed during an emit count from the next one")
    GlobalEventMgr.emit("NewVersionAvailable", { latest = "v2" })
    check.eq(calls, { "t1v1", "t2v1", "late", "late" })
    GlobalEventMgr.emit("Unknown", {})
end

function T.OffAllByTargetRemovesATargetFromEveryEvent()
    local GlobalEventMgr = require("client.GlobalEventMgr").GlobalEventMgr
    local calls = {}
    local function record(target, data)
        calls[#calls + 1] = target .. data
    end
    GlobalEventMgr.register("a", "gone", record)
    GlobalEventMgr.register("b", "gone", record)
    GlobalEventMgr.register("b", "kept", record)
    GlobalEventMgr.offAllByTarget("gone")
    GlobalEventMgr.emit("a", "1")
    GlobalEventMgr.emit("b", "2")
    check.eq(calls, { "kept2" })
    check.eq(GlobalEventMgr.listeners:has("a"), false)
end

return T
