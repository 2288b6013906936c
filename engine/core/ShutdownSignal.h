#pragma once
// SIGTERM and SIGINT (logout, kill, Ctrl+C) end the frame loop so that the normal shutdown
// runs. The handler only records the request; the loop acts on it on the main thread.
class ShutdownSignal {
public:
    static void install();
    static bool requested();
    // Becomes readable when a request arrives, so a wait for messages can include it.
    static int wakeFd();
};
