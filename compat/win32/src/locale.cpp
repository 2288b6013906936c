#include "win32/locale.h"

#include <cstdlib>
#include <string>

namespace {

// The variable that decides the language of messages, as setlocale(LC_MESSAGES, "") reads it.
std::string messagesLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}

// "ll_CC.codeset@modifier" -> "ll-CC"; empty for the locales that name no language.
std::string localeName(std::string posix)
{
    posix = posix.substr(0, posix.find_first_of(".@"));
    if (posix == "C" || posix == "POSIX")
        return {};
    for (char& c : posix)
        if (c == '_')
            c = '-';
    return posix;
}

} // namespace

int GetUserDefaultLocaleName(LPWSTR lpLocaleName, int cchLocaleName)
{
    const std::string name = localeName(messagesLocale());
    const int needed = static_cast<int>(name.size()) + 1;
    if (name.empty() || !lpLocaleName || cchLocaleName < needed)
        return 0;
    // Locale names are ASCII.
    for (std::size_t i = 0; i < name.size(); ++i)
        lpLocaleName[i] = static_cast<WCHAR>(static_cast<unsigned char>(name[i]));
    lpLocaleName[name.size()] = L'\0';
    return needed;
}
