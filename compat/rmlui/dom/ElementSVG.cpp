/*
 * Gives the svg element a picture, loaded lazily from its "src" attribute, and reports the
 * element's intrinsic size. A change to "src", "width" or "height" marks geometry and layout
 * dirty. Only a "src" change makes the next GetIntrinsicSize read the file again, resolved against
 * the owner document's source URL. Pixel "width" and "height" attributes override the picture's
 * own size on each axis.
 */
#include "dom/ElementSVG.h"

#include <charconv>
#include <cmath>

#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Log.h"
#include "core/CoreState.h"
#include "dom/ElementState.h"

namespace Rml {

namespace {

// A "width" or "height" attribute in pixels ("18", "18px"); 0 when absent or not a length.
float ParseSizeAttribute(const String& value)
{
    float number = 0.0f;
    // For example, "18px" gives 18 and "18" gives 18. "50%" gives 0 because of its unit, and "18
    // px" gives 0 because the unit is " px". An empty string fails to parse and gives 0.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || !std::isfinite(number))
        return 0.0f;
    const std::string_view unit(end, size_t(value.data() + value.size() - end));
    return unit.empty() || unit == "px" ? number : 0.0f;
}

} // namespace

ElementSVG::ElementSVG() : Element("svg") {}

ElementSVG::~ElementSVG() = default;

void ElementSVG::OnAttributeChange(const String& name)
{
    if (name == "src" || name == "width" || name == "height") {
        // Once set, the flag stays set until LoadSource clears it, even if "width" or "height"
        // changes afterwards.
        source_dirty_ = source_dirty_ || name == "src";
        GetState().geometry_dirty = true;
        DirtyLayout();
    }
}

Vector2f ElementSVG::GetIntrinsicSize()
{
    // Loading waits for an owner document, since LoadSource resolves the path against it.
    if (source_dirty_ && GetOwnerDocument())
        LoadSource();
    Vector2f size = document_ ? document_->GetIntrinsicSize() : Vector2f{};
    // A zero or unusable attribute keeps the picture's own size on that axis. For example,
    // width="24" on a 16 x 16 picture gives 24 x 16.
    if (const float width = ParseSizeAttribute(GetAttribute("width")); width > 0.0f)
        size.x = width;
    if (const float height = ParseSizeAttribute(GetAttribute("height")); height > 0.0f)
        size.y = height;
    return size;
}

void ElementSVG::LoadSource()
{
    // The flag is cleared before loading, so a missing or unreadable file is not read again on
    // every call. The old picture and raster are dropped even if the new load fails.
    source_dirty_ = false;
    document_.reset();
    raster.Reset();
    raster_size = {};
    const String source = GetAttribute("src");
    if (source.empty())
        return;
    String path;
    ActiveSystemInterface().JoinPath(path, GetOwnerDocument()->GetSourceURL(), source);
    String data;
    if (!ActiveFileInterface().LoadFile(path, data)) {
        Log::Message(Log::LT_WARNING, "Could not load SVG file %s", path.c_str());
        return;
    }
    document_ = SvgDocument::Load(data, path);
}

} // namespace Rml
