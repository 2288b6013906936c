/*
 * Runs a Python server script as a child process and passes it a log file path, optional TLS files
 * and the fixed answers as arguments. The server's port is read from its first output line.
 * Requests are read back from the log file, where each complete line starting with "REQUEST "
 * holds a JSON record whose body is hex encoded. waitForRequest polls that log every 10 ms.
 */
#include "HttpTestServer.h"

#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

namespace testsupport {

namespace {
const std::string portPrefix = "PORT ";
const std::string requestPrefix = "REQUEST ";

// Reads two hex digits per byte and ignores a trailing odd digit, so "414" gives "A". A non-hex
// digit makes stoi throw.
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}
} // namespace

HttpTestServer::HttpTestServer(std::optional<TlsFiles> tls, std::vector<FixedAnswer> answers)
    : scheme_(tls ? "https" : "http")
{
    // logDir_ is declared first, so its folder exists before the log path is handed to the script.
    std::vector<std::string> argv{"python3", MORROWPAD_HTTP_TEST_SERVER_SCRIPT, (logDir_ / "requests.log").string()};
    if (tls)
        argv.insert(argv.end(), {"--tls", tls->certificate, tls->key});
    for (const FixedAnswer& answer : answers) {
        // A non-zero bodySize takes precedence, and body is not passed in that case.
        if (answer.bodySize != 0)
            argv.insert(argv.end(), {"--answer-size", answer.path, std::to_string(answer.status),
                                     std::to_string(answer.bodySize)});
        else
            argv.insert(argv.end(), {"--answer", answer.path, std::to_string(answer.status), answer.body});
    }
    ChildOptions options;
    options.captureOutput = true;
    process_ = std::make_unique<ChildProcess>(argv, options);
    // The first newline ends the startup output. If "PORT " is not in it, the whole output becomes
    // the error message.
    if (!process_->waitForOutput("\n", std::chrono::seconds(20)))
        throw std::runtime_error("HTTP test server did not start: " + process_->output());
    const std::string& out = process_->output();
    const auto at = out.find(portPrefix);
    if (at == std::string::npos)
        throw std::runtime_error("HTTP test server said: " + out);
    // stoi reads the digits after the prefix and stops at the newline.
    port_ = std::stoi(out.substr(at + portPrefix.size()));
}

std::string HttpTestServer::url(const std::string& pathAndQuery) const
{
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

// at() throws on a missing field and parse throws on malformed JSON, so one bad record makes
// requests() throw.
RecordedRequest parseRecordedRequest(const std::string& json)
{
    const auto value = nlohmann::json::parse(json);
    RecordedRequest request;
    request.method = value.at("method");
    request.path = value.at("path");
    request.query = value.at("query");
    request.headers = value.at("headers").get<std::map<std::string, std::string>>();
    request.body = fromHex(value.at("body_hex"));
    return request;
}

std::vector<RecordedRequest> HttpTestServer::requests()
{
    std::vector<RecordedRequest> found;
    const std::string out = logDir_.read("requests.log");
    // Only whole lines: the server may be writing the next one.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = out.substr(start, end - start);
        if (line.rfind(requestPrefix, 0) == 0)
            found.push_back(parseRecordedRequest(line.substr(requestPrefix.size())));
    }
    return found;
}

// The whole log is re-read each round, and the earliest request whose path matches exactly is
// returned. The query is kept separately and is not compared.
std::optional<RecordedRequest> HttpTestServer::waitForRequest(const std::string& path,
                                                              std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (auto& request : requests()) {
            if (request.path == path)
                return request;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace testsupport
