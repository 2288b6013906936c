#pragma once
// Closing the kernel-object handles this layer hands out (mutexes, files).
#include "types.h"

BOOL CloseHandle(HANDLE object);
