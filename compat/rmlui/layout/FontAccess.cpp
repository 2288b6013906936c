#include "layout/FontAccess.h"

namespace Rml {

FontFaceId FindFontFace(const ComputedValues& /*values*/)
{
    return 0;
}

FontMetrics GetFontMetrics(FontFaceId /*face*/)
{
    return {};
}

float GetStringWidth(FontFaceId /*face*/, std::string_view /*text*/)
{
    return 0.0f;
}

} // namespace Rml
