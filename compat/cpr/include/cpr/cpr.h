#pragma once
// HTTP sessions over libcurl, in the shape of the cpr API the engine calls.
//
// Stands in for: cpr::Session with Url, Header, Body, Parameters, Authentication (basic),
// Timeout, ConnectTimeout and WriteCallback; Get and Post; cpr::Response (status, body, headers, final URL,
// error); cpr::GlobalThreadPool with futures made from std::packaged_task; cpr::AsyncWrapper.
//
// Behaviour kept from the library: one easy handle per session; redirects followed (at most 50,
// POST stays POST, credentials are not sent to another host); TLS peer and host verification on
// with the system's CA store; no time limit unless the caller sets one. A transfer that fails has
// status 0 and an empty body, and says why in `error`.
//
// Deliberately not here: other verbs, multipart, cookies, proxies, callbacks other than the
// body's, the
// library's free functions (cpr::Get ...), per-request cancellation. Stopping a pool aborts the
// transfers running on its workers and drops the tasks still queued (their futures then hold
// std::future_error). The pool grows up to its maximum and does not shrink.
#include "cpr/async_wrapper.h"
#include "cpr/cprtypes.h"
#include "cpr/response.h"
#include "cpr/session.h"
#include "cpr/threadpool.h"
