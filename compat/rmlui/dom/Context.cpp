/*
 * A context owns its documents through shared_ptr, sends input to its ContextInput, updates
 * layouts, and draws the documents and then the debugger overlay. An unloaded document is parked
 * in unloaded_documents_ until the next Update, so its pointer stays valid for the rest of the
 * frame. A change of dimensions or dp ratio is passed on by attaching every document to the
 * context again.
 */
#include "RmlUi/Core/Context.h"

#include <algorithm>

#include "RmlUi/Core/ElementDocument.h"
#include "core/CoreState.h"
#include "debugger/DebuggerOverlay.h"
#include "dom/ElementState.h"
#include "dom/RmlLoader.h"
#include "input/ContextInput.h"
#include "render/Painter.h"
#include "render/RenderResources.h"

namespace Rml {

Context::Context(const String& name, RenderInterface* render_interface)
    : name_(name), render_interface_(render_interface), input_(std::make_unique<ContextInput>(*this))
{
}

Context::~Context()
{
    // A document still held elsewhere through its shared_ptr is detached, so it does not point at
    // the destroyed context.
    for (const auto& document : documents_)
        document->SetDocumentContext(nullptr);
}

void Context::SetDimensions(const Vector2i& dimensions)
{
    if (dimensions == dimensions_)
        return;
    dimensions_ = dimensions;
    // Attaching again is how each document learns the new size.
    for (const auto& document : documents_)
        document->SetDocumentContext(this);
}

void Context::SetDensityIndependentPixelRatio(float dp_ratio)
{
    if (dp_ratio == dp_ratio_)
        return;
    dp_ratio_ = dp_ratio;
    for (const auto& document : documents_)
        document->SetDocumentContext(this);
}

ElementDocument* Context::LoadDocument(const String& document_path)
{
    String rml;
    if (!LoadFileLogged(document_path, rml))
        return nullptr;
    // The file's path becomes the document's source URL.
    return LoadDocumentFromMemory(rml, document_path);
}

ElementDocument* Context::LoadDocumentFromMemory(const String& rml, const String& source_url)
{
    std::shared_ptr<ElementDocument> document = ParseDocument(rml, source_url);
    if (!document)
        return nullptr;
    // Documents start hidden; Show makes them visible.
    document->SetProperty("visibility", "hidden");
    // The context is set before the load event, so listeners already see the context and its
    // dimensions.
    document->SetDocumentContext(this);
    documents_.push_back(document);
    // This bumps the global geometry generation, so bounds computed before the new document are
    // treated as stale.
    NoteGeometryChange();
    // The load event fires before the first UpdateDocument, so changes made by listeners are part
    // of the first layout.
    document->DispatchEvent(EventId::Load, {});
    document->UpdateDocument();
    return document.get();
}

void Context::UnloadDocument(ElementDocument* document)
{
    const auto found = std::find_if(documents_.begin(), documents_.end(),
                                    [&](const auto& candidate) { return candidate.get() == document; });
    if (found == documents_.end())
        return;
    // Out of the list first, so that an "unload" listener unloading it again does nothing.
    unloaded_documents_.push_back(std::move(*found));
    documents_.erase(found);
    NoteGeometryChange();
    document->DispatchEvent(EventId::Unload, {});
    // The context is cleared only after the event, so unload listeners can still reach it.
    document->SetDocumentContext(nullptr);
}

void Context::UnloadAllDocuments()
{
    // Each call removes the last entry, so the loop ends and documents are unloaded newest first.
    while (!documents_.empty())
        UnloadDocument(documents_.back().get());
}

ElementDocument* Context::GetDocument(int index) const
{
    return index >= 0 && index < int(documents_.size()) ? documents_[size_t(index)].get() : nullptr;
}

bool Context::Update()
{
    // Documents unloaded since the last Update are freed here, at the start of the next frame.
    unloaded_documents_.clear();
    for (const auto& document : documents_)
        document->UpdateDocument();
    // Hover is refreshed after layout, so the element under a mouse that has not moved updates
    // when content shifts.
    input_->RefreshHover();
    return true;
}

bool Context::Render()
{
    FlushRetiredResources();
    // Never draw a stale layout, even when the host changed something after Update.
    std::vector<ElementDocument*> documents;
    for (const auto& document : documents_) {
        document->UpdateDocument();
        documents.push_back(document.get());
    }
    RenderDocuments(*render_interface_, documents, dimensions_);
    // The overlay is drawn after the documents, so it appears on top.
    RenderDebuggerOverlay(*this);
    return true;
}

Element* Context::GetElementAtPoint(Vector2f point, const Element* ignore_element) const
{
    // Later documents are checked first, and the first hit wins.
    for (auto it = documents_.rbegin(); it != documents_.rend(); ++it)
        if (Element* found = FindElementAtPoint(**it, point, ignore_element))
            return found;
    return nullptr;
}

// Every Process call and the hover and focus getters forward to ContextInput, which holds that
// state.
bool Context::ProcessKeyDown(Input::KeyIdentifier key_identifier, int key_modifier_state)
{
    return input_->ProcessKeyDown(key_identifier, key_modifier_state);
}

bool Context::ProcessKeyUp(Input::KeyIdentifier key_identifier, int key_modifier_state)
{
    return input_->ProcessKeyUp(key_identifier, key_modifier_state);
}

bool Context::ProcessTextInput(Character character)
{
    return input_->ProcessTextInput(character);
}

bool Context::ProcessMouseMove(int x, int y, int key_modifier_state)
{
    return input_->ProcessMouseMove(x, y, key_modifier_state);
}

bool Context::ProcessMouseButtonDown(int button_index, int key_modifier_state)
{
    return input_->ProcessMouseButtonDown(button_index, key_modifier_state);
}

bool Context::ProcessMouseButtonUp(int button_index, int key_modifier_state)
{
    return input_->ProcessMouseButtonUp(button_index, key_modifier_state);
}

bool Context::ProcessMouseWheel(float wheel_delta, int key_modifier_state)
{
    return input_->ProcessMouseWheel(wheel_delta, key_modifier_state);
}

bool Context::ProcessMouseLeave()
{
    return input_->ProcessMouseLeave();
}

Element* Context::GetHoverElement() const
{
    return input_->GetHoverElement();
}

Element* Context::GetFocusElement() const
{
    return input_->GetFocusElement();
}

} // namespace Rml
