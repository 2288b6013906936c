#pragma once
// The loopback HTTP server of http_test_server.py, run as a child process for one test.
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"

namespace testsupport {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string query;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

struct TlsFiles {
    std::string certificate; // PEM
    std::string key;         // PEM
};

// A path that always answers this status and JSON body, whatever its query.
struct FixedAnswer {
    std::string path;
    int status = 200;
    std::string body;
    // Not 0: the body is a JSON string of this many bytes instead (an oversized answer).
    std::size_t bodySize = 0;
};

class HttpTestServer {
public:
    // With tls the server speaks HTTPS with that certificate.
    explicit HttpTestServer(std::optional<TlsFiles> tls = std::nullopt, std::vector<FixedAnswer> answers = {});

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (https with TLS) followed by pathAndQuery.
    std::string url(const std::string& pathAndQuery) const;

    // Every request received so far, in arrival order.
    std::vector<RecordedRequest> requests();
    // The first request for path, waiting up to timeout for it to arrive.
    std::optional<RecordedRequest> waitForRequest(const std::string& path, std::chrono::milliseconds timeout);

private:
    TempDir logDir_;
    std::unique_ptr<ChildProcess> process_;
    std::string scheme_;
    int port_ = 0;
};

// Parses the JSON record the server prints (also the default answer body).
RecordedRequest parseRecordedRequest(const std::string& json);

} // namespace testsupport
