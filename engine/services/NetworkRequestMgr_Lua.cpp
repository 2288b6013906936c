#include "NetworkRequestMgr_Lua.h"

#include <chrono>
#include <exception>
#include <future>
#include <vector>

#include "HttpClientMgr.h"
#include "UrlRedaction.h"
#include "bindings/zos/EventHandlerMgr_Lua.h"
#include "core/BaseApp.h"
#include "core/EngineLogger.h"
#include "core/StringUtils.h"
#include "scripting/LuaJsonBridge.h"
#include "scripting/LuaScriptMgr.h"

namespace {

// Runs transfer on a worker and wakes the frame loop only once the response JSON (or the error)
// is in the future: a wake-up that came first could find the future not ready yet, and a loop
// waiting for messages would then sleep on with the answer pending.
template <typename Transfer>
std::future<nlohmann::json> submitRequest(Transfer transfer)
{
    auto promise = std::make_shared<std::promise<nlohmann::json>>();
    std::future<nlohmann::json> response = promise->get_future();
    cpr::GlobalThreadPool::GetInstance()->Submit([promise, transfer = std::move(transfer), app = BaseApp::instance()] {
        try {
            promise->set_value(buildResponseJson(transfer()));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
        if (app->isRunning())
            app->wakeUp();
    });
    return response;
}

} // namespace

nlohmann::json buildResponseJson(const cpr::Response& response)
{
    nlohmann::json data = "{}";
    if (response.status_code != 500 && !response.text.empty())
        data = nlohmann::json::parse(response.text, nullptr, true, false);
    return {{"status", response.status_code}, {"data", std::move(data)}};
}

void NetworkRequestMgr_Lua::get(const std::string& url, const sol::object& self,
                                const sol::protected_function& callback)
{
    const std::string handlerId = EventHandlerMgr_Lua::instance()->add_handler(self, callback);
    auto response = submitRequest([url] { return HttpClientMgr::performGet(url, HttpClientMgr::workerLimits); });
    start(handlerId, std::move(response), self, callback);
    EngineLogger::instance()->debug("[ZNET] Get request: url={}", redactUrl(url));
}

void NetworkRequestMgr_Lua::post(const std::string& url, const sol::table& data, const sol::object& self,
                                 const sol::protected_function& callback)
{
    EventHandlerMgr_Lua* handlers = EventHandlerMgr_Lua::instance();
    const std::string handlerId = handlers->add_handler(self, callback);
    std::string body;
    try {
        body = HttpClientMgr::dumpCompact(luaToJson(data));
    } catch (...) {
        // Nothing will ever deliver this id: its handler and Lua references must not stay.
        handlers->remove_handler(handlerId);
        throw;
    }
    auto response = submitRequest(
        [url, body, header = HttpClientMgr::jsonHeader(), logger = EngineLogger::instance()] {
            cpr::Response answer = HttpClientMgr::performJsonPost(url, body, header, HttpClientMgr::workerLimits);
            logger->debug("PostCallback: status={} text={}", answer.status_code, clipForLog(answer.text));
            return answer;
        });
    start(handlerId, std::move(response), self, callback);
    // The body carries values that came from servers (the location): cut like them.
    EngineLogger::instance()->debug("[ZNET] Post request: url={}, data={}", redactUrl(url), clipForLog(body));
}

void NetworkRequestMgr_Lua::start(const std::string& handlerId, std::future<nlohmann::json> response,
                                  const sol::object& self, const sol::protected_function& callback)
{
    add(std::make_shared<RequestCallbackLua>(
        RequestCallbackLua{handlerId, cpr::AsyncWrapper<nlohmann::json>(std::move(response)), self, callback}));
}

void NetworkRequestMgr_Lua::add(std::shared_ptr<RequestCallbackLua> record)
{
    if (!record)
        return;
    const std::string handlerId = record->handlerId;
    requests[handlerId] = std::move(record);
}

void NetworkRequestMgr_Lua::pumpResponses()
{
    EventHandlerMgr_Lua* handlers = EventHandlerMgr_Lua::instance();
    sol::state* lua = LuaScriptMgr::instance()->get_lua_state();
    EngineLogger* log = EngineLogger::instance();
    // A callback may start requests; walking a copy keeps the map free to grow meanwhile.
    const std::vector<std::pair<std::string, std::shared_ptr<RequestCallbackLua>>> walk(requests.begin(),
                                                                                        requests.end());
    std::vector<std::string> finished;
    for (const auto& [handlerId, record] : walk) {
        if (!record->response.valid()
            || record->response.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            continue;
        finished.push_back(handlerId);
        try {
            log->info("[NetworkRequestMgr] get response: {}", handlerId);
            const nlohmann::json response = record->response.get();
            if (!record->callback.valid()) {
                log->warn("[NetworkRequestMgr] invalid Lua function for handler: {}", handlerId);
                continue;
            }
            // The callback's results and errors are the script's own business.
            record->callback(record->self, jsonToLua(response, *lua));
        } catch (const std::exception& e) {
            // A parse error quotes the answer.
            log->error("[NetworkRequestMgr] exception processing handler {}: {}", handlerId, clipForLog(e.what()));
        } catch (...) {
            log->error("[NetworkRequestMgr] unknown exception for handler {}", handlerId);
        }
    }
    for (const auto& handlerId : finished) {
        requests.erase(handlerId);
        handlers->remove_handler(handlerId);
    }
}
