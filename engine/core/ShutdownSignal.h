#pragma once
// SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C, a closed terminal) end the frame loop so
// that the normal shutdown runs. The handler only records the request; the loop acts on it on
// the main thread. A second SIGTERM or SIGINT ends the process at once, for a shutdown that hangs.
class ShutdownSignal {
public:
    static void install();
    static bool requested();
    // Becomes readable when a request arrives, so a wait for messages can include it.
    static int wakeFd();
};
