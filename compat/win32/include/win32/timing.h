#pragma once
// Performance counter (CLOCK_MONOTONIC in nanoseconds) and Sleep.
#include "types.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void Sleep(DWORD milliseconds);
