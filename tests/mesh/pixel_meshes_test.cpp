/*
 * Checks two ways of turning a pixel image into a mesh: build_from_image, which samples the pixels
 * on a lattice, and build_from_colour_grid, which covers areas of similar colour with squares and
 * merges stacked ones. Small grids come from grid_of, and results are judged by face count, span
 * and colour. The column merge is also compared on random grids with merge_columns_pairwise, a
 * slow loop that serves as the reference. Building from a colour grid clears the pixels it covers,
 * so a grid needed again has to be copied first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/image_rgba.h"
#include "mesh/mesh.h"
#include "mesh/pixel_meshes.h"

namespace {

uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return cColor_rgba{r, g, b, a}.to_word(); }

// W columns of H pixels, all `word`.
cImage_rgba grid_of(int32_t w, int32_t h, uint32_t word)
{
    cImage_rgba img;
    img.set_size(w, h);
    // The outer index is the column and the inner one the pixel within it, so pixels are addressed
    // as rows[x][y] throughout.
    for (auto& column : img.rows)
        for (uint32_t& p : column) p = word;
    return img;
}

struct cSpan {
    float min_x, max_x, min_y, max_y;
};

cSpan span_of(const cMesh& m)
{
    const cBox_bounds b = m.bounds(false);
    return {b.min.x, b.max.x, b.min.y, b.max.y};
}

// The column merge as a plain pairwise loop over every pair of faces.
void merge_columns_pairwise(cMesh& m, int32_t limit)
{
    // Returns a reference to corner k of face f, so assigning to its position moves the vertex
    // itself. This relies on faces that do not share vertices; a shared one would drag its
    // neighbour along.
    auto c = [&](size_t f, int k) -> cMesh_vertex& { return m.vertices[m.quads[4 * f + static_cast<size_t>(k)]]; };
    const size_t faces = m.face_count();
    for (size_t i = 0; i < faces; ++i)
        for (size_t j = 0; j < faces; ++j) {
            // Removed faces are skipped before c() is called, since their first entry no longer
            // names a vertex.
            if (i == j || m.quads[4 * i] == k_removed_index || m.quads[4 * j] == k_removed_index) continue;
            // uv[1] holds the side of the square, so only faces of equal side and equal x at
            // corner 0 can join. The float comparison is exact.
            if (c(i, 0).uv[1] != c(j, 0).uv[1] || c(i, 0).position.x != c(j, 0).position.x) continue;
            if (c(i, 0).colour.distance_rgba(c(j, 0).colour) > limit) continue;
            // Face j has to start where face i ends. A face from y 0 to 2 takes one starting at 2
            // and ending at 4, then spans 0 to 4 and can take one starting at 4 later in the same
            // inner loop. The result therefore depends on face order.
            if (c(j, 0).position.y != c(i, 2).position.y) continue;
            if (c(i, 0).position.y <= c(j, 0).position.y) {
                c(i, 2).position = c(j, 2).position;
                c(i, 3).position = c(j, 3).position;
            } else {
                c(i, 0).position = c(j, 0).position;
                c(i, 1).position = c(j, 1).position;
            }
            // Only the first index is overwritten. The face keeps its four slots, so the numbering
            // of the other faces holds during the loop.
            m.quads[4 * j] = k_removed_index;
        }
}

} // namespace

TEST(BuildFromImage, tiny_factor_still_samples_two_by_two_centred_with_up_normals)
{
    const cImage_rgba img = grid_of(100, 100, rgba(10, 20, 30, 255));
    cMesh m;
    // 100 pixels times 0.01 would leave a single sample per axis; the four faces show that two are
    // taken instead, giving a lattice of 3 x 3 corners.
    m.build_from_image(img, 2.0f, 0.01f, false, 0);
    EXPECT_EQ(m.face_count(), 4u);
    EXPECT_EQ(m.vertices.size(), 9u);  // the lattice shares corners
    const cSpan s = span_of(m);
    EXPECT_FLOAT_EQ(s.min_x, -1.0f);
    EXPECT_FLOAT_EQ(s.max_x, 1.0f);
    EXPECT_FLOAT_EQ(s.min_y, -1.0f);
    EXPECT_FLOAT_EQ(s.max_y, 1.0f);
    for (const cMesh_vertex& v : m.vertices) {
        EXPECT_EQ(v.position.z, 0.0f);
        EXPECT_EQ(v.normal.z, 1.0f);
    }
}

TEST(BuildFromImage, alpha_modes_decide_which_samples_make_quads)
{
    struct cCase {
        uint32_t pixel;
        int32_t mode;
        bool keep_transparent;
        size_t faces;
    } cases[] = {
        {rgba(0, 0, 0, 0), 0, false, 4},        // mode 0 keeps every pixel
        {rgba(0, 0, 0, 255), 2, false, 0},      // mode 2 drops black
        {rgba(0, 0, 0, 255), 2, true, 4},       // unless transparent ones are kept
        {rgba(0, 0, 1, 0), 2, false, 4},        // any non-zero channel is opaque
        {rgba(1, 0, 0, 255), 3, false, 0},      // 1 / 765 * 255 truncates to 0
        {rgba(3, 0, 0, 0), 3, false, 4},        // 3 / 765 * 255 = 1
        {rgba(200, 200, 200, 0), 1, false, 0},  // other modes: the pixel's alpha
        {rgba(0, 0, 0, 1), 7, false, 4},
        {rgba(9, 9, 9, 0), -1, true, 4},
    };
    for (const cCase& c : cases) {
        // With a factor of 1 a 2 x 2 image has four samples of one colour, so a case yields either
        // four faces or none.
        const cImage_rgba img = grid_of(2, 2, c.pixel);
        cMesh m;
        m.build_from_image(img, 1.0f, 1.0f, c.keep_transparent, c.mode);
        EXPECT_EQ(m.face_count(), c.faces) << "pixel " << std::hex << c.pixel << std::dec << " mode " << c.mode;
    }
}

TEST(BuildFromImage, samples_pixels_by_column_and_row)
{
    // W = 4 columns of H = 2 pixels; only column 3, row 1 is opaque.
    cImage_rgba img = grid_of(4, 2, rgba(0, 0, 0, 0));
    img.rows[3][1] = rgba(255, 255, 255, 255);
    cMesh m;
    m.build_from_image(img, 4.0f, 1.0f, false, 1);
    ASSERT_EQ(m.face_count(), 1u);
    // Sample (3, 1) of 4 x 2: the cell from (3, 2) to (4, 4) before centring.
    const cSpan s = span_of(m);
    // Centring takes half the full 4 x 4 extent from the cell: x 3..4 becomes 1..2 and y 2..4
    // becomes 0..2. Centring on the one face that was made would give x -0.5..0.5 instead.
    EXPECT_FLOAT_EQ(s.min_x, 1.0f);
    EXPECT_FLOAT_EQ(s.max_x, 2.0f);
    EXPECT_FLOAT_EQ(s.min_y, 0.0f);
    EXPECT_FLOAT_EQ(s.max_y, 2.0f);
}

TEST(BuildFromColourGrid, one_colour_square_grid_becomes_one_face_of_its_side)
{
    cImage_rgba grid = grid_of(4, 4, rgba(50, 60, 70, 255));
    cMesh m;
    m.build_from_colour_grid(grid, 4.0f, 0);
    ASSERT_EQ(m.face_count(), 1u);
    EXPECT_EQ(m.vertices.size(), 4u);
    const cSpan s = span_of(m);
    EXPECT_FLOAT_EQ(s.min_x, -2.0f);
    EXPECT_FLOAT_EQ(s.max_x, 2.0f);
    EXPECT_FLOAT_EQ(s.min_y, -2.0f);
    EXPECT_FLOAT_EQ(s.max_y, 2.0f);
    for (const cMesh_vertex& v : m.vertices) EXPECT_EQ(v.colour, (cColor_rgba{50, 60, 70, 255}));
}

TEST(BuildFromColourGrid, stacked_squares_merge_into_one_column_scaled_to_the_width)
{
    cImage_rgba grid = grid_of(2, 6, rgba(1, 2, 3, 255));
    cMesh squares;
    // The squares are counted on a copy, because the build below needs the grid with its pixels
    // intact.
    cImage_rgba copy = grid;
    EXPECT_EQ(add_colour_grid_squares(squares, copy, 0), 3u);

    cMesh m;
    m.build_from_colour_grid(grid, 4.0f, 0);  // width 2 -> 4: scale 2
    ASSERT_EQ(m.face_count(), 1u);
    EXPECT_EQ(m.vertices.size(), 4u);
    const cSpan s = span_of(m);
    EXPECT_FLOAT_EQ(s.min_x, -2.0f);
    EXPECT_FLOAT_EQ(s.max_x, 2.0f);
    // Six rows at scale 2 make a height of 12, centred to -6..6.
    EXPECT_FLOAT_EQ(s.min_y, -6.0f);
    EXPECT_FLOAT_EQ(s.max_y, 6.0f);
    // The face keeps the +z side.
    EXPECT_GT(m.oriented_face_normal(0).z, 0.0f);
}

TEST(BuildFromColourGrid, squares_grow_within_four_times_the_tolerance)
{
    // Two colours 8 apart (sum over channels): tolerance 2 joins them, 1 does not.
    for (int32_t tolerance : {1, 2}) {
        cImage_rgba grid = grid_of(2, 2, rgba(100, 100, 100, 255));
        // The distance to the other pixels is 4 + 4 + 0 = 8. Tolerance 1 gives a limit of 4, which
        // is too small; tolerance 2 gives 8, and a distance equal to the limit still joins.
        grid.rows[1][1] = rgba(104, 96, 100, 255);
        cMesh m;
        // This function takes the finished limit, so the factor of four is applied here.
        EXPECT_EQ(add_colour_grid_squares(m, grid, 4 * tolerance), tolerance == 2 ? 1u : 4u) << tolerance;
        // uv (visit counter, side) of the first square.
        EXPECT_EQ(m.vertices[0].uv[0], 1.0f);
        EXPECT_EQ(m.vertices[0].uv[1], tolerance == 2 ? 2.0f : 1.0f);
    }
}

TEST(BuildFromColourGrid, covered_pixels_become_zero_and_transparent_ones_stay)
{
    cImage_rgba grid = grid_of(5, 3, rgba(9, 8, 7, 255));
    grid.rows[2][1] = rgba(255, 255, 255, 0);
    grid.rows[4][0] = rgba(0, 0, 0, 0);
    cMesh m;
    m.build_from_colour_grid(grid, 5.0f, 0);
    EXPECT_GT(m.face_count(), 0u);
    for (int32_t x = 0; x < 5; ++x)
        for (int32_t y = 0; y < 3; ++y)
            EXPECT_EQ(grid.rows[x][y], (x == 2 && y == 1) ? rgba(255, 255, 255, 0) : 0u) << x << "," << y;

    cImage_rgba clear = grid_of(3, 3, rgba(255, 255, 255, 0));
    cMesh none;
    // Even a tolerance of 1000 makes no face out of fully transparent pixels.
    none.build_from_colour_grid(clear, 3.0f, 1000);
    EXPECT_EQ(none.face_count(), 0u);
}

TEST(BuildFromColourGrid, indexed_column_merge_matches_the_pairwise_loop)
{
    // The fixed seed, used through plain remainders instead of a library distribution, repeats the
    // same grids on each run.
    std::mt19937 rng(5);
    size_t merges_seen = 0;
    for (int round = 0; round < 40; ++round) {
        const int32_t w = 3 + static_cast<int32_t>(rng() % 14), h = 3 + static_cast<int32_t>(rng() % 14);
        // The first two colours are 2 apart, so they join under a limit of 4 but not under 0. The
        // last one is transparent and leaves gaps in the columns.
        const uint32_t palette[] = {rgba(10, 10, 10, 255), rgba(12, 10, 10, 255), rgba(200, 0, 0, 255),
                                    rgba(0, 0, 0, 0)};
        cImage_rgba grid;
        grid.set_size(w, h);
        // Runs of one colour down the columns, so that stacks form.
        for (int32_t x = 0; x < w; ++x) {
            uint32_t word = palette[rng() % 4];
            for (int32_t y = 0; y < h; ++y) {
                if (rng() % 4 == 0) word = palette[rng() % 4];
                grid.rows[x][y] = word;
            }
        }
        const int32_t limit = 4 * static_cast<int32_t>(rng() % 2);
        cMesh indexed;
        add_colour_grid_squares(indexed, grid, limit);
        // Copied after the squares are made and before any merge, so both methods start from
        // identical faces.
        cMesh pairwise = indexed;
        merges_seen += merge_square_columns(indexed, 0, w, h, limit);
        merge_columns_pairwise(pairwise, limit);
        // Comparing the raw indices also compares which faces were marked as removed, so the
        // indexed merge has to keep the same survivor of each pair as the loop does.
        ASSERT_EQ(indexed.quads, pairwise.quads) << "round " << round;
        for (size_t i = 0; i < indexed.vertices.size(); ++i) {
            // Positions are compared exactly, and for the vertices of removed faces too.
            EXPECT_EQ(indexed.vertices[i].position.x, pairwise.vertices[i].position.x);
            EXPECT_EQ(indexed.vertices[i].position.y, pairwise.vertices[i].position.y);
        }
    }
    EXPECT_GT(merges_seen, 20u);  // the grids really exercise the merge
}

TEST(PixelMeshes, bad_records_build_nothing_and_log_a_line)
{
    cImage_rgba ragged = grid_of(3, 3, rgba(1, 1, 1, 255));
    // Column 1 now holds two pixels while the counts still promise three.
    ragged.rows[1].resize(2);  // fewer than W x H pixels
    cImage_rgba short_rows = grid_of(3, 3, rgba(1, 1, 1, 255));
    short_rows.row_count = 4;  // counts that claim more rows than there are
    cImage_rgba negative = grid_of(2, 2, rgba(1, 1, 1, 255));
    negative.row_length = -2;
    cImage_rgba empty;

    // Pointers keep the images from being copied into the list, so the check after the loop looks
    // at the very grid that was passed in.
    for (cImage_rgba* img : {&ragged, &short_rows, &negative, &empty}) {
        // Capture is started and ended once per image, as only one stdout capture may be active at
        // a time.
        testing::internal::CaptureStdout();
        cMesh a;
        // Mode 0 with transparent pixels kept would accept any sample, so an empty mesh here comes
        // from the refusal and not from the alpha rules.
        a.build_from_image(*img, 1.0f, 1.0f, true, 0);
        cMesh b;
        b.build_from_colour_grid(*img, 1.0f, 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(a.face_count(), 0u);
        EXPECT_EQ(a.vertices.size(), 0u);
        EXPECT_EQ(b.face_count(), 0u);
        EXPECT_NE(out.find("image mesh"), std::string::npos) << out;
        EXPECT_NE(out.find("colour grid mesh"), std::string::npos) << out;
    }
    // The colour grid was not consumed.
    EXPECT_EQ(ragged.rows[0][0], rgba(1, 1, 1, 255));
}
