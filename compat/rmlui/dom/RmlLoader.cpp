/*
 * Turns RML text into element trees through pugixml: a whole document (title, head style sheets
 * and scripts, body attributes and tree), the head's sheets alone, or a fragment appended under an
 * existing element. DecodeRml decodes each text and attribute value once, since the parser's own
 * decoding is off. BuildChildren recurses, checks depth against kMaxTreeDepth and records any
 * dropped content in a TreeBuild, so each load warns once. Fragments try cheaper paths before a
 * wrapped XML parse: plain text first, then text split only by br tags.
 */
#include "dom/RmlLoader.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/Log.h"
#include "core/CoreState.h"
#include "dom/Entities.h"
#include "dom/TreeDepth.h"
#include "style/StyleSheet.h"

namespace Rml {

namespace {

// With escapes off, "&amp;lt;" reaches DecodeRml intact and ends as the text "&lt;", not "<".
constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_escapes;

String Lower(const char* text)
{
    String result = text;
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    return result;
}

bool IsWhiteSpaceOnly(const String& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

void AppendText(Element& parent, const String& decoded)
{
    if (IsWhiteSpaceOnly(decoded))
        return;
    String translated;
    ActiveSystemInterface().TranslateString(translated, decoded);
    auto text = std::make_shared<ElementText>();
    text->SetText(std::move(translated));
    parent.AppendChild(std::move(text));
}

// Where "<br/>" (any case, white space before the slash) starting at `at` ends; 0 when the
// markup there is anything else.
size_t BreakTagEnd(const String& rml, size_t at)
{
    // Reads past the end as '\0', so a '<' near the end fails instead of indexing out of range.
    // Example: in "a<BR />b" with at 1, 'B' and 'R' match, the space is skipped to index 5, and
    // "/>" there gives 7. "<br>" and "<brx/>" give 0.
    const auto lower = [&](size_t i) { return i < rml.size() ? char(std::tolower(static_cast<unsigned char>(rml[i]))) : '\0'; };
    if (lower(at + 1) != 'b' || lower(at + 2) != 'r')
        return 0;
    size_t i = at + 3;
    while (i < rml.size() && (rml[i] == ' ' || rml[i] == '\t' || rml[i] == '\r' || rml[i] == '\n'))
        ++i;
    return rml.compare(i, 2, "/>") == 0 ? i + 2 : 0;
}

// Line ends as the XML parser leaves them in text: "\r\n" and "\r" become "\n".
String NormalizeLineEnds(std::string_view text)
{
    String normalized;
    normalized.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            normalized += text[i];
            continue;
        }
        // Example: "a\r\nb\rc" becomes "a\nb\nc"; the '\n' of a pair is skipped.
        normalized += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return normalized;
}

// Text broken only by line breaks, as the panel makes of a clipboard text, is split at the
// breaks instead of going through the XML parser, to the same elements. False (nothing added)
// for any other markup.
bool AppendTextWithBreaks(Element& parent, const String& rml)
{
    // Any NUL sends the fragment on to the XML parse path.
    if (rml.find('\0') != String::npos)
        return false;
    std::vector<std::pair<size_t, size_t>> texts; // start, end
    size_t start = 0;
    // Each '<' must open a br tag, or the fragment is refused. Spans are collected first, so a
    // refusal has added nothing. Example: "one<br/>two" gives spans (0,3) and (8,11).
    for (size_t tag = rml.find('<'); tag != String::npos; tag = rml.find('<', start)) {
        const size_t end = BreakTagEnd(rml, tag);
        if (end == 0)
            return false;
        texts.emplace_back(start, tag);
        start = end;
    }
    texts.emplace_back(start, rml.size());
    // A br goes between every pair of spans, even empty or blank ones: "a<br/><br/>b" becomes a,
    // br, br, b.
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            parent.AppendChild(Factory::InstanceElement("br"));
        const std::string_view text = std::string_view(rml).substr(texts[i].first, texts[i].second - texts[i].first);
        AppendText(parent, DecodeRml(NormalizeLineEnds(text)));
    }
    return true;
}

String JoinDocumentPath(const String& source_url, const String& path)
{
    String joined;
    ActiveSystemInterface().JoinPath(joined, source_url, path);
    return joined;
}

int LineOf(const String& rml, ptrdiff_t offset)
{
    return 1 + int(std::count(rml.begin(), rml.begin() + std::clamp<ptrdiff_t>(offset, 0, ptrdiff_t(rml.size())), '\n'));
}

// The rml text is referenced and must outlive the build. Script line numbers are counted in it;
// for fragments it is the wrapped text.
struct TreeBuild {
    ElementDocument* document; // null for fragments, whose scripts are ignored
    const String& rml;
    bool cut = false; // content below the depth limit was dropped
};

// Whether a child can go below an element at this depth; notes the content dropped otherwise.
bool HasRoom(int depth, TreeBuild& build)
{
    // Example: a parent at depth 255 still takes a child (at 256); a parent at 256 takes none.
    if (depth < kMaxTreeDepth)
        return true;
    build.cut = true;
    return false;
}

// depth is the parent's, counted from the root of its tree.
void BuildChildren(const pugi::xml_node& node, Element& parent, int depth, TreeBuild& build)
{
    ElementDocument* document = build.document;
    for (const pugi::xml_node& child : node.children()) {
        // pcdata is decoded and cdata kept literal. White space is tested before HasRoom, so blank
        // text past the limit does not count as dropped.
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            const String text = child.type() == pugi::node_pcdata ? DecodeRml(child.value()) : String(child.value());
            if (!IsWhiteSpaceOnly(text) && HasRoom(depth, build))
                AppendText(parent, text);
            continue;
        }
        if (child.type() != pugi::node_element)
            continue;
        const String tag = Lower(child.name());
        // Scripts are handled before the depth check and never become elements. In a document they
        // load in tree order, with paths and line numbers taken from its source. In a fragment
        // they are dropped.
        if (tag == "script") {
            if (!document)
                continue;
            const String source = DecodeRml(child.attribute("src").value());
            if (!source.empty())
                document->LoadExternalScript(JoinDocumentPath(document->GetSourceURL(), source));
            else
                document->LoadInlineScript(child.child_value(), document->GetSourceURL(),
                                           LineOf(build.rml, child.offset_debug()));
            continue;
        }
        if (!HasRoom(depth, build))
            continue;
        ElementPtr element = Factory::InstanceElement(tag);
        for (const pugi::xml_attribute& attribute : child.attributes())
            element->SetAttribute(Lower(attribute.name()), DecodeRml(attribute.value()));
        // Children are built under the pointer AppendChild returns, one level deeper, once the
        // element is in the tree.
        Element* added = parent.AppendChild(std::move(element));
        BuildChildren(child, *added, depth + 1, build);
    }
}

// Style and link children go into one sheet in document order. A link counts only with type
// text/rcss or text/css (any case) and a non-empty href. Its file is read relative to source_url
// and parsed with its own path as base. A missing head gives an empty sheet.
std::shared_ptr<StyleSheet> BuildHeadStyleSheet(const pugi::xml_node& head, const String& source_url)
{
    auto sheet = std::make_shared<StyleSheet>();
    for (const pugi::xml_node& child : head.children()) {
        const String tag = Lower(child.name());
        if (tag == "style") {
            ParseStyleSheet(child.child_value(), source_url, *sheet);
            continue;
        }
        if (tag != "link")
            continue;
        const String type = Lower(child.attribute("type").value());
        const String href = DecodeRml(child.attribute("href").value());
        if ((type != "text/rcss" && type != "text/css") || href.empty())
            continue;
        const String path = JoinDocumentPath(source_url, href);
        String text;
        if (LoadFileLogged(path, text))
            ParseStyleSheet(text, path, *sheet);
    }
    return sheet;
}

bool ParseXml(pugi::xml_document& xml, const String& rml, const String& source_url)
{
    const pugi::xml_parse_result result = xml.load_buffer(rml.data(), rml.size(), kParseOptions);
    if (result)
        return true;
    Log::Message(Log::LT_WARNING, "Failed to parse document %s: %s at line %d.", source_url.c_str(),
                 result.description(), LineOf(rml, result.offset));
    return false;
}

// Accepts markup with or without an rml wrapper; without one, head and body are looked up at the
// top level.
pugi::xml_node DocumentRoot(const pugi::xml_document& xml)
{
    const pugi::xml_node rml = xml.child("rml");
    return rml ? rml : xml.root();
}

} // namespace

// The source URL is set before the body is built, because body script paths are joined with
// GetSourceURL. Head scripts are handed to the document before any body script.
std::shared_ptr<ElementDocument> ParseDocument(const String& rml, const String& source_url)
{
    pugi::xml_document xml;
    if (!ParseXml(xml, rml, source_url))
        return nullptr;
    const pugi::xml_node root = DocumentRoot(xml);
    auto document = Factory::InstanceDocument();
    document->SetSourceURL(source_url);

    const pugi::xml_node head = root.child("head");
    document->SetTitle(DecodeRml(head.child("title").child_value()));
    document->SetStyleSheet(BuildHeadStyleSheet(head, source_url));
    for (const pugi::xml_node& script : head.children("script")) {
        const String source = DecodeRml(script.attribute("src").value());
        if (!source.empty())
            document->LoadExternalScript(JoinDocumentPath(source_url, source));
        else
            document->LoadInlineScript(script.child_value(), source_url, LineOf(rml, script.offset_debug()));
    }

    const pugi::xml_node body = root.child("body");
    // Body attributes go on the document itself. No body element is made: its children sit
    // directly under the document, at depth 0.
    for (const pugi::xml_attribute& attribute : body.attributes())
        document->SetAttribute(Lower(attribute.name()), DecodeRml(attribute.value()));
    TreeBuild build{document.get(), rml};
    BuildChildren(body, *document, 0, build);
    if (build.cut)
        Log::Message(Log::LT_WARNING, "Elements of document %s nested deeper than %d levels were dropped.",
                     source_url.c_str(), kMaxTreeDepth);
    return document;
}

std::shared_ptr<StyleSheet> LoadDocumentStyleSheet(const String& rml, const String& source_url)
{
    pugi::xml_document xml;
    if (!ParseXml(xml, rml, source_url))
        return nullptr;
    return BuildHeadStyleSheet(DocumentRoot(xml).child("head"), source_url);
}

void AppendRmlFragment(Element& parent, const String& rml)
{
    const int depth = DepthOf(parent);
    const auto warn_cut = [] {
        Log::Message(Log::LT_WARNING, "Elements of RML fragment nested deeper than %d levels were dropped.",
                     kMaxTreeDepth);
    };
    // A parent already at the limit takes nothing. The warning is given only when the fragment
    // holds more than white space.
    if (depth >= kMaxTreeDepth) {
        if (!IsWhiteSpaceOnly(rml))
            warn_cut();
        return;
    }
    if (rml.find('<') == String::npos) {
        AppendText(parent, DecodeRml(rml));
        return;
    }
    if (AppendTextWithBreaks(parent, rml))
        return;
    // Wrapping lets several top-level nodes, or leading text, parse as one element. Line numbers
    // then count in the wrapped text.
    const String wrapped = "<body>" + rml + "</body>";
    pugi::xml_document xml;
    if (!xml.load_buffer(wrapped.data(), wrapped.size(), kParseOptions)) {
        Log::Message(Log::LT_WARNING, "Failed to parse RML fragment; it is shown as text.");
        AppendText(parent, DecodeRml(rml));
        return;
    }
    // A null document makes BuildChildren drop scripts; depth continues from the parent's.
    TreeBuild build{nullptr, wrapped};
    BuildChildren(xml.child("body"), parent, depth, build);
    if (build.cut)
        warn_cut();
}

} // namespace Rml
