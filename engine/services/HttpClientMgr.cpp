/*
 * Sends HTTP requests through cpr sessions, each given connect and total timeouts from a
 * TransferLimits and run through performCapped, which collects the body itself and aborts once it
 * would pass maxResponseBytes. post runs on the calling thread with the main-thread limits.
 * postAsync queues the transfer on cpr's global thread pool with the worker limits and only logs
 * its outcome. getAsync builds its GET from ConfigMgr values. shutdown stops that pool.
 */
#include "HttpClientMgr.h"

#include "UrlRedaction.h"
#include "core/ConfigMgr.h"
#include "core/EngineLogger.h"
#include "core/StringUtils.h"

namespace {

void applyLimits(cpr::Session& session, const TransferLimits& limits)
{
    session.SetConnectTimeout(cpr::ConnectTimeout{limits.connect});
    session.SetTimeout(cpr::Timeout{limits.total});
}

// The transfer with the body taken as it arrives, so that an answer past the limit is refused
// before it is held.
cpr::Response performCapped(cpr::Session& session, bool post)
{
    std::string body;
    session.SetWriteCallback(cpr::WriteCallback{[&body](std::string_view data, std::intptr_t) {
        // Written as a subtraction so it cannot overflow, since body never grows past the cap:
        // with 10 bytes left, a 20-byte chunk returns false and cpr aborts the transfer.
        if (data.size() > HttpClientMgr::maxResponseBytes - body.size())
            return false;
        body.append(data);
        return true;
    }});
    cpr::Response response = post ? session.Post() : session.Get();
    // A refused or failed transfer hands back no partial body.
    if (!response.error)
        response.text = std::move(body);
    return response;
}

} // namespace

std::string HttpClientMgr::dumpCompact(const nlohmann::json& value)
{
    // An indent of -1 gives one line; the strict handler throws on invalid UTF-8 instead of
    // replacing it.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

cpr::Header HttpClientMgr::jsonHeader()
{
    return cpr::Header{{"Content-Type", "application/json"}};
}

cpr::Response HttpClientMgr::performJsonPost(const std::string& url, const std::string& body,
                                             const cpr::Header& header, const TransferLimits& limits)
{
    cpr::Session session;
    session.SetUrl(cpr::Url{url});
    session.SetBody(cpr::Body{body});
    session.SetHeader(header);
    applyLimits(session, limits);
    return performCapped(session, true);
}

cpr::Response HttpClientMgr::performGet(const std::string& url, const TransferLimits& limits)
{
    cpr::Session session;
    session.SetUrl(cpr::Url{url});
    applyLimits(session, limits);
    return performCapped(session, false);
}

void HttpClientMgr::post(const std::string& url, const nlohmann::json& body)
{
    performJsonPost(url, dumpCompact(body), jsonHeader(), mainThreadLimits);
}

void HttpClientMgr::postAsync(const std::string& url, const nlohmann::json& body)
{
    cpr::GlobalThreadPool::GetInstance()->Submit(
        [url, text = dumpCompact(body), header = jsonHeader(), logger = EngineLogger::instance()] {
            const cpr::Response response = performJsonPost(url, text, header, workerLimits);
            logger->debug("Post Async Response: status_code: {}\n URL: {}", response.status_code,
                          clipForLog(redactUrl(response.url.str())));
        });
}

void HttpClientMgr::getAsync(const std::string& /*ignored*/)
{
    const ConfigMgr* config = ConfigMgr::instance();
    cpr::Session session;
    session.SetUrl(cpr::Url{config->get_net_sample_get_url()});
    // The key, user and password are read from ConfigMgr on every call.
    session.SetParameters(cpr::Parameters{{"anon", "true"}, {"key", config->get_net_sample_get_key()}});
    session.SetAuth(cpr::Authentication{config->get_net_sample_get_user(), config->get_net_sample_get_password(),
                                        cpr::AuthMode::BASIC});
    applyLimits(session, mainThreadLimits);
    // Runs on the calling thread despite the method's name, hence the main-thread limits.
    const cpr::Response response = performCapped(session, false);

    const auto contentType = response.header.find("content-type");
    EngineLogger* logger = EngineLogger::instance();
    logger->debug("status_code: {}", response.status_code);
    logger->debug("header content-type: {}",
                  clipForLog(contentType != response.header.end() ? contentType->second : ""));
    logger->debug("text: {}", clipForLog(response.text));
}

void HttpClientMgr::shutdown()
{
    cpr::GlobalThreadPool::GetInstance()->Stop();
}
