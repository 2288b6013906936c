// The debug switch text and split's piece rules.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DebugMgr.h"
#include "core/StringUtils.h"

namespace {

// n delimiters always give n + 1 pieces, so empty text gives one empty piece, and leading,
// trailing or doubled delimiters give empty pieces. A multi-character delimiter splits only where
// it occurs whole.
TEST(Split, KeepsEveryPieceIncludingEmptyOnes)
{
    struct Case {
        std::string text;
        std::string delimiter;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a:b", ":", {"a", "b"}},
        {"abc", ":", {"abc"}},
        {"", ":", {""}},
        {":", ":", {"", ""}},
        {"a::b", ":", {"a", "", "b"}},
        {"a:", ":", {"a", ""}},
        {":a", ":", {"", "a"}},
        {"a<>b<>", "<>", {"a", "b", ""}},
        {"a<b>c", "<>", {"a<b>c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " by " + c.delimiter);
        EXPECT_EQ(split(c.text, c.delimiter), c.pieces);
    }
}

// The switch is on only when the text before the first ';' is exactly "zeta_trace:1". A different
// case, surrounding whitespace, a newline, another value, or the key appearing only after an
// earlier entry all leave it off.
TEST(DebugMgr, SwitchTextIsTheKeyColonOneBeforeAnySemicolon)
{
    struct Case {
        std::string text;
        bool on;
    };
    const Case cases[] = {
        {"zeta_trace:1", true},
        {"zeta_trace:1;", true},
        {"zeta_trace:1;anything:else;here", true},
        {"zeta_trace:1:2", false},
        {"zeta_trace:10", false},
        {"zeta_trace:0", false},
        {"zeta_trace:", false},
        {"zeta_trace", false},
        {"Zeta_trace:1", false},
        {" zeta_trace:1", false},
        {"zeta_trace:1 ", false},
        {"a;zeta_trace:1", false},
        {"zeta_trace:1\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DebugMgr::isSwitchText(c.text), c.on);
    }
}

TEST(DebugMgr, OffWithoutADisplayAndDefaultHooksSucceed)
{
    // With no DISPLAY there is no display to read the switch from, so it is off, yet both hooks
    // still report success.
    unsetenv("DISPLAY");
    DebugMgr debug;
    EXPECT_FALSE(debug.is_debug_switch_on());
    EXPECT_TRUE(debug.before_init());
    EXPECT_TRUE(debug.init());
}

} // namespace
