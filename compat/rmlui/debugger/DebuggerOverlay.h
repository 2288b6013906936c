#pragma once
// The debugger's part in drawing a context.
namespace Rml {

class Context;

// Draws the overlay over the context when it is the debugger's and the debugger is visible.
void RenderDebuggerOverlay(Context& context);

} // namespace Rml
