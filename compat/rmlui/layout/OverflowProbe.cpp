#include "layout/OverflowProbe.h"

#include <utility>

namespace Rml {

namespace {

OverflowProbe* active_probe = nullptr;
// Of the element whose children are being laid out, in its content coordinates.
float content_limit = kNoOverflowLimit;
// Passed to the next layout call, from the top of that element's margin box.
float passed_limit = kNoOverflowLimit;

// Float sums of the same heights can differ in their last bits: a borderline case is left to
// the full pass, which decides it as before.
constexpr float kTolerance = 0.01f;

} // namespace

OverflowProbe::OverflowProbe() : outer_(std::exchange(active_probe, this)) {}

OverflowProbe::~OverflowProbe()
{
    active_probe = outer_;
}

bool LayoutStopped()
{
    return active_probe && active_probe->Overflowed();
}

ContentLimitScope::ContentLimitScope(float limit) : outer_(std::exchange(content_limit, limit)) {}

ContentLimitScope::~ContentLimitScope()
{
    content_limit = outer_;
}

void PassLimitToChild(float top)
{
    passed_limit = content_limit - top;
}

float TakePassedLimit()
{
    return std::exchange(passed_limit, kNoOverflowLimit);
}

bool ContentReaches(float extent)
{
    if (active_probe && extent > content_limit + kTolerance)
        active_probe->overflowed_ = true;
    return LayoutStopped();
}

} // namespace Rml
