#pragma once
// The Windows API subset Morrowpad's engine calls, implemented on Linux (POSIX and X11).
// Engine code includes <windows.h> exactly as it would on Windows; each topic has its own
// header below and its own source file under src/.
#include "win32/types.h"
#include "win32/icon.h"
#include "win32/locale.h"
#include "win32/module.h"
#include "win32/registry.h"
#include "win32/shell.h"
#include "win32/version.h"
