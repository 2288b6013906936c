#include "RmlUi/Core/Context.h"

#include <algorithm>

#include "RmlUi/Core/ElementDocument.h"
#include "core/CoreState.h"
#include "dom/RmlLoader.h"
#include "render/Painter.h"
#include "render/RenderResources.h"

namespace Rml {

Context::Context(const String& name, RenderInterface* render_interface) : name_(name), render_interface_(render_interface) {}

Context::~Context()
{
    for (const auto& document : documents_)
        document->SetDocumentContext(nullptr);
}

void Context::SetDimensions(const Vector2i& dimensions)
{
    if (dimensions == dimensions_)
        return;
    dimensions_ = dimensions;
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
    return LoadDocumentFromMemory(rml, document_path);
}

ElementDocument* Context::LoadDocumentFromMemory(const String& rml, const String& source_url)
{
    std::shared_ptr<ElementDocument> document = ParseDocument(rml, source_url);
    if (!document)
        return nullptr;
    // Documents start hidden; Show makes them visible.
    document->SetProperty("visibility", "hidden");
    document->SetDocumentContext(this);
    documents_.push_back(document);
    document->UpdateDocument();
    return document.get();
}

void Context::UnloadDocument(ElementDocument* document)
{
    const auto found = std::find_if(documents_.begin(), documents_.end(),
                                    [&](const auto& candidate) { return candidate.get() == document; });
    if (found == documents_.end())
        return;
    unloaded_documents_.push_back(std::move(*found));
    documents_.erase(found);
    document->SetDocumentContext(nullptr);
}

void Context::UnloadAllDocuments()
{
    while (!documents_.empty())
        UnloadDocument(documents_.back().get());
}

ElementDocument* Context::GetDocument(int index) const
{
    return index >= 0 && index < int(documents_.size()) ? documents_[size_t(index)].get() : nullptr;
}

bool Context::Update()
{
    unloaded_documents_.clear();
    for (const auto& document : documents_)
        document->UpdateDocument();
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
    return true;
}

Element* Context::GetElementAtPoint(Vector2f point, const Element* ignore_element) const
{
    for (auto it = documents_.rbegin(); it != documents_.rend(); ++it)
        if (Element* found = FindElementAtPoint(**it, point, ignore_element))
            return found;
    return nullptr;
}

} // namespace Rml
