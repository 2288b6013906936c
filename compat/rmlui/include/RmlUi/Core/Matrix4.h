#pragma once
// A 4 x 4 float matrix stored column-major (column c, row r at data[c * 4 + r]), the layout
// OpenGL uniforms expect.
#include <array>

namespace Rml {

struct Matrix4f {
    std::array<float, 16> data{};

    static constexpr Matrix4f Identity()
    {
        Matrix4f m;
        m.data[0] = m.data[5] = m.data[10] = m.data[15] = 1.0f;
        return m;
    }

    // Builds a matrix from its four columns, each given top to bottom.
    static constexpr Matrix4f FromColumns(const std::array<float, 4>& c0, const std::array<float, 4>& c1,
                                          const std::array<float, 4>& c2, const std::array<float, 4>& c3)
    {
        Matrix4f m;
        for (int r = 0; r < 4; ++r) {
            m.data[0 * 4 + r] = c0[r];
            m.data[1 * 4 + r] = c1[r];
            m.data[2 * 4 + r] = c2[r];
            m.data[3 * 4 + r] = c3[r];
        }
        return m;
    }

    constexpr float operator()(int row, int column) const { return data[column * 4 + row]; }
    constexpr const float* GetColumn(int column) const { return &data[column * 4]; }

    constexpr Matrix4f operator*(const Matrix4f& other) const
    {
        Matrix4f result;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += (*this)(r, k) * other(k, c);
                result.data[c * 4 + r] = sum;
            }
        return result;
    }
};

} // namespace Rml
