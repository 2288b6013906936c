#pragma once
// The terminal's stop signals (SIGTSTP, SIGTTIN, SIGTTOU) for a thread that holds what only this
// process can let go of (the keyboard's grabs): the handlers only record the signal and wake that
// thread, which lets go first and then stops the process as the signal itself would have. A
// SIGCONT that comes before the thread acts cancels the stop, as it cancels a pending stop signal.
// A signal ignored when the handlers are installed stays ignored. take() and stop() belong to
// the thread woken.
namespace win32::stopsignals {

// Installs the handlers; each stop signal then writes an eventfd count of one to wakeFd.
void install(int wakeFd);
// Gives back the actions found at install.
void uninstall();
// The stop signal that came since the last call, 0 when none came or a SIGCONT followed it.
int take();
// Stops the process as the signal's default action does and returns once it is continued (at
// once, and without stopping, when a SIGCONT came since take() or the process group is
// orphaned, where the terminal's stop signals do not stop a process).
void stop(int signal);

} // namespace win32::stopsignals
