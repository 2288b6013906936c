/*
 * Installs a process-wide unhandled-exception filter that logs one line and writes a minidump.
 * before_init builds the wide file name and the message in advance, so the filter only reads them.
 */
#include "CrashMgr_Win32.h"

#include "RuntimeMgr.h"
#include "SignalSafeLog.h"
#include "StringUtils.h"

bool CrashMgr_Win32::before_init()
{
    const std::string name = RuntimeMgr::instance()->getExeStem() + ".dmp";
    dumpName = toWide(name);
    crashLine = "[CrashMgr] App crashed. Start create dump file: " + name;
    SignalSafeLog::prepare();
    // This replaces any filter installed earlier. The filter reaches writeDump through instance(),
    // so the fields above must be set first.
    SetUnhandledExceptionFilter(&CrashMgr_Win32::unhandledExceptionFilter);
    return true;
}

LONG CrashMgr_Win32::unhandledExceptionFilter(EXCEPTION_POINTERS* exceptionPointers)
{
    instance()->writeDump(exceptionPointers);
    // This lets the process end without the system's error dialog.
    return EXCEPTION_EXECUTE_HANDLER;
}

void CrashMgr_Win32::writeDump(EXCEPTION_POINTERS* exceptionPointers) const
{
    // The loggers' locks may be held by the crashing thread: the line is written directly.
    SignalSafeLog::critical("engine", crashLine.c_str());
    // CREATE_ALWAYS replaces a dump from an earlier crash. When the file cannot be created, only
    // the log line remains.
    HANDLE file = CreateFileW(dumpName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    MINIDUMP_EXCEPTION_INFORMATION exceptionInfo{GetCurrentThreadId(), exceptionPointers, FALSE};
    MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file,
                      static_cast<MINIDUMP_TYPE>(MiniDumpWithDataSegs | MiniDumpWithHandleData),
                      exceptionPointers != nullptr ? &exceptionInfo : nullptr, nullptr, nullptr);
    CloseHandle(file);
}
