/*
 * Breaks a run of inline content into lines. LayoutInlineRun feeds each element to a LineBuilder,
 * which walks nested inline elements depth first, cuts text into words at whitespace, and places
 * words and SVG pictures left to right, wrapping before any that would pass the available width.
 * The current line's pieces wait until EndLine, which sizes the line from font struts and picture
 * heights and only then writes text fragments and picture offsets. In measuring mode the width is
 * unbounded and no fragments or offsets are written.
 */
#include "layout/InlineLayout.h"

#include <algorithm>
#include <limits>

#include "RmlUi/Core/ElementText.h"
#include "core/ClampToInt.h"
#include "dom/ElementSVG.h"
#include "dom/ElementState.h"
#include "layout/FontAccess.h"
#include "layout/LayoutEngine.h"
#include "text/Utf8.h"

namespace Rml {

namespace {

// Only ASCII whitespace collapses; any run of it between words becomes at most one space.
bool IsCollapsibleSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The height of a line above and below its baseline, taken as the largest of everything on it.
struct LineExtent {
    float ascent = 0.0f;
    float descent = 0.0f;

    // A strut: the font's ascent and descent with half the leading added to each.
    void Include(FontFaceHandle face, float line_height)
    {
        const FontMetrics metrics = GetFontMetrics(face);
        // A line height of 20 on a font with ascent 12 and descent 4 gives a half leading of 2, so
        // 14 above and 6 below. A line height smaller than the font makes it negative.
        const float half_leading = (line_height - float(metrics.ascent + metrics.descent)) / 2.0f;
        ascent = std::max(ascent, float(metrics.ascent) + half_leading);
        descent = std::max(descent, float(metrics.descent) + half_leading);
    }
};

// The first `count` code points of the text past `offset` bytes, as a byte offset.
size_t AfterCodePoints(std::string_view text, size_t offset, int count)
{
    Utf8Reader reader(text.substr(offset));
    for (int i = 0; i < count && !reader.AtEnd(); ++i)
        reader.Next();
    return offset + reader.Position();
}

// Holds the pieces of the current line in texts_ and boxes_ until EndLine places them; x_ is the
// pen position on that line and y_ is its top.
class LineBuilder {
public:
    LineBuilder(Element& container, float available_width, float y, bool measure_only, Vector2f visible_end)
        : container_(container),
          available_(available_width),
          start_y_(y),
          y_(y),
          measure_only_(measure_only),
          content_origin_(container.GetState().box.GetPosition(BoxArea::Content)),
          strut_face_(FindFontFace(container.GetState().Computed())),
          visible_end_(visible_end)
    {
    }

    void AddItem(Element& element)
    {
        ElementState& state = element.GetState();
        if (state.Computed().display == Display::None)
            return;
        if (!measure_only_) {
            // Only direct children of the container get its content origin, and nested inline
            // elements get zero. The box is emptied, so an inline wrapper has no size of its own.
            state.offset = element.GetParentNode() == &container_ ? content_origin_ : Vector2f{};
            state.box = Box();
            state.has_layout = true;
            state.layout_dirty = false;
            state.geometry_dirty = true;
            DirtyBounds(element);
        }
        if (auto* text = dynamic_cast<ElementText*>(&element)) {
            AddText(*text);
        } else if (auto* svg = dynamic_cast<ElementSVG*>(&element)) {
            AddReplaced(*svg);
        } else if (element.GetTagName() == "br") {
            // A br ends the line even when it is empty, so two in a row leave a blank line of
            // strut height.
            EndLine(true);
            pending_space_ = false;
        } else {
            for (int i = 0; i < element.GetNumChildren(); ++i)
                AddItem(*element.GetChild(i));
        }
    }

    Vector2f Finish()
    {
        if (line_has_content_)
            EndLine(false);
        return {max_width_, y_ - start_y_};
    }

private:
    // Text of one element on the current line. What is kept of it is `length` bytes of the
    // element's text from `start` while that is what it shows, else (spaces were collapsed) a
    // copy of its own.
    struct PlacedText {
        ElementText* element;
        FontFaceHandle face;
        size_t start;
        size_t length;
        float x;
        float width;
        bool collapsed = false;
        String own;

        // More of the element's text after the kept text, with a space between when spaced.
        void Append(const String& source, size_t more_start, size_t more_length, bool spaced)
        {
            const size_t end = start + length;
            // The new text follows when it starts right at the kept end, or one byte later with
            // that byte a plain space when spaced. Kept "foo" at 0 and "bar" at 4 extend the
            // length to 7, but a tab or a double space between them starts an own copy "foo bar"
            // instead.
            const bool follows = more_start == end + (spaced ? 1 : 0) && (!spaced || source[end] == ' ');
            if (!collapsed && follows) {
                length = more_start + more_length - start;
                return;
            }
            // Once a copy is made, every later piece goes to it.
            if (!collapsed) {
                own.assign(source, start, length);
                collapsed = true;
            }
            if (spaced)
                own += ' ';
            own.append(source, more_start, more_length);
        }
    };
    struct PlacedBox {
        Element* element;
        float x;
        Vector2f margin_size;
    };

    void AddText(ElementText& element)
    {
        ElementState& state = element.GetState();
        const FontFaceHandle face = FindFontFace(state.Computed());
        TextLines& lines = state.Text();
        // Text measured with another face is stale, so the cached lines are forgotten.
        if (lines.font_face != face) {
            lines.font_face = face;
            lines.Forget();
        }
        if (!measure_only_) {
            lines.fragments.clear();
            lines.collapsed.reset();
        }
        const bool break_word = state.Computed().word_break != WordBreak::Normal;
        const String& text = element.GetText();
        size_t i = 0;
        // Words are maximal runs of non-whitespace bytes: "a \n b" yields the words a and b with
        // one pending space between them.
        while (i < text.size()) {
            if (IsCollapsibleSpace(text[i])) {
                pending_space_ = true;
                ++i;
                continue;
            }
            const size_t start = i;
            while (i < text.size() && !IsCollapsibleSpace(text[i]))
                ++i;
            PlaceWord(element, face, std::string_view(text).substr(start, i - start), break_word);
        }
    }

    void PlaceWord(ElementText& element, FontFaceHandle face, std::string_view word, bool break_word)
    {
        // A space counts only between pieces on the same line, so a wrapped line never starts with
        // one, even across elements.
        float space = pending_space_ && line_has_content_ ? float(GetStringWidth(face, " ")) : 0.0f;
        pending_space_ = false;
        const float width = WordWidth(element, face, word);
        // Wraps before a word that would pass the available width and drops the space in front of
        // it.
        if (line_has_content_ && x_ + space + width > available_) {
            EndLine(false);
            space = 0.0f;
        }
        // A line still has content here only if the word fits. Otherwise the line is empty, and a
        // too-wide word is placed whole unless it may break.
        if (!break_word || line_has_content_ || width <= available_) {
            AppendText(element, face, word, space, width);
            return;
        }
        // Too long for an empty line: break it between characters, at least one per line.
        while (!word.empty()) {
            const FontFit fit = FitString(face, word, ClampToInt(available_ - x_), FontBreak::Anywhere, !line_has_content_);
            if (fit.length == 0) {
                EndLine(false);
                continue;
            }
            // Each piece is what fits in the room left, and the rest starts a new line.
            AppendText(element, face, word.substr(0, fit.length), 0.0f, float(fit.width));
            word.remove_prefix(fit.length);
            if (!word.empty())
                EndLine(false);
        }
    }

    static float WordWidth(ElementText& element, FontFaceHandle face, std::string_view word)
    {
        TextLines& lines = element.GetState().Text();
        // Only the last word measured is cached, keyed by its byte offset and length in the
        // element's text. A later pass meeting that same word again reuses its width.
        const auto start = std::uint32_t(word.data() - element.GetText().data());
        if (lines.measured_width < 0.0f || lines.measured_start != start || lines.measured_length != word.size()) {
            lines.measured_start = start;
            lines.measured_length = std::uint32_t(word.size());
            lines.measured_width = float(GetStringWidth(face, word));
        }
        return lines.measured_width;
    }

    void AppendText(ElementText& element, FontFaceHandle face, std::string_view text, float space, float width)
    {
        // A measurement needs the widths and line heights, not the text; nor does text that the
        // container cuts away.
        const std::string_view kept = measure_only_ ? std::string_view() : VisiblePart(element, face, text, x_ + space, width);
        const String& source = element.GetText();
        const size_t kept_start = kept.empty() ? 0 : size_t(kept.data() - source.data());
        // Further words of the same element on this line join its last piece. That piece's width
        // grows by the space and the word whether or not any text was kept.
        if (!texts_.empty() && texts_.back().element == &element) {
            PlacedText& last = texts_.back();
            if (!kept.empty())
                last.Append(source, kept_start, kept.size(), space > 0.0f);
            last.width += space + width;
        } else {
            // A new piece starts after the space, so x is where its first glyph is drawn.
            texts_.push_back({&element, face, kept_start, kept.size(), x_ + space, width});
        }
        x_ += space + width;
        line_has_content_ = true;
    }

    // The start of a run placed at x on the current line that can be seen inside the container's
    // cut. A glyph may reach up to a line height above its line and an em before its pen
    // position, so that much more is kept; the cut's scissor hides the rest as it did before.
    std::string_view VisiblePart(ElementText& element, FontFaceHandle face, std::string_view text, float x, float width)
    {
        const ComputedValues& values = element.GetState().Computed();
        const float right = visible_end_.x + values.font_size;
        // When the line starts more than a line height below the cut, or the word starts past an
        // em beyond the cut's right edge, nothing of the word is kept and the container is marked
        // as cut.
        if (y_ >= visible_end_.y + values.line_height || x >= right) {
            container_.GetState().content_cut = true;
            return {};
        }
        if (x + width <= right)
            return text;
        container_.GetState().content_cut = true;
        // The room is the pixels left to the right limit plus one; the upper bound keeps the +1
        // within int.
        const int room = ClampToInt(right - x, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() - 1) + 1;
        const FontFit fit = FitString(face, text, room, FontBreak::Anywhere, false);
        // One code point past what fits is kept, so a glyph that straddles the limit is still
        // drawn.
        return text.substr(0, AfterCodePoints(text, fit.length, 1));
    }

    void AddReplaced(ElementSVG& element)
    {
        ElementState& state = element.GetState();
        const ComputedValues& values = state.Computed();
        Box box;
        BuildEdges(box, values, available_);
        const Vector2f intrinsic = element.GetIntrinsicSize();
        float width = values.width.Resolve(available_, -1.0f);
        float height = values.height.Resolve(-1.0f, -1.0f);
        if (width >= 0.0f)
            width = ToContentSize(width, HorizontalEdges(box), values);
        if (height >= 0.0f)
            height = ToContentSize(height, VerticalEdges(box), values);
        // One side given: the other keeps the picture's proportions.
        if (width < 0.0f && height >= 0.0f && intrinsic.y > 0.0f)
            width = height * intrinsic.x / intrinsic.y;
        else if (height < 0.0f && width >= 0.0f && intrinsic.x > 0.0f)
            height = width * intrinsic.y / intrinsic.x;
        box.SetContent({width >= 0.0f ? width : intrinsic.x, height >= 0.0f ? height : intrinsic.y});
        if (!measure_only_)
            state.box = box;

        const Vector2f margin_size = box.GetSize(BoxArea::Margin);
        // The space before a picture is measured in the container's font.
        float space = pending_space_ && line_has_content_ ? float(GetStringWidth(strut_face_, " ")) : 0.0f;
        pending_space_ = false;
        if (line_has_content_ && x_ + space + margin_size.x > available_) {
            EndLine(false);
            space = 0.0f;
        }
        boxes_.push_back({&element, x_ + space, margin_size});
        x_ += space + margin_size.x;
        line_has_content_ = true;
    }

    // What was kept of a text becomes a fragment of its element's lines.
    static void Keep(const PlacedText& text, float baseline)
    {
        // A piece with nothing kept leaves no fragment. A text whose words are all cut away
        // therefore ends with no fragments, which CutAwayTrailingText looks for.
        if (text.length == 0 && !text.collapsed)
            return;
        TextLines& lines = text.element->GetState().Text();
        TextFragment fragment{std::uint32_t(text.start), std::uint32_t(text.length), text.collapsed, {text.x, baseline},
                              text.width};
        if (text.collapsed) {
            if (!lines.collapsed)
                lines.collapsed = std::make_unique<String>();
            // Copied text is addressed in the element's collapsed string, to which each line
            // appends, rather than in its own text.
            fragment.start = std::uint32_t(lines.collapsed->size());
            fragment.length = std::uint32_t(text.own.size());
            *lines.collapsed += text.own;
        }
        lines.fragments.push_back(fragment);
    }

    void EndLine(bool forced)
    {
        if (!line_has_content_ && !forced)
            return;
        const ComputedValues& container_values = container_.GetState().Computed();
        LineExtent extent;
        extent.Include(strut_face_, container_values.line_height);
        for (const PlacedText& text : texts_)
            extent.Include(text.face, text.element->GetState().Computed().line_height);
        for (const PlacedBox& placed : boxes_)
            extent.ascent = std::max(extent.ascent, placed.margin_size.y);

        const float baseline = y_ + extent.ascent;
        if (!measure_only_) {
            for (const PlacedText& text : texts_)
                Keep(text, baseline);
            for (const PlacedBox& placed : boxes_) {
                ElementState& state = placed.element->GetState();
                const Vector2f origin = placed.element->GetParentNode() == &container_ ? content_origin_ : Vector2f{};
                state.offset = origin + Vector2f{placed.x, baseline - placed.margin_size.y} -
                               state.box.GetPosition(BoxArea::Margin);
            }
        }
        texts_.clear();
        boxes_.clear();
        max_width_ = std::max(max_width_, x_);
        // The next line starts lower by this line's ascent plus descent.
        y_ += extent.ascent + extent.descent;
        x_ = 0.0f;
        line_has_content_ = false;
    }

    Element& container_;
    const float available_;
    const float start_y_;
    float y_;
    const bool measure_only_;
    const Vector2f content_origin_;
    const FontFaceHandle strut_face_;
    const Vector2f visible_end_;

    std::vector<PlacedText> texts_;
    std::vector<PlacedBox> boxes_;
    float x_ = 0.0f;
    float max_width_ = 0.0f;
    bool line_has_content_ = false;
    bool pending_space_ = false;
};

} // namespace

Vector2f LayoutInlineRun(Element& container, const std::vector<Element*>& run, float available_width, float y,
                         bool measure_only, Vector2f visible_end)
{
    // When measuring, the width is unbounded, so only br ends a line: for "ab<br>abcd" the
    // returned x is the width of "abcd".
    LineBuilder builder(container, measure_only ? std::numeric_limits<float>::infinity() : available_width, y, measure_only,
                        visible_end);
    for (Element* element : run)
        builder.AddItem(*element);
    return builder.Finish();
}

} // namespace Rml
