// The low-level keyboard hook over passive synchronous grabs on the keyboard connection.
//
// A grabbed press freezes the desktop's keyboard. The keyboard thread queues a call of the
// procedure for the installing thread, which makes it inside its message pump (PeekMessageW),
// and waits for the answer, at most kHookTimeout:
// - non-zero: the press is swallowed and the keyboard stays frozen event by event
//   (SyncKeyboard), so the key's release comes to us and is swallowed too. Any other event in
//   between that goes on is replayed: the grab ends there, and the swallowed key's release
//   reaches the focused program unless a later grab brings it to us (a release without its
//   press is harmless there; a press without its release would leave the key held down).
// - zero, or no answer in time: the press is replayed to the focused program (ReplayKeyboard),
//   and its release goes there as well.
// Keys typed with no gap may share one server time: each answer goes to the event it was meant
// for, never to a grab taken since (the release that ends a grab is not answered).
// A key's first press decides its fate until its release. The auto-repeats of a key that went
// on go on at once, unseen by the procedure, and so do those of the keys already down when the
// hook is installed. The repeats of a swallowed key still reach the procedure (a held arrow
// scrolls a list) and are swallowed whatever it answers, and when it answers too late.
// After a time-out the hook is stalled: keys go on at once, unseen by the procedure (a swallowed
// key's repeats stay swallowed), until the installing thread pumps again, which then hears how
// long the stall lasted. The procedure hears of the release of every key whose press it saw
// (through the grab, or as a raw event when the release went to the focused program), and of
// no key whose press it did not see.
// Removing the hook leaves a swallowed key's grab in place until that key's release. Before the
// process stops, every grab ends and every key in flight goes on, none lost (the passive grabs
// go first, so that no key queued behind them takes a grab again), and whatever the keys held
// then do goes to the focused program, their releases included; the grabs come back when it
// goes on.
// Limits: without XInput 2.2 the releases that go to the focused program are not seen, so a key
// that went on goes on unasked until the hook is installed again.
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include <X11/XKBlib.h>

#include "hook_grabs.h"
#include "hook_keyboard.h"
#include "hook_pump.h"
#include "hotkey_grabs.h"
#include "keyboard_connection.h"
#include "keyboard_events.h"
#include "keysym_table.h"
#include "win32/message.h"
#include "win32/message_wait.h"

namespace win32 {

namespace {

using keyboard::Clock;

// How long a key waits for the installing thread before it goes on to the focused program.
constexpr std::chrono::milliseconds kHookTimeout{300};

struct Call {
    enum class State { Waiting, Running, Answered, Dropped };

    WPARAM message;
    KBDLLHOOKSTRUCT event;
    State state = State::Waiting;
    LRESULT result = 0;
};

// Shared by the installing thread and the keyboard thread.
struct Shared {
    std::mutex mutex;
    HOOKPROC proc = nullptr;
    std::thread::id owner;
    std::deque<std::shared_ptr<Call>> calls;
    // When the key that timed out first arrived; cleared when the owner pumps again.
    std::optional<Clock::time_point> stalledSince;
    HookStallHandler stallHandler = nullptr;
};

// What a key's first press decided; its repeats and its release follow it.
enum class Fate { WentOn, Swallowed };

// Keyboard thread only.
struct Keyboard {
    HookGrabs grabs;
    bool installed = false;
    // The press the keyboard is frozen on, waiting for its answer.
    std::shared_ptr<Call> pending;
    KeyCode pendingKeycode = 0;
    Time pendingTime = CurrentTime;
    Clock::time_point deadline;
    // The key whose press started our active grab; the grab ends with its release.
    std::optional<KeyCode> grabKey;
    // The keys held down whose first press we know of, until their release.
    std::map<KeyCode, Fate> fates;
    // Keys whose press the procedure saw and whose release it has not heard of yet.
    std::set<KeyCode> seen;
    // From the stop's let-go until the process goes on: every key that comes goes on, unasked.
    bool lettingGo = false;
};

Shared g_shared;
Keyboard g_keyboard;
thread_local bool t_inProcedure = false;

KBDLLHOOKSTRUCT keyEvent(Display* display, KeyCode keycode, Time time, bool up)
{
    KBDLLHOOKSTRUCT event{};
    event.vkCode = virtualKeyForKeysym(XkbKeycodeToKeysym(display, keycode, 0, 0));
    event.scanCode = keycode >= 8 ? keycode - 8u : 0u;
    event.flags = up ? LLKHF_UP : 0;
    event.time = static_cast<DWORD>(time);
    return event;
}

WPARAM keyMessage(unsigned state, bool up)
{
    // Keys typed with Alt held are "system" keys.
    const bool alt = state & Mod1Mask;
    if (up)
        return alt ? WM_SYSKEYUP : WM_KEYUP;
    return alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
}

// Queues a call of the procedure for the installing thread; null when there is no procedure
// or, unless always, while the hook is stalled.
std::shared_ptr<Call> queueCall(Display* display, KeyCode keycode, unsigned state, Time time, bool up, bool always)
{
    auto call = std::make_shared<Call>(Call{keyMessage(state, up), keyEvent(display, keycode, time, up)});
    {
        std::lock_guard lock(g_shared.mutex);
        if (!g_shared.proc || (g_shared.stalledSince && !always))
            return nullptr;
        g_shared.calls.push_back(call);
    }
    wakeMessageWait();
    return call;
}

void tellRelease(Display* display, KeyCode keycode, unsigned state, Time time)
{
    if (g_keyboard.seen.erase(keycode))
        queueCall(display, keycode, state, time, true, true);
}

void endGrab()
{
    g_keyboard.grabKey.reset();
}

void replay(Display* display, Time time)
{
    XAllowEvents(display, ReplayKeyboard, time);
    endGrab();
}

// A first press of the key gets the fate given; any later press, the fate of the first.
void settle(Display* display, KeyCode keycode, Time time, bool swallow)
{
    const Fate fate = g_keyboard.fates.try_emplace(keycode, swallow ? Fate::Swallowed : Fate::WentOn).first->second;
    if (fate == Fate::WentOn)
        replay(display, time);
    else
        XAllowEvents(display, SyncKeyboard, time);
}

void decide(Display* display, bool swallow, bool seen)
{
    Keyboard& keyboard = g_keyboard;
    keyboard.pending.reset();
    if (seen && keyboard.installed)
        keyboard.seen.insert(keyboard.pendingKeycode);
    settle(display, keyboard.pendingKeycode, keyboard.pendingTime, swallow);
}

bool swallowed(KeyCode keycode)
{
    const auto key = g_keyboard.fates.find(keycode);
    return key != g_keyboard.fates.end() && key->second == Fate::Swallowed;
}

// The keys down now went to the focused program before we grabbed them; a key's fate that is
// not down any more is one whose release we did not see.
void learnKeysDown(Display* display)
{
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (unsigned keycode = 0; keycode < 256; ++keycode) {
        if (keys[keycode / 8] & (1 << (keycode % 8)))
            g_keyboard.fates.try_emplace(static_cast<KeyCode>(keycode), Fate::WentOn);
        else
            g_keyboard.fates.erase(static_cast<KeyCode>(keycode));
    }
}

// Grabs every key, then learns which were down already: a key pressed in between counts as
// down before, and goes on unasked rather than being held for ever.
void grabKeys(Display* display)
{
    g_keyboard.grabs.grab(display, keyboard::root(), hotkeyGrabs());
    learnKeysDown(display);
}

// The key waiting for its answer goes on, unless it is a swallowed key's repeat.
void dropPending(Display* display)
{
    if (!g_keyboard.pending)
        return;
    bool running = false;
    {
        std::lock_guard lock(g_shared.mutex);
        running = g_keyboard.pending->state == Call::State::Running;
        g_keyboard.pending->state = Call::State::Dropped;
    }
    decide(display, false, running);
}

} // namespace

void hookKeyPressed(Display* display, const XKeyEvent& press, bool hotkey)
{
    Keyboard& keyboard = g_keyboard;
    const auto keycode = static_cast<KeyCode>(press.keycode);
    if (hotkey) {
        // The hotkeys took the press and ended any grab; the procedure cannot swallow it.
        endGrab();
        if (keyboard.installed && queueCall(display, keycode, press.state, press.time, false, false))
            keyboard.seen.insert(keycode);
        return;
    }
    if (!keyboard.grabKey)
        keyboard.grabKey = keycode;
    const auto key = keyboard.fates.find(keycode);
    if (key != keyboard.fates.end() && key->second == Fate::WentOn) {
        replay(display, press.time);
        return;
    }
    // Without the hook only a swallowed key's grab is left: anything but that key goes on.
    std::shared_ptr<Call> call = keyboard.installed && !keyboard.lettingGo
        ? queueCall(display, keycode, press.state, press.time, false, false)
        : nullptr;
    if (!call) {
        settle(display, keycode, press.time, false);
        return;
    }
    keyboard.pending = std::move(call);
    keyboard.pendingKeycode = keycode;
    keyboard.pendingTime = press.time;
    keyboard.deadline = Clock::now() + kHookTimeout;
}

void hookKeyReleased(Display* display, const XKeyEvent& release)
{
    Keyboard& keyboard = g_keyboard;
    const auto keycode = static_cast<KeyCode>(release.keycode);
    const bool swallow = swallowed(keycode);
    keyboard.fates.erase(keycode);
    if (swallow)
        tellRelease(display, keycode, release.state, release.time);
    if (keyboard.grabKey == keycode) {
        // The release of the key that started the grab ended it, and froze nothing. An answer
        // now would reach the next grab, which a key typed with no gap took at this same time.
        endGrab();
    } else if (swallow) {
        XAllowEvents(display, SyncKeyboard, release.time);
    } else {
        replay(display, release.time);
    }
}

void hookRawKeyReleased(Display* display, KeyCode keycode, Time time)
{
    // While we hold the keyboard, a swallowed key's release comes through the grab.
    if (g_keyboard.grabKey && swallowed(keycode))
        return;
    g_keyboard.fates.erase(keycode);
    tellRelease(display, keycode, 0, time);
}

bool hookWantsReleases()
{
    return g_keyboard.installed || !g_keyboard.seen.empty() || !g_keyboard.fates.empty();
}

void hookGrabsRefused(Display* display, const std::vector<XErrorEvent>& errors)
{
    g_keyboard.grabs.refused(display, keyboard::root(), errors);
}

keyboard::Clock::time_point hookService(Display* display)
{
    Keyboard& keyboard = g_keyboard;
    if (!keyboard.pending)
        return Clock::time_point::max();
    std::unique_lock lock(g_shared.mutex);
    Call& call = *keyboard.pending;
    if (call.state == Call::State::Answered) {
        const bool swallow = call.result != 0;
        lock.unlock();
        decide(display, swallow, true);
        return Clock::time_point::max();
    }
    if (call.state != Call::State::Dropped && Clock::now() < keyboard.deadline)
        return keyboard.deadline;
    // Too late: the key goes on, unless it is a swallowed key's repeat. A procedure already
    // running for it will still have seen it.
    const bool running = call.state == Call::State::Running;
    if (call.state == Call::State::Waiting) {
        call.state = Call::State::Dropped;
        if (!g_shared.stalledSince)
            g_shared.stalledSince = keyboard.deadline - kHookTimeout;
    } else if (running && !g_shared.stalledSince) {
        g_shared.stalledSince = keyboard.deadline - kHookTimeout;
    }
    lock.unlock();
    decide(display, false, running);
    return Clock::time_point::max();
}

void hookKeymapChanged()
{
    g_keyboard.grabs.keymapChanged();
}

void hookShutdown(Display* display)
{
    dropPending(display);
}

void hookLetGo(Display* display)
{
    Keyboard& keyboard = g_keyboard;
    // Before any key goes on: a key queued behind it must find no passive grab to take.
    if (keyboard.installed)
        keyboard.grabs.ungrab(display, keyboard::root());
    keyboard.lettingGo = true;
    // What a held key does from now on reaches the focused program, its release included.
    for (auto& [keycode, fate] : keyboard.fates)
        fate = Fate::WentOn;
    dropPending(display);
}

void hookLetGoOfTheKeyboard(Display* display)
{
    // A key that came through the grab since the keys were read goes on; without one, nothing
    // is frozen and the replay does nothing. No passive grab is left to take the next key.
    XAllowEvents(display, ReplayKeyboard, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    endGrab();
}

void hookTakeBack(Display* display)
{
    g_keyboard.lettingGo = false;
    if (g_keyboard.installed)
        grabKeys(display);
}

bool installKeyboardHook(HOOKPROC proc)
{
    {
        std::lock_guard lock(g_shared.mutex);
        if (g_shared.proc)
            return false;
        g_shared.proc = proc;
        g_shared.owner = std::this_thread::get_id();
        g_shared.stalledSince.reset();
    }
    const bool connected = keyboard::call([](Display* display) {
        g_keyboard.installed = true;
        grabKeys(display);
    });
    if (!connected) {
        std::lock_guard lock(g_shared.mutex);
        g_shared.proc = nullptr;
    }
    return connected;
}

bool removeKeyboardHook()
{
    {
        std::lock_guard lock(g_shared.mutex);
        if (!g_shared.proc)
            return false;
        g_shared.proc = nullptr;
        // Keys not yet handed to the procedure go on; the one it is running for (it may be
        // removing the hook itself) keeps its answer.
        for (const auto& call : g_shared.calls)
            call->state = Call::State::Dropped;
        g_shared.calls.clear();
    }
    keyboard::call([](Display* display) {
        Keyboard& keyboard = g_keyboard;
        keyboard.installed = false;
        keyboard.seen.clear();
        keyboard.grabs.ungrab(display, keyboard::root());
        regrabHotkeys(display);
        hookService(display);
    });
    return true;
}

void serveKeyboardHook()
{
    // A procedure that pumps messages itself does not take later keys before its own returns.
    if (t_inProcedure)
        return;
    std::unique_lock lock(g_shared.mutex);
    if (g_shared.owner != std::this_thread::get_id())
        return;
    if (const auto since = std::exchange(g_shared.stalledSince, std::nullopt)) {
        const HookStallHandler handler = g_shared.stallHandler;
        lock.unlock();
        if (handler) {
            const auto stalled = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *since);
            handler(static_cast<DWORD>(stalled.count()));
        }
        lock.lock();
    }
    while (!g_shared.calls.empty()) {
        const std::shared_ptr<Call> call = g_shared.calls.front();
        g_shared.calls.pop_front();
        // Its key went on without the procedure.
        if (call->state == Call::State::Dropped)
            continue;
        call->state = Call::State::Running;
        const HOOKPROC proc = g_shared.proc;
        lock.unlock();
        t_inProcedure = true;
        const LRESULT result = proc ? proc(HC_ACTION, call->message, reinterpret_cast<LPARAM>(&call->event)) : 0;
        t_inProcedure = false;
        lock.lock();
        call->state = Call::State::Answered;
        call->result = result;
        lock.unlock();
        keyboard::wake();
        // What the procedure did is for the next frame to show: a waiting frame loop wakes.
        wakeMessageWait();
        lock.lock();
    }
}

bool keyboardHookWaiting()
{
    std::lock_guard lock(g_shared.mutex);
    return g_shared.owner == std::this_thread::get_id() && !g_shared.calls.empty();
}

void setKeyboardHookStallHandler(HookStallHandler handler)
{
    std::lock_guard lock(g_shared.mutex);
    g_shared.stallHandler = handler;
}

} // namespace win32
