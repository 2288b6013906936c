#pragma once
// The UI library as the fuzz targets share it: started once, a context that draws nothing, the
// application's monospace face, and a log that stays quiet.
#include <RmlUi/Core.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

Rml::Context& RmlContext();

// A small document with block, flex, inline, scrolling and text content; "target" is a
// paragraph to fill.
Rml::ElementDocument* LoadSample(Rml::Context& context);

// Shows the document, lays it out and draws it, then unloads it.
void ShowAndDiscard(Rml::Context& context, Rml::ElementDocument* document);

inline std::string Text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
