// zos.system as scripts meet it: the clock, the time zone and the paste keystroke.
#include <cmath>
#include <cstdlib>
#include <ctime>

#include <gmock/gmock.h>

#include "KeyRecorder.h"
#include "ZOsTestState.h"

namespace {

using zostest::ZOsTest;

TEST_F(ZOsTest, ModuleRootCarriesItsVersion)
{
    EXPECT_EQ(run<std::string>("return zos.version"), "0.1.0");
    EXPECT_EQ(run<std::string>("return type(zos.system)"), "table");
}

TEST_F(ZOsTest, TimenowIsTheSystemClockInSecondsWithAFraction)
{
    const double before = static_cast<double>(std::time(nullptr));
    const double first = run<double>("return zos.system.timenow()");
    const double second = run<double>("return zos.system.timenow()");
    EXPECT_LE(first, second);
    EXPECT_NEAR(first, before, 2.0);
    // Three readings a few microseconds apart cannot all fall on whole seconds.
    EXPECT_TRUE(run<bool>("for _ = 1, 3 do local t = zos.system.timenow() if t ~= math.floor(t) then return true end end "
                          "return false"));
}

TEST_F(ZOsTest, TimezoneNamesTheZoneInForce)
{
    setenv("TZ", "MPT-5", 1);
    tzset();
    EXPECT_EQ(run<std::string>("return zos.system.timezone()"), "MPT");
}

TEST_F(ZOsTest, PasteEventTypesShiftInsertIntoTheFocusedProgram)
{
    testsupport::KeyRecorder recorder;
    EXPECT_EQ(run<int>("return select('#', zos.system.post_paste_event())"), 0);
    ASSERT_TRUE(recorder.waitForKeys(4));
    EXPECT_THAT(recorder.keys(),
                ::testing::ElementsAre("press Shift_L", "press Insert", "release Insert", "release Shift_L"));
}

} // namespace
