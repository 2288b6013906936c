// Stopping the network workers happens once per process, so it has a test binary of its own.
#include <thread>

#include <gtest/gtest.h>

#include "HttpTestServer.h"
#include "ScriptHostTestSupport.h"
#include "services/HttpClientMgr.h"

namespace {

class NetworkShutdownTest : public servicestest::ScriptHostTest {};

TEST_F(NetworkShutdownTest, ShutdownEndsTransfersInFlightAndTakesNoMore)
{
    testsupport::HttpTestServer server;
    script("SERVER = '" + server.url("") + "'\n"
           "znet.net.get(SERVER .. '/hang?get', {}, function() end)\n"
           "znet.net.post(SERVER .. '/hang?post', {a = 1}, {}, function() end)\n"
           "znet.http.post_async(SERVER .. '/hang?async', {b = 2})");
    for (int i = 0; i < 1000 && server.requests().size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.requests().size(), 3u);

    HttpClientMgr::instance()->shutdown();
    // Every worker has finished, logging its aborted transfer, before shutdown returned.
    EXPECT_TRUE(log->contains("Post Async Response: status_code: 0\n URL: " + server.url("/hang?async")));
    EXPECT_TRUE(log->contains("PostCallback: status=0 text=\n"));

    script("znet.net.get(SERVER .. '/late', {}, function() end)\n"
           "znet.http.post_async(SERVER .. '/late', {})");
    HttpClientMgr::instance()->shutdown();
    EXPECT_FALSE(server.waitForRequest("/late", std::chrono::milliseconds(300)));
}

} // namespace
