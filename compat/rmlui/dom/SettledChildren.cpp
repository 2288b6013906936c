/*
 * Gets and resets the per-element record of what the style, layout and bounds passes learned from
 * leading children. The record is kept in the element state's extras and made only for elements
 * with at least kSettledChildrenMinimum DOM children.
 */
#include "dom/SettledChildren.h"

#include <memory>

#include "dom/ElementState.h"

namespace Rml {

SettledChildren* SettledChildrenOf(Element& element)
{
    // Below the minimum, null is returned even if a record was made earlier.
    if (element.GetNumChildren() < kSettledChildrenMinimum)
        return nullptr;
    std::unique_ptr<SettledChildren>& settled = element.GetState().Extras().settled;
    if (!settled)
        settled = std::make_unique<SettledChildren>();
    return settled.get();
}

void ForgetSettledStyle(ElementState& parent)
{
    // Does nothing when no record exists, so forgetting never allocates.
    if (parent.extras && parent.extras->settled)
        parent.extras->settled->style = {};
}

void ForgetSettledLayout(ElementState& parent)
{
    if (parent.extras && parent.extras->settled)
        parent.extras->settled->layout = {};
}

void ForgetSettledBounds(ElementState& parent)
{
    if (parent.extras && parent.extras->settled)
        parent.extras->settled->bounds = {};
}

void ForgetSettledChildren(ElementState& parent)
{
    ForgetSettledStyle(parent);
    ForgetSettledLayout(parent);
    ForgetSettledBounds(parent);
}

} // namespace Rml
