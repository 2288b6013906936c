// The debugging overlay: hidden until made visible, then drawn over the context around the
// hovered element, with its description.
#include <gtest/gtest.h>

#include <RmlUi/Core.h>
#include <RmlUi/Debugger.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "InputTestSupport.h"
#include "MainPanel.h"

using testinput::Centre;
using testpanel::MainPanel;

namespace {

// Counts each frame's meshes and keeps the frame's last ones.
class FrameRecorder : public testpanel::NullRenderInterface {
public:
    // One recorded draw call. Positions include the translation, the colour is taken from the
    // first vertex only, and `textured` is true when a nonzero texture handle was passed.
    struct Mesh {
        std::vector<Rml::Vector2f> positions; // translated
        Rml::Colourb colour;
        bool textured;
    };

    void RenderGeometry(Rml::Vertex* vertices, int num_vertices, int*, int, Rml::TextureHandle texture, const Rml::Vector2f& translation) override
    {
        // A call with no vertices gets a default colour and no positions.
        Mesh mesh{{}, num_vertices ? vertices[0].colour : Rml::Colourb{}, texture != 0};
        for (int i = 0; i < num_vertices; ++i)
            mesh.positions.push_back(vertices[i].position + translation);
        meshes.push_back(std::move(mesh));
    }

    std::vector<Mesh> meshes;
};

// Whether a translucent mesh (the overlay's; the documents' own backgrounds are opaque)
// covers exactly the element's border box.
bool OutlinesElement(const std::vector<FrameRecorder::Mesh>& frame, Rml::Element* element)
{
    // The element's position is rounded before the exact comparisons below.
    const float left = std::round(element->GetAbsoluteLeft());
    const float top = std::round(element->GetAbsoluteTop());
    for (const FrameRecorder::Mesh& mesh : frame) {
        // Opaque meshes and empty meshes are skipped.
        if (mesh.colour.alpha == 255 || mesh.positions.empty())
            continue;
        const auto [min_x, max_x] = std::minmax_element(mesh.positions.begin(), mesh.positions.end(), [](auto a, auto b) { return a.x < b.x; });
        const auto [min_y, max_y] = std::minmax_element(mesh.positions.begin(), mesh.positions.end(), [](auto a, auto b) { return a.y < b.y; });
        // A match needs the mesh's bounding box to start at the rounded absolute position and to
        // have exactly the element's offset width and height.
        if (min_x->x == left && min_y->y == top && max_x->x - min_x->x == element->GetOffsetWidth() &&
            max_y->y - min_y->y == element->GetOffsetHeight())
            return true;
    }
    return false;
}

class DebuggerOverlay : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so the debugger is shut down
    // while the panel still exists, and each test starts without it.
    ~DebuggerOverlay() override { Rml::Debugger::Shutdown(); }

    // One update and render, returning a copy of only that frame's meshes.
    std::vector<FrameRecorder::Mesh> Frame()
    {
        render_interface.meshes.clear();
        panel.context->Update();
        panel.context->Render();
        return render_interface.meshes;
    }
    void MoveTo(Rml::Element* element)
    {
        const Rml::Vector2i point = Centre(element);
        // Moving the mouse to the element's centre makes it the hovered element.
        panel.context->ProcessMouseMove(point.x, point.y, 0);
    }

    // Declared before the panel, so it outlives the panel, which is built on it.
    FrameRecorder render_interface;
    MainPanel panel{render_interface};
};

TEST_F(DebuggerOverlay, ToggledVisibleItOutlinesTheHoveredElementAndNamesIt)
{
    // Initialise fails without a context. SetVisible before Initialise has no effect. A second
    // Initialise on the same context fails.
    EXPECT_FALSE(Rml::Debugger::Initialise(nullptr));
    Rml::Debugger::SetVisible(true);
    EXPECT_FALSE(Rml::Debugger::IsVisible()) << "nothing to show before Initialise";
    ASSERT_TRUE(Rml::Debugger::Initialise(panel.context));
    EXPECT_FALSE(Rml::Debugger::Initialise(panel.context));
    Rml::Debugger::SetVisible(false);

    Rml::Element* entry = panel.AddEntry("hello");
    Rml::Element* pin = panel.document->GetElementById("pin_svg_id");
    MoveTo(pin);
    // The frame's mesh count with the overlay hidden, used as the baseline.
    const size_t plain = Frame().size();

    // The engine's F8 toggles it like this.
    Rml::Debugger::SetVisible(!Rml::Debugger::IsVisible());
    EXPECT_TRUE(Rml::Debugger::IsVisible());
    const std::vector<FrameRecorder::Mesh> frame = Frame();
    EXPECT_TRUE(OutlinesElement(frame, pin));
    // Box, label background, then the label's glyphs from a font texture: two triangles per
    // glyph of "svg#pin_svg_id.footer_svg 18 x 18" (blanks take no quad).
    ASSERT_GT(frame.size(), plain + 2);
    EXPECT_TRUE(frame.back().textured);
    size_t glyph_vertices = 0;
    for (const FrameRecorder::Mesh& mesh : frame)
        if (mesh.textured)
            glyph_vertices += mesh.positions.size();
    // Each glyph quad has 4 vertices, so at least 20 glyphs are required.
    EXPECT_GE(glyph_vertices, 4u * 20u);

    MoveTo(entry);
    const std::vector<FrameRecorder::Mesh> moved = Frame();
    // At the entry's centre, the hovered element may be either its text or its first child.
    EXPECT_TRUE(OutlinesElement(moved, MainPanel::EntryText(entry)) || OutlinesElement(moved, entry->GetChild(0)));
    EXPECT_FALSE(OutlinesElement(moved, pin));

    Rml::Debugger::SetVisible(!Rml::Debugger::IsVisible());
    MoveTo(pin);
    // Toggled off again, the overlay adds no meshes, so the count returns to the baseline.
    EXPECT_EQ(Frame().size(), plain);
}

TEST_F(DebuggerOverlay, DrawsNothingWithoutAHoveredElementAndForgetsItsContextAtShutdown)
{
    ASSERT_TRUE(Rml::Debugger::Initialise(panel.context));
    Rml::Debugger::SetVisible(true);
    const size_t plain = Frame().size();
    // A point over the document gives a hovered element, so the overlay draws more than the
    // baseline.
    panel.context->ProcessMouseMove(10, 10, 0);
    EXPECT_GT(Frame().size(), plain);
    panel.context->ProcessMouseLeave();
    // With no hovered element after the mouse leaves, the frame is back to the baseline.
    EXPECT_EQ(Frame().size(), plain);

    Rml::Debugger::Shutdown();
    EXPECT_FALSE(Rml::Debugger::IsVisible());
    // Initialise succeeds again on a context it was given before, unlike before Shutdown.
    EXPECT_TRUE(Rml::Debugger::Initialise(panel.context));
}

} // namespace
