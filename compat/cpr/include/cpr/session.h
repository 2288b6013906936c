#pragma once
// One request's settings and its easy handle; reusable for several transfers.
#include <memory>

#include "cpr/cprtypes.h"
#include "cpr/response.h"

namespace cpr {

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void SetUrl(const Url& url);
    void SetHeader(const Header& header);
    void SetBody(const Body& body);
    void SetBody(Body&& body);
    void SetParameters(const Parameters& parameters);
    void SetAuth(const Authentication& auth);
    void SetTimeout(const Timeout& timeout);
    void SetConnectTimeout(const ConnectTimeout& timeout);
    void SetWriteCallback(const WriteCallback& write);

    Response Get();
    // Sends the body set with SetBody (an empty one when none was set).
    Response Post();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace cpr
