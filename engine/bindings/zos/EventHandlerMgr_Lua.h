#pragma once
// The owner of every script callback handler and the issuer of the handler ids
// ("handler_" and one process-wide counter, shared by events, hotkeys and network requests).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <sol/sol.hpp>

#include "EventHander_Lua.h"
#include "core/MgrSingleton.h"

class EventHandlerMgr {
public:
    // A shared copy of the id's handler, or empty.
    std::shared_ptr<EventHander_Lua> get_handler(const std::string& id) const;

protected:
    std::unordered_map<std::string, std::shared_ptr<EventHander_Lua>> handlers;
};

class EventHandlerMgr_Lua : public EventHandlerMgr, public MgrSingleton<EventHandlerMgr_Lua> {
public:
    // Where a handler was put, so that a removal can only take it from there.
    struct Attachment {
        enum class Kind { none, event, hotkey };
        Kind kind = Kind::none;
        std::uint32_t key = 0; // the event type or the hotkey id
        bool operator==(const Attachment&) const = default;
    };

    std::string add_handler(sol::object self, sol::protected_function callback);
    // Erases the id; the handler goes with its last owner. False when the id has no entry.
    bool remove_handler(const std::string& id);

    void set_attachment(const std::string& id, Attachment attachment);
    // True when the id's entry was put where given, or when the id has no entry at all.
    bool attached_at(const std::string& id, Attachment attachment) const;

private:
    std::string nextId();

    std::unordered_map<std::string, Attachment> attachments;
    // Counts modulo 2^32 and prints as a signed 32-bit number, without undefined overflow.
    static inline std::uint32_t counter = 0;
};
