#pragma once
// The OS manager started as the program's stages start it, in the test binary's working
// directory (see core_test_workdir) with a configuration of the test's choosing; frames are
// pumped as the frame loop pumps them.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "core/ConfigMgr.h"
#include "platform/OsMgr.h"

namespace platformtest {

inline bool startOsMgr(const std::string& configToml)
{
    std::filesystem::create_directories("config");
    std::ofstream("config/config.toml") << configToml;
    return ConfigMgr::instance()->before_init() && OsMgr::instance()->before_init() && OsMgr::instance()->init();
}

// Runs realtime frames (no waiting) until done() holds; false on time-out.
inline bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        OsMgr::instance()->processEvents(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Runs realtime frames for a while, for events that must not come.
inline void pumpFor(std::chrono::milliseconds time)
{
    pumpUntil([] { return false; }, time);
}

} // namespace platformtest
