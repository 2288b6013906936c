/*
 * Declares RtlGetVersion with its version record and NTSTATUS codes. The caller passes the record,
 * and the kernel release's numbers land in its major, minor and build fields.
 */
#pragma once
// RtlGetVersion from uname(2): "6.1.0-18-amd64" is major 6, minor 1, build 0.
#include "win32/types.h"

using NTSTATUS = LONG;
#define STATUS_SUCCESS (static_cast<NTSTATUS>(0x00000000L))
#define STATUS_UNSUCCESSFUL (static_cast<NTSTATUS>(0xC0000001L))

struct RTL_OSVERSIONINFOW {
    ULONG dwOSVersionInfoSize;
    ULONG dwMajorVersion;
    ULONG dwMinorVersion;
    ULONG dwBuildNumber;
    ULONG dwPlatformId;
    WCHAR szCSDVersion[128];
};
using PRTL_OSVERSIONINFOW = RTL_OSVERSIONINFOW*;

NTSTATUS RtlGetVersion(PRTL_OSVERSIONINFOW lpVersionInformation);
