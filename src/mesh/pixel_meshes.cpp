// Flat meshes from pixel grids: one quad per sampled pixel on a shared
// lattice (image planes, alpha stamps), and a cover of the opaque pixels of
// a colour grid by few quads (squares of similar colour stacked into columns).
//
// Image records come from files, so their counts are checked against the
// pixels they really hold before any pixel is read.
#include "mesh/pixel_meshes.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

#include "foundation/image_rgba.h"
#include "foundation/log.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/vertex_lattice.h"

namespace {

uint8_t alpha_of(uint32_t word) { return static_cast<uint8_t>(word >> 24); }

// max(2, trunc(count * factor)); a factor that is not a number, or a product
// beyond the lattice's reach, is held to the range instead of truncated out
// of the int range.
int32_t sample_count(int32_t count, float factor)
{
    const float wanted = static_cast<float>(count) * factor;
    if (!(wanted >= 2.0f)) return 2;
    if (wanted >= 1073741824.0f) return 1073741824;
    return static_cast<int32_t>(wanted);
}

// The colour and keep value of a sampled pixel for an alpha mode.
cColor_rgba sample_colour(uint32_t word, int32_t alpha_mode, uint8_t& keep)
{
    cColor_rgba c = cColor_rgba::from_word(word);
    switch (alpha_mode) {
    case 0: c.a = 255; break;
    case 2: c.a = (c.r != 0 || c.g != 0 || c.b != 0) ? 255 : 0; break;
    case 3: {
        const float sum = static_cast<float>(c.r) + static_cast<float>(c.g) + static_cast<float>(c.b);
        c.a = static_cast<uint8_t>(sum / 765.0f * 255.0f);
        break;
    }
    default: break;  // the pixel's own alpha
    }
    keep = c.a;
    return c;
}

cMesh_vertex& corner(cMesh& mesh, size_t face, int k)
{
    return mesh.vertices[mesh.quads[4 * face + static_cast<size_t>(k)]];
}

// The corner-0 grid cell of a square, or -1 outside the grid.
long long cell_of(const cVec3& p, int32_t width, int32_t height)
{
    if (!(p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(width) && p.y < static_cast<float>(height)))
        return -1;
    const int32_t x = static_cast<int32_t>(p.x), y = static_cast<int32_t>(p.y);
    if (static_cast<float>(x) != p.x || static_cast<float>(y) != p.y) return -1;
    return static_cast<long long>(y) * width + x;
}

} // namespace

bool pixel_grid_is_readable(const cImage_rgba& image, const char* what)
{
    const int32_t w = image.row_count, h = image.row_length;
    bool ok = w > 0 && h > 0 && image.rows.size() >= static_cast<size_t>(w);
    for (int32_t x = 0; ok && x < w; ++x) ok = image.rows[static_cast<size_t>(x)].size() >= static_cast<size_t>(h);
    if (!ok) log_error(what, "the pixel grid is empty or holds fewer pixels than its size says");
    return ok;
}

// ---- one quad per sampled pixel -----------------------------------------------------

void cMesh::build_from_image(const cImage_rgba& image, float size, float sample_factor, bool keep_transparent,
                             int32_t alpha_mode)
{
    clear(true, true, true);
    if (!pixel_grid_is_readable(image, "image mesh")) return;
    const int32_t w = image.row_count, h = image.row_length;
    const int32_t b = sample_count(w, sample_factor);
    const int32_t c = sample_count(h, sample_factor);

    cVertex_lattice lattice;
    if (!lattice.init(b, c, 1)) {
        post_merge_memory_error();
        return;
    }
    const float dx = size / static_cast<float>(b);
    const float dy = size / static_cast<float>(c);
    try {
        for (int32_t i = 0; i < b; ++i) {
            const int32_t px = std::min(
                static_cast<int32_t>(static_cast<float>(w) * static_cast<float>(i) / static_cast<float>(b)), w - 1);
            const std::vector<uint32_t>& column = image.rows[static_cast<size_t>(px)];
            for (int32_t j = 0; j < c; ++j) {
                const int32_t py = std::min(
                    static_cast<int32_t>(static_cast<float>(j) / static_cast<float>(c) * static_cast<float>(h)),
                    h - 1);
                uint8_t keep = 0;
                const cColor_rgba colour = sample_colour(column[static_cast<size_t>(py)], alpha_mode, keep);
                if (keep_transparent || keep != 0) lattice.add_cell_face(i, j, 0, *this, 4, dx, dy, 0.0f, &colour);
            }
        }
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        clear(false, true, true);
        post_merge_memory_error();
        return;
    }
    set_all_normals({0.0f, 0.0f, 1.0f});
    translate({-size / 2.0f, -size / 2.0f, 0.0f});
}

// ---- squares of similar colour, stacked into columns ------------------------------------

size_t add_colour_grid_squares(cMesh& mesh, cImage_rgba& grid, int32_t limit)
{
    const int32_t w = grid.row_count, h = grid.row_length;
    auto pixel = [&](int32_t x, int32_t y) -> uint32_t& {
        return grid.rows[static_cast<size_t>(x)][static_cast<size_t>(y)];
    };
    size_t squares = 0;
    uint32_t q = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            ++q;
            const uint32_t start_word = pixel(x, y);
            if (alpha_of(start_word) == 0) continue;
            const cColor_rgba start = cColor_rgba::from_word(start_word);
            auto fits = [&](int32_t px, int32_t py) {
                const uint32_t word = pixel(px, py);
                return alpha_of(word) != 0 && start.distance_rgba(cColor_rgba::from_word(word)) <= limit;
            };
            if (!fits(x, y)) continue;  // a negative limit admits no pixel
            // The block of side m was accepted; side m + 1 adds column
            // x + m (rows y .. y + m) and row y + m (columns x .. x + m - 1).
            int32_t m = 1;
            for (;;) {
                if (x + m >= w || y + m >= h) break;
                bool ok = true;
                for (int32_t k = 0; ok && k <= m; ++k) ok = fits(x + m, y + k);
                for (int32_t k = 0; ok && k < m; ++k) ok = fits(x + k, y + m);
                if (!ok) break;
                ++m;
            }
            const float fx = static_cast<float>(x), fy = static_cast<float>(y), fm = static_cast<float>(m);
            const cVec3 up{0.0f, 0.0f, 1.0f};
            cMesh_vertex v[4];
            v[0].init_full({fx, fy, 0.0f}, up, start, static_cast<float>(q), fm, 0, 0);
            v[1].init_full({fx + fm, fy, 0.0f}, up, start, static_cast<float>(q), fm, 0, 0);
            v[2].init_full({fx + fm, fy + fm, 0.0f}, up, start, static_cast<float>(q), fm, 0, 0);
            v[3].init_full({fx, fy + fm, 0.0f}, up, start, static_cast<float>(q), fm, 0, 0);
            if (mesh.add_quad_with_vertices(v[0], v[1], v[2], v[3], true)) ++squares;
            for (int32_t i = 0; i < m; ++i)
                for (int32_t j = 0; j < m; ++j) pixel(x + i, y + j) = 0;
        }
    return squares;
}

size_t merge_square_columns(cMesh& mesh, size_t first_face, int32_t width, int32_t height, int32_t limit)
{
    const size_t faces = mesh.face_count();
    if (first_face >= faces || width <= 0 || height <= 0) return 0;
    // The face whose corner 0 lies on each grid point. Squares never
    // overlap, so a point starts at most one of them.
    std::vector<int64_t> face_at(static_cast<size_t>(width) * static_cast<size_t>(height), -1);
    for (size_t f = first_face; f < faces; ++f) {
        if (mesh.quads[4 * f] == k_removed_index) continue;
        const long long cell = cell_of(corner(mesh, f, 0).position, width, height);
        if (cell >= 0) face_at[static_cast<size_t>(cell)] = static_cast<int64_t>(f);
    }
    size_t removed = 0;
    for (size_t i = first_face; i < faces; ++i) {
        if (mesh.quads[4 * i] == k_removed_index) continue;
        int64_t last = -1;
        for (;;) {
            // The only face that can sit on i starts at (x of corner 0, y of corner 2).
            const cVec3 on_top{corner(mesh, i, 0).position.x, corner(mesh, i, 2).position.y, 0.0f};
            const long long cell = cell_of(on_top, width, height);
            if (cell < 0) break;
            const int64_t j = face_at[static_cast<size_t>(cell)];
            // A pairwise pass over j in order would have passed this face
            // already (index not above the last merge), or finds it removed.
            if (j <= last || j == static_cast<int64_t>(i)) break;
            const size_t jj = static_cast<size_t>(j);
            if (mesh.quads[4 * jj] == k_removed_index) break;
            const cMesh_vertex& a = corner(mesh, i, 0);
            const cMesh_vertex& b = corner(mesh, jj, 0);
            if (a.uv[1] != b.uv[1] || a.position.x != b.position.x || a.colour.distance_rgba(b.colour) > limit ||
                b.position.y != corner(mesh, i, 2).position.y)
                break;
            if (a.position.y <= b.position.y) {
                corner(mesh, i, 2).position = corner(mesh, jj, 2).position;
                corner(mesh, i, 3).position = corner(mesh, jj, 3).position;
            } else {
                // Not reached for squares (corner 2 lies above corner 0),
                // kept so that the rule holds for any face: i now starts
                // where j started.
                const long long old_cell = cell_of(corner(mesh, i, 0).position, width, height);
                corner(mesh, i, 0).position = corner(mesh, jj, 0).position;
                corner(mesh, i, 1).position = corner(mesh, jj, 1).position;
                if (old_cell >= 0 && face_at[static_cast<size_t>(old_cell)] == static_cast<int64_t>(i))
                    face_at[static_cast<size_t>(old_cell)] = -1;
                face_at[static_cast<size_t>(cell)] = static_cast<int64_t>(i);
            }
            mesh.quads[4 * jj] = k_removed_index;
            ++removed;
            last = j;
        }
    }
    return removed;
}

void cMesh::build_from_colour_grid(cImage_rgba& grid, float size, int32_t tolerance)
{
    if (!pixel_grid_is_readable(grid, "colour grid mesh")) return;
    const int32_t w = grid.row_count, h = grid.row_length;
    const int64_t wide_limit = 4 * static_cast<int64_t>(tolerance);
    const int32_t limit = static_cast<int32_t>(
        std::clamp<int64_t>(wide_limit, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));

    cMesh squares;
    cMesh rebuilt;
    try {
        add_colour_grid_squares(squares, grid, limit);
        merge_square_columns(squares, 0, w, h, limit);
        // This mesh's own faces (callers pass none) and the squares that
        // stayed, each with four vertices of its own.
        for (const cMesh* source : {static_cast<const cMesh*>(this), static_cast<const cMesh*>(&squares)}) {
            const size_t n = source->vertices.size();
            for (size_t f = 0; f < source->face_count(); ++f) {
                const uint32_t* q = &source->quads[4 * f];
                if (q[0] >= n || q[1] >= n || q[2] >= n || q[3] >= n) continue;  // removed
                rebuilt.add_quad_with_vertices(source->vertices[q[0]], source->vertices[q[1]],
                                               source->vertices[q[2]], source->vertices[q[3]], true);
            }
        }
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_merge_memory_error();
        return;
    }
    rebuilt.weld(0.75f, false);
    if (!assign_geometry(rebuilt)) return;
    translate({-static_cast<float>(w / 2), -static_cast<float>(h / 2), 0.0f});
    scale_world(size / static_cast<float>(w), size / static_cast<float>(w), 1.0f);
}
