#pragma once
// How deep elements may nest. Building, styling, layout, painting and freeing a tree each recurse
// once per level; a far deeper tree would overflow the stack.
#include "RmlUi/Core/Element.h"

namespace Rml {

// Levels below the root of a tree that an element may sit at.
constexpr int kMaxTreeDepth = 256;

// The element's level below the root of its tree: 0 for the root.
inline int DepthOf(const Element& element)
{
    int depth = 0;
    for (const Element* ancestor = element.GetParentNode(); ancestor; ancestor = ancestor->GetParentNode())
        ++depth;
    return depth;
}

} // namespace Rml
