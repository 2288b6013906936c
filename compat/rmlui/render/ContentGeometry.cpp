#include "render/ContentGeometry.h"

#include "RmlUi/Core/ElementText.h"
#include "dom/ElementSVG.h"

namespace Rml {

void BuildTextGeometry(ElementText& /*element*/, RenderInterface& /*render_interface*/, std::vector<Geometry>& /*out*/) {}

void BuildSvgGeometry(ElementSVG& /*element*/, RenderInterface& /*render_interface*/, std::vector<Geometry>& /*out*/) {}

} // namespace Rml
