#pragma once
// The debug switch: clipboard text "zeta_trace:1" (optionally followed by ";" and anything)
// when a logger is created makes that logger write the log file too.
#include <string>

#include "MgrSingleton.h"

class DebugMgr : public MgrSingleton<DebugMgr> {
public:
    // Reads the clipboard afresh on every call; no text or an unreadable clipboard is off.
    bool is_debug_switch_on();

    // Whether a clipboard text turns the switch on.
    static bool isSwitchText(const std::string& text);
};
