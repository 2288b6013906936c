#pragma once
// Keeps the command line; no option is interpreted.
#include <cstdint>
#include <string>

#include "MgrSingleton.h"

class RuntimeMgr : public MgrSingleton<RuntimeMgr> {
public:
    bool initArgs(int argc, char** argv);
    std::string getExeStem() const;

private:
    std::int32_t argc = 0;
    char** argv = nullptr;
};
