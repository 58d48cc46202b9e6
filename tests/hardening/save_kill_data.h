#pragma once
// The data of the kill tests, built the same way by the saving child
// (save_kill_child.cpp) and by the test that checks what it left: a grid of
// 400 x 250 quads (100 000 quads over 401 x 251 = 100 651 vertices), a
// settings store of 1 500 bytes, floats and ints and 100 texts, and a brush
// library of eight brushes whose first form is a 100 x 50 quad grid. The two
// variants differ in every value, so a file of one can never pass for one of
// the other.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "brushes/brush.h"
#include "brushes/brush_form.h"
#include "foundation/text.h"
#include "foundation/value_registry.h"
#include "mesh/mesh.h"

namespace save_kill {

constexpr int k_grid_columns = 400;
constexpr int k_grid_rows = 250;
constexpr int k_setting_count = 1500;
constexpr int k_setting_texts = 100;
constexpr int k_brush_count = 8;

// Positions step by 0.01; variant 1 lies 0.5 further along x and its heights differ.
inline cMesh quad_grid(int columns, int rows, int variant)
{
    cMesh mesh;
    mesh.reserve_vertices(static_cast<size_t>((columns + 1) * (rows + 1)));
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= columns; ++x) {
            cMesh_vertex v;
            v.init_pos_normal({0.01f * static_cast<float>(x) + 0.5f * static_cast<float>(variant),
                               0.01f * static_cast<float>(y), 0.001f * static_cast<float>((x * 7 + y * 3 + variant) % 11)},
                              {0, 0, 1});
            mesh.add_vertex(v);
        }
    mesh.quads.reserve(static_cast<size_t>(columns * rows * 4));
    const uint32_t row = static_cast<uint32_t>(columns + 1);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const uint32_t i = static_cast<uint32_t>(y) * row + static_cast<uint32_t>(x);
            mesh.quads.insert(mesh.quads.end(), {i, i + 1, i + row + 1, i + row});
        }
    mesh.sync_mask_sizes();
    return mesh;
}

// The variables of the settings store; registered once, in this order.
struct cSettings_values {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(k_setting_count);
    std::vector<float> floats = std::vector<float>(k_setting_count);
    std::vector<int32_t> ints = std::vector<int32_t>(k_setting_count);
    std::vector<std::array<char, 256>> texts = std::vector<std::array<char, 256>>(k_setting_texts);
    cValue_registry registry;

    cSettings_values()
    {
        for (uint8_t& b : bytes) registry.add_byte(&b);
        for (float& f : floats) registry.add_float(&f);
        for (int32_t& i : ints) registry.add_int(&i);
        for (std::array<char, 256>& t : texts) registry.add_text(t.data());
    }
    void fill(int variant)
    {
        for (int i = 0; i < k_setting_count; ++i) {
            bytes[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 7 + variant * 13) % 256);
            floats[static_cast<size_t>(i)] = 0.25f * static_cast<float>(i) + static_cast<float>(variant);
            ints[static_cast<size_t>(i)] = i * 3 - 1000 + variant * 17;
        }
        for (int i = 0; i < k_setting_texts; ++i) {
            const std::string text = "setting text " + std::to_string(i) + " of variant " + std::to_string(variant);
            text_copy(texts[static_cast<size_t>(i)].data(), text.c_str());
        }
    }
};

// Brush k of the library: "Brush_<k>", its first form (placed as a whole
// mesh, "form as" 2, so the file keeps its faces) a grid of the variant.
inline void fill_brush(cBrush& brush, int k, int variant)
{
    brush.forms[0].byte_params[k_form_as].set(2);
    const std::string name = "Brush_" + std::to_string(k);
    text_copy(brush.name, name.c_str());
    brush.forms[0].mesh = quad_grid(100, 50, variant + 2 * k);
}

inline std::string brush_file_name(int k) { return "brush_" + std::to_string(k) + ".obj"; }

} // namespace save_kill
