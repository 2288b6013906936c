/*
 * Draws the debugger overlay: it outlines the hovered element of a single context and labels it
 * with its tag, id, classes and rounded size. All state sits in one static. Initialise binds the
 * context, and SetVisible has no effect before that. Context::Render calls RenderDebuggerOverlay
 * after the documents each frame; it builds an OverlayKey from the current hover and rebuilds the
 * meshes only when the key differs from the last one. Debugger::Shutdown resets everything.
 */
#include "RmlUi/Debugger.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementDocument.h"
#include "core/ClampToInt.h"
#include "debugger/DebuggerOverlay.h"
#include "dom/ElementState.h"
#include "layout/FontAccess.h"
#include "render/BackgroundBorder.h"
#include "render/ContentGeometry.h"

namespace Rml {

namespace {

// Colours are RGBA; the fill is mostly transparent so the element stays visible under it.
constexpr Colourb kBoxFill{66, 150, 250, 56};
constexpr Colourb kBoxOutline{255, 48, 48, 255};
constexpr Colourb kLabelFill{0, 0, 0, 208};
constexpr Colourb kLabelText{255, 255, 255, 255};
constexpr float kLabelPadding = 3.0f;

// What the overlay shows; its meshes are built again only when this changes.
struct OverlayKey {
    const Element* element = nullptr;
    Vector2f position;
    Vector2f size;
    String label;
    // Zero means no font was found, and the label is then left out.
    FontFaceHandle face = 0;
    Vector2i viewport;
    bool operator==(const OverlayKey& other) const = default;
};

struct DebuggerState {
    Context* context = nullptr;
    bool visible = false;
    OverlayKey key;
    Geometry box;
    Geometry label_background;
    // label_text and label_pages are filled together by AppendFontMeshes and passed together to
    // RenderContent.
    std::vector<Geometry> label_text;
    std::vector<std::uint32_t> label_pages;
    Vector2f label_position;
};

DebuggerState& State()
{
    static DebuggerState state;
    return state;
}

// For example "div#pin-btn-id.footer_svg 18 x 18".
String Describe(const Element& element, Vector2f size)
{
    String text = element.GetTagName();
    if (!element.GetId().empty())
        text += "#" + element.GetId();
    for (const String& name : element.GetClassList())
        text += "." + name;
    return text + " " + std::to_string(ClampToInt(std::round(size.x))) + " x " +
           std::to_string(ClampToInt(std::round(size.y)));
}

// The element's own face, or its document's when the element has none.
FontFaceHandle LabelFace(Element& element)
{
    if (const FontFaceHandle face = FindFontFace(element.GetState().Computed()))
        return face;
    ElementDocument* document = element.GetOwnerDocument();
    return document ? FindFontFace(document->GetState().Computed()) : 0;
}

// A filled rectangle with its top-left at the origin and an outline `outline` wide inside it.
void BuildRectangle(Geometry& geometry, Vector2f size, float outline, Colourb fill, Colourb outline_colour)
{
    ComputedValues values;
    values.background_color = fill;
    values.border_color.fill(outline_colour);
    // The content shrinks by the outline on both sides, so the border box equals size. For
    // example, 18 x 18 with outline 1 gives 16 x 16 content plus a 1-pixel border on each side.
    Box box({std::max(0.0f, size.x - 2.0f * outline), std::max(0.0f, size.y - 2.0f * outline)});
    for (BoxEdge edge : {BoxEdge::Top, BoxEdge::Right, BoxEdge::Bottom, BoxEdge::Left})
        box.SetEdge(BoxArea::Border, edge, outline);
    geometry.Clear();
    BuildBackgroundBorder(geometry, box, values);
}

void BuildOverlay(DebuggerState& state, const OverlayKey& key)
{
    state.key = key;
    BuildRectangle(state.box, key.size, 1.0f, kBoxFill, kBoxOutline);
    state.label_text.clear();
    state.label_pages.clear();
    state.label_background.Clear();
    if (!key.face)
        return;
    const FontMetrics metrics = GetFontMetrics(key.face);
    const float height = float(metrics.line_height) + 2.0f * kLabelPadding;
    const float width = float(GetStringWidth(key.face, key.label)) + 2.0f * kLabelPadding;
    // Above the box when there is room, else below it; never past the right edge.
    const float top = key.position.y >= height ? key.position.y - height : key.position.y + key.size.y;
    // The min keeps the right edge inside the viewport. When the label is wider than the viewport,
    // the max wins and pins it to x = 0.
    const float left = std::max(0.0f, std::min(key.position.x, float(key.viewport.x) - width));
    state.label_position = {std::round(left), std::round(top)};
    // A zero outline makes the whole rectangle the fill colour.
    BuildRectangle(state.label_background, {width, height}, 0.0f, kLabelFill, kLabelFill);
    std::vector<FontMesh> meshes;
    // The text baseline sits one padding plus the ascent below the top, so the glyphs fit inside
    // the padded background.
    GenerateString(key.face, key.label, {kLabelPadding, kLabelPadding + float(metrics.ascent)}, kLabelText, meshes);
    AppendFontMeshes(meshes, state.label_text, state.label_pages);
}

} // namespace

void RenderDebuggerOverlay(Context& context)
{
    DebuggerState& state = State();
    Element* hover = context.GetHoverElement();
    // If this returns, nothing is drawn, but the previous meshes are kept for when the overlay
    // shows again.
    if (&context != state.context || !state.visible || !hover)
        return;
    OverlayKey key;
    key.element = hover;
    // GetAbsoluteOffset and GetBox flush layout first, so the key reflects the current layout.
    key.position = hover->GetAbsoluteOffset(BoxArea::Border);
    key.size = hover->GetBox().GetSize(BoxArea::Border);
    key.label = Describe(*hover, key.size);
    key.face = LabelFace(*hover);
    key.viewport = context.GetDimensions();
    // The key includes the label, face and viewport, so a renamed element or a resized context
    // also triggers a rebuild.
    if (!(key == state.key))
        BuildOverlay(state, key);

    RenderInterface& render_interface = *context.GetRenderInterface();
    // The box is built at the origin and moved to the element's rounded position when drawn.
    state.box.Render(render_interface, {std::round(key.position.x), std::round(key.position.y)});
    state.label_background.Render(render_interface, state.label_position);
    RenderContent(render_interface, state.label_text, state.label_pages, state.label_position);
}

namespace Debugger {

bool Initialise(Context* context)
{
    DebuggerState& state = State();
    // Only one context is bound at a time; a second Initialise fails until Shutdown.
    if (!context || state.context)
        return false;
    state.context = context;
    return true;
}

void Shutdown()
{
    // Assigning a default-constructed state drops the context, the visibility and all geometry.
    State() = DebuggerState();
}

void SetVisible(bool visibility)
{
    DebuggerState& state = State();
    if (state.context)
        state.visible = visibility;
}

bool IsVisible()
{
    return State().visible;
}

} // namespace Debugger

} // namespace Rml
