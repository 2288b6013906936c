#pragma once
// Basic value types of the UI library: UTF-8 strings, code points, vectors, colours and the
// opaque handles that the render and file interfaces hand out (0 always means "none").
#include <cstddef>
#include <cstdint>
#include <string>

namespace Rml {

using String = std::string;
using Character = char32_t;
using byte = unsigned char;

using TextureHandle = std::uintptr_t;
using CompiledGeometryHandle = std::uintptr_t;
using FileHandle = std::uintptr_t;

template <typename T>
struct Vector2 {
    T x{};
    T y{};

    constexpr Vector2() = default;
    constexpr Vector2(T x_, T y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(const Vector2& other) const { return {x + other.x, y + other.y}; }
    constexpr Vector2 operator-(const Vector2& other) const { return {x - other.x, y - other.y}; }
    constexpr Vector2 operator*(T factor) const { return {x * factor, y * factor}; }
    constexpr bool operator==(const Vector2& other) const = default;
};

using Vector2i = Vector2<int>;
using Vector2f = Vector2<float>;

// Straight (not premultiplied) RGBA bytes.
struct Colourb {
    byte red = 255;
    byte green = 255;
    byte blue = 255;
    byte alpha = 255;

    constexpr bool operator==(const Colourb& other) const = default;
};

} // namespace Rml
