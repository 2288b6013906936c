// Hotkey ids: the hash of the joined decimal texts of mods and code.
#include <gtest/gtest.h>

#include "platform/Hotkey.h"

namespace {

TEST(Hotkey, IdsHashTheJoinedDecimalTexts)
{
    struct Case {
        std::int32_t mods;
        std::int32_t code;
        std::uint32_t id;
    };
    const Case cases[] = {
        {64, 27, 2364697736u},  // the application's Super+` ("6427")
        {27, 64, 656349548u},   // the order matters
        {1, 23, 404931803u},    // "123" ...
        {12, 3, 404931803u},    // ... shares its id
        {-1, 5, 3724039674u},   // the sign is hashed: "-15"
    };
    for (const Case& c : cases) {
        const Hotkey hotkey(c.mods, c.code);
        EXPECT_EQ(hotkey.id, c.id) << c.mods << ", " << c.code;
        EXPECT_EQ(hotkey.mods, c.mods);
        EXPECT_EQ(hotkey.code, c.code);
    }
    // mods above the low 8 bits still count for the id.
    EXPECT_NE(Hotkey(320, 27).id, Hotkey(64, 27).id);
}

} // namespace
