#pragma once
// The first layout pass of a scroll container, made without its scrollbar, stops as soon as its
// content is known to overflow: the pass with the scrollbar lays the content out again anyway,
// and a long list would otherwise be laid out twice. Elements whose height follows their
// content pass the height that is left down to their children; containers report how far their
// content reaches. Nothing is claimed where a negative margin could pull content back up.
#include <limits>

namespace Rml {

constexpr float kNoOverflowLimit = std::numeric_limits<float>::infinity();

// While alive, layout below reports to this probe. Probes nest with nested scroll containers.
class OverflowProbe {
public:
    // The container lays out its content with its content limit (see ContentLimitScope) set
    // to the extent beyond which it overflows.
    OverflowProbe();
    ~OverflowProbe();
    OverflowProbe(const OverflowProbe&) = delete;
    OverflowProbe& operator=(const OverflowProbe&) = delete;

    bool Overflowed() const { return overflowed_; }

private:
    friend bool ContentReaches(float extent);
    OverflowProbe* outer_;
    bool overflowed_ = false;
};

// True once the innermost probe found overflow: layout returns at once, leaving what it did
// not finish dirty for the pass with the scrollbar.
bool LayoutStopped();

// The content limit of the element whose children are being laid out, set for the scope of
// that layout from what its parent passed down (see TakeChildLimit).
class ContentLimitScope {
public:
    explicit ContentLimitScope(float limit);
    ~ContentLimitScope();
    ContentLimitScope(const ContentLimitScope&) = delete;
    ContentLimitScope& operator=(const ContentLimitScope&) = delete;

private:
    float outer_;
};

// A container passes the limit on to the block child whose margin box starts `top` below
// its content top, just before laying it out.
void PassLimitToChild(float top);
// What the parent passed, from the top of the element's margin box; each layout call takes it
// once, so that a child laid out without one passed gets none.
float TakePassedLimit();
// Reports that the content of the element being laid out reaches `extent` below its content
// top; true when the probe has found overflow.
bool ContentReaches(float extent);

} // namespace Rml
