#pragma once
// What a finished transfer gives back.
#include <string>

#include "cpr/cprtypes.h"

namespace cpr {

enum class ErrorCode {
    OK,
    CONNECTION_FAILURE,
    HOST_RESOLUTION_FAILURE,
    OPERATION_TIMEDOUT,
    SSL_ERROR,
    INVALID_URL_FORMAT,
    REQUEST_CANCELLED,
    UNKNOWN_ERROR,
};

struct Error {
    ErrorCode code = ErrorCode::OK;
    std::string message;
    explicit operator bool() const noexcept { return code != ErrorCode::OK; }
};

struct Response {
    long status_code = 0; // 0 when no response arrived
    std::string text;     // the body
    Header header;        // of the last response when redirects were followed
    Url url;              // where the transfer ended
    Error error;
};

} // namespace cpr
