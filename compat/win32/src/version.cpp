/*
 * Fills a Windows version record from the kernel release string that uname reports.
 */
#include "win32/version.h"

#include <cstdio>

#include <sys/utsname.h>

NTSTATUS RtlGetVersion(PRTL_OSVERSIONINFOW lpVersionInformation)
{
    if (!lpVersionInformation)
        return STATUS_UNSUCCESSFUL;
    utsname name {};
    if (uname(&name) != 0)
        return STATUS_UNSUCCESSFUL;
    unsigned major = 0, minor = 0, patch = 0;
    // At least major and minor must parse: "6.8" gives 6.8 with build 0, while "6-rc" stops after
    // one field and fails.
    if (std::sscanf(name.release, "%u.%u.%u", &major, &minor, &patch) < 2)
        return STATUS_UNSUCCESSFUL;
    lpVersionInformation->dwMajorVersion = major;
    lpVersionInformation->dwMinorVersion = minor;
    lpVersionInformation->dwBuildNumber = patch;
    lpVersionInformation->dwPlatformId = 2;
    lpVersionInformation->szCSDVersion[0] = L'\0';
    return STATUS_SUCCESS;
}
