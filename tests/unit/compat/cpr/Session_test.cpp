/*
 * Checks what a cpr Session actually sends and receives by talking to a local HttpTestServer. Most
 * tests point a session at a path on the suite's shared server, send one request and parse the
 * echoed text with parseRecordedRequest to read the method, path, query, body and lower-cased
 * headers the server saw. Paths such as /answer, /redirect, /big, /large, /hang and /slow take
 * query parameters that shape the reply. The server is created once in SetUpTestSuite and deleted
 * in TearDownTestSuite, and every fixture instance reaches it through the server reference.
 */
#include <cpr/cpr.h>

#include <gtest/gtest.h>

#include "HttpTestServer.h"
#include "TempDir.h"

using testsupport::HttpTestServer;
using testsupport::parseRecordedRequest;

namespace {

class SessionTest : public ::testing::Test {
protected:
    // One server serves the whole suite, so all fixture tests share its port; it is held by
    // pointer because it must exist before any fixture is constructed.
    static void SetUpTestSuite() { shared = new HttpTestServer; }
    static void TearDownTestSuite() { delete shared; }

    static inline HttpTestServer* shared = nullptr;
    // Bound at fixture construction, which gtest runs after SetUpTestSuite, so shared is already
    // set here.
    HttpTestServer& server = *shared;
};

TEST_F(SessionTest, GetSendsParametersInOrderEncodedAndNoBody)
{
    struct Case {
        std::string url;
        cpr::Parameters parameters;
        std::string expectedQuery;
    };
    // Parameters keep the order given (b before a) and are percent-encoded, including space, &, =,
    // / and the UTF-8 bytes of é (%C3%A9). They are joined with & to a query already in the URL,
    // and an empty set leaves that query unchanged.
    const std::vector<Case> cases = {
        {"/get", {{"anon", "true"}, {"key", "value"}}, "anon=true&key=value"},
        {"/get", {{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
        {"/get", {{"q", "a b&c=d/é"}}, "q=a%20b%26c%3Dd%2F%C3%A9"},
        {"/get?x=1", {{"y", "2"}}, "x=1&y=2"},
        {"/get?x=1", {}, "x=1"},
    };
    for (const auto& c : cases) {
        cpr::Session session;
        session.SetUrl(cpr::Url{server.url(c.url)});
        session.SetParameters(c.parameters);
        const cpr::Response response = session.Get();
        ASSERT_EQ(response.status_code, 200) << c.url << " " << response.error.message;
        const auto seen = parseRecordedRequest(response.text);
        EXPECT_EQ(seen.method, "GET");
        EXPECT_EQ(seen.query, c.expectedQuery);
        EXPECT_EQ(seen.body, "");
        // A GET carries no body, so no content-length header may be sent either.
        EXPECT_EQ(seen.headers.count("content-length"), 0u);
    }
}

TEST_F(SessionTest, PostSendsBodyBytesAndHeadersUnchanged)
{
    // The body holds the raw UTF-8 bytes of é, which must arrive byte for byte.
    const std::string body = "{\"a\":1,\"s\":\"\xC3\xA9\"}";
    cpr::Session session;
    session.SetUrl(cpr::Url{server.url("/post")});
    session.SetBody(cpr::Body{body});
    // X-Empty checks that a header with an empty value is still sent and not dropped.
    session.SetHeader(cpr::Header{{"Content-Type", "application/json"}, {"X-Empty", ""}});
    const cpr::Response response = session.Post();

    ASSERT_EQ(response.status_code, 200) << response.error.message;
    const auto seen = parseRecordedRequest(response.text);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, body);
    EXPECT_EQ(seen.headers.at("content-type"), "application/json");
    EXPECT_EQ(seen.headers.at("x-empty"), "");
    // The client must not add an Expect header to the POST.
    EXPECT_EQ(seen.headers.count("expect"), 0u);
}

TEST_F(SessionTest, LargePostArrivesWhole)
{
    // 3 * 1024 * 1024 = 3145728 bytes, far larger than the other bodies here, to catch a truncated
    // upload.
    const std::string body(3 * 1024 * 1024, 'x');
    cpr::Session session;
    session.SetUrl(cpr::Url{server.url("/large?body=ok")});
    session.SetBody(cpr::Body{body});
    // /large answers with the value of its body parameter ("ok") rather than an echo, so the
    // received body is read from the server's own record below.
    ASSERT_EQ(session.Post().text, "ok");
    // waitForRequest waits up to 5 seconds for the server to record a request on /large; only its
    // body size is compared, not the 3 MiB contents.
    EXPECT_EQ(server.waitForRequest("/large", std::chrono::seconds(5))->body.size(), body.size());
}

TEST_F(SessionTest, PostWithoutBodyIsAnEmptyPost)
{
    cpr::Session session;
    session.SetUrl(cpr::Url{server.url("/post")});
    const auto seen = parseRecordedRequest(session.Post().text);
    EXPECT_EQ(seen.method, "POST");
    // Even without a body, a POST must announce a length of zero.
    EXPECT_EQ(seen.headers.at("content-length"), "0");
}

TEST_F(SessionTest, OneSessionCanGetAfterPost)
{
    cpr::Session session;
    session.SetUrl(cpr::Url{server.url("/again")});
    // The body set for the POST stays on the session, yet the following Get must still go out as a
    // GET.
    session.SetBody(cpr::Body{"x"});
    EXPECT_EQ(parseRecordedRequest(session.Post().text).method, "POST");
    EXPECT_EQ(parseRecordedRequest(session.Get().text).method, "GET");
}

TEST_F(SessionTest, BasicAuthenticationHeader)
{
    cpr::Session session;
    session.SetUrl(cpr::Url{server.url("/auth")});
    // The expected header value is the Basic scheme followed by the base64 encoding of the user
    // name and password joined by a colon.
    session.SetAuth(cpr::Authentication{"user", "kelo", cpr::AuthMode::BASIC});
    const auto seen = parseRecordedRequest(session.Get().text);
    EXPECT_EQ(seen.headers.at("authorization"), "Basic dXNlcjprZWxv");
}

TEST_F(SessionTest, AnswersOfEveryStatusComeBackAsTheyAre)
{
    struct Case {
        int status;
        std::string type;
        std::string body;
    };
    const std::vector<Case> cases = {
        {200, "application/json", "{\"latest\":\"2.0.1\"}"},
        {404, "text/html", "<html>missing</html>"},
        {500, "application/json", "{\"e\":1}"},
        {204, "text/plain", ""},
    };
    for (const auto& c : cases) {
        cpr::Session session;
        // GetContent yields "b=" followed by the encoded body, and substr(2) drops the "b=" so
        // only the encoded value remains; for the 204 case the body is empty and nothing follows
        // "&body=".
        const std::string query = "/answer?status=" + std::to_string(c.status) + "&type=" + c.type +
                                  "&body=" + cpr::Parameters{{"b", c.body}}.GetContent().substr(2);
        session.SetUrl(cpr::Url{server.url(query)});
        const cpr::Response response = session.Get();
        // Error statuses such as 404 and 500 are not transfer failures: status and body come back
        // unchanged and error stays unset.
        EXPECT_EQ(response.status_code, c.status);
        EXPECT_EQ(response.text, c.body);
        EXPECT_FALSE(response.error);
        // Header names are looked up without regard to case.
        EXPECT_EQ(response.header.at("content-type"), c.type);
        EXPECT_EQ(response.header.at("CONTENT-TYPE"), c.type);
        // No redirect happens here, so the reported URL is exactly the one requested.
        EXPECT_EQ(response.url.str(), server.url(query));
    }
}

TEST_F(SessionTest, RedirectsAreFollowedAndPostStaysPost)
{
    cpr::Session session;
    // /redirect sends the client on to the path given in to.
    session.SetUrl(cpr::Url{server.url("/redirect?to=/final")});
    session.SetBody(cpr::Body{"payload"});
    const cpr::Response response = session.Post();
    ASSERT_EQ(response.status_code, 200);
    // The response describes the last hop: its URL is the target, and the target's reply carries
    // no location header.
    EXPECT_EQ(response.url.str(), server.url("/final"));
    const auto seen = parseRecordedRequest(response.text);
    EXPECT_EQ(seen.path, "/final");
    // After the redirect the method stays POST and the body is sent again.
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, "payload");
    EXPECT_EQ(response.header.count("location"), 0u);
}

TEST_F(SessionTest, FailedTransfersHaveStatusZeroAndSayWhy)
{
    // A port that was just free and is closed again refuses connections.
    std::string refused;
    {
        // gone is destroyed at the end of this block, so its port is closed by the time the cases
        // run.
        HttpTestServer gone;
        refused = gone.url("/x");
    }
    struct Case {
        std::string url;
        cpr::ErrorCode expected;
    };
    const std::vector<Case> cases = {
        {refused, cpr::ErrorCode::CONNECTION_FAILURE},
        {"http://host.invalid/", cpr::ErrorCode::HOST_RESOLUTION_FAILURE},
        {"nothing://at/all", cpr::ErrorCode::INVALID_URL_FORMAT},
        {server.url("/hang"), cpr::ErrorCode::OPERATION_TIMEDOUT},
        {server.url("/slow?delay_ms=3000"), cpr::ErrorCode::OPERATION_TIMEDOUT},
    };
    for (const auto& c : cases) {
        cpr::Session session;
        session.SetUrl(cpr::Url{c.url});
        // Only the last two cases depend on this timeout; the first three fail before any answer
        // could come.
        session.SetTimeout(cpr::Timeout{std::chrono::milliseconds(300)});
        const cpr::Response response = session.Get();
        // A status of 0 means no HTTP response was received at all.
        EXPECT_EQ(response.status_code, 0) << c.url;
        EXPECT_EQ(response.text, "") << c.url;
        EXPECT_EQ(response.error.code, c.expected) << c.url << ": " << response.error.message;
        EXPECT_FALSE(response.error.message.empty());
    }
}

// The body reaches the write callback as it arrives; a callback that refuses more ends the
// transfer as a failed one.
TEST_F(SessionTest, WriteCallbackTakesTheBodyAndMayStopTheTransfer)
{
    struct Case {
        std::string query;
        std::size_t accepted;
        bool complete;
    };
    // accepted is 1 << 20 = 1048576 bytes: a 300000-byte body fits and completes, while a
    // 3000000-byte one must be refused partway. The chunked variants repeat this with chunked
    // transfer encoding.
    const std::vector<Case> cases = {
        {"/big?size=300000", 1 << 20, true},
        {"/big?size=300000&chunked=1", 1 << 20, true},
        {"/big?size=3000000", 1 << 20, false},
        {"/big?size=3000000&chunked=1", 1 << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        std::string received;
        cpr::Session session;
        session.SetUrl(cpr::Url{server.url(c.query)});
        session.SetWriteCallback(cpr::WriteCallback{[&](std::string_view data, std::intptr_t) {
            // A piece that would push the total past accepted is refused whole and not stored, so
            // received never exceeds accepted.
            if (received.size() + data.size() > c.accepted)
                return false;
            received.append(data);
            return true;
        }});
        const cpr::Response response = session.Get();
        // With a write callback set, the body goes only to the callback and response.text stays
        // empty.
        EXPECT_EQ(response.text, "");
        if (c.complete) {
            EXPECT_EQ(response.status_code, 200) << response.error.message;
            EXPECT_EQ(received.size(), 300000u);
        } else {
            EXPECT_EQ(response.status_code, 0);
            EXPECT_EQ(response.error.code, cpr::ErrorCode::REQUEST_CANCELLED) << response.error.message;
            EXPECT_LE(received.size(), c.accepted);
        }
    }
}

TEST(SessionTlsTest, UntrustedCertificateIsRefused)
{
    testsupport::TempDir dir;
    const std::string cert = (dir / "cert.pem").string();
    const std::string key = (dir / "key.pem").string();
    ASSERT_EQ(testsupport::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days",
                                       "1", "-subj", "/CN=127.0.0.1", "-addext",
                                       "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert},
                                      nullptr),
              0);
    HttpTestServer server(testsupport::TlsFiles{cert, key});

    // The session is given no CA for this certificate, so verifying the server must fail with an
    // SSL error instead of returning the page.
    cpr::Session session;
    session.SetUrl(cpr::Url{server.url("/secret")});
    const cpr::Response response = session.Get();
    EXPECT_EQ(response.status_code, 0);
    EXPECT_EQ(response.error.code, cpr::ErrorCode::SSL_ERROR) << response.error.message;
}

} // namespace
