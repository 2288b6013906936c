/*
 * Checks the painter layer that sits on top of the sokol graphics layer. Painter setup only
 * becomes valid once the graphics layer is set up; otherwise it records SGP_ERROR_SOKOL_INVALID.
 * Frame calls made in the wrong order, or with negative sizes, are reported through the last
 * error. Each error code maps to a message of its own.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "GlTestContext.h"
#include "sokol_gfx.h"
#include "sokol_gp.h"

using testsupport::GlTestContext;

namespace {

// A zero-initialised descriptor asks for the painter's defaults.
void setupPainter()
{
    sgp_desc desc{};
    sgp_setup(&desc);
}

TEST(SokolGp, NeedsTheGraphicsLayer)
{
    GlTestContext gl(32, 32);
    // The graphics layer is shut down first, so the next painter setup finds it missing.
    sg_shutdown();
    setupPainter();
    EXPECT_FALSE(sgp_is_valid());
    EXPECT_EQ(sgp_get_last_error(), SGP_ERROR_SOKOL_INVALID);
    EXPECT_STREQ(sgp_get_error_message(sgp_get_last_error()), "Sokol GFX is not set up");

    sg_desc desc{};
    sg_setup(&desc);
    // A failed setup does not stop a later one: the same call succeeds once sg_setup has run.
    setupPainter();
    EXPECT_TRUE(sgp_is_valid());
    EXPECT_EQ(sgp_get_last_error(), SGP_NO_ERROR);
    sgp_shutdown();
    EXPECT_FALSE(sgp_is_valid());
}

TEST(SokolGp, FrameCallsOutOfOrderAreReported)
{
    GlTestContext gl(32, 32);
    struct Case {
        const char* name;
        std::function<void()> calls;
        sgp_error expected;
    };
    const Case cases[] = {
        {"a whole frame", [] { sgp_begin(32, 32), sgp_viewport(0, 0, 32, 32), sgp_flush(), sgp_end(); },
         SGP_NO_ERROR},
        {"an empty framebuffer", [] { sgp_begin(0, 0), sgp_viewport(0, 0, 0, 0), sgp_flush(), sgp_end(); },
         SGP_NO_ERROR},
        {"end without begin", [] { sgp_end(); }, SGP_ERROR_NO_FRAME},
        {"flush without begin", [] { sgp_flush(); }, SGP_ERROR_NO_FRAME},
        {"begin twice", [] { sgp_begin(32, 32), sgp_begin(32, 32); }, SGP_ERROR_FRAME_OPEN},
        {"negative size", [] { sgp_begin(-1, 32); }, SGP_ERROR_BAD_SIZE},
        {"negative viewport", [] { sgp_begin(32, 32), sgp_viewport(0, 0, 32, -4); }, SGP_ERROR_BAD_SIZE},
        {"frame after shutdown", [] { sgp_shutdown(), sgp_begin(32, 32); }, SGP_ERROR_NOT_SETUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one GL context and run in array order, each after a new setup call.
        setupPainter();
        c.calls();
        EXPECT_EQ(sgp_get_last_error(), c.expected);
    }
}

TEST(SokolGp, EveryErrorHasItsOwnMessage)
{
    std::set<std::string> messages;
    const sgp_error errors[] = {SGP_NO_ERROR,         SGP_ERROR_SOKOL_INVALID, SGP_ERROR_NOT_SETUP,
                                SGP_ERROR_FRAME_OPEN, SGP_ERROR_NO_FRAME,      SGP_ERROR_BAD_SIZE};
    for (sgp_error error : errors)
        messages.insert(sgp_get_error_message(error));
    // The set drops duplicates, so its size matches the number of codes only if no two of them
    // share a message.
    EXPECT_EQ(messages.size(), std::size(errors));
}

} // namespace
