// znet as scripts use it: requests answered through callbacks on the main thread by the
// per-frame pump, in the shapes scripts read; the fire-and-forget http table; argument checks.
#include "services/ZNetBindModLua.h"

#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "HttpTestServer.h"
#include "ScriptHostTestSupport.h"
#include "bindings/zos/EventHandlerMgr_Lua.h"
#include "services/NetworkRequestMgr_Lua.h"

using testsupport::HttpTestServer;

namespace {

class ZNetTest : public servicestest::ScriptHostTest {
protected:
    static void SetUpTestSuite()
    {
        ScriptHostTest::SetUpTestSuite();
        server = new HttpTestServer;
        const std::thread::id mainThread = std::this_thread::get_id();
        lua().set_function("on_main_thread", [mainThread] { return std::this_thread::get_id() == mainThread; });
        script("SERVER = '" + server->url("") + "'\n"
               "function url(path) return SERVER .. path end\n"
               "Receiver = {}\n"
               "function Receiver.new(name) return setmetatable({name = name, got = {}}, {__index = Receiver}) end\n"
               "function Receiver:on_answer(response)\n"
               "  self.got[#self.got + 1] = {response = response, main = on_main_thread()}\n"
               "end\n");
    }
    static void TearDownTestSuite() { delete server; }

    // The handler ids the pump has logged as answered, in order.
    std::vector<std::string> answeredIds() const
    {
        std::vector<std::string> ids;
        const std::regex pattern(R"(\[NetworkRequestMgr\] get response: (handler_\d+))");
        for (const auto& line : log->lines()) {
            std::smatch match;
            if (std::regex_search(line, match, pattern))
                ids.push_back(match[1]);
        }
        return ids;
    }
    static std::string errorOf(const std::string& code)
    {
        return value<std::string>("(function() local ok, message = pcall(function() " + code +
                                  " end) return ok and '' or tostring(message) end)()");
    }

    static inline HttpTestServer* server = nullptr;
};

TEST_F(ZNetTest, ModuleLayout)
{
    EXPECT_EQ(value<std::string>("znet.version"), "0.1.0");
    EXPECT_EQ(value<std::string>("type(znet.net.get_mac_address) .. type(znet.net.get) .. type(znet.net.post) .."
                                 " type(znet.http.post) .. type(znet.http.post_async) .. type(znet.http.get_async)"),
              "functionfunctionfunctionfunctionfunctionfunction");
}

TEST_F(ZNetTest, GetDeliversStatusAndParsedBodyToTheCallbackOnTheMainThread)
{
    script("feed = Receiver.new('feed')\n"
           "returned = select('#', znet.net.get(url('/feed?body={\"latest\":\"2.0.1\"}'), feed, Receiver.on_answer))");
    EXPECT_EQ(value<int>("returned"), 0);
    ASSERT_TRUE(pumpUntil("#feed.got == 1"));
    EXPECT_EQ(value<int>("feed.got[1].response.status"), 200);
    EXPECT_EQ(value<std::string>("feed.got[1].response.data.latest"), "2.0.1");
    EXPECT_TRUE(value<bool>("feed.got[1].main"));

    // Delivered once, then forgotten by both registries.
    for (int frame = 0; frame < 5; ++frame)
        BaseApp::instance()->pumpResponses();
    EXPECT_EQ(value<int>("#feed.got"), 1);
    const auto ids = answeredIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_FALSE(NetworkRequestMgr_Lua::instance()->isPending(ids[0]));
    EXPECT_FALSE(EventHandlerMgr_Lua::instance()->get_handler(ids[0]));
    EXPECT_TRUE(log->contains("[ZNET] Get request: url=" + server->url("/feed?body={\"latest\":\"2.0.1\"}")));
}

TEST_F(ZNetTest, AnswersOfEveryKindTakeTheirShape)
{
    std::string refused;
    {
        HttpTestServer gone;
        refused = gone.url("/feed");
    }
    struct Case {
        std::string url;
        std::string check; // a Lua expression over r, the response
    };
    const std::vector<Case> cases = {
        {server->url("/a?status=500&body={\"e\":1}"), "r.status == 500 and r.data == '{}'"},
        {server->url("/a?status=204"), "r.status == 204 and r.data == '{}'"},
        {server->url("/a?status=404&body={\"missing\":true}"), "r.status == 404 and r.data.missing == true"},
        {server->url("/a?body=[1,null,3]"), "r.data[1] == 1 and r.data[2] == nil and r.data[3] == 3"},
        {server->url("/a?body=\"text\""), "r.data == 'text'"},
        {refused, "r.status == 0 and r.data == '{}'"},
        // Answers are capped at a few MiB: a longer body fails the request as if none came.
        {server->url("/a?size=3000000&chunked=1"), "r.status == 200 and #r.data == 2999998"},
        {server->url("/a?size=5242880"), "r.status == 0 and r.data == '{}'"},
        {server->url("/a?size=5242880&chunked=1"), "r.status == 0 and r.data == '{}'"},
    };
    for (const auto& c : cases) {
        script("kind = Receiver.new('kind') znet.net.get('" + c.url + "', kind, Receiver.on_answer)");
        ASSERT_TRUE(pumpUntil("#kind.got == 1")) << c.url;
        EXPECT_TRUE(value<bool>("(function(r) return " + c.check + " end)(kind.got[1].response)")) << c.url;
    }
}

TEST_F(ZNetTest, BodyThatIsNotJsonIsLoggedAndNotDelivered)
{
    script("page = Receiver.new('page')\n"
           "znet.net.get(url('/page?status=404&type=text/html&body=<html>gone</html>'), page, Receiver.on_answer)");
    ASSERT_TRUE(pumpUntilLogged("[NetworkRequestMgr] exception processing handler handler_"));
    const auto lines = log->find("[NetworkRequestMgr] exception processing handler ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("error ", 0), 0u);
    EXPECT_NE(lines[0].find(": [json.exception.parse_error.101]"), std::string::npos) << lines[0];
    const auto ids = answeredIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_NE(lines[0].find(ids[0] + ": "), std::string::npos);
    EXPECT_FALSE(NetworkRequestMgr_Lua::instance()->isPending(ids[0]));
    EXPECT_FALSE(EventHandlerMgr_Lua::instance()->get_handler(ids[0]));
    EXPECT_EQ(value<int>("#page.got"), 0);
}

TEST_F(ZNetTest, PostSendsTheTableAsJsonAndDeliversTheAnswer)
{
    script("report = Receiver.new('report')\n"
           "znet.net.post(url('/collect?api_secret=Qm4R&body={\"ok\":1}'), {client_id = 'c',"
           " events = {{name = 'page_view'}}, text = 'caf\\195\\169'}, report, Receiver.on_answer)");
    ASSERT_TRUE(pumpUntil("#report.got == 1"));
    EXPECT_EQ(value<int>("report.got[1].response.data.ok"), 1);
    const auto seen = server->waitForRequest("/collect", std::chrono::seconds(1));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->body, "{\"client_id\":\"c\",\"events\":[{\"name\":\"page_view\"}],\"text\":\"caf\xC3\xA9\"}");
    EXPECT_EQ(seen->headers.at("content-type"), "application/json");
    EXPECT_EQ(seen->query, "api_secret=Qm4R&body={\"ok\":1}");
    const auto logged = log->find("[ZNET] Post request: url=");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(server->url("/collect?api_secret=***&body={\"ok\":1}") + ", data={\"client_id\""),
              std::string::npos)
        << logged[0];
    EXPECT_EQ(log->find("Qm4R").size(), 0u);
    EXPECT_EQ(log->find("PostCallback: status=200 text={\"ok\":1}").size(), 1u);
}

// A server's answer reaches the log cut to a few hundred bytes, whole or quoted in an error.
TEST_F(ZNetTest, LongAnswersAreCutInTheLog)
{
    script("long = Receiver.new('long')\n"
           "znet.net.post(url('/long?size=100000'), {n = 1}, long, Receiver.on_answer)\n"
           "znet.net.get(url('/page?body=%22' .. string.rep('y', 20000)), long, Receiver.on_answer)");
    ASSERT_TRUE(pumpUntil("#long.got == 1"));
    ASSERT_TRUE(pumpUntilLogged("[NetworkRequestMgr] exception processing handler"));
    for (const char* line : {"PostCallback: status=200 text=", "[NetworkRequestMgr] exception processing handler"}) {
        const auto logged = log->find(line);
        ASSERT_EQ(logged.size(), 1u) << line;
        EXPECT_LT(logged[0].size(), 500u) << logged[0];
        EXPECT_NE(logged[0].find(" bytes)"), std::string::npos) << logged[0];
    }
}

TEST_F(ZNetTest, RequestsGetConsecutiveIdsAndOneCallEach)
{
    script("first = Receiver.new('first') second = Receiver.new('second')\n"
           "znet.net.get(url('/one'), first, Receiver.on_answer)\n"
           "znet.net.get(url('/two'), second, Receiver.on_answer)");
    ASSERT_TRUE(pumpUntil("#first.got == 1 and #second.got == 1"));
    auto ids = answeredIds();
    ASSERT_EQ(ids.size(), 2u);
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(8)) < std::stoi(b.substr(8));
    });
    EXPECT_EQ(std::stoi(ids[1].substr(8)), std::stoi(ids[0].substr(8)) + 1);
}

TEST_F(ZNetTest, FailingCallbacksDoNotStopOthersAndCallbacksMayStartRequests)
{
    script("calls = 0\n"
           "function boom(self, response) calls = calls + 1 error('callback failed') end\n"
           "chained = Receiver.new('chained')\n"
           "function chain(self, response) calls = calls + 1\n"
           "  znet.net.get(url('/chained'), chained, Receiver.on_answer) end\n"
           "for i = 1, 3 do znet.net.get(url('/boom' .. i), {}, boom) end\n"
           "znet.net.get(url('/chain'), {}, chain)");
    ASSERT_TRUE(pumpUntil("calls == 4 and #chained.got == 1"));
    EXPECT_EQ(value<std::string>("chained.got[1].response.data.path"), "/chained");
    EXPECT_FALSE(log->contains("callback failed"));
}

TEST_F(ZNetTest, AServerThatNeverAnswersDoesNotHoldTheFrames)
{
    script("silent = Receiver.new('silent') znet.net.get(url('/hang'), silent, Receiver.on_answer)");
    ASSERT_TRUE(server->waitForRequest("/hang", std::chrono::seconds(10)));
    // Each pump returns at once although the answer never comes; a waiting pump would hang here.
    for (int frame = 0; frame < 50; ++frame)
        BaseApp::instance()->pumpResponses();
    EXPECT_EQ(value<int>("#silent.got"), 0);

    // The http table's post_async does not wait either.
    EXPECT_TRUE(value<bool>("znet.http.post_async(url('/hang'), {a = 1})"));
}

TEST_F(ZNetTest, ArgumentsAreChecked)
{
    struct Case {
        std::string code;
        std::vector<std::string> fragments;
    };
    const std::vector<Case> cases = {
        {"znet.net.get(url('/x'), function() end)", {"stack index 3", "received no value", "(bad argument into '"}},
        {"znet.net.get(url('/x'), nil, function() end)", {"stack index 2", "received nil"}},
        {"znet.net.get(5, {}, function() end)", {"stack index 1, expected string, received number"}},
        {"znet.net.get(url('/x'), {}, 'not callable')", {"stack index 3", "received string"}},
        {"znet.net.post(url('/x'), 'data', {}, function() end)", {"stack index 2", "received string"}},
        {"znet.http.post(url('/x'))", {"stack index 2", "received no value"}},
        {"znet.http.post_async(7, {})", {"stack index 1, expected string, received number"}},
        {"znet.http.get_async(url('/x'), nil)", {"stack index 2", "received nil"}},
    };
    for (const auto& c : cases) {
        const std::string message = errorOf(c.code);
        for (const auto& fragment : c.fragments)
            EXPECT_NE(message.find(fragment), std::string::npos) << c.code << "\n" << message;
    }
    // A callable table is a callback.
    script("callable = setmetatable({}, {__call = function(self, receiver, response) callable_got = response.status end})\n"
           "znet.net.get(url('/callable'), {}, callable)");
    EXPECT_TRUE(pumpUntil("callable_got == 200"));
    for (const auto& request : server->requests())
        EXPECT_NE(request.path, "/x");
}

TEST_F(ZNetTest, PostWhoseDataCannotBecomeJsonLeavesNoHandlerBehind)
{
    script("probe = Receiver.new('probe') znet.net.get(url('/probe'), probe, Receiver.on_answer)");
    ASSERT_TRUE(pumpUntil("#probe.got == 1"));
    const int last = std::stoi(answeredIds().back().substr(8));
    for (const std::string data : {"{[0] = 1, [3] = 2}", "{t = 'bad \\255'}"}) {
        EXPECT_NE(errorOf("znet.net.post(url('/never'), " + data + ", {}, function() end)"), "") << data;
    }
    EXPECT_FALSE(EventHandlerMgr_Lua::instance()->get_handler("handler_" + std::to_string(last + 1)));
    EXPECT_FALSE(EventHandlerMgr_Lua::instance()->get_handler("handler_" + std::to_string(last + 2)));
    EXPECT_FALSE(NetworkRequestMgr_Lua::instance()->isPending("handler_" + std::to_string(last + 1)));
    EXPECT_FALSE(server->waitForRequest("/never", std::chrono::milliseconds(200)));
}

TEST_F(ZNetTest, HttpTableAlwaysAnswersTrue)
{
    EXPECT_TRUE(value<bool>("znet.http.post(url('/sync'), {a = 1})"));
    const auto seen = server->waitForRequest("/sync", std::chrono::seconds(1));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->body, "{\"a\":1}");

    EXPECT_TRUE(value<bool>("znet.http.post_async(url('/async?api_secret=S3'), {b = 'x'})"));
    ASSERT_TRUE(server->waitForRequest("/async", std::chrono::seconds(10)));
    EXPECT_TRUE(log->contains("post url :\n" + server->url("/async?api_secret=***")));
    EXPECT_TRUE(log->contains("post body:\n{\"b\":\"x\"}"));
    EXPECT_FALSE(log->contains("S3"));

    dir->write("config/config.toml", "[script]\nentry = \"entry.lua\"\n[net]\nsample_get_url = \"" +
                                         server->url("/sample") + "\"\n");
    ConfigMgr::instance()->before_init();
    EXPECT_TRUE(value<bool>("znet.http.get_async('http://anything.invalid/', {any = 'data'})"));
    const auto sample = server->waitForRequest("/sample", std::chrono::seconds(1));
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->query, "anon=true&key=value");

    // Errors of the body end the script call; nothing is sent.
    EXPECT_NE(errorOf("znet.http.post(url('/bad'), {t = 'x\\255'})"), "");
    EXPECT_NE(errorOf("znet.http.post_async(url('/bad'), {[0] = 1})"), "");
}

TEST_F(ZNetTest, MacAddressIsThisMachinesFirstRealInterface)
{
    const std::string mac = value<std::string>("znet.net.get_mac_address()");
    ASSERT_EQ(mac.size(), 17u) << mac;
    EXPECT_TRUE(std::regex_match(mac, std::regex("([0-9a-f]{2}-){5}[0-9a-f]{2}"))) << mac;
    EXPECT_NE(mac, "00-00-00-00-00-00");
}

} // namespace
