/*
 * Turns the machine's interfaces into one MAC text. getMacAddress gathers the entries from Poco's
 * interface list, pickMacAddress filters them and picks one, and formatMac renders its bytes.
 */
#include "MacAddress.h"

#include <algorithm>

#include <Poco/Net/NetworkInterface.h>

namespace {

std::string formatMac(const std::vector<unsigned char>& mac)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : mac) {
        // A dash goes before every byte but the first, so {0x0a, 0x1b} gives "0a-1b", and an empty
        // MAC gives "".
        if (!text.empty())
            text += '-';
        text += hex[byte >> 4];
        text += hex[byte & 0x0F];
    }
    return text;
}

bool usable(const NetworkInterfaceEntry& entry)
{
    // all_of holds on an empty range, so an entry without a MAC counts as all zero and is skipped
    // too.
    const bool allZero = std::all_of(entry.mac.begin(), entry.mac.end(), [](unsigned char b) { return b == 0; });
    return !entry.loopback && !allZero;
}

} // namespace

std::string pickMacAddress(const std::vector<NetworkInterfaceEntry>& entries)
{
    const NetworkInterfaceEntry* ipv4 = nullptr;
    const NetworkInterfaceEntry* ipv6 = nullptr;
    for (const auto& entry : entries) {
        if (!usable(entry))
            continue;
        if (!ipv4 && entry.ipv4)
            ipv4 = &entry;
        if (!ipv6 && entry.ipv6)
            ipv6 = &entry;
        // With both found, later entries cannot change the choice.
        if (ipv4 && ipv6)
            break;
    }
    const NetworkInterfaceEntry* chosen = ipv4 ? ipv4 : ipv6;
    return chosen ? formatMac(chosen->mac) : std::string();
}

std::string getMacAddress()
{
    std::vector<NetworkInterfaceEntry> entries;
    for (const auto& networkInterface : Poco::Net::NetworkInterface::list(true, true)) {
        entries.push_back({networkInterface.macAddress(), networkInterface.isLoopback(),
                           networkInterface.supportsIPv4(), networkInterface.supportsIPv6()});
    }
    return pickMacAddress(entries);
}
