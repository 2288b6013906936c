/*
 * Registers the global table znet, with a version string and two subtables. net passes its calls,
 * with the script's self and callback, on to NetworkRequestMgr_Lua. http turns each Lua body into
 * JSON through luaToJson before HttpClientMgr sees it.
 */
#include "ZNetBindModLua.h"

#include "HttpClientMgr.h"
#include "MacAddress.h"
#include "NetworkRequestMgr_Lua.h"
#include "UrlRedaction.h"
#include "core/EngineLogger.h"
#include "scripting/LuaJsonBridge.h"

namespace {

constexpr const char* moduleVersion = "0.1.0";

} // namespace

void ZNetBindModLua::init_lua_module(sol::state_view* state)
{
    // Stored first: net_bind_net and net_bind_http create their tables through stateView, so they
    // must run after it is set.
    stateView = state;
    sol::table znet = state->create_table();
    state->globals().set("znet", znet);
    znet.set("version", moduleVersion);
    net_bind_net(znet);
    net_bind_http(znet);
    EngineLogger::instance()->info("[ZNET] init znet lua module successfully!");
}

void ZNetBindModLua::net_bind_net(sol::table& znet)
{
    sol::table net = stateView->create_table();
    znet.set("net", net);
    net.set_function("get_mac_address", &getMacAddress);
    net.set_function("get", [](const std::string& url, const sol::object& self, const sol::protected_function& callback) {
        NetworkRequestMgr_Lua::instance()->get(url, self, callback);
    });
    net.set_function("post", [](const std::string& url, const sol::table& data, const sol::object& self,
                                const sol::protected_function& callback) {
        NetworkRequestMgr_Lua::instance()->post(url, data, self, callback);
    });
}

void ZNetBindModLua::net_bind_http(sol::table& znet)
{
    sol::table http = stateView->create_table();
    znet.set("http", http);
    http.set_function("post", [](const std::string& url, const sol::object& body) {
        // luaToJson runs before the request, so a body it refuses raises an error in the script
        // and nothing is posted. The script gets true whatever the post does.
        HttpClientMgr::instance()->post(url, luaToJson(body));
        return true;
    });
    http.set_function("post_async", [](const std::string& url, const sol::object& body) {
        // Converted once, so the body that is logged is the same value that is sent.
        const nlohmann::json value = luaToJson(body);
        EngineLogger* log = EngineLogger::instance();
        // Only the log line is redacted. postAsync still receives the real URL.
        log->info("post url :\n{}", redactUrl(url));
        log->info("post body:\n{}", HttpClientMgr::dumpCompact(value));
        HttpClientMgr::instance()->postAsync(url, value);
        return true;
    });
    http.set_function("get_async", [](const std::string& url, const sol::object& data) {
        luaToJson(data); // converted only for its errors, as every znet body is
        // The request is built from the URL alone; data is not sent.
        HttpClientMgr::instance()->getAsync(url);
        return true;
    });
}
