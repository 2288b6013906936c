#pragma once
// A small tagged value for event parameters: a boolean, an integer, a float, a string or an
// untyped pointer (an Element* for "drag_element").
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "Types.h"

namespace Rml {

class Variant {
public:
    enum Type { NONE, BOOL, INT, FLOAT, STRING, VOIDPTR };

    Variant() = default;
    Variant(bool value) : value_(value) {}
    Variant(int value) : value_(value) {}
    Variant(float value) : value_(value) {}
    Variant(double value) : value_(float(value)) {}
    Variant(const char* value) : value_(String(value)) {}
    Variant(String value) : value_(std::move(value)) {}
    Variant(void* value) : value_(value) {}

    Type GetType() const { return Type(value_.index()); }

    // Booleans, integers and floats convert into one another; a string or a pointer is only
    // read as itself. Anything else gives the default.
    template <typename T>
    T Get(T default_value = T()) const
    {
        if constexpr (std::is_arithmetic_v<T>) {
            if (const auto* number = std::get_if<int>(&value_))
                return T(*number);
            if (const auto* number = std::get_if<float>(&value_))
                return T(*number);
            if (const auto* flag = std::get_if<bool>(&value_))
                return T(*flag);
        } else if (const auto* value = std::get_if<T>(&value_)) {
            return *value;
        }
        return default_value;
    }

    bool operator==(const Variant& other) const = default;

private:
    std::variant<std::monostate, bool, int, float, String, void*> value_;
};

using Dictionary = std::unordered_map<String, Variant>;

} // namespace Rml
