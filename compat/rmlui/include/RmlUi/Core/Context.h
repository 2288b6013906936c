#pragma once
// A set of documents drawn together into one render target, with its size and the
// density-independent pixel ratio that "dp" values are scaled by.
#include <memory>
#include <vector>

#include "Types.h"

namespace Rml {

class Element;
class ElementDocument;
class RenderInterface;

class Context {
public:
    Context(const String& name, RenderInterface* render_interface);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const String& GetName() const { return name_; }
    RenderInterface* GetRenderInterface() const { return render_interface_; }

    // "vw", "vh" and the documents' size follow the dimensions.
    void SetDimensions(const Vector2i& dimensions);
    const Vector2i& GetDimensions() const { return dimensions_; }
    void SetDensityIndependentPixelRatio(float dp_ratio);
    float GetDensityIndependentPixelRatio() const { return dp_ratio_; }

    // Reads the document through the file interface; null (with a warning) when it cannot be
    // opened or parsed. The document starts hidden; Show makes it visible.
    ElementDocument* LoadDocument(const String& document_path);
    ElementDocument* LoadDocumentFromMemory(const String& rml, const String& source_url = "[document from memory]");
    // Takes the document out at once; it is destroyed at the next Update.
    void UnloadDocument(ElementDocument* document);
    void UnloadAllDocuments();
    // Documents in load order.
    int GetNumDocuments() const { return int(documents_.size()); }
    ElementDocument* GetDocument(int index) const;

    // Brings style, layout and geometry up to date; an unchanged context does no work.
    bool Update();
    // Draws every visible document through the render interface, in tree order.
    bool Render();

    // The topmost visible element whose border box holds the point, or null.
    Element* GetElementAtPoint(Vector2f point, const Element* ignore_element = nullptr) const;

private:
    String name_;
    RenderInterface* render_interface_;
    Vector2i dimensions_;
    float dp_ratio_ = 1.0f;
    std::vector<std::shared_ptr<ElementDocument>> documents_;
    // Closed documents, kept until the next Update so handlers that closed them finish first.
    std::vector<std::shared_ptr<ElementDocument>> unloaded_documents_;
};

} // namespace Rml
