#pragma once
// The Windows API subset Morrowpad's engine calls, implemented on Linux (POSIX and X11).
// Engine code includes <windows.h> exactly as it would on Windows; each topic has its own
// header below and its own source file under src/.
//
// POSIX side: last error, handles, performance counter and Sleep, the executable's path and
// ids, named mutexes (flock on a lock file in /run/user/<uid>, else in a fixed private per-user
// directory under /tmp), UTF-8/UTF-16 conversion (CP_UTF8 only), CreateFileW, and the
// unhandled-exception filter with its crash report.
// Deliberately not done: other code pages and conversion flags, unnamed mutexes, security
// attributes and share modes (accepted, ignored), the Windows minidump format (the report is
// text), continuing after a fatal signal.
#include "win32/types.h"
#include "win32/dbghelp.h"
#include "win32/errors.h"
#include "win32/file.h"
#include "win32/handles.h"
#include "win32/icon.h"
#include "win32/locale.h"
#include "win32/module.h"
#include "win32/mutex.h"
#include "win32/process.h"
#include "win32/registry.h"
#include "win32/shell.h"
#include "win32/timing.h"
#include "win32/unicode.h"
#include "win32/version.h"
#include "win32/message.h"
#include "win32/window.h"
#include "win32/dwm.h"
#include "win32/keyboard.h"
#include "win32/hotkey.h"
#include "win32/memory.h"
#include "win32/clipboard.h"
#include "win32/desktop.h"
#include "win32/monitor.h"
#include "win32/hook.h"
#include "win32/oleacc.h"
#include "win32/rawinput.h"
