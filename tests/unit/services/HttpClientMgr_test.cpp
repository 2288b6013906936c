/*
 * Runs HttpClientMgr against one local HttpTestServer that the whole suite shares, in the
 * temporary working directory that InTempDir sets up, whose captured `log` the tests read. Posts,
 * both blocking and asynchronous, are checked on the server's side for method, compact JSON body
 * and header, and on the log's side for the worker thread and the masking of the secret query
 * value. Time limits are tried through the static performGet and performJsonPost with short
 * TransferLimits. The sample GET takes its URL and credentials from config/config.toml, which
 * configureNet rewrites and has ConfigMgr read again before each use.
 */
#include "services/HttpClientMgr.h"

#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "HttpTestServer.h"
#include "ServicesTestSupport.h"
#include "core/ConfigMgr.h"
#include "services/NetworkRequestMgr_Lua.h"

using nlohmann::json;
using testsupport::HttpTestServer;

namespace {

// The server is made in SetUpTestSuite, before any fixture object exists, so `server` below can
// bind to it; because every test talks to the same server, each case sends to a path of its own to
// find its own request.
class HttpClientMgrTest : public servicestest::InTempDir {
protected:
    static void SetUpTestSuite() { shared = new HttpTestServer; }
    static void TearDownTestSuite() { delete shared; }

    // Reads config/config.toml with the given [net] table body.
    void configureNet(const std::string& table)
    {
        dir.write("config/config.toml", "[net]\n" + table);
        // before_init reads the file again, so the new [net] values hold from the next request on.
        ConfigMgr::instance()->before_init();
    }
    // The captured lines containing text, waiting up to ten seconds for the first.
    std::vector<std::string> waitForLog(const std::string& text)
    {
        // Up to 1000 polls of 10 ms each, about ten seconds; whatever find returns after that is
        // given back, even if the text never came.
        for (int i = 0; i < 1000 && !log->contains(text); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return log->find(text);
    }
    // The tag of the calling thread as log lines carry it, so a line can be shown to come from
    // another thread.
    static std::string threadTag() { return "[T:" + std::to_string(gettid()) + "]"; }

    static inline HttpTestServer* shared = nullptr;
    HttpTestServer& server = *shared;
    HttpClientMgr& http = *HttpClientMgr::instance();
};

TEST_F(HttpClientMgrTest, JsonPostSendsCompactBodyAndJsonHeader)
{
    struct Case {
        json value;
        std::string body;
    };
    // A compact object, a bare string whose UTF-8 stays raw rather than escaped, and a nested
    // object whose keys come out sorted as a, b, c.
    const std::vector<Case> cases = {
        {{{"a", 1}}, "{\"a\":1}"},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {{{"b", {1, 2.5}}, {"a", nullptr}, {"c", {{"d", "x y"}}}}, "{\"a\":null,\"b\":[1,2.5],\"c\":{\"d\":\"x y\"}}"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string path = "/post" + std::to_string(i);
        http.post(server.url(path), cases[i].value);
        const auto seen = server.waitForRequest(path, std::chrono::seconds(5));
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->method, "POST");
        EXPECT_EQ(seen->body, cases[i].body);
        EXPECT_EQ(seen->headers.at("content-type"), "application/json");
    }
    // The first case's body {"a":1} is seven bytes long.
    EXPECT_EQ(server.waitForRequest("/post0", std::chrono::seconds(1))->body.size(), 7u);
}

TEST_F(HttpClientMgrTest, InvalidUtf8IsRefusedBeforeAnyTransfer)
{
    // A lone 0xFF byte is not UTF-8, so the JSON dump throws type_error before either call sends
    // anything.
    const json bad = {{"text", "\xFF"}};
    EXPECT_THROW(http.post(server.url("/bad-sync"), bad), json::type_error);
    EXPECT_THROW(http.postAsync(server.url("/bad-async"), bad), json::type_error);
    // A good post gives the server one request to record; no recorded path may then start with
    // "/bad".
    http.post(server.url("/after"), json{{"a", 1}});
    for (const auto& request : server.requests())
        EXPECT_EQ(request.path.rfind("/bad", 0), std::string::npos) << request.path;
}

TEST_F(HttpClientMgrTest, PostAsyncReturnsAtOnceAndLogsTheAnswerFromAWorkerWithoutSecrets)
{
    // delay_ms makes the test server wait 1.5 s before it answers; the api_secret value must not
    // appear in the log.
    const std::string query = "?measurement_id=G-1&api_secret=Qm4RzLp7&delay_ms=1500";
    http.postAsync(server.url("/report" + query), json{{"client_id", "c"}});
    // The server answers after 1.5 s; a call that waited would already have logged it.
    EXPECT_FALSE(log->contains("Post Async Response"));

    const auto lines = waitForLog("Post Async Response: status_code: 200\n URL: ");
    ASSERT_EQ(lines.size(), 1u);
    // The line carries the debug level and no tag of this thread, so the worker wrote it.
    EXPECT_EQ(lines[0].rfind("debug ", 0), 0u);
    EXPECT_EQ(lines[0].find(threadTag()), std::string::npos) << "logged on the calling thread";
    EXPECT_NE(lines[0].find(server.url("/report?measurement_id=G-1&api_secret=***&delay_ms=1500")), std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[0].find("Qm4RzLp7"), std::string::npos);

    const auto seen = server.waitForRequest("/report", std::chrono::seconds(1));
    ASSERT_TRUE(seen);
    // The server received the real query, without the leading '?'; only the log hides the secret.
    EXPECT_EQ(seen->query, query.substr(1));
    EXPECT_EQ(seen->body, "{\"client_id\":\"c\"}");
}

// A server that never answers: each request form gives up at its limit with no answer, which a
// script request receives as status 0 with data "{}".
TEST_F(HttpClientMgrTest, TransfersEndAtTheirTimeLimit)
{
    const TransferLimits limits{std::chrono::milliseconds(300), std::chrono::milliseconds(500)};
    const std::vector<cpr::Response> responses = {
        HttpClientMgr::performGet(server.url("/hang?get"), limits),
        HttpClientMgr::performJsonPost(server.url("/hang?post"), "{}", HttpClientMgr::jsonHeader(), limits),
    };
    for (const auto& response : responses) {
        EXPECT_EQ(response.status_code, 0);
        EXPECT_EQ(response.error.code, cpr::ErrorCode::OPERATION_TIMEDOUT) << response.error.message;
        // With no answer, the script-facing JSON is status 0 and data "{}".
        EXPECT_EQ(buildResponseJson(response), json({{"status", 0}, {"data", "{}"}}));
    }
}

TEST_F(HttpClientMgrTest, SampleGetIsTheSameWhateverTheArgumentAndReadsItsSettings)
{
    // Only the URL is set, so user, password and key keep their defaults; the URL given to
    // getAsync plays no part, as both calls below show.
    configureNet("sample_get_url = \"" + server.url("/contributors") + "\"\n");
    http.getAsync("http://elsewhere.invalid/");
    http.getAsync("");
    // The requests and the log are read at once, with no wait, so both getAsync calls must have
    // finished their transfers and logging by the time they return.
    auto requests = server.requests();
    std::erase_if(requests, [](const auto& request) { return request.path != "/contributors"; });
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.query, "anon=true&key=value");
        EXPECT_EQ(request.headers.at("authorization"), "Basic dXNlcjprZWxv");
        EXPECT_EQ(request.body, "");
    }
    EXPECT_EQ(log->find("status_code: 200\n").size(), 2u);
    EXPECT_EQ(log->find("header content-type: application/json\n").size(), 2u);
    // The logged text is the test server's echo of the request, so it names the path it was sent
    // to.
    EXPECT_EQ(log->find("text: {\"method\": \"GET\", \"path\": \"/contributors\"").size(), 2u);

    // All four settings replaced: the query key and the Authorization header follow the new
    // values.
    configureNet("sample_get_url = \"" + server.url("/other") +
                 "\"\nsample_get_user = \"u2\"\nsample_get_password = \"p2\"\nsample_get_key = \"k2\"\n");
    http.getAsync("");
    const auto other = server.waitForRequest("/other", std::chrono::seconds(1));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->query, "anon=true&key=k2");
    EXPECT_EQ(other->headers.at("authorization"), "Basic dTI6cDI=");
}

TEST_F(HttpClientMgrTest, SampleGetWithoutAServerLogsStatusZero)
{
    // The inner server ends with its block, leaving a URL where nothing listens, so the connection
    // is refused.
    std::string refused;
    {
        HttpTestServer gone;
        refused = gone.url("/contributors");
    }
    configureNet("sample_get_url = \"" + refused + "\"\n");
    http.getAsync("x");
    // A transfer that got no answer still logs its status as 0, with an empty content type and
    // empty text.
    EXPECT_TRUE(log->contains("status_code: 0\n"));
    EXPECT_TRUE(log->contains("header content-type: \n"));
    EXPECT_TRUE(log->contains("text: \n"));
}

} // namespace
