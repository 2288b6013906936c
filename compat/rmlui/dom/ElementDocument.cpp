/*
 * The document root element, tagged "body", ties its subtree to a Context. Show and Hide set the
 * visibility property, restyle and relayout through UpdateDocument, and dispatch their events.
 * Until SetDocumentContext supplies a context, UpdateDocument does nothing and Close has nothing
 * to unload from.
 */
#include "RmlUi/Core/ElementDocument.h"

#include "RmlUi/Core/Context.h"
#include "core/CoreState.h"
#include "dom/RmlLoader.h"
#include "layout/LayoutEngine.h"
#include "style/StyleEngine.h"
#include "style/StyleSheet.h"

namespace Rml {

ElementDocument::ElementDocument() : Element("body")
{
    // The root is its own owner document.
    owner_document_ = this;
}

ElementDocument::~ElementDocument() = default;

void ElementDocument::Show(ModalFlag /*modal_flag*/, FocusFlag focus_flag)
{
    SetProperty("visibility", "visible");
    // The visibility change is applied before focus moves and the Show event fires.
    UpdateDocument();
    if (focus_flag == FocusFlag::Document || focus_flag == FocusFlag::Auto)
        Focus();
    DispatchEvent(EventId::Show, {});
}

void ElementDocument::Hide()
{
    SetProperty("visibility", "hidden");
    UpdateDocument();
    DispatchEvent(EventId::Hide, {});
    // Focus is dropped only when the focused element lies in this document.
    if (Element* focus = context_ ? context_->GetFocusElement() : nullptr; focus && focus->GetOwnerDocument() == this)
        focus->Blur();
}

void ElementDocument::Close()
{
    if (context_)
        context_->UnloadDocument(this);
}

void ElementDocument::UpdateDocument()
{
    if (!context_)
        return;
    UpdateStyles(*this, *context_);
    UpdateLayout(*this, *context_);
}

void ElementDocument::ReloadStyleSheet()
{
    String rml;
    // With no source URL or a failed read, the current sheet is kept. It is also kept when the
    // file yields no sheet.
    if (source_url_.empty() || !LoadFileLogged(source_url_, rml))
        return;
    if (auto sheet = LoadDocumentStyleSheet(rml, source_url_))
        SetStyleSheet(std::move(sheet));
}

void ElementDocument::LoadInlineScript(const String& /*content*/, const String& /*source_path*/, int /*source_line*/) {}

void ElementDocument::LoadExternalScript(const String& /*source_path*/) {}

void ElementDocument::SetStyleSheet(std::shared_ptr<StyleSheet> style_sheet)
{
    style_sheet_ = std::move(style_sheet);
    DirtyStyle();
    // The whole tree is restyled, because a new sheet can change what selectors match anywhere.
    GetState().subtree_style_dirty = true;
}

void ElementDocument::SetDocumentContext(Context* context)
{
    context_ = context;
    // Units depend on the context's size and pixel ratio.
    DirtyStyle();
    GetState().subtree_style_dirty = true;
}

} // namespace Rml
