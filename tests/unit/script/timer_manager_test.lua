local check = require("check")

local T = {}

-- Runs frames of dt seconds and returns the accumulated times at which the timer fired.
local function fireTimes(timers, frames, dt)
    local fired, now = {}, 0
    for _ = 1, frames do
        now = now + dt
        timers.onFire = function()
            fired[#fired + 1] = now
        end
        timers.manager:update(dt)
    end
    return fired
end

local function newTimers(delay, interval, count)
    local timers = { manager = require("com.mgr.TimerManager").TimerManager:getInstance() }
    timers.id = timers.manager:schedule(function()
        timers.onFire()
    end, delay, interval, count)
    return timers
end

function T.CountedTimerFiresAtEachIntervalThenIsGone()
    local timers = newTimers(0, 0.5, 3)
    check.eq(fireTimes(timers, 10, 0.25), { 0.5, 1.0, 1.5 })
    check.eq(timers.manager.mTimers.size, 0)
end

function T.DelayWithoutCountFiresOnceAfterDelayAndInterval()
    check.eq(fireTimes(newTimers(1, 0.5, 0), 12, 0.25), { 1.5 })
end

function T.DelayedCountedTimerWaitsOnceThenFiresEveryInterval()
    check.eq(fireTimes(newTimers(1, 0.5, 2), 12, 0.25), { 1.5, 2.0 })
end

function T.LongFrameFiresOnceAndCarriesTheRest()
    local timers = newTimers(0, 0.5, 0)
    check.eq(fireTimes(timers, 1, 2), { 2 }, "one firing for a 2 s frame")
    check.eq(fireTimes(timers, 3, 0), { 0, 0, 0 }, "the carried 1.5 s fires in the next frames")
    check.eq(fireTimes(timers, 1, 0), {})
end

function T.UnscheduleStopsOnlyActiveTimers()
    local pending = newTimers(0, 0.5, 0)
    pending.manager:unschedule(pending.id)
    check.eq(#fireTimes(pending, 2, 0.5), 2, "a timer scheduled since the last update is not affected")
    pending.manager:unschedule(pending.id)
    check.eq(fireTimes(pending, 2, 0.5), {})
    check.eq(pending.manager.mTimers.size, 0)
end

function T.CallbackGetsItsNodeAndInterval()
    local manager = require("com.mgr.TimerManager").TimerManager:getInstance()
    local got = nil
    local id = manager:schedule(function(node, interval)
        got = { node.timerId, interval }
    end, 0, 0.1, 1)
    check.eq(manager:schedule(function() end, 0, 1), id + 1, "ids count up")
    manager:update(0.1)
    check.eq(got, { id, 0.1 })
end

-- The error reaches the caller of update, and the timer is done with all the same: a one-time
-- timer whose callback fails must not fire again at every later update.
function T.ATimerWhoseCallbackFailsIsDoneWithAllTheSame()
    local manager = require("com.mgr.TimerManager").TimerManager:getInstance()
    local calls = 0
    manager:schedule(function()
        calls = calls + 1
        error("the work failed")
    end, 0, 0, 1)
    check.eq(pcall(manager.update, manager, 0), false, "the error goes on to the caller")
    for _ = 1, 3 do
        manager:update(0)
    end
    check.eq(calls, 1)
    check.eq(manager.mTimers.size, 0)
end

return T
