// A frame loop that sleeps until the next message still gets a finished request in the next
// frame: the worker wakes it.
#include <chrono>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "HttpTestServer.h"
#include "ScriptHostTestSupport.h"
#include "services/HttpClientMgr.h"

namespace {

class NetworkWakeTest : public servicestest::ScriptHostTest {};

TEST_F(NetworkWakeTest, FinishedRequestWakesAWaitingFrameLoop)
{
    testsupport::HttpTestServer server;
    ASSERT_TRUE(glfwInit());
    BaseApp::instance()->setRunning(true);
    glfwPollEvents(); // the wake-up that setRunning posts

    // Frames that wait like the frame loop does when nothing is realtime. Other messages may
    // end a wait early, but only the worker's wake-up can end the last one before the limit.
    // Repeated, since a wake-up that comes too early loses only some of the races.
    constexpr double limitSeconds = 60.0;
    for (int round = 0; round < 20; ++round) {
        script("answers = {} znet.net.get('" + server.url("/slow?delay_ms=20") +
               "', answers, function(self, response) self.status = response.status end)");
        const auto start = std::chrono::steady_clock::now();
        std::chrono::duration<double> waited{};
        while (value<int>("answers.status or 0") == 0 && waited.count() < limitSeconds) {
            glfwWaitEventsTimeout(limitSeconds - waited.count());
            BaseApp::instance()->pumpResponses();
            waited = std::chrono::steady_clock::now() - start;
        }
        ASSERT_LT(waited.count(), limitSeconds) << "round " << round;
        ASSERT_EQ(value<int>("answers.status or 0"), 200) << "round " << round;
    }

    // Workers stop before the window system goes, as in the shutdown chain.
    BaseApp::instance()->setRunning(false);
    HttpClientMgr::instance()->shutdown();
    glfwTerminate();
}

} // namespace
