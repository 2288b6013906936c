// Measuring, fitting and drawing UTF-8 runs (FontEngine.h).
#include <RmlUi/Core/FontEngine.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "text/GlyphRun.h"

namespace Rml {

// The visitor never stops the walk, so the width includes every advance and the kerning against
// prior_character. An unknown handle gives 0.
int GetStringWidth(FontFaceHandle handle, std::string_view text, Character prior_character)
{
    FontRegistry& registry = FontRegistry::Get();
    SizedFace* face = registry.FromHandle(handle);
    if (!face)
        return 0;
    return WalkGlyphs(registry, *face, text, prior_character, [](const GlyphStep&) { return true; });
}

// Returns the bytes of the run that go on the line and their width, always ending before a break
// opportunity. Take "ab cd" with advances of 10, max_width 25, breaking at spaces. The space at
// byte 2 is an opportunity with prefix 20, so fitting becomes {2, 20}. The space itself ends at
// 30, past the limit, so the walk stops and returns {2, 20}.
FontFit FitString(FontFaceHandle handle, std::string_view text, int max_width, FontBreak breaks,
                  bool take_first_piece, Character prior_character)
{
    FontRegistry& registry = FontRegistry::Get();
    SizedFace* face = registry.FromHandle(handle);
    if (!face)
        return {};
    // The last break opportunity that fits; once one does not fit, no later one can.
    std::optional<FontFit> fitting;
    std::optional<FontFit> decided;
    const int width = WalkGlyphs(registry, *face, text, prior_character, [&](const GlyphStep& step) {
        // A break comes before a code point and never before the first, so a fit that isn't empty
        // holds at least one code point.
        const bool opportunity = step.start > 0 && (breaks == FontBreak::Anywhere || step.code_point == U' ');
        if (opportunity && step.prefix_width <= max_width) {
            fitting = FontFit{step.start, step.prefix_width};
        } else if (opportunity) {
            // No earlier break fits. With take_first_piece the overflowing first piece is
            // accepted; otherwise nothing fits.
            decided = fitting ? *fitting : take_first_piece ? FontFit{step.start, step.prefix_width} : FontFit{};
            return false;
        }
        // Past the limit, the outcome is known unless the end of the first piece is still wanted.
        if (step.pen + step.glyph.advance > max_width && (fitting || !take_first_piece)) {
            decided = fitting ? *fitting : FontFit{};
            return false;
        }
        return true;
    });
    if (decided)
        return *decided;
    // The walk ended without a decision. Either the whole run fits, or take_first_piece was asked
    // for and the run had no break opportunity, so the first piece is the whole run.
    if (width <= max_width || (!fitting && take_first_piece))
        return {text.size(), width};
    return fitting ? *fitting : FontFit{};
}

int GenerateString(FontFaceHandle handle, std::string_view text, Vector2f position, Colourb colour,
                   std::vector<FontMesh>& meshes, Character prior_character)
{
    FontRegistry& registry = FontRegistry::Get();
    SizedFace* face = registry.FromHandle(handle);
    if (!face)
        return 0;
    // Rounding the origin keeps quads on whole pixels, since offsets and sizes are integers and
    // each quad is as large as its image.
    const float origin_x = std::round(position.x);
    const float origin_y = std::round(position.y);
    // Colour glyphs keep their own colours and take only the text's alpha. Monochrome images are
    // white, so the tint gives them their colour.
    const Colourb colour_glyph_tint{255, 255, 255, colour.alpha};
    return WalkGlyphs(registry, *face, text, prior_character, [&](const GlyphStep& step) {
        const Glyph& glyph = step.glyph;
        if (glyph.size.x <= 0 || glyph.size.y <= 0)
            return true;
        // Each atlas page gets one mesh, shared by every glyph on that page, including meshes
        // passed in from earlier runs.
        auto mesh = std::find_if(meshes.begin(), meshes.end(), [&](const FontMesh& m) { return m.page == glyph.page; });
        if (mesh == meshes.end()) {
            mesh = meshes.insert(meshes.end(), FontMesh{glyph.page, {}, {}});
            // One quad per byte is an upper bound for the run; growing quad by quad costs more.
            mesh->vertices.reserve(4 * text.size());
            mesh->indices.reserve(6 * text.size());
        }
        const float left = origin_x + static_cast<float>(step.pen + glyph.offset.x);
        const float top = origin_y + static_cast<float>(glyph.offset.y);
        const float right = left + static_cast<float>(glyph.size.x);
        const float bottom = top + static_cast<float>(glyph.size.y);
        const Colourb tint = glyph.colour ? colour_glyph_tint : colour;
        const int first = static_cast<int>(mesh->vertices.size());
        mesh->vertices.push_back({{left, top}, tint, glyph.uv_min});
        mesh->vertices.push_back({{right, top}, tint, {glyph.uv_max.x, glyph.uv_min.y}});
        mesh->vertices.push_back({{right, bottom}, tint, glyph.uv_max});
        mesh->vertices.push_back({{left, bottom}, tint, {glyph.uv_min.x, glyph.uv_max.y}});
        // The corners run top-left, top-right, bottom-right, bottom-left, so the two triangles are
        // 0-3-1 and 1-3-2.
        for (int corner : {0, 3, 1, 1, 3, 2})
            mesh->indices.push_back(first + corner);
        return true;
    });
}

} // namespace Rml
