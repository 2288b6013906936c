#pragma once
// UTF-8 <-> UTF-16 conversion. WCHAR strings hold UTF-16 code units; malformed input becomes
// U+FFFD, as the system converter does without MB_ERR_INVALID_CHARS.
#include "types.h"

inline constexpr UINT CP_UTF8 = 65001;

// The ANSI code page: UTF-8, the encoding of Linux text (as on Windows with UTF-8 as the
// system's code page). CF_TEXT on the clipboard is in it.
UINT GetACP();

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount,
                        LPWSTR wideChar, int wideCharCount);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int wideCharCount,
                        LPSTR multiByte, int multiByteCount, LPCSTR defaultChar, BOOL* usedDefaultChar);
