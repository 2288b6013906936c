#pragma once
// A set of documents drawn together into one render target, with its size and the
// density-independent pixel ratio that "dp" values are scaled by, and the input that the host
// feeds it.
#include <memory>
#include <vector>

#include "Input.h"
#include "Types.h"

namespace Rml {

class ContextInput;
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
    // opened or parsed. The document starts hidden; Show makes it visible. "load" is sent once
    // it is in the context, before its first layout.
    ElementDocument* LoadDocument(const String& document_path);
    ElementDocument* LoadDocumentFromMemory(const String& rml, const String& source_url = "[document from memory]");
    // Takes the document out at once and sends it "unload"; it is destroyed at the next Update.
    void UnloadDocument(ElementDocument* document);
    void UnloadAllDocuments();
    // Documents in load order.
    int GetNumDocuments() const { return int(documents_.size()); }
    ElementDocument* GetDocument(int index) const;

    // Brings style, layout and geometry up to date, then hovers what now lies under a pointer
    // that has not moved; an unchanged context does no work.
    bool Update();
    // Draws every visible document through the render interface, in tree order.
    bool Render();

    // The topmost visible element whose border box holds the point, or null.
    Element* GetElementAtPoint(Vector2f point, const Element* ignore_element = nullptr) const;

    // Input. Keys and text go to the focus element; a result of true means no listener stopped
    // the event (nothing consumed it), or that there was no focus element.
    bool ProcessKeyDown(Input::KeyIdentifier key_identifier, int key_modifier_state);
    bool ProcessKeyUp(Input::KeyIdentifier key_identifier, int key_modifier_state);
    bool ProcessTextInput(Character character);
    // Mouse input, in context pixels; button 0 is the left button. A result of true means the
    // mouse is neither over a document nor pressing one.
    bool ProcessMouseMove(int x, int y, int key_modifier_state);
    bool ProcessMouseButtonDown(int button_index, int key_modifier_state);
    bool ProcessMouseButtonUp(int button_index, int key_modifier_state);
    // Positive deltas scroll down, 80dp per unit, at once.
    bool ProcessMouseWheel(float wheel_delta, int key_modifier_state);
    // The pointer left the window: nothing is hovered until it moves again.
    bool ProcessMouseLeave();

    // Null when none, or when the element has left this context.
    Element* GetHoverElement() const;
    Element* GetFocusElement() const;

    // Library-internal: hover, focus, press and drag state.
    ContextInput& GetInput() const { return *input_; }

private:
    String name_;
    RenderInterface* render_interface_;
    Vector2i dimensions_;
    float dp_ratio_ = 1.0f;
    std::vector<std::shared_ptr<ElementDocument>> documents_;
    // Closed documents, kept until the next Update so handlers that closed them finish first.
    std::vector<std::shared_ptr<ElementDocument>> unloaded_documents_;
    // Declared last, so its hold on elements ends before the documents go.
    std::unique_ptr<ContextInput> input_;
};

} // namespace Rml
