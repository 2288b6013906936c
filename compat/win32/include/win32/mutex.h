#pragma once
// Named mutexes: one lock file per name, held with flock(2), so the kernel frees a mutex whose
// owner died (the "abandoned" case) and the name is shared by every process of the user. The
// lock files live in /tmp/win32-mutex-<uid> (made 0700), or, when something that is not a
// private folder of the user holds that name, in ~/.cache/win32-mutex with the home folder from
// the password database; the environment (XDG_RUNTIME_DIR, TMPDIR, HOME) plays no part.
#include "types.h"

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
inline constexpr DWORD WAIT_ABANDONED = 0x00000080;
inline constexpr DWORD WAIT_TIMEOUT = 0x00000102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
BOOL ReleaseMutex(HANDLE mutex);
