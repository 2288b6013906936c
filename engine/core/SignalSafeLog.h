#pragma once
// One log line written from a fatal-signal handler, where the crashing thread may hold the
// loggers' locks or the heap's: fixed buffers and write(2) only. The line has the loggers'
// layout and goes to standard output and, when the engine logger writes one, the log file.
#include <string>

class SignalSafeLog {
public:
    // Caches the local time offset, which the handler cannot look up safely.
    static void prepare();
    // The engine logger's file; an empty path means console only.
    static void attachFile(const std::string& path);
    static void critical(const char* loggerName, const char* message);
};
