#pragma once
// The engine's HTTP client for znet.http: a JSON POST the caller waits for, a JSON POST run on
// the worker pool whose answer is only logged, and a fixed sample GET. Also the two request
// forms (JSON POST, plain GET) that script network requests send.
//
// Every transfer has a time limit: a server that never answers must not hold a worker, or the
// frame loop for the calls that run on the main thread, for good. Every answer has a size
// limit: a longer body fails the transfer (status 0) instead of filling the memory.
#include <chrono>
#include <cstddef>
#include <string>

#include <cpr/cpr.h>
#include <nlohmann/json.hpp>

#include "core/Singleton.h"

struct TransferLimits {
    std::chrono::milliseconds connect;
    std::chrono::milliseconds total;
};

class HttpClientMgr : public Singleton<HttpClientMgr> {
public:
    // Transfers on the main thread hold the frame loop, so they get the shorter limit.
    static constexpr TransferLimits mainThreadLimits{std::chrono::seconds(5), std::chrono::seconds(10)};
    static constexpr TransferLimits workerLimits{std::chrono::seconds(10), std::chrono::seconds(30)};
    // The services answer with a few hundred bytes of JSON.
    static constexpr std::size_t maxResponseBytes = 4 * 1024 * 1024;

    void post(const std::string& url, const nlohmann::json& body);
    void postAsync(const std::string& url, const nlohmann::json& body);
    // Sends the sample GET whatever the argument is.
    void getAsync(const std::string& ignored);
    // Stops the worker pool: transfers in flight are aborted, queued ones dropped. Must run
    // before the window system and the loggers go, since workers wake the frame loop and log.
    void shutdown() override;

    // The compact body of a JSON POST; throws nlohmann's type error for invalid UTF-8.
    static std::string dumpCompact(const nlohmann::json& value);
    static cpr::Header jsonHeader();
    static cpr::Response performJsonPost(const std::string& url, const std::string& body, const cpr::Header& header,
                                         const TransferLimits& limits);
    static cpr::Response performGet(const std::string& url, const TransferLimits& limits);
};
