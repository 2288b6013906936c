#pragma once
// A loaded document. It is its own "body" element; the head gives its title and style sheets.
#include <memory>

#include "Element.h"

namespace Rml {

class StyleSheet;

enum class ModalFlag { None, Modal, Keep };
enum class FocusFlag { None, Document, Keep, Auto };

class ElementDocument : public Element {
public:
    ElementDocument();
    ~ElementDocument() override;

    Context* GetDocumentContext() const { return context_; }
    const String& GetTitle() const { return title_; }
    void SetTitle(const String& title) { title_ = title; }
    const String& GetSourceURL() const { return source_url_; }

    // Shows or hides the document through its inline visibility and updates it, then sends
    // "show" or "hide". Show with Document or Auto focuses the document; Hide takes the focus
    // from any element of it. Modal documents are not supported.
    void Show(ModalFlag modal_flag = ModalFlag::None, FocusFlag focus_flag = FocusFlag::Auto);
    void Hide();
    // Takes the document out of its context; it is destroyed at the context's next update.
    void Close();
    // Brings style and layout up to date now.
    void UpdateDocument();
    // Reads the source and its linked sheets again and restyles; inline styles are kept.
    void ReloadStyleSheet();

    // Script hooks of the RML loader: a <script> with content, or with a src joined to the
    // document's path. The defaults do nothing; a scripting layer overrides them.
    virtual void LoadInlineScript(const String& content, const String& source_path, int source_line);
    virtual void LoadExternalScript(const String& source_path);

    // Library-internal.
    const StyleSheet* GetStyleSheet() const { return style_sheet_.get(); }
    void SetStyleSheet(std::shared_ptr<StyleSheet> style_sheet);
    void SetSourceURL(const String& source_url) { source_url_ = source_url; }
    void SetDocumentContext(Context* context);

private:
    Context* context_ = nullptr;
    String title_;
    String source_url_;
    std::shared_ptr<StyleSheet> style_sheet_;
};

} // namespace Rml
