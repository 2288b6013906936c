#pragma once
// The machine's MAC address as the scripts' client id: lower-case hex bytes joined by "-".
#include <string>
#include <vector>

struct NetworkInterfaceEntry {
    std::vector<unsigned char> mac;
    bool loopback = false;
    bool ipv4 = false;
    bool ipv6 = false;
};

// The MAC of the first entry with IPv4, else of the first with IPv6, else "". Entries without a
// MAC, loopback entries and all-zero MACs are skipped: on Linux the loopback interface reports
// six zero bytes, which would give every machine the same id.
std::string pickMacAddress(const std::vector<NetworkInterfaceEntry>& entries);

// Asks the system each time: the interfaces that are up and have an IP address, in index order.
std::string getMacAddress();
