#pragma once
// A node of a document: tag, id, classes, attributes, pseudo-classes, inline style and
// children. Elements are reference counted (ElementPtr): a parent holds its children, and a
// host that keeps an ElementPtr keeps the element alive after it leaves its tree.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "Box.h"
#include "Event.h"
#include "Property.h"
#include "SharedList.h"
#include "Types.h"

namespace Rml {

class Context;
class Element;
class ElementDocument;
class EventListener;
struct ElementState;

using ElementPtr = std::shared_ptr<Element>;
using ElementAttributes = std::vector<std::pair<String, String>>;

class Element : public std::enable_shared_from_this<Element> {
public:
    explicit Element(const String& tag);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const String& GetTagName() const { return *tag_; }
    const String& GetId() const { return *id_; }
    void SetId(const String& id);

    // "id", "class" and "style" are attributes too: setting them sets the id, the class list
    // or the inline style.
    void SetAttribute(const String& name, const String& value);
    String GetAttribute(const String& name, const String& default_value = String()) const;
    bool HasAttribute(const String& name) const;
    void RemoveAttribute(const String& name);
    const ElementAttributes& GetAttributes() const;

    void SetClass(const String& class_name, bool activate);
    bool IsClassSet(const String& class_name) const;
    void SetClassNames(const String& class_names);
    // The class names separated by single spaces.
    String GetClassNames() const;
    const std::vector<String>& GetClassList() const;

    // Any name may be set; selectors such as ":hover" or ":checked" match it.
    void SetPseudoClass(const String& pseudo_class, bool activate);
    bool IsPseudoClassSet(const String& pseudo_class) const;
    const std::vector<String>& GetActivePseudoClasses() const;

    // Sets an inline property or shorthand; a shorthand sets only the values it is given.
    // An unknown name or an invalid value logs a warning and changes nothing.
    bool SetProperty(const String& name, const String& value);
    void RemoveProperty(const String& name);
    // The inline value of a longhand property, or null.
    const Property* GetLocalProperty(const String& name) const;

    Element* GetParentNode() const { return parent_; }
    ElementDocument* GetOwnerDocument() const { return owner_document_; }
    Context* GetContext() const;

    // DOM children only, unless the generated (scrollbar) children are asked for too; those
    // come after the DOM children.
    int GetNumChildren(bool include_non_dom_elements = false) const
    {
        return include_non_dom_elements ? int(children_.size()) - first_child_ : num_dom_children_;
    }
    Element* GetChild(int index) const
    {
        return index >= 0 && index < GetNumChildren(true) ? children_[size_t(first_child_ + index)].get() : nullptr;
    }
    Element* GetFirstChild() const;
    Element* GetLastChild() const;
    bool HasChildNodes() const { return num_dom_children_ > 0; }

    // Takes the element out of any tree it is in; returns it. Null (nothing moves) for a
    // document, this element or one of its ancestors.
    Element* AppendChild(ElementPtr element, bool dom_element = true);
    Element* InsertBefore(ElementPtr element, Element* adjacent_element);
    // Null when the element is not a child of this one.
    ElementPtr RemoveChild(Element* element);

    // A detached deep copy: tag, attributes, class names, inline properties and children;
    // not pseudo-classes.
    ElementPtr Clone() const;

    // Breadth first from the owner document (from this element when it has none), itself
    // included. "#self", "#document" and "#parent" name those elements.
    Element* GetElementById(const String& id);

    // Children written back as RML; text is encoded (&lt; &gt; &amp; &quot;).
    String GetInnerRML() const;
    // Replaces the DOM children by the parsed RML; entities are decoded once.
    void SetInnerRML(const String& rml);

    // Listeners are not owned. The same listener added again for the same event and phase is
    // ignored. An "on<event>" attribute adds the listener that Factory::InstanceEventListener
    // makes of its value.
    void AddEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
    void AddEventListener(EventId id, EventListener* listener, bool in_capture_phase = false);
    void RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase = false);
    void RemoveEventListener(EventId id, EventListener* listener, bool in_capture_phase = false);
    // Sends an event to this element: ancestors' capture listeners from the root down, this
    // element's listeners, then (for a bubbling type) ancestors' other listeners upward, then
    // the type's default action. Listeners and elements are taken before the first call, so
    // listeners may add, remove or destroy listeners and elements as they run. False when a
    // listener stopped the event.
    bool DispatchEvent(const String& type, const Dictionary& parameters);
    bool DispatchEvent(EventId id, const Dictionary& parameters);

    // Makes this element its context's focus (keys and text go to it); false outside a context.
    bool Focus();
    // Gives the focus up if this element has it.
    void Blur();

    // Geometry. Each getter first brings the owner document's style and layout up to date.
    const Box& GetBox();
    Vector2f GetAbsoluteOffset(BoxArea area = BoxArea::Content);
    float GetAbsoluteLeft();
    float GetAbsoluteTop();
    // Border-box position relative to the parent's border box.
    float GetOffsetLeft();
    float GetOffsetTop();
    float GetOffsetWidth();
    float GetOffsetHeight();
    // The padding box less the scrollbar.
    float GetClientLeft();
    float GetClientTop();
    float GetClientWidth();
    float GetClientHeight();
    float GetScrollLeft();
    float GetScrollTop();
    void SetScrollLeft(float scroll_left);
    void SetScrollTop(float scroll_top);
    float GetScrollWidth();
    float GetScrollHeight();
    // Scrolls every scrolling ancestor so that this element shows at the top (or bottom).
    void ScrollIntoView(bool align_with_top = true);

    // False for display: none or visibility: hidden of the element itself.
    bool IsVisible();
    // Whether a point in context coordinates is inside the border box.
    bool IsPointWithinElement(Vector2f point);

    // Library-internal: computed style, layout and drawing caches, and their dirty marks.
    // Defined beside ElementState, which must be complete there.
    ElementState& GetState() const;
    // The element's style needs computing again (and so do its descendants').
    void DirtyStyle();
    // The element's layout and its ancestors' need redoing.
    void DirtyLayout();

protected:
    // Called after an attribute other than id, class and style changed.
    virtual void OnAttributeChange(const String& name);
    // Lets a subclass copy its own content into a clone.
    virtual void CopyContentInto(Element& copy) const;

private:
    friend class ElementDocument;
    friend class Context;

    void SetParent(Element* parent);
    void SetOwnerDocumentRecursive(ElementDocument* document);
    void ApplyAttribute(const String& name, const String& value);
    void UpdateAttribute(const String& name, const String& value);
    Element* FlushLayout();

    void SetAttributes(ElementAttributes&& attributes);
    void SetAttributes(SharedList<std::pair<String, String>> attributes);
    SharedList<std::pair<String, String>> CopiedAttributes() const;

    // Many elements hold equal names and lists (the copies of one template): each is stored once.
    const String* tag_;
    // The value of the "id" attribute, or an empty string.
    const String* id_;
    SharedList<std::pair<String, String>> attributes_;
    SharedList<String> classes_;
    SharedList<String> pseudo_classes_;
    Element* parent_ = nullptr;
    ElementDocument* owner_document_ = nullptr;
    // DOM children first, then the generated ones, from children_[first_child_] on: taking the
    // first child only moves the start, so a long list emptied from the top (or filled from the
    // top) moves no other children.
    std::vector<ElementPtr> children_;
    int first_child_ = 0;
    int num_dom_children_ = 0;
    // The library's state of the element, kept inside it rather than in an allocation of its
    // own: a long list holds thousands of elements. Its size is checked where it is defined.
    static constexpr size_t kStateSize = 152;
    alignas(8) unsigned char state_[kStateSize];
};

} // namespace Rml
