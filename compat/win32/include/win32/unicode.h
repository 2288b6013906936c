#pragma once
// UTF-8 <-> UTF-16 conversion. WCHAR strings hold UTF-16 code units; malformed input becomes
// U+FFFD, as the system converter does without MB_ERR_INVALID_CHARS.
#include "types.h"

inline constexpr UINT CP_UTF8 = 65001;

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount,
                        LPWSTR wideChar, int wideCharCount);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int wideCharCount,
                        LPSTR multiByte, int multiByteCount, LPCSTR defaultChar, BOOL* usedDefaultChar);
