// Entry texts set as inner RML: entities decoded once, braces as typed, line breaks as br.
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include <string>
#include <vector>

namespace {

// The texts of the element's children, with "<br>" for each break.
std::string ShownText(Rml::Element& element)
{
    std::string shown;
    for (int i = 0; i < element.GetNumChildren(); ++i) {
        Rml::Element* child = element.GetChild(i);
        if (auto* text = dynamic_cast<Rml::ElementText*>(child))
            shown += text->GetText();
        else
            shown += "<" + child->GetTagName() + ">";
    }
    return shown;
}

struct InnerRmlCase {
    std::string rml;
    std::string shown;
    std::string written_back;
};

class InnerRmlTest : public ::testing::TestWithParam<InnerRmlCase> {};

TEST_P(InnerRmlTest, ShowsTheTextAsTypedAndWritesItBackEncoded)
{
    Rml::Element element("div");
    element.SetInnerRML(GetParam().rml);
    EXPECT_EQ(ShownText(element), GetParam().shown);
    EXPECT_EQ(element.GetInnerRML(), GetParam().written_back);
}

// Each input is what the panel makes of a clipboard text: escaped, spaces as &nbsp;, line
// feeds as <br/>.
INSTANTIATE_TEST_SUITE_P(
    EscapedEntries, InnerRmlTest,
    ::testing::Values(InnerRmlCase{"&amp;lt;b&amp;gt;", "&lt;b&gt;", "&amp;lt;b&amp;gt;"},
                      InnerRmlCase{"{{x}}", "{{x}}", "{{x}}"},
                      InnerRmlCase{"{{&nbsp;unbalanced", "{{\u00a0unbalanced", "{{\u00a0unbalanced"},
                      InnerRmlCase{"a&nbsp;b", "a\u00a0b", "a\u00a0b"},
                      InnerRmlCase{"x<br/>y", "x<br>y", "x<br />y"},
                      InnerRmlCase{"&#39;q&#39;&amp;&quot;", "'q'&\"", "'q'&amp;&quot;"},
                      InnerRmlCase{"&#x4E2D;&#25991;", "中文", "中文"},
                      InnerRmlCase{"&unknown; &#0; &#xZZ;", "&unknown; &#0; &#xZZ;", "&amp;unknown; &amp;#0; &amp;#xZZ;"},
                      // No character of their own: kept as written rather than made invalid UTF-8.
                      InnerRmlCase{"&#xD800;&#xdfff;", "&#xD800;&#xdfff;", "&amp;#xD800;&amp;#xdfff;"},
                      InnerRmlCase{"&#55296;&#57343;", "&#55296;&#57343;", "&amp;#55296;&amp;#57343;"},
                      InnerRmlCase{"&#x110000;&#1114112;", "&#x110000;&#1114112;", "&amp;#x110000;&amp;#1114112;"},
                      InnerRmlCase{"&#xD7FF;&#xE000;&#x10FFFF;", "\ud7ff\ue000\U0010FFFF", "\ud7ff\ue000\U0010FFFF"},
                      InnerRmlCase{"\t ", "", ""},
                      InnerRmlCase{"a\r\nb<br/>c\rd", "a\nb<br>c\nd", "a\nb<br />c\nd"},
                      InnerRmlCase{"<BR />x<br\n/>", "<br>x<br>", "<br />x<br />"},
                      InnerRmlCase{"  <br/> &amp; <br/><br/>  ", "<br> & <br><br>", "<br /> &amp; <br /><br />"},
                      InnerRmlCase{"x<br/ >y", "x<br/ >y", "x&lt;br/ &gt;y"},
                      // Not well-formed: shown whole as text rather than lost.
                      InnerRmlCase{"a <b c &lt;", "a <b c <", "a &lt;b c &lt;"}));

TEST(InnerRml, ReplacingTheChildrenDetachesTheOldOnes)
{
    Rml::Element element("div");
    element.SetInnerRML("<div id='old'>old</div>");
    Rml::ElementPtr old = element.GetChild(0)->shared_from_this();
    element.SetInnerRML("new");
    EXPECT_EQ(old->GetParentNode(), nullptr);
    EXPECT_EQ(element.GetNumChildren(), 1);
    EXPECT_EQ(ShownText(element), "new");
}

TEST(InnerRml, ElementsAndAttributesAreWrittenBack)
{
    Rml::Element element("div");
    element.SetInnerRML("<div id=\"a\" class=\"x y\">t<svg src=\"p.svg\"/></div>");
    EXPECT_EQ(element.GetInnerRML(), "<div id=\"a\" class=\"x y\">t<svg src=\"p.svg\" /></div>");
}

} // namespace
