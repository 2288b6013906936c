#pragma once
// ShellExecuteA: only the "runas" verb on an executable, run through pkexec when it is
// installed. Without pkexec, and for any other verb, the call fails with a code <= 32.
#include "win32/types.h"

#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif
#define SE_ERR_NOASSOC 31
#define SE_ERR_ACCESSDENIED 5

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, INT nShowCmd);
