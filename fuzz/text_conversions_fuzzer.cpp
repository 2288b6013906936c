// The text conversions: UTF-8 <-> UTF-16 and UTF-8 <-> Latin-1, checked against each other.
#include <cstdlib>
#include <string>

#include <windows.h>

#include "text_targets.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::wstring toWide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    check(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()))
          == static_cast<int>(wide.size()));
    return wide;
}

std::string toUtf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr,
                                                                  nullptr)),
                     '\0');
    check(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()), nullptr,
                              nullptr)
          == static_cast<int>(utf8.size()));
    return utf8;
}

// The Latin-1 text of UTF-16 that holds no unpaired surrogate: one '?' per character beyond.
std::string latin1Of(const std::wstring& wide)
{
    std::string latin1;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] >= 0xD800 && wide[i] <= 0xDBFF)
            ++i;
        latin1.push_back(wide[i] < 0x100 ? static_cast<char>(wide[i]) : '?');
    }
    return latin1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using win32::selection::latin1ToUtf8;
    using win32::selection::utf8ToLatin1;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Latin-1 always comes back whole; STRING never holds a NUL the UTF-8 did not.
    check(utf8ToLatin1(latin1ToUtf8(bytes)) == bytes);
    const std::string latin1 = utf8ToLatin1(bytes);
    check(latin1.size() <= bytes.size());
    check(latin1.find('\0') == std::string::npos || bytes.find('\0') != std::string::npos);

    // Whatever the input, the UTF-8 made from it is valid: it survives a second round unchanged,
    // and the Latin-1 conversion reads it as the UTF-16 one does.
    const std::string utf8 = toUtf8(toWide(bytes));
    const std::wstring wide = toWide(utf8);
    check(toUtf8(wide) == utf8);
    check(utf8ToLatin1(utf8) == latin1Of(wide));
    if (toWide(bytes).find(L'\xFFFD') == std::wstring::npos)
        check(utf8 == bytes);

    // The input read as UTF-16 units.
    std::wstring units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
    const std::wstring again = toWide(toUtf8(units));
    check(toWide(toUtf8(again)) == again);
    return 0;
}
