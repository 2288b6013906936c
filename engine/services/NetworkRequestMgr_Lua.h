#pragma once
// Script GET and JSON POST requests answered through Lua callbacks. Transfers run on the worker
// pool and end in a future of {"status", "data"}; once per frame the main thread delivers every
// finished one as callback(self, response). Worker threads never touch Lua or the map.
#include <memory>
#include <string>
#include <unordered_map>

#include <cpr/cpr.h>
#include <nlohmann/json.hpp>
#include <sol/sol.hpp>

#include "RequestCallbackLua.h"
#include "core/MgrSingleton.h"

class NetworkRequestMgr_Lua : public MgrSingleton<NetworkRequestMgr_Lua> {
public:
    void get(const std::string& url, const sol::object& self, const sol::protected_function& callback);
    // Throws (a Lua or JSON type error) when data cannot become a JSON body; nothing is then sent.
    void post(const std::string& url, const sol::table& data, const sol::object& self,
              const sol::protected_function& callback);
    // Replaces a record with the same id; an empty pointer is not stored.
    void add(std::shared_ptr<RequestCallbackLua> record);
    // Never waits: an unfinished request stays for a later frame.
    void pumpResponses();
    bool isPending(const std::string& handlerId) const { return requests.count(handlerId) != 0; }

private:
    void start(const std::string& handlerId, std::future<nlohmann::json> response, const sol::object& self,
               const sol::protected_function& callback);

    std::unordered_map<std::string, std::shared_ptr<RequestCallbackLua>> requests;
};

// On a worker, after the transfer: {"status": code, "data": the body parsed, or the string "{}"
// for status 500 or an empty body}; throws the parse error of a body that is not JSON. Once the
// result is stored, the worker wakes the frame loop while the application runs.
nlohmann::json buildResponseJson(const cpr::Response& response);
