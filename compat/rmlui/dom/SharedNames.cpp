#include "dom/SharedNames.h"

#include <unordered_map>
#include <unordered_set>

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

// Lists no element holds any more are dropped once the table has doubled since the last sweep.
template <typename List>
class ListTable {
public:
    std::shared_ptr<const List> Share(List&& list)
    {
        std::weak_ptr<const List>& slot = lists_[KeyOf(list)];
        if (std::shared_ptr<const List> held = slot.lock())
            return held;
        auto shared = std::make_shared<const List>(std::move(list));
        slot = shared;
        if (lists_.size() > 2 * kept_after_sweep_ + 64)
            Sweep();
        return shared;
    }

private:
    void Sweep()
    {
        std::erase_if(lists_, [](const auto& entry) { return entry.second.expired(); });
        kept_after_sweep_ = lists_.size();
    }

    std::unordered_map<String, std::weak_ptr<const List>> lists_;
    size_t kept_after_sweep_ = 0;
};

// Never destroyed: elements a host still holds at exit keep using them.
template <typename List>
std::shared_ptr<const List> Share(List&& list)
{
    if (list.empty())
        return nullptr;
    static auto* table = new ListTable<List>;
    return table->Share(std::move(list));
}

} // namespace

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

const NameList& NamesOf(const SharedNameList& list)
{
    static const NameList empty;
    return list ? *list : empty;
}

const AttributeList& AttributesOf(const SharedAttributeList& list)
{
    static const AttributeList empty;
    return list ? *list : empty;
}

} // namespace Rml
