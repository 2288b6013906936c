#include "RmlUi/Core/Element.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <sstream>
#include <utility>

#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/EventListener.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/Log.h"
#include "dom/ElementState.h"
#include "dom/Entities.h"
#include "dom/RmlLoader.h"
#include "dom/SharedNames.h"
#include "dom/TreeDepth.h"
#include "layout/Scrollbar.h"
#include "style/PropertyTable.h"
#include "style/StyleSheet.h"

namespace Rml {

namespace {

const String& EmptyString()
{
    static const String empty;
    return empty;
}

bool Contains(const NameList& list, const String& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Sets or clears a name in a shared list; false when the list already was that way.
bool SetName(SharedNameList& list, const String& name, bool present)
{
    const NameList& names = list.Items();
    if (Contains(names, name) == present)
        return false;
    NameList changed;
    for (const String& existing : names)
        if (existing != name)
            changed.push_back(existing);
    if (present)
        changed.push_back(name);
    list = ShareNameList(std::move(changed));
    return true;
}

// The longhands a property name covers: itself, or every longhand under a shorthand.
void CollectLonghands(const String& name, std::vector<PropertyId>& out)
{
    if (const PropertyDefinition* definition = FindProperty(name)) {
        out.push_back(definition->id);
        return;
    }
    if (const ShorthandDefinition* shorthand = FindShorthand(name))
        for (const char* item : shorthand->items)
            CollectLonghands(item, out);
}

void WriteRml(const Element& element, String& out)
{
    if (const auto* text = dynamic_cast<const ElementText*>(&element)) {
        out += EncodeRml(text->GetText());
        return;
    }
    out += "<" + element.GetTagName();
    for (const auto& [name, value] : element.GetAttributes())
        if (name != "class")
            out += " " + name + "=\"" + EncodeRml(value) + "\"";
    if (!element.GetClassList().empty())
        out += " class=\"" + EncodeRml(element.GetClassNames()) + "\"";
    if (!element.HasChildNodes()) {
        out += " />";
        return;
    }
    out += ">";
    for (int i = 0; i < element.GetNumChildren(); ++i)
        WriteRml(*element.GetChild(i), out);
    out += "</" + element.GetTagName() + ">";
}

// Marks the layout of the element and its ancestors out of date. A child newly out of date
// makes its parent's layout pass forget the settled children. A change that may take room back
// marks every ancestor laid out so far; one that only adds content (a new child, or anything
// inside content never laid out) does not.
void DirtyLayoutFrom(Element& changed, bool may_shrink)
{
    bool child_newly_dirty = false;
    for (Element* element = &changed; element; element = element->GetParentNode()) {
        ElementState& state = element->GetState();
        if (child_newly_dirty)
            ForgetSettledLayout(state);
        may_shrink = may_shrink && state.has_layout;
        if (element != &changed && state.layout_dirty && state.max_content_width < 0.0f && !may_shrink)
            break;
        child_newly_dirty = !state.layout_dirty;
        state.layout_dirty = true;
        state.max_content_width = -1.0f;
        state.layout_may_shrink = state.layout_may_shrink || may_shrink;
    }
}

// A changed id, class or pseudo-class restyles the element, and its whole subtree when a
// selector names it above the last compound (descendants may match differently).
void DirtyStyleForName(Element& element, SelectorName kind, const String& name)
{
    element.DirtyStyle();
    const ElementDocument* document = element.GetOwnerDocument();
    const StyleSheet* sheet = document ? document->GetStyleSheet() : nullptr;
    if (sheet && sheet->NamedAbove(kind, name))
        element.GetState().subtree_style_dirty = true;
}

// A value set again as it is changes nothing: a host may set its styles at every show. The
// list is shared with copies of the element, so a change makes a list of its own.
void SetInlineProperties(Element& element, const PropertyList& properties)
{
    auto& inline_properties = element.GetState().inline_properties;
    PropertyList changed = inline_properties.Items();
    bool any = false;
    for (const auto& [id, property] : properties)
        any = Rml::SetProperty(changed, id, property) || any;
    if (!any)
        return;
    inline_properties = SharedPropertyList::Make(std::move(changed));
    element.DirtyStyle();
}

// Starts above the generation of an element whose bounds were never found.
std::uint64_t geometry_generation = 1;

// How many levels the element's subtree reaches below it, generated children included. Every
// tree keeps to the depth limit, so neither does this recurse deeper.
int LevelsBelow(const Element& element)
{
    int levels = 0;
    for (int i = 0; i < element.GetNumChildren(true); ++i)
        levels = std::max(levels, 1 + LevelsBelow(*element.GetChild(i)));
    return levels;
}

} // namespace

std::uint64_t GeometryGeneration()
{
    return geometry_generation;
}

void NoteGeometryChange()
{
    ++geometry_generation;
}

Element::Element(const String& tag) : tag_(&SharedTagName(tag)), id_(&EmptyString())
{
    static_assert(sizeof(ElementState) <= kStateSize && alignof(ElementState) <= alignof(std::max_align_t));
    new (state_) ElementState();
}

Element::~Element()
{
    // Each listener learns its registration ended; it may delete itself.
    if (GetState().extras)
        for (const ListenerRegistration& registration : std::exchange(GetState().extras->listeners, {}))
            registration.listener->OnDetach(this);
    // Children the host still holds outlive this element: they must not point back at it.
    for (int i = 0; i < GetNumChildren(true); ++i) {
        Element* child = GetChild(i);
        child->parent_ = nullptr;
        child->SetOwnerDocumentRecursive(nullptr);
    }
    GetState().~ElementState();
}

void Element::SetId(const String& id)
{
    SetAttribute("id", id);
}

void Element::SetAttribute(const String& name, const String& value)
{
    UpdateAttribute(name, value);
    ApplyAttribute(name, value);
}

void Element::UpdateAttribute(const String& name, const String& value)
{
    ElementAttributes attributes = GetAttributes();
    const auto found =
        std::find_if(attributes.begin(), attributes.end(), [&](const auto& attribute) { return attribute.first == name; });
    if (found == attributes.end())
        attributes.emplace_back(name, value);
    else if (found->second == value)
        return;
    else
        found->second = value;
    SetAttributes(std::move(attributes));
}

void Element::SetAttributes(ElementAttributes&& attributes)
{
    SetAttributes(ShareAttributeList(std::move(attributes)));
}

void Element::SetAttributes(SharedList<std::pair<String, String>> attributes)
{
    attributes_ = std::move(attributes);
    id_ = &EmptyString();
    for (const auto& [name, value] : GetAttributes())
        if (name == "id")
            id_ = &value;
}

const ElementAttributes& Element::GetAttributes() const
{
    return attributes_.Items();
}

const std::vector<String>& Element::GetClassList() const
{
    return classes_.Items();
}

const std::vector<String>& Element::GetActivePseudoClasses() const
{
    return pseudo_classes_.Items();
}

void Element::ApplyAttribute(const String& name, const String& value)
{
    if (name == "id") {
        // UpdateAttribute has set id_ already; the old id is only needed for restyling, and
        // then a new one is as good: both are checked against the sheet.
        DirtyStyleForName(*this, SelectorName::Id, value);
    } else if (name == "class") {
        SetClassNames(value);
    } else if (name == "style") {
        PropertyList parsed;
        ParseDeclarationBlock(value, "the style attribute of " + *tag_, parsed);
        SetInlineProperties(*this, parsed);
    } else if (name.size() > 2 && name.starts_with("on")) {
        if (EventListener* listener = Factory::InstanceEventListener(value, this))
            AddEventListener(name.substr(2), listener);
    } else {
        OnAttributeChange(name);
    }
}

String Element::GetAttribute(const String& name, const String& default_value) const
{
    for (const auto& attribute : GetAttributes())
        if (attribute.first == name)
            return attribute.second;
    return default_value;
}

bool Element::HasAttribute(const String& name) const
{
    const ElementAttributes& attributes = GetAttributes();
    return std::any_of(attributes.begin(), attributes.end(), [&](const auto& attribute) { return attribute.first == name; });
}

void Element::RemoveAttribute(const String& name)
{
    if (!HasAttribute(name))
        return;
    const String old_id = GetId();
    ElementAttributes attributes = GetAttributes();
    std::erase_if(attributes, [&](const auto& attribute) { return attribute.first == name; });
    SetAttributes(std::move(attributes));
    if (name == "id")
        DirtyStyleForName(*this, SelectorName::Id, old_id);
    else if (name != "class" && name != "style")
        OnAttributeChange(name);
}

void Element::OnAttributeChange(const String& /*name*/) {}

void Element::CopyContentInto(Element& /*copy*/) const {}

void Element::SetClass(const String& class_name, bool activate)
{
    if (SetName(classes_, class_name, activate))
        DirtyStyleForName(*this, SelectorName::Class, class_name);
}

bool Element::IsClassSet(const String& class_name) const
{
    return Contains(GetClassList(), class_name);
}

void Element::SetClassNames(const String& class_names)
{
    NameList classes;
    std::istringstream stream(class_names);
    for (String name; stream >> name;)
        if (!Contains(classes, name))
            classes.push_back(name);
    if (classes == GetClassList())
        return;
    for (const NameList* list : {&GetClassList(), static_cast<const NameList*>(&classes)})
        for (const String& name : *list)
            DirtyStyleForName(*this, SelectorName::Class, name);
    classes_ = ShareNameList(std::move(classes));
}

String Element::GetClassNames() const
{
    String names;
    for (const String& name : GetClassList())
        names += (names.empty() ? "" : " ") + name;
    return names;
}

void Element::SetPseudoClass(const String& pseudo_class, bool activate)
{
    if (SetName(pseudo_classes_, pseudo_class, activate))
        DirtyStyleForName(*this, SelectorName::PseudoClass, pseudo_class);
}

bool Element::IsPseudoClassSet(const String& pseudo_class) const
{
    return Contains(GetActivePseudoClasses(), pseudo_class);
}

bool Element::SetProperty(const String& name, const String& value)
{
    PropertyList parsed;
    if (!ParseDeclaration(name, value, parsed)) {
        Log::Message(Log::LT_WARNING, "Syntax error parsing inline property declaration '%s: %s;'.", name.c_str(), value.c_str());
        return false;
    }
    SetInlineProperties(*this, parsed);
    return true;
}


void Element::RemoveProperty(const String& name)
{
    std::vector<PropertyId> ids;
    CollectLonghands(name, ids);
    if (GetState().inline_properties.Empty())
        return;
    PropertyList properties = GetState().inline_properties.Items();
    const auto removed = std::erase_if(properties, [&](const auto& entry) {
        return std::find(ids.begin(), ids.end(), entry.first) != ids.end();
    });
    if (removed == 0)
        return;
    GetState().inline_properties = SharedPropertyList::Make(std::move(properties));
    DirtyStyle();
}

const Property* Element::GetLocalProperty(const String& name) const
{
    const PropertyDefinition* definition = FindProperty(name);
    return definition ? FindInList(GetState().inline_properties.Items(), definition->id) : nullptr;
}

Context* Element::GetContext() const
{
    return owner_document_ ? owner_document_->GetDocumentContext() : nullptr;
}

Element* Element::GetFirstChild() const
{
    return num_dom_children_ ? GetChild(0) : nullptr;
}

Element* Element::GetLastChild() const
{
    return num_dom_children_ ? GetChild(num_dom_children_ - 1) : nullptr;
}

Element* Element::AppendChild(ElementPtr element, bool dom_element)
{
    return InsertBefore(std::move(element), dom_element ? nullptr : this);
}

// adjacent_element == this is the internal way of appending a generated (non-DOM) child.
Element* Element::InsertBefore(ElementPtr element, Element* adjacent_element)
{
    // A document is only ever a context's root, and an ancestor moved below its descendant
    // would make the tree a cycle.
    if (!element || element->owner_document_ == element.get())
        return nullptr;
    int depth = 0; // the new child's
    for (const Element* ancestor = this; ancestor; ancestor = ancestor->parent_, ++depth)
        if (ancestor == element.get())
            return nullptr;
    if (depth + LevelsBelow(*element) > kMaxTreeDepth) {
        Log::Message(Log::LT_WARNING, "Element %s not added: it would nest deeper than %d levels.",
                     element->tag_->c_str(), kMaxTreeDepth);
        return nullptr;
    }
    if (Element* old_parent = element->parent_)
        old_parent->RemoveChild(element.get());

    const bool dom_element = adjacent_element != this;
    int index = dom_element ? num_dom_children_ : GetNumChildren(true);
    if (dom_element && adjacent_element)
        for (int i = 0; i < num_dom_children_; ++i)
            if (GetChild(i) == adjacent_element) {
                index = i;
                break;
            }
    // What the passes learned from the children it goes before no longer holds.
    if (dom_element && index < num_dom_children_)
        ForgetSettledChildren(GetState());
    Element* added = element.get();
    if (index == 0 && first_child_ > 0)
        children_[size_t(--first_child_)] = std::move(element);
    else
        children_.insert(children_.begin() + first_child_ + index, std::move(element));
    if (dom_element)
        ++num_dom_children_;

    added->SetParent(this);
    added->GetState().is_dom_child = dom_element;
    added->SetOwnerDocumentRecursive(owner_document_);
    // New ancestors: descendant selectors may match the moved subtree differently.
    added->DirtyStyle();
    added->GetState().subtree_style_dirty = true;
    added->GetState().layout_dirty = true;
    DirtyLayoutFrom(*this, false);
    DirtyBounds(*this);
    return added;
}

ElementPtr Element::RemoveChild(Element* element)
{
    int index = 0;
    while (index < GetNumChildren(true) && GetChild(index) != element)
        ++index;
    if (index == GetNumChildren(true))
        return nullptr;
    if (index < num_dom_children_) {
        --num_dom_children_;
        ForgetSettledChildren(GetState());
    }
    const auto slot = children_.begin() + first_child_ + index;
    ElementPtr removed = std::move(*slot);
    if (index > 0) {
        children_.erase(slot);
    } else if (++first_child_ > int(children_.size()) / 2) {
        // The free slots at the front never outnumber the children.
        children_.erase(children_.begin(), children_.begin() + first_child_);
        first_child_ = 0;
    }
    if (GetState().Scrollbar() == element)
        GetState().extras->scrollbar = nullptr;
    removed->parent_ = nullptr;
    removed->SetOwnerDocumentRecursive(nullptr);
    DirtyLayout();
    DirtyBounds(*this);
    return removed;
}

void Element::SetParent(Element* parent)
{
    parent_ = parent;
}

void Element::SetOwnerDocumentRecursive(ElementDocument* document)
{
    owner_document_ = document;
    for (int i = 0; i < GetNumChildren(true); ++i)
        GetChild(i)->SetOwnerDocumentRecursive(document);
}

// The attributes a copy gets: all but "class" and "style", whose values it takes as they are
// now. Kept with the element, since a template is copied thousands of times.
SharedList<std::pair<String, String>> Element::CopiedAttributes() const
{
    const auto copied = [](const auto& attribute) { return attribute.first != "style" && attribute.first != "class"; };
    const ElementAttributes& attributes = GetAttributes();
    if (std::all_of(attributes.begin(), attributes.end(), copied))
        return attributes_;
    ElementExtras& extras = GetState().Extras();
    if (extras.copied_from != attributes_) {
        ElementAttributes kept;
        std::copy_if(attributes.begin(), attributes.end(), std::back_inserter(kept), copied);
        extras.copied_attributes = ShareAttributeList(std::move(kept));
        extras.copied_from = attributes_;
    }
    return extras.copied_attributes;
}

ElementPtr Element::Clone() const
{
    ElementPtr copy = Factory::InstanceElement(*tag_);
    copy->SetAttributes(CopiedAttributes());
    // Attributes with effects (listeners, a subclass's own) take them in the copy too.
    for (const auto& [name, value] : copy->GetAttributes())
        if (name != "id")
            copy->ApplyAttribute(name, value);
    copy->classes_ = classes_;
    copy->GetState().inline_properties = GetState().inline_properties;
    CopyContentInto(*copy);
    // Nothing of the copy is styled or laid out yet, and it is in no document: its children go
    // straight in.
    copy->children_.reserve(size_t(num_dom_children_));
    for (int i = 0; i < num_dom_children_; ++i) {
        ElementPtr child = GetChild(i)->Clone();
        child->parent_ = copy.get();
        copy->children_.push_back(std::move(child));
    }
    copy->num_dom_children_ = num_dom_children_;
    return copy;
}

Element* Element::GetElementById(const String& id)
{
    if (id == "#self")
        return this;
    if (id == "#document")
        return owner_document_;
    if (id == "#parent")
        return parent_;
    Element* root = owner_document_ ? static_cast<Element*>(owner_document_) : this;
    std::deque<Element*> queue{root};
    while (!queue.empty()) {
        Element* element = queue.front();
        queue.pop_front();
        if (*element->id_ == id)
            return element;
        for (int i = 0; i < element->num_dom_children_; ++i)
            queue.push_back(element->GetChild(i));
    }
    return nullptr;
}

String Element::GetInnerRML() const
{
    String rml;
    for (int i = 0; i < num_dom_children_; ++i)
        WriteRml(*GetChild(i), rml);
    return rml;
}

void Element::SetInnerRML(const String& rml)
{
    while (num_dom_children_ > 0)
        RemoveChild(GetChild(0));
    AppendRmlFragment(*this, rml);
}

// A child newly out of date makes its parent's style pass forget the settled children.
void Element::DirtyStyle()
{
    ElementState& state = GetState();
    bool newly_out_of_date = !state.style_dirty && !state.child_style_dirty;
    state.style_dirty = true;
    for (Element* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        ElementState& above = ancestor->GetState();
        if (newly_out_of_date)
            ForgetSettledStyle(above);
        if (above.child_style_dirty)
            break;
        newly_out_of_date = !above.style_dirty;
        above.child_style_dirty = true;
    }
}

void Element::DirtyLayout()
{
    DirtyLayoutFrom(*this, true);
}

Element* Element::FlushLayout()
{
    if (owner_document_)
        owner_document_->UpdateDocument();
    return this;
}

const Box& Element::GetBox()
{
    return FlushLayout()->GetState().box;
}

Vector2f Element::GetAbsoluteOffset(BoxArea area)
{
    FlushLayout();
    Vector2f position = GetState().offset;
    for (const Element* element = this; element->parent_; element = element->parent_) {
        const ElementState& parent = element->parent_->GetState();
        position = position + parent.offset;
        if (element->GetState().is_dom_child)
            position = position - parent.ScrollOffset();
    }
    return position + GetState().box.GetPosition(area);
}

float Element::GetAbsoluteLeft()
{
    return GetAbsoluteOffset(BoxArea::Border).x;
}

float Element::GetAbsoluteTop()
{
    return GetAbsoluteOffset(BoxArea::Border).y;
}

float Element::GetOffsetLeft()
{
    return FlushLayout()->GetState().offset.x;
}

float Element::GetOffsetTop()
{
    return FlushLayout()->GetState().offset.y;
}

float Element::GetOffsetWidth()
{
    return GetBox().GetSize(BoxArea::Border).x;
}

float Element::GetOffsetHeight()
{
    return GetBox().GetSize(BoxArea::Border).y;
}

float Element::GetClientLeft()
{
    return GetBox().GetEdge(BoxArea::Border, BoxEdge::Left);
}

float Element::GetClientTop()
{
    return GetBox().GetEdge(BoxArea::Border, BoxEdge::Top);
}

float Element::GetClientWidth()
{
    return FlushLayout()->GetState().GetClientSize().x;
}

float Element::GetClientHeight()
{
    return FlushLayout()->GetState().GetClientSize().y;
}

float Element::GetScrollLeft()
{
    return FlushLayout()->GetState().ScrollOffset().x;
}

float Element::GetScrollTop()
{
    return FlushLayout()->GetState().ScrollOffset().y;
}

void Element::SetScrollLeft(float scroll_left)
{
    FlushLayout();
    SetScrollPosition(*this, {scroll_left, GetState().ScrollOffset().y});
}

void Element::SetScrollTop(float scroll_top)
{
    FlushLayout();
    SetScrollPosition(*this, {GetState().ScrollOffset().x, scroll_top});
}

float Element::GetScrollWidth()
{
    return FlushLayout()->GetState().ScrollSize().x;
}

float Element::GetScrollHeight()
{
    return FlushLayout()->GetState().ScrollSize().y;
}

void Element::ScrollIntoView(bool align_with_top)
{
    FlushLayout();
    for (Element* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        ElementState& scroller = ancestor->GetState();
        if (!scroller.ScrollsVertically())
            continue;
        const Vector2f client = scroller.GetClientSize();
        // Where this element sits in the scroller's content, measured from the client top.
        const float client_top = ancestor->GetAbsoluteOffset(BoxArea::Padding).y;
        const float top = GetAbsoluteOffset(BoxArea::Border).y - client_top + scroller.ScrollOffset().y;
        const float height = GetState().box.GetSize(BoxArea::Border).y;
        const float target = align_with_top ? top : top + height - client.y;
        SetScrollPosition(*ancestor, {scroller.ScrollOffset().x, target});
    }
}

bool Element::IsVisible()
{
    const ComputedValues& computed = FlushLayout()->GetState().Computed();
    return computed.display != Display::None && computed.visibility == Visibility::Visible;
}

bool Element::IsPointWithinElement(Vector2f point)
{
    const Vector2f position = GetAbsoluteOffset(BoxArea::Border);
    const Vector2f size = GetState().box.GetSize(BoxArea::Border);
    return point.x >= position.x && point.y >= position.y && point.x < position.x + size.x && point.y < position.y + size.y;
}

} // namespace Rml
