#pragma once
// Writes "<executable stem>.dmp" into the working directory when the process crashes.
// The filter runs in signal context on the crashing thread, so everything it needs is
// prepared when it is installed.
#include <string>

#include <windows.h>

#include "MgrSingleton.h"

class CrashMgr_Win32 : public MgrSingleton<CrashMgr_Win32> {
public:
    bool before_init() override;

    static LONG unhandledExceptionFilter(EXCEPTION_POINTERS* exceptionPointers);
    void writeDump(EXCEPTION_POINTERS* exceptionPointers) const;

private:
    std::wstring dumpName;
    std::string crashLine;
};
