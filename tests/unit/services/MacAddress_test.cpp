/*
 * Tests pickMacAddress on hand-built interface lists, and getMacAddress end to end through a probe
 * run in a network namespace where only loopback is up.
 */
#include "services/MacAddress.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace {

TEST(MacAddressTest, FirstRealInterfacePreferringIPv4)
{
    const std::vector<unsigned char> zero(6, 0);
    const std::vector<unsigned char> a = {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};
    const std::vector<unsigned char> b = {0xf0, 0x01, 0x02, 0x03, 0x04, 0x05};
    struct Case {
        std::vector<NetworkInterfaceEntry> entries;
        std::string mac;
    };
    // Results are lowercase hex bytes joined by hyphens; an all-zero or empty address never wins,
    // so the fifth case gives nothing.
    const std::vector<Case> cases = {
        {{{zero, true, true, true}, {a, false, true, false}}, "0a-1b-2c-3d-4e-5f"},
        {{{a, false, false, true}, {b, false, true, false}}, "f0-01-02-03-04-05"},
        {{{a, false, false, true}}, "0a-1b-2c-3d-4e-5f"},
        {{{b, false, true, false}, {a, false, true, true}}, "f0-01-02-03-04-05"},
        {{{zero, false, true, true}, {{}, false, true, true}}, ""},
        {{{a, true, true, true}}, ""},
        {{{a, false, false, false}}, ""},
        {{}, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(pickMacAddress(cases[i].entries), cases[i].mac) << "case " << i;
}

// A machine whose only interface that is up is the loopback one (six zero bytes on Linux):
// a network namespace of its own with lo brought up.
TEST(MacAddressTest, LoopbackAloneGivesNoAddress)
{
    std::string output;
    // unshare --net gives a namespace holding only lo; a nonzero status means it is unavailable or
    // not permitted here, and the test is skipped.
    const int status = testsupport::runCommand(
        {"unshare", "--net", "sh", "-c", std::string("ip link set lo up && ") + MAC_ADDRESS_PROBE}, &output);
    if (status != 0)
        GTEST_SKIP() << "no network namespace here: " << output;
    // The probe brackets its output, so "[]" means an empty address.
    EXPECT_EQ(output, "[]\n");
}

} // namespace
