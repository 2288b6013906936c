#include "EventHandlerMgr_Lua.h"

#include <utility>

#include "platform/HandlerDispatch.h"

std::shared_ptr<EventHander_Lua> EventHandlerMgr::get_handler(const std::string& id) const
{
    const auto found = handlers.find(id);
    return found == handlers.end() ? nullptr : found->second;
}

std::string EventHandlerMgr_Lua::add_handler(sol::object self, sol::protected_function callback)
{
    const std::string id = nextId();
    handlers[id] = std::make_shared<EventHander_Lua>(std::move(self), std::move(callback));
    return id;
}

bool EventHandlerMgr_Lua::remove_handler(const std::string& id)
{
    const auto found = handlers.find(id);
    if (found == handlers.end())
        return false;
    // Removed while a dispatch runs (perhaps from its own call): it lives until the dispatch ends.
    DispatchScope::keepUntilDispatchEnds(std::move(found->second));
    handlers.erase(found);
    attachments.erase(id);
    return true;
}

void EventHandlerMgr_Lua::set_attachment(const std::string& id, Attachment attachment)
{
    attachments[id] = attachment;
}

bool EventHandlerMgr_Lua::attached_at(const std::string& id, Attachment attachment) const
{
    if (!handlers.contains(id))
        return true;
    const auto found = attachments.find(id);
    return (found == attachments.end() ? Attachment{} : found->second) == attachment;
}

std::string EventHandlerMgr_Lua::nextId()
{
    // After 2^32 registrations numbers repeat: an id still in use is skipped, never replaced.
    std::string id;
    do {
        id = "handler_" + std::to_string(static_cast<std::int32_t>(counter));
        ++counter;
    } while (handlers.contains(id));
    return id;
}
