#pragma once
// Single instance per user and guard id: a named mutex taken in "Init". The id is the script
// configuration's "guard_id"; without one there is no guard.
#include <memory>

#include <nlohmann/json.hpp>

#include "MgrSingleton.h"
#include "NamedMutex.h"

class GuardMgr : public MgrSingleton<GuardMgr> {
public:
    bool init() override;
    void shutdown() override;

    bool isAnotherInstanceRunning();
    // Creates the mutex named by the current script configuration.
    void createMutex();
    // The same for a given script configuration.
    void createMutex(const nlohmann::json& scriptConfiguration);

private:
    std::unique_ptr<NamedMutex> mutex;
};
