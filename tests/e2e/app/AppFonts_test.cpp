// The list's text looks the same whatever the user's locale: the faces that stand in for the
// Windows fonts do not change with it (symbols stay text, Latin keeps its face).
#include <cstdint>

#include <gtest/gtest.h>

#include "AppTest.h"

namespace e2e {
namespace {

// Latin, digits and look-alike letters, the two symbols of the demo list that monospace faces draw
// as text, Chinese from the fallback face and an emoji.
const std::string history = R"({"history": {
    "1": {"text": "Morrowpad 0O 1lI| {}[]", "ts": 1.5},
    "2": {"text": "\u2708 Supports startup on system boot.", "ts": 2.5},
    "3": {"text": "\u2328 Wake up with shortcut: [Win]+[`]", "ts": 3.5},
    "4": {"text": "\u5e8a\u524d\u660e\u6708\u5149\uff0c\u7591\u662f\u5730\u4e0a\u971c\u3002", "ts": 4.5},
    "5": {"text": "\ud83d\ude80 Native-level performance", "ts": 5.5}
}})";

// The pixels of the list once it is drawn (the grey of its entries shows) and two looks in a row
// agree.
std::uint64_t drawnPixels(const Box& box)
{
    const auto entryGrey = [](std::uint32_t pixel) { return pixel == 0x434343; };
    EXPECT_TRUE(eventually([&] { return countPixels(box, entryGrey) > 1000; }));
    std::uint64_t last = pixelsHash(box);
    eventually([&] {
        sleepFor(std::chrono::milliseconds(250));
        const std::uint64_t now = pixelsHash(box);
        const bool same = now == last;
        last = now;
        return same;
    });
    return last;
}

TEST_F(AppTest, TheListLooksTheSameUnderAnEnglishAndAChineseLocale)
{
    dir.write("data/history.mdb", history);
    moveMouse(1900, 1070);
    start({.lang = "en_US.UTF-8"});
    const std::uint64_t english = drawnPixels(windowBox(window));
    stopCleanly();

    start({.lang = "zh_CN.UTF-8"});
    const Box box = windowBox(window);
    EXPECT_TRUE(eventually([&] { return pixelsHash(box) == english; })) << "the list is drawn differently";
    stopCleanly();
}

} // namespace
} // namespace e2e
