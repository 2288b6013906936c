#pragma once
// The argument check of "BeforeInit": the program takes no options, so every command line passes.
#include "MgrSingleton.h"

class ArgParserMgr : public MgrSingleton<ArgParserMgr> {
public:
    bool checkArgs(int argc, char** argv) const;
};
