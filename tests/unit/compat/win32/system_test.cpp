// System queries: the user's locale name, the OS version, modules, icons and elevation.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <windows.h>

#include "TempDir.h"

namespace {

std::string localeName()
{
    WCHAR buffer[LOCALE_NAME_MAX_LENGTH];
    // On success the count includes the NUL, so written − 1 drops it: "fil-PH" gives 7 and a
    // string of 6; 0 means failure and becomes "(failed)".
    const int written = GetUserDefaultLocaleName(buffer, LOCALE_NAME_MAX_LENGTH);
    if (written == 0)
        return "(failed)";
    return std::string(buffer, buffer + written - 1);
}

TEST(UserDefaultLocaleName, NormalisesThePosixLocale)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The codeset after '.' and the modifier after '@' are dropped and '_' becomes '-', so
    // sr_RS.UTF-8@latin gives sr-RS. C, C.UTF-8, POSIX, unset and empty fail. LC_ALL comes before
    // LC_MESSAGES, which comes before LANG, and empty values count as unset.
    const Case cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh-CN"},
        {nullptr, nullptr, "zh_TW", "zh-TW"},
        {nullptr, nullptr, "en_GB", "en-GB"},
        {nullptr, nullptr, "fil_PH", "fil-PH"},
        {nullptr, nullptr, "nb_NO.UTF-8", "nb-NO"},
        {nullptr, nullptr, "de_DE@euro", "de-DE"},
        {nullptr, nullptr, "sr_RS.UTF-8@latin", "sr-RS"},
        {nullptr, nullptr, "ja", "ja"},
        {nullptr, nullptr, "C", "(failed)"},
        {nullptr, nullptr, "C.UTF-8", "(failed)"},
        {nullptr, nullptr, "POSIX", "(failed)"},
        {nullptr, nullptr, nullptr, "(failed)"},
        {nullptr, nullptr, "", "(failed)"},
        {nullptr, "fr_FR.UTF-8", "en_US.UTF-8", "fr-FR"},
        {"ko_KR.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "ko-KR"},
        {"", "", "it_IT", "it-IT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " "
                     + (c.lang ? c.lang : "-"));
        const std::pair<const char*, const char*> variables[] = {
            {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
        // Each case sets or unsets all three variables, so no value from the previous case is
        // carried over.
        for (const auto& [name, value] : variables) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        EXPECT_EQ(localeName(), c.expected);
    }
}

TEST(UserDefaultLocaleName, BufferTooSmallFails)
{
    // LC_ALL comes first, so whatever LC_MESSAGES and LANG hold does not matter here.
    setenv("LC_ALL", "fil_PH.UTF-8", 1);
    // "fil-PH" and its NUL need seven units.
    WCHAR buffer[7];
    // A length of 6 is one unit short and fails with 0; 7 succeeds and returns the count including
    // the NUL.
    EXPECT_EQ(GetUserDefaultLocaleName(buffer, 6), 0);
    EXPECT_EQ(GetUserDefaultLocaleName(buffer, 7), 7);
    EXPECT_EQ(std::wstring(buffer), L"fil-PH");
    unsetenv("LC_ALL");
}

TEST(RtlGetVersion, ReportsTheKernelRelease)
{
    using RtlGetVersionFunction = NTSTATUS (*)(PRTL_OSVERSIONINFOW);
    // RtlGetVersion is looked up through GetProcAddress, the way a caller would find it.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    ASSERT_NE(ntdll, nullptr);
    auto function = reinterpret_cast<RtlGetVersionFunction>(GetProcAddress(ntdll, "RtlGetVersion"));
    ASSERT_NE(function, nullptr);
    RTL_OSVERSIONINFOW info{};
    // The size field is set before the call, as the structure requires.
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_EQ(function(&info), STATUS_SUCCESS);
    utsname name{};
    uname(&name);
    // rfind at position 0 returning 0 means the release string starts with the major and minor
    // versions joined by a dot.
    EXPECT_EQ(std::string(name.release).rfind(std::to_string(info.dwMajorVersion) + "."
                                                  + std::to_string(info.dwMinorVersion), 0),
              0u)
        << name.release;
    // ntdll resolves RtlGetVersion but not NtQuerySystemInformation.
    EXPECT_EQ(GetProcAddress(ntdll, "NtQuerySystemInformation"), nullptr);
}

TEST(Modules, NoAccessibilityLibraryOnX11)
{
    EXPECT_EQ(LoadLibraryW(L"oleacc.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"user32.dll"), nullptr);
    // A null name gives the executable's module, which is distinct from ntdll and does not export
    // RtlGetVersion.
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(GetModuleHandleW(nullptr), GetModuleHandleW(L"ntdll.dll"));
    EXPECT_EQ(GetProcAddress(GetModuleHandleW(nullptr), "RtlGetVersion"), nullptr);
}

constexpr unsigned char kIconBytes[] = {0x89, 'P', 'N', 'G'};
// Defined at namespace scope with id 7 and the array's address and size; the test expects
// LoadIconW to find exactly these.
const win32compat::IconResource kIcon(7, kIconBytes, sizeof kIconBytes);

TEST(LoadIconW, FindsTheExecutablesResourceById)
{
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(7));
    ASSERT_NE(icon, nullptr);
    // Compares pointers: the handle refers to kIconBytes itself, not a copy of its contents.
    EXPECT_EQ(icon->png, kIconBytes);
    EXPECT_EQ(icon->size, sizeof kIconBytes);
    // A null module finds the executable's icon and gives the same handle.
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(7)), icon);
    EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(8)), nullptr);
    EXPECT_EQ(LoadIconW(GetModuleHandleW(L"ntdll.dll"), MAKEINTRESOURCEW(7)), nullptr);
    // An icon name given as a string, rather than as a number, finds nothing.
    EXPECT_EQ(LoadIconW(nullptr, L"named"), nullptr);
}

TEST(ShellExecuteA, RunasFailsWithoutPkexec)
{
    testsupport::TempDir emptyPath;
    const std::string path = std::getenv("PATH");
    // With PATH holding only an empty folder, pkexec cannot be found; PATH is restored before the
    // checks.
    setenv("PATH", emptyPath.path().c_str(), 1);
    const auto code = reinterpret_cast<ULONG_PTR>(ShellExecuteA(nullptr, "runas", "/bin/true", nullptr, nullptr, SW_SHOWNORMAL));
    setenv("PATH", path.c_str(), 1);
    // A result of 32 or less means failure.
    EXPECT_LE(code, 32u);
    EXPECT_LE(reinterpret_cast<ULONG_PTR>(ShellExecuteA(nullptr, "open", "/bin/true", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
}

TEST(ShellExecuteA, RunasStartsThroughPkexec)
{
    testsupport::TempDir bin;
    // Written aside and renamed: "ran" never exists half written.
    bin.write("pkexec", "#!/bin/sh\necho \"$@\" > \"$0.out\" && mv \"$0.out\" \"$(dirname \"$0\")/ran\"\n");
    // owner_all makes the script executable.
    std::filesystem::permissions(bin / "pkexec", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    // The fake folder comes first in PATH, so its pkexec is found first.
    setenv("PATH", (bin.path().string() + ":" + path).c_str(), 1);
    const auto code = reinterpret_cast<ULONG_PTR>(ShellExecuteA(nullptr, "runas", "/opt/app dir/app", nullptr, nullptr, SW_SHOWNORMAL));
    setenv("PATH", path.c_str(), 1);
    EXPECT_GT(code, 32u);
    // Polls for ran every 10 ms, up to 1000 times (about ten seconds), because the program is
    // started without being waited for.
    for (int i = 0; i < 1000 && !std::filesystem::exists(bin / "ran"); ++i)
        usleep(10000);
    EXPECT_EQ(testsupport::readFile(bin / "ran"), "/opt/app dir/app\n");
}

} // namespace
