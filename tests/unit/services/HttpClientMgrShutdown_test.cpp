// Stopping the workers is once per process, so it has a test binary of its own.
#include "services/HttpClientMgr.h"

#include <gtest/gtest.h>

#include "HttpTestServer.h"
#include "ServicesTestSupport.h"

namespace {

class HttpClientMgrShutdownTest : public servicestest::InTempDir {};

TEST_F(HttpClientMgrShutdownTest, ShutdownAbortsTransfersInFlightAndTakesNoMore)
{
    testsupport::HttpTestServer server;
    HttpClientMgr& http = *HttpClientMgr::instance();
    http.postAsync(server.url("/hang"), nlohmann::json{{"a", 1}});
    ASSERT_TRUE(server.waitForRequest("/hang", std::chrono::seconds(10)));

    http.shutdown();
    // The worker has finished (and logged) before shutdown returned.
    EXPECT_TRUE(log->contains("Post Async Response: status_code: 0\n URL: " + server.url("/hang")));

    http.postAsync(server.url("/late"), nlohmann::json{{"a", 1}});
    http.shutdown();
    EXPECT_FALSE(server.waitForRequest("/late", std::chrono::milliseconds(300)));
}

} // namespace
