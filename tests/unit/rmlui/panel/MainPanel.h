#pragma once
// res/ui/main_ui/main_ui.rml loaded into a fresh UI library with the application's fonts, its
// entry template taken out and copied for each entry the way the panel scripts do it.
#include <RmlUi/Core.h>

#include <optional>
#include <string>

namespace testpanel {

// A render interface that draws nothing and hands out texture handles.
class NullRenderInterface : public Rml::RenderInterface {
public:
    void RenderGeometry(Rml::Vertex*, int, int*, int, Rml::TextureHandle, const Rml::Vector2f&) override {}
    void EnableScissorRegion(bool) override {}
    void SetScissorRegion(int, int, int, int) override {}
    bool GenerateTexture(Rml::TextureHandle& texture, const Rml::byte*, const Rml::Vector2i&) override
    {
        texture = ++last_texture_;
        return true;
    }

private:
    Rml::TextureHandle last_texture_ = 0;
};

std::string SourcePath(const std::string& relative);

class MainPanel {
public:
    // Initialises the library and loads the four faces the application loads.
    explicit MainPanel(Rml::RenderInterface& render_interface, Rml::Vector2i size = {400, 250}, float dp_ratio = 1.0f);
    // Shuts the library down.
    ~MainPanel();

    Rml::Context* context = nullptr;
    Rml::ElementDocument* document = nullptr;
    Rml::ElementPtr item_template;

    Rml::Element* List() const { return document->GetElementById("clip-area-id"); }
    Rml::Element* MainArea() const { return document->GetElementById("main-area-id"); }
    // A copy of the template with this (already escaped) RML as its text; a text without line
    // breaks gets the single-line class, as the panel does, unless told otherwise.
    Rml::Element* AddEntry(const std::string& rml, std::optional<bool> single_line = std::nullopt);
    Rml::Element* Entry(int index) const { return List()->GetChild(index); }
    // The entry's text element ("clip-item-text-id"). Found by position: once an entry is in
    // the document, a search by id starts from the document and finds the first entry's.
    static Rml::Element* EntryText(Rml::Element* entry) { return entry->GetChild(0)->GetChild(1); }
};

} // namespace testpanel
