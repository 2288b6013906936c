#pragma once
// What the engine logged (its log goes to standard output) while a piece of work ran.
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

template <typename Fn>
std::string logOf(Fn&& fn)
{
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

} // namespace testsupport
