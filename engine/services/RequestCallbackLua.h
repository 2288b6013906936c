#pragma once
// One pending script network request: its handler id, the future of its response JSON, and the
// script's self and callback. Made, copied and destroyed on the main thread only.
#include <string>

#include <cpr/cpr.h>
#include <nlohmann/json.hpp>
#include <sol/sol.hpp>

struct RequestCallbackLua {
    std::string handlerId;
    cpr::AsyncWrapper<nlohmann::json> response;
    sol::object self;
    sol::protected_function callback;
};
