#pragma once
// URLs as log lines may show them: the values of secret query parameters ("api_secret", "key")
// and any user info are replaced by "***". The request itself always keeps the real URL.
#include <string>

std::string redactUrl(const std::string& url);
