/*
 * Sets up the main UI document for panel tests. It installs the given render interface, starts the
 * UI library, loads the four Windows font paths, creates a context and loads the document from the
 * source tree. The entry element is cloned into a template and then removed, so the list starts
 * empty and AddEntry appends fresh copies. The destructor shuts the library down.
 */
#include "MainPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testpanel {

std::string SourcePath(const std::string& relative)
{
    const char* root = std::getenv("MORROWPAD_SOURCE_DIR");
    // Falls back to the working directory when the variable is unset, so "res/x" becomes
    // "./res/x".
    return std::string(root ? root : ".") + "/" + relative;
}

MainPanel::MainPanel(Rml::RenderInterface& render_interface, Rml::Vector2i size, float dp_ratio)
{
    Rml::SetRenderInterface(&render_interface);
    Rml::Initialise();
    EXPECT_TRUE(Rml::LoadFontFace("C:\\Windows\\Fonts\\consola.ttf"));
    EXPECT_TRUE(Rml::LoadFontFace("C:\\Windows\\Fonts\\msyh.ttc", true));
    EXPECT_TRUE(Rml::LoadFontFace("C:\\Windows\\Fonts\\cambria.ttc"));
    EXPECT_TRUE(Rml::LoadFontFace("C:\\Windows\\Fonts\\seguiemj.ttf", true));
    context = Rml::CreateContext("main", size);
    context->SetDensityIndependentPixelRatio(dp_ratio);
    document = context->LoadDocument(SourcePath("res/ui/main_ui/main_ui.rml"));
    if (!document) {
        ADD_FAILURE() << "main_ui.rml did not load";
        return;
    }
    Rml::Element* original = document->GetElementById("clip-item-id");
    item_template = original->Clone();
    original->GetParentNode()->RemoveChild(original);
    document->Show();
}

MainPanel::~MainPanel()
{
    Rml::Shutdown();
}

Rml::Element* MainPanel::AddEntry(const std::string& rml, std::optional<bool> single_line)
{
    Rml::ElementPtr entry = item_template->Clone();
    Rml::Element* text = entry->GetElementById("clip-item-text-id");
    // Unless the caller says otherwise, single-line is chosen by the absence of "<br/>": "a<br/>b"
    // gets no class, while "ab" gets it.
    text->SetClass("clip-item-single-line", single_line.value_or(rml.find("<br/>") == std::string::npos));
    text->SetInnerRML(rml);
    return List()->AppendChild(std::move(entry));
}

} // namespace testpanel
