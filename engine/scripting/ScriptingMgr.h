#pragma once
// The scripting facade the lifecycle drives: it forwards its stages to the script host and
// reports each stage's outcome.
#include "core/MgrSingleton.h"

class ScriptingMgr : public MgrSingleton<ScriptingMgr> {
public:
    bool before_init() override;
    bool init() override;
    void update(float dt) override;
    void shutdown() override;
    bool post_shutdown() override;

    void pumpResponses();
};
