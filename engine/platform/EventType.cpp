#include "EventType.h"

#include <unordered_map>

namespace {

const std::unordered_map<std::int32_t, std::string> eventTypeNames{
    {EventType::Axis, "Axis"},         {EventType::Char, "Char"},         {EventType::Exit, "Exit"},
    {EventType::Gamepad, "Gamepad"},   {EventType::Key, "Key"},           {EventType::Mouse, "Mouse"},
    {EventType::Size, "Size"},         {EventType::Window, "Window"},     {EventType::Suspend, "Suspend"},
    {EventType::DropFile, "DropFile"}, {EventType::Hotkey, "Hotkey"},     {EventType::Clipboard, "Clipboard"},
};

} // namespace

std::string eventTypeToString(std::int32_t type)
{
    const auto it = eventTypeNames.find(type);
    return it == eventTypeNames.end() ? "Unknown" : it->second;
}
