#include "dom/SharedNames.h"

#include <unordered_map>
#include <unordered_set>

#include "style/PropertyParser.h"

namespace Rml {

namespace {

void AppendKey(String& key, const String& part)
{
    // XML text holds no NUL, so NUL separates the parts unambiguously.
    key += part;
    key += '\0';
}

String KeyOf(const NameList& names)
{
    String key;
    for (const String& name : names)
        AppendKey(key, name);
    return key;
}

String KeyOf(const AttributeList& attributes)
{
    String key;
    for (const auto& [name, value] : attributes) {
        AppendKey(key, name);
        AppendKey(key, value);
    }
    return key;
}

// The lists someone holds, by their items. Never destroyed: elements a host still holds at exit
// keep using them.
template <typename Item>
std::unordered_map<String, SharedListData<Item>*>& Table()
{
    static auto* table = new std::unordered_map<String, SharedListData<Item>*>;
    return *table;
}

template <typename Item>
SharedList<Item> Share(std::vector<Item>&& items)
{
    if (items.empty())
        return SharedList<Item>();
    SharedListData<Item>*& slot = Table<Item>()[KeyOf(items)];
    if (!slot) {
        slot = new SharedListData<Item>;
        slot->items = std::move(items);
        slot->interned = true;
    }
    return SharedList<Item>(slot);
}

template <typename Item>
void Drop(SharedListData<Item>* data)
{
    if (data->interned)
        Table<Item>().erase(KeyOf(data->items));
    delete data;
}

} // namespace

template <>
void DropSharedList(SharedListData<String>* data)
{
    Drop(data);
}

template <>
void DropSharedList(SharedListData<std::pair<String, String>>* data)
{
    Drop(data);
}

template <>
void DropSharedList(SharedListData<std::pair<PropertyId, Property>>* data)
{
    delete data;
}

const String& SharedTagName(std::string_view tag)
{
    // Nodes of an unordered_set do not move, so the strings stay where they are.
    static auto* tags = new std::unordered_set<String>;
    const String key(tag);
    const auto found = tags->find(key);
    return found != tags->end() ? *found : *tags->insert(key).first;
}

SharedNameList ShareNameList(NameList&& names)
{
    return Share(std::move(names));
}

SharedAttributeList ShareAttributeList(AttributeList&& attributes)
{
    return Share(std::move(attributes));
}

} // namespace Rml
