#include "dom/ElementSVG.h"

#include <algorithm>
#include <charconv>
#include <pugixml.hpp>

#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Log.h"
#include "core/CoreState.h"
#include "dom/ElementState.h"

namespace Rml {

namespace {

// A length attribute of the SVG root in pixels ("256", "256px"); 0 when absent or relative.
float ParseSvgLength(const char* text)
{
    const std::string_view value(text);
    float number = 0.0f;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc())
        return 0.0f;
    const std::string_view unit(end, size_t(value.data() + value.size() - end));
    return unit.empty() || unit == "px" ? number : 0.0f;
}

} // namespace

ElementSVG::ElementSVG() : Element("svg") {}

void ElementSVG::OnAttributeChange(const String& name)
{
    if (name == "src" || name == "width" || name == "height") {
        source_dirty_ = true;
        GetState().geometry_dirty = true;
        DirtyLayout();
    }
}

Vector2f ElementSVG::GetIntrinsicSize()
{
    if (source_dirty_ && GetOwnerDocument())
        LoadSource();
    Vector2f size = intrinsic_size_;
    if (const float width = ParseSvgLength(GetAttribute("width").c_str()); width > 0.0f)
        size.x = width;
    if (const float height = ParseSvgLength(GetAttribute("height").c_str()); height > 0.0f)
        size.y = height;
    return size;
}

void ElementSVG::LoadSource()
{
    source_dirty_ = false;
    data_.clear();
    intrinsic_size_ = {};
    raster.Reset();
    raster_size = {};
    const String source = GetAttribute("src");
    if (source.empty())
        return;
    String path;
    ActiveSystemInterface().JoinPath(path, GetOwnerDocument()->GetSourceURL(), source);
    if (!ActiveFileInterface().LoadFile(path, data_)) {
        Log::Message(Log::LT_WARNING, "Could not load SVG file %s", path.c_str());
        return;
    }
    pugi::xml_document xml;
    const pugi::xml_node root = xml.load_buffer(data_.data(), data_.size()) ? xml.child("svg") : pugi::xml_node();
    if (!root) {
        Log::Message(Log::LT_WARNING, "Could not load SVG data from file %s", path.c_str());
        data_.clear();
        return;
    }
    // Pictures are at least one pixel each way.
    intrinsic_size_ = {std::max(1.0f, ParseSvgLength(root.attribute("width").value())),
                       std::max(1.0f, ParseSvgLength(root.attribute("height").value()))};
}

} // namespace Rml
