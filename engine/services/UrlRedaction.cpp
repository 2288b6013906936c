/*
 * Masks secrets in a URL. redactUserInfo replaces any user info in the authority with "***", and
 * then redactUrl rebuilds the query pair by pair, masking the value of each secret key and keeping
 * the fragment unchanged.
 */
#include "UrlRedaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

constexpr std::string_view mask = "***";
constexpr std::array<std::string_view, 2> secretKeys = {"api_secret", "key"};

bool isSecretKey(std::string_view key)
{
    return std::any_of(secretKeys.begin(), secretKeys.end(), [key](std::string_view secret) {
        // Only key is lower-cased, which is enough because the listed names are already lower
        // case. The lengths must also match, so "keys" is not secret.
        return std::equal(key.begin(), key.end(), secret.begin(), secret.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    });
}

// "user:password@host" -> "***@host" inside the authority.
std::string redactUserInfo(const std::string& url)
{
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return url;
    const auto authorityStart = schemeEnd + 3;
    const auto authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
    // Searching back from the authority's end takes the last @, so a password that contains @ is
    // masked whole.
    const auto at = url.rfind('@', authorityEnd - 1);
    if (at == std::string::npos || at < authorityStart)
        return url;
    return url.substr(0, authorityStart) + std::string(mask) + url.substr(at);
}

} // namespace

std::string redactUrl(const std::string& url)
{
    const std::string base = redactUserInfo(url);
    const auto queryStart = base.find('?');
    if (queryStart == std::string::npos)
        return base;
    const auto fragmentStart = std::min(base.find('#', queryStart), base.size());

    std::string out = base.substr(0, queryStart + 1);
    std::string_view query(base.data() + queryStart + 1, fragmentStart - queryStart - 1);
    while (true) {
        const auto end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        const auto equals = pair.find('=');
        // A pair without "=" is kept as it is: "?key&x=1" stays, while "?Key=abc" becomes
        // "?Key=***".
        if (equals != std::string_view::npos && isSecretKey(pair.substr(0, equals))) {
            out.append(pair.substr(0, equals + 1));
            out.append(mask);
        } else {
            out.append(pair);
        }
        if (end == query.size())
            break;
        out += '&';
        query.remove_prefix(end + 1);
    }
    return out + base.substr(fragmentStart);
}
