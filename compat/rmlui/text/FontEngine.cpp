// Face loading and look-up of the font engine (FontEngine.h); runs are in TextRuns.cpp.
#include <RmlUi/Core/FontEngine.h>

#include <optional>

#include <RmlUi/Core/Log.h>

#include "core/CoreState.h"
#include "text/FontRegistry.h"
#include "text/WindowsFonts.h"

namespace Rml {

namespace {

// Files an opened face under `family` (its own family when empty) and logs the outcome; `face` is
// null when opening failed with FreeType's `error`.
bool AddFace(FontFace* face, FT_Error error, const String& family, std::optional<Style::FontStyle> style,
             Style::FontWeight weight, bool fallback, const String& source)
{
    if (!face) {
        Log::Message(Log::LT_ERROR, "FreeType error %d while loading face from %s.", error, source.c_str());
        return false;
    }
    const String filed_family = family.empty() ? face->GetOwnFamily() : family;
    FontRegistry::Get().Register(*face, filed_family, style.value_or(face->GetOwnStyle()),
                                 weight == Style::FontWeight::Auto ? face->GetOwnWeight() : weight, fallback);
    Log::Message(Log::LT_INFO, "Loaded font face %s from '%s'.", filed_family.c_str(), source.c_str());
    return true;
}

void LogUnreadable(const String& file_name)
{
    Log::Message(Log::LT_ERROR, "Failed to load font face from %s, could not open file.", file_name.c_str());
}

} // namespace

bool LoadFontFace(const String& file_name, bool fallback_face, Style::FontWeight weight)
{
    FontRegistry& registry = FontRegistry::Get();
    FT_Error error = 0;
    // An installed face is read where it lies; other names go through the file interface, which
    // may find them in the application's own files.
    if (const std::optional<InstalledFont> installed = ResolveWindowsFont(file_name)) {
        FontFace* face = registry.OpenFile(installed->file, installed->face_index, error);
        if (!face && error == FT_Err_Cannot_Open_Resource) {
            LogUnreadable(file_name);
            return false;
        }
        return AddFace(face, error, installed->family, std::nullopt, weight, fallback_face, file_name);
    }
    String data;
    if (!ActiveFileInterface().LoadFile(file_name, data)) {
        LogUnreadable(file_name);
        return false;
    }
    FontFace* face = registry.OpenBytes(std::move(data), 0, error);
    return AddFace(face, error, String(), std::nullopt, weight, fallback_face, file_name);
}

bool LoadFontFace(const byte* data, int data_size, const String& font_family, Style::FontStyle style,
                  Style::FontWeight weight, bool fallback_face)
{
    if (!data || data_size <= 0) {
        Log::Message(Log::LT_ERROR, "Failed to load font face from memory, no data given.");
        return false;
    }
    FT_Error error = 0;
    FontFace* face = FontRegistry::Get().OpenBytes(
        String(reinterpret_cast<const char*>(data), static_cast<std::size_t>(data_size)), 0, error);
    return AddFace(face, error, font_family, style, weight, fallback_face, "memory");
}

FontFaceHandle GetFontFaceHandle(const String& family, Style::FontStyle style, Style::FontWeight weight, int size)
{
    return FontRegistry::Get().FindHandle(family, style, weight, size);
}

FontMetrics GetFontMetrics(FontFaceHandle handle)
{
    const SizedFace* face = FontRegistry::Get().FromHandle(handle);
    return face ? face->GetMetrics() : FontMetrics{};
}

bool GetFontAtlasPage(FontAtlasPageId page, FontAtlasPage& out)
{
    return FontRegistry::Get().Atlas().GetPage(page, out);
}

void ReleaseFontResources()
{
    FontRegistry::Release();
}

} // namespace Rml
