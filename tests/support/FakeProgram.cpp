/*
 * Installs a shell script under the given name in a temporary folder and puts that folder first on
 * PATH. A test then polls for the file the script writes when it runs. PathOverride saves PATH as
 * it was and puts it back afterwards, and an unset PATH comes back as an empty value.
 */
#include "FakeProgram.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace testsupport {

namespace {

std::string currentPath()
{
    const char* path = std::getenv("PATH");
    return path ? path : "";
}

} // namespace

PathOverride::PathOverride(const std::string& path) : saved_(currentPath())
{
    setenv("PATH", path.c_str(), 1);
}

PathOverride::~PathOverride()
{
    setenv("PATH", saved_.c_str(), 1);
}

// dir_ is declared before path_, so the temporary folder exists when the new PATH is built from
// it.
FakeProgram::FakeProgram(const std::string& name)
    : name_(name), path_(dir_.path().string() + ":" + currentPath())
{
    // Written under another name and renamed, so a reader never sees half the record.
    dir_.write(name, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n");
    // owner_all makes the script executable for the test user, which running it through PATH
    // requires.
    std::filesystem::permissions(dir_ / name, std::filesystem::perms::owner_all);
}

std::string FakeProgram::waitForArguments(std::chrono::milliseconds timeout) const
{
    const std::filesystem::path record = dir_ / (name_ + ".args");
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Polling stops at the deadline. The record path is read once after the loop, whether or not
    // the file appeared.
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return readFile(record);
}

} // namespace testsupport
