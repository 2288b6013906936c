#pragma once
// A list that many elements hold alike (the copies of one template hold the same attributes,
// class names and inline style), counted in the list itself so that an element holds a single
// pointer. A shared list never changes: a change makes a new list.
#include <utility>
#include <vector>

namespace Rml {

template <typename Item>
struct SharedListData {
    std::vector<Item> items;
    int references = 0;
    // Equal lists of this kind are one list, found by its items while anyone holds it.
    bool interned = false;
};

// Frees a list nobody holds any more; defined in the library for the kinds of list it shares.
template <typename Item>
void DropSharedList(SharedListData<Item>* data);

template <typename Item>
class SharedList {
public:
    SharedList() = default;
    // Holds the data (null for an empty list).
    explicit SharedList(SharedListData<Item>* data) : data_(data)
    {
        if (data_)
            ++data_->references;
    }
    SharedList(const SharedList& other) : SharedList(other.data_) {}
    SharedList(SharedList&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
    SharedList& operator=(SharedList other) noexcept
    {
        std::swap(data_, other.data_);
        return *this;
    }
    ~SharedList()
    {
        if (data_ && --data_->references == 0)
            DropSharedList(data_);
    }

    // A list not shared with an equal one: made for one element's change.
    static SharedList Make(std::vector<Item>&& items)
    {
        if (items.empty())
            return SharedList();
        auto* data = new SharedListData<Item>;
        data->items = std::move(items);
        return SharedList(data);
    }

    const std::vector<Item>& Items() const
    {
        static const std::vector<Item> none;
        return data_ ? data_->items : none;
    }
    bool Empty() const { return !data_; }
    bool operator==(const SharedList& other) const { return data_ == other.data_; }
    // The same list held by both (the address tells which list it is).
    const void* Identity() const { return data_; }

private:
    SharedListData<Item>* data_ = nullptr;
};

} // namespace Rml
