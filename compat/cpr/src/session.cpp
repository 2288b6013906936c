/*
 * Session keeps the settings of one HTTP request in Impl, and Get or Post hands them to perform,
 * which configures the session's single libcurl easy handle, runs one blocking transfer and builds
 * a Response. The body either collects in response.text through appendBody or streams to the
 * caller's WriteCallback through passBody, while appendHeaderLine fills response.header. The
 * progress callback checkAbort lets a stopping worker pool cancel the transfer, and errorCodeOf
 * turns libcurl's result into an ErrorCode. After every transfer the handle is reset, so each call
 * uses only the options applied for that call.
 */
#include "cpr/session.h"

#include <mutex>
#include <optional>
#include <stdexcept>

#include <curl/curl.h>

#include "worker_stop.h"

namespace cpr {

namespace {

// call_once leaves the flag unset when the lambda throws, so a failed global init is tried again
// by the next Session.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("curl_global_init failed");
    });
}

// Returning the full byte count tells libcurl the chunk was taken; any other count would end the
// transfer with a write error.
size_t appendBody(char* data, size_t size, size_t count, void* userdata)
{
    static_cast<std::string*>(userdata)->append(data, size * count);
    return size * count;
}

// A short count makes libcurl stop with CURLE_WRITE_ERROR.
size_t passBody(char* data, size_t size, size_t count, void* userdata)
{
    // userdata is the WriteCallback held in Impl::write, which must stay set until the transfer
    // ends; a false result returns 0, which errorCodeOf reports as REQUEST_CANCELLED.
    const auto& write = *static_cast<const WriteCallback*>(userdata);
    return write(std::string_view(data, size * count)) ? size * count : 0;
}

// Strips spaces, tabs and line ends at both ends, so "  text/html\r\n" gives "text/html"; text
// made only of whitespace gives an empty string.
std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// libcurl passes one header line per call, with its line end. Lines without a colon, such as the
// blank line that ends the headers, are skipped, and a repeated name keeps its last value.
size_t appendHeaderLine(char* data, size_t size, size_t count, void* userdata)
{
    auto& header = *static_cast<Header*>(userdata);
    const std::string line(data, size * count);
    // A new status line starts the headers of the next response (after a redirect).
    if (line.rfind("HTTP/", 0) == 0) {
        header.clear();
        return line.size();
    }
    const auto colon = line.find(':');
    if (colon != std::string::npos)
        header[trim(line.substr(0, colon))] = trim(line.substr(colon + 1));
    return line.size();
}

// Non-zero aborts the transfer: the pool running it is stopping.
int checkAbort(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // The flag is thread-local, so a transfer run outside a pool worker gets null and is never
    // aborted this way.
    const auto* stop = detail::currentWorkerStopFlag();
    return stop && stop->load() ? 1 : 0;
}

// Any code not listed becomes UNKNOWN_ERROR. CURLE_WRITE_ERROR counts as cancelled because
// passBody returns 0 when the caller's callback refuses the data.
ErrorCode errorCodeOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return ErrorCode::OK;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return ErrorCode::CONNECTION_FAILURE;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ErrorCode::HOST_RESOLUTION_FAILURE;
    case CURLE_OPERATION_TIMEDOUT:
        return ErrorCode::OPERATION_TIMEDOUT;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return ErrorCode::SSL_ERROR;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ErrorCode::INVALID_URL_FORMAT;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR:
        return ErrorCode::REQUEST_CANCELLED;
    default:
        return ErrorCode::UNKNOWN_ERROR;
    }
}

// Owns the header list for one perform call; it is freed only after curl_easy_reset has dropped
// the handle's pointer to it.
struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
};

} // namespace

class Session::Impl {
public:
    Impl()
    {
        initCurlOnce();
        // One easy handle per session, reused by every Get and Post.
        handle_ = curl_easy_init();
        if (!handle_)
            throw std::runtime_error("curl_easy_init failed");
    }
    ~Impl() { curl_easy_cleanup(handle_); }

    Response perform(bool post);

    Url url;
    Header header;
    std::optional<Body> body;
    Parameters parameters;
    std::optional<Authentication> auth;
    // A zero timeout means libcurl applies no limit.
    Timeout timeout{0};
    ConnectTimeout connectTimeout{0};
    std::optional<WriteCallback> write;

private:
    void applyCommonOptions(HeaderList& headers, char* errorBuffer);
    std::string requestUrl() const;

    CURL* handle_ = nullptr;
};

std::string Session::Impl::requestUrl() const
{
    if (parameters.empty())
        return url.str();
    const char separator = url.str().find('?') == std::string::npos ? '?' : '&';
    return url.str() + separator + parameters.GetContent();
}

void Session::Impl::applyCommonOptions(HeaderList& headers, char* errorBuffer)
{
    const std::string target = requestUrl();
    // libcurl copies string options, so target may be destroyed when this function returns.
    curl_easy_setopt(handle_, CURLOPT_URL, target.c_str());
    // Name resolution must not use signals in a threaded program.
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    // Follows up to 50 redirects, keeps POST after a 301, 302 or 303, and sends credentials only
    // to the original host.
    curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, 50L);
    curl_easy_setopt(handle_, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    curl_easy_setopt(handle_, CURLOPT_UNRESTRICTED_AUTH, 0L);
    // Checks the peer's certificate and that its name matches the host.
    curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYHOST, 2L);
    // The buffer lives on perform's stack, so the handle has to be reset before perform returns.
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorBuffer);
    // Progress callbacks are off by default; turning them on makes libcurl call checkAbort
    // repeatedly during the transfer.
    curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.ms.count()));
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.ms.count()));

    for (const auto& [name, value] : header) {
        // "Name;" is libcurl's way of sending a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        headers.list = curl_slist_append(headers.list, line.c_str());
    }
    // Without this libcurl waits for "100 Continue" before sending a large body.
    headers.list = curl_slist_append(headers.list, "Expect:");
    // libcurl keeps a pointer to the list rather than a copy, hence HeaderList outlives the
    // transfer.
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers.list);

    if (auth) {
        curl_easy_setopt(handle_, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(handle_, CURLOPT_USERNAME, auth->GetUsername().c_str());
        curl_easy_setopt(handle_, CURLOPT_PASSWORD, auth->GetPassword().c_str());
    }
}

Response Session::Impl::perform(bool post)
{
    HeaderList headers;
    // Zeroed so that errorBuffer[0] shows whether libcurl wrote a message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    applyCommonOptions(headers, errorBuffer);

    if (post) {
        // A missing body posts zero bytes. The size is set before COPYPOSTFIELDS so libcurl copies
        // exactly that many bytes instead of measuring a C string.
        const std::string& content = body ? body->str() : std::string();
        curl_easy_setopt(handle_, CURLOPT_POST, 1L);
        curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(content.size()));
        curl_easy_setopt(handle_, CURLOPT_COPYPOSTFIELDS, content.c_str());
    } else {
        curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
    }

    Response response;
    if (write) {
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, passBody);
        // With a write callback, response.text stays empty even on success.
        curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &*write);
    } else {
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &response.text);
    }
    curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, appendHeaderLine);
    curl_easy_setopt(handle_, CURLOPT_HEADERDATA, &response.header);

    // Blocks until the transfer finishes, fails or is aborted by checkAbort.
    const CURLcode code = curl_easy_perform(handle_);

    char* effectiveUrl = nullptr;
    // Read before the reset and even on failure, so response.url shows where redirects led.
    if (curl_easy_getinfo(handle_, CURLINFO_EFFECTIVE_URL, &effectiveUrl) == CURLE_OK && effectiveUrl)
        response.url = Url(effectiveUrl);
    if (code == CURLE_OK)
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &response.status_code);
    // The handle must not keep pointers to this call's header list and error buffer.
    curl_easy_reset(handle_);
    if (code == CURLE_OK)
        return response;
    // A partial answer is no answer.
    response.status_code = 0;
    response.text.clear();
    response.header.clear();
    response.error.code = errorCodeOf(code);
    // libcurl's specific message is preferred over the generic text for the code.
    response.error.message = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    return response;
}

// Construction throws std::runtime_error when libcurl cannot be initialised or no handle can be
// made.
Session::Session() : impl_(std::make_unique<Impl>()) {}
Session::~Session() = default;

void Session::SetUrl(const Url& url) { impl_->url = url; }
void Session::SetHeader(const Header& header) { impl_->header = header; }
void Session::SetBody(const Body& body) { impl_->body = body; }
void Session::SetBody(Body&& body) { impl_->body = std::move(body); }
void Session::SetParameters(const Parameters& parameters) { impl_->parameters = parameters; }
void Session::SetAuth(const Authentication& auth) { impl_->auth = auth; }
void Session::SetTimeout(const Timeout& timeout) { impl_->timeout = timeout; }
void Session::SetConnectTimeout(const ConnectTimeout& timeout) { impl_->connectTimeout = timeout; }
void Session::SetWriteCallback(const WriteCallback& write) { impl_->write = write; }

Response Session::Get()
{
    return impl_->perform(false);
}

Response Session::Post()
{
    return impl_->perform(true);
}

} // namespace cpr
