// Face loading and look-up of the font engine (FontEngine.h); runs are in TextRuns.cpp.
#include <RmlUi/Core/FontEngine.h>

#include <optional>

#include <RmlUi/Core/Log.h>

#include "core/CoreState.h"
#include "text/FontRegistry.h"
#include "text/WindowsFonts.h"

namespace Rml {

namespace {

// Files the face under `family` (its own family when empty) and logs the outcome.
bool AddFace(String data, int face_index, const String& family, std::optional<Style::FontStyle> style,
             Style::FontWeight weight, bool fallback, const String& source)
{
    FontRegistry& registry = FontRegistry::Get();
    FT_Error error = 0;
    FontFace* face = registry.Open(std::move(data), face_index, error);
    if (!face) {
        Log::Message(Log::LT_ERROR, "FreeType error %d while loading face from %s.", error, source.c_str());
        return false;
    }
    const String filed_family = family.empty() ? face->GetOwnFamily() : family;
    registry.Register(*face, filed_family, style.value_or(face->GetOwnStyle()),
                      weight == Style::FontWeight::Auto ? face->GetOwnWeight() : weight, fallback);
    Log::Message(Log::LT_INFO, "Loaded font face %s from '%s'.", filed_family.c_str(), source.c_str());
    return true;
}

} // namespace

bool LoadFontFace(const String& file_name, bool fallback_face, Style::FontWeight weight)
{
    const std::optional<InstalledFont> installed = ResolveWindowsFont(file_name);
    String data;
    if (!ActiveFileInterface().LoadFile(installed ? installed->file : file_name, data)) {
        Log::Message(Log::LT_ERROR, "Failed to load font face from %s, could not open file.", file_name.c_str());
        return false;
    }
    return AddFace(std::move(data), installed ? installed->face_index : 0, installed ? installed->family : String(),
                   std::nullopt, weight, fallback_face, file_name);
}

bool LoadFontFace(const byte* data, int data_size, const String& font_family, Style::FontStyle style,
                  Style::FontWeight weight, bool fallback_face)
{
    if (!data || data_size <= 0) {
        Log::Message(Log::LT_ERROR, "Failed to load font face from memory, no data given.");
        return false;
    }
    return AddFace(String(reinterpret_cast<const char*>(data), static_cast<std::size_t>(data_size)), 0, font_family, style, weight, fallback_face, "memory");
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
