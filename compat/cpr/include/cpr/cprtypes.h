#pragma once
// The values a session is built from.
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cpr {

// Header names compare without regard to ASCII case, as HTTP defines them.
struct CaseInsensitiveCompare {
    bool operator()(const std::string& a, const std::string& b) const noexcept;
};

using Header = std::map<std::string, std::string, CaseInsensitiveCompare>;

class StringHolder {
public:
    StringHolder() = default;
    StringHolder(std::string text) : str_(std::move(text)) {}
    StringHolder(const char* text) : str_(text) {}
    const std::string& str() const noexcept { return str_; }
    const char* c_str() const noexcept { return str_.c_str(); }
    bool operator==(const StringHolder& other) const = default;

private:
    std::string str_;
};

class Url : public StringHolder {
    using StringHolder::StringHolder;
};

class Body : public StringHolder {
    using StringHolder::StringHolder;
};

struct Parameter {
    std::string key;
    std::string value;
};

// Query parameters, sent URL-encoded in the order given.
class Parameters {
public:
    Parameters() = default;
    Parameters(std::initializer_list<Parameter> parameters) : parameters_(parameters) {}
    void Add(Parameter parameter) { parameters_.push_back(std::move(parameter)); }
    bool empty() const noexcept { return parameters_.empty(); }
    // "k1=v1&k2=v2" with keys and values percent-encoded.
    std::string GetContent() const;

private:
    std::vector<Parameter> parameters_;
};

enum class AuthMode { BASIC };

class Authentication {
public:
    Authentication(std::string username, std::string password, AuthMode mode)
        : username_(std::move(username)), password_(std::move(password)), mode_(mode) {}
    const std::string& GetUsername() const noexcept { return username_; }
    const std::string& GetPassword() const noexcept { return password_; }
    AuthMode GetAuthMode() const noexcept { return mode_; }

private:
    std::string username_;
    std::string password_;
    AuthMode mode_;
};

// Takes the body as it arrives, in place of Response::text; returning false aborts the
// transfer, which then fails like any other (status 0, REQUEST_CANCELLED).
struct WriteCallback {
    WriteCallback() = default;
    WriteCallback(std::function<bool(std::string_view data, std::intptr_t userdata)> p_callback,
                  std::intptr_t p_userdata = 0)
        : callback(std::move(p_callback)), userdata(p_userdata) {}
    bool operator()(std::string_view data) const { return callback(data, userdata); }

    std::function<bool(std::string_view data, std::intptr_t userdata)> callback;
    std::intptr_t userdata = 0;
};

// Whole-transfer limit; zero means none.
struct Timeout {
    Timeout(std::chrono::milliseconds duration) : ms(duration) {}
    Timeout(std::int32_t milliseconds) : ms(milliseconds) {}
    std::chrono::milliseconds ms;
};

// Limit on establishing the connection; zero means libcurl's default.
struct ConnectTimeout : Timeout {
    using Timeout::Timeout;
};

} // namespace cpr
