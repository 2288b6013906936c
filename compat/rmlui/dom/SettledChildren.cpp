#include "dom/SettledChildren.h"

#include "dom/ElementState.h"

namespace Rml {

SettledChildren* SettledChildrenOf(Element& element)
{
    if (element.GetNumChildren() < kSettledChildrenMinimum)
        return nullptr;
    return &element.GetState().Extras().settled;
}

void ForgetSettledStyle(ElementState& parent)
{
    if (parent.extras)
        parent.extras->settled.style = {};
}

void ForgetSettledLayout(ElementState& parent)
{
    if (parent.extras)
        parent.extras->settled.layout = {};
}

void ForgetSettledBounds(ElementState& parent)
{
    if (parent.extras)
        parent.extras->settled.bounds = {};
}

void ForgetSettledChildren(ElementState& parent)
{
    ForgetSettledStyle(parent);
    ForgetSettledLayout(parent);
    ForgetSettledBounds(parent);
}

} // namespace Rml
