-- Timers driven by the frame time.
local lualib = require("lualib_bundle")
local Singleton = require("utils.Singleton").Singleton

local Map = lualib.Map

local TimerNode = lualib.class("TimerNode")

function TimerNode.prototype:constructor()
    self.callback = nil
    self.tickInterval = 0
    self.delayTime = 0
    self.isRepeat = false
    self.repeatTimes = 0
    self.passedTime = 0
    self.isRemoved = false
    self.timerId = 0
end

local TimerManager = lualib.class("TimerManager", Singleton)

function TimerManager.prototype:constructor()
    Singleton.prototype.constructor(self)
    self.mTimers = Map.new()
    self.mAutoIncId = 1
    self.mNewAddTimers = {}
    self.mToRemoveTimers = {}
end

-- With a count n > 0 the timer fires n times; with a delay and no count, once; with neither,
-- every interval until unscheduled.
function TimerManager.prototype:schedule(callback, delay, interval, repeatTimes)
    repeatTimes = repeatTimes or 0
    local node = TimerNode.new()
    node.callback = callback
    node.isRepeat = repeatTimes > 0 or delay > 0
    node.repeatTimes = repeatTimes
    node.tickInterval = interval
    node.delayTime = delay
    node.timerId = self.mAutoIncId
    self.mAutoIncId = self.mAutoIncId + 1
    self.mNewAddTimers[#self.mNewAddTimers + 1] = node
    return node.timerId
end

-- Timers scheduled since the last update are not active yet and are left alone.
function TimerManager.prototype:unschedule(timerId)
    local node = self.mTimers:get(timerId)
    if node ~= nil then
        node.isRemoved = true
    end
end

function TimerManager.prototype:update(dt)
    for _, node in ipairs(self.mNewAddTimers) do
        self.mTimers:set(node.timerId, node)
    end
    self.mNewAddTimers = {}
    for _, node in self.mTimers:entries() do
        if node.isRemoved then
            self.mToRemoveTimers[#self.mToRemoveTimers + 1] = node
        else
            self:advance(node, dt)
        end
    end
    for _, node in ipairs(self.mToRemoveTimers) do
        self.mTimers:delete(node.timerId)
    end
    self.mToRemoveTimers = {}
end

-- At most one firing per update; time beyond the threshold carries over. The firing is counted
-- before the callback runs: a callback that raises must not leave its timer to fire again at
-- every later update.
function TimerManager.prototype:advance(node, dt)
    node.passedTime = node.passedTime + dt
    if node.passedTime < node.delayTime + node.tickInterval then
        return
    end
    node.passedTime = node.passedTime - (node.tickInterval + node.delayTime)
    node.delayTime = 0
    if node.isRepeat then
        node.repeatTimes = node.repeatTimes - 1
        if node.repeatTimes <= 0 then
            node.isRemoved = true
            self.mToRemoveTimers[#self.mToRemoveTimers + 1] = node
        end
    end
    if node.callback then
        node.callback(node, node.tickInterval)
    end
end

return { TimerManager = TimerManager, TimerNode = TimerNode }
