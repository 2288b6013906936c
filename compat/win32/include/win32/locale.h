#pragma once
// The user's locale from LC_ALL, LC_MESSAGES or LANG (the first that is set), in the
// "language-REGION" form: "zh_CN.UTF-8" -> "zh-CN", "de_DE@euro" -> "de-DE". "C" and "POSIX"
// name no language: like an unset locale, they make the call fail.
#include "win32/types.h"

#define LOCALE_NAME_MAX_LENGTH 85

// Copies the name with its NUL; returns the characters written including the NUL, 0 on failure
// (buffer too small, no locale set).
int GetUserDefaultLocaleName(LPWSTR lpLocaleName, int cchLocaleName);
