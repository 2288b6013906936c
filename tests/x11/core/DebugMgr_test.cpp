// The debug switch reads the real clipboard: what another program copied turns it on or off,
// and a clipboard that cannot be read is off without stopping the caller.
#include <string>

#include <gtest/gtest.h>

#include "SelectionOwner.h"
#include "Xclip.h"
#include "core/DebugMgr.h"

namespace {

TEST(DebugSwitch, FollowsTheCopiedText)
{
    struct Case {
        std::string text;
        bool on;
    };
    const Case cases[] = {
        {"zeta_trace:1", true},
        {"zeta_trace:1;and then some: text", true},
        {"zeta_trace:1:2", false},
        {"zeta_trace:10", false},
        {"Zeta_trace:1", false},
        {" zeta_trace:1", false},
        {"other;zeta_trace:1", false},
        {"\xe4\xb8\xad:1", false},
    };
    DebugMgr debug;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(testsupport::copyWithXclip(c.text));
        EXPECT_EQ(debug.is_debug_switch_on(), c.on);
    }
}

TEST(DebugSwitch, OffForAnImageOrAClipboardThatCannotBeRead)
{
    DebugMgr debug;
    ASSERT_TRUE(testsupport::copyWithXclip("zeta_trace:1", "clipboard", "image/png"));
    EXPECT_FALSE(debug.is_debug_switch_on());
    testsupport::SilentSelectionOwner hung;
    EXPECT_FALSE(debug.is_debug_switch_on());
}

} // namespace
