/*
 * Exercises small mesh helpers by calling them on hand-worked inputs: colour, position and normal
 * averages, list searches, nearest points on triangles, image saving and a mixed-radix counter of
 * ranges. The image tests share one path: pixels are saved into a temporary folder, decoded again
 * with stb_image to four channels and compared, and the folder's entries are counted to prove that
 * nothing extra stayed behind. Two pieces of state outlive a single call, the installed view
 * services and the byte limit that makes file writes fail, so each test that sets one must put it
 * back before it ends. The counter tests add their ranges first and then select, because the
 * combination number is split by the ranges present at that moment.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "foundation/atomic_file.h"
#include "foundation/services.h"
#include "mesh/mesh_utilities.h"
#include "support/temp_folder.h"

namespace {

// Position and normal are zero, so a colour test depends on nothing but the colour passed in.
cMesh_vertex coloured(cColor_rgba c)
{
    cMesh_vertex v;
    v.init_pos_normal_colour({0, 0, 0}, {0, 0, 0}, c);
    return v;
}

cMesh_vertex placed(cVec3 p, cVec3 n)
{
    cMesh_vertex v;
    v.init_pos_normal(p, n);
    return v;
}

// Counts the direct entries of the folder, subfolders included, without descending. A leftover
// temporary file therefore raises the result, which is how the save tests notice one.
int files_in(const std::string& folder)
{
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

// The defaults double as the failure result: a file that can't be decoded leaves the size at 0 x 0
// and the pixel list empty, so the comparisons that follow fail instead of reading missing data.
struct cDecoded {
    int width = 0, height = 0;
    std::vector<cColor_rgba> pixels;
};

// Asks stb_image for four channels whatever the file stores, so an RGB file comes back with alpha
// 255. Pixels are listed row by row from the top. The file's own channel count is dropped here; a
// test that needs it has to call stbi_info.
cDecoded decode(const std::string& path)
{
    cDecoded d;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &d.width, &d.height, &channels, 4);
    if (!data) return d;
    const size_t n = static_cast<size_t>(d.width) * static_cast<size_t>(d.height);
    for (size_t i = 0; i < n; ++i) d.pixels.push_back({data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]});
    stbi_image_free(data);
    return d;
}

// Supplies a JPG quality to the code under test for as long as the object lives. The constructor
// installs the object and the destructor installs null, not whatever was there before, so two of
// these must not overlap in time.
class cJpg_quality_view : public cView_services {
public:
    explicit cJpg_quality_view(int q) : quality(q) { install_view_services(this); }
    ~cJpg_quality_view() override { install_view_services(nullptr); }
    int jpg_quality() override { return quality; }
    int quality;
};

// Five is deliberately not a square number: the smallest square that holds it is 3 x 3, which
// leaves four places to pad. The last pixel differs from the other four, so padding with the wrong
// one would show.
std::vector<cColor_rgba> five_pixels()
{
    return {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 40}, {200, 100, 50, 128}};
}

} // namespace

// ---- averages ---------------------------------------------------------------

TEST(mesh_utilities, vertex_colour_averages_truncate_and_have_their_empty_results)
{
    cMesh_vertex red = coloured({255, 0, 0, 255}), blue = coloured({0, 0, 255, 255});
    std::vector<cMesh_vertex*> list = {&red, &blue};
    // Red and blue are (255 + 0) / 2 = 127.5, cut to 127 where rounding would give 128.
    EXPECT_EQ(average_vertex_colour(list), (cColor_rgba{127, 0, 127, 255}));
    // The empty result is white with alpha 0, unlike the all-zero colour that mean_vertex_colour
    // gives below. Callers can tell the two functions apart by it, so they can't be swapped
    // freely.
    EXPECT_EQ(average_vertex_colour({}), (cColor_rgba{255, 255, 255, 0}));

    std::vector<cMesh_vertex> array = {coloured({255, 0, 0, 255}), coloured({0, 0, 255, 255}),
                                       coloured({1, 2, 2, 0})};
    // The sums are 256, 2, 257 and 510. Divided by 3 they give 85.3, 0.7, 85.7 and 170, so green
    // and blue would come out one higher if the result were rounded.
    EXPECT_EQ(mean_vertex_colour(array), (cColor_rgba{85, 0, 85, 170}));
    EXPECT_EQ(mean_vertex_colour({}), (cColor_rgba{0, 0, 0, 0}));
}

TEST(mesh_utilities, mean_vertex_colour_stays_exact_over_large_arrays)
{
    // Twenty million bytes of 178 sum far beyond a float's exact integers.
    std::vector<cMesh_vertex> array(200000, coloured({178, 3, 255, 1}));
    // The red sum is 200,000 x 178 = 35,600,000, above 2^24 = 16,777,216, where a float stops
    // holding each whole number. Summing in float could drift, and truncation would then turn a
    // tiny shortfall into 177.
    EXPECT_EQ(mean_vertex_colour(array), (cColor_rgba{178, 3, 255, 1}));
}

TEST(mesh_utilities, position_and_normal_averages)
{
    cMesh_vertex a = placed({0, 0, 0}, {0, 0, 2}), b = placed({2, 4, -6}, {0, 2, 0});
    std::vector<cMesh_vertex*> list = {&a, &b};
    EXPECT_EQ(average_vertex_position(list), (cVec3{1, 2, -3}));
    // The summed normals are {0, 2, 2}, halved to {0, 1, 1} with length 1.414, so a caller that
    // needs a unit normal has to normalise it.
    EXPECT_EQ(average_vertex_normal(list), (cVec3{0, 1, 1}));  // not normalised
    EXPECT_EQ(average_vertex_position({}), (cVec3{0, 0, 0}));
    EXPECT_EQ(average_vertex_normal({}), (cVec3{0, 0, 0}));
}

TEST(mesh_utilities, quad_mean_half_diagonal_is_a_quarter_of_both_diagonals)
{
    // Both diagonals of the unit square are 1.41421, and their sum divided by 4 is 0.70711. The
    // corners are passed in order around the quad, so the diagonals join the first to the third
    // and the second to the fourth.
    EXPECT_FLOAT_EQ(quad_mean_half_diagonal({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}), 0.70710677f);
    // Unequal diagonals show that both count: 4 from first to third, 8 from second to fourth, and
    // 12 / 4 = 3. The two coinciding corners do no harm.
    EXPECT_FLOAT_EQ(quad_mean_half_diagonal({0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {0, 0, 8}), 3.0f);
}

// ---- lists ------------------------------------------------------------------

TEST(mesh_utilities, float_list_min_max)
{
    float lo = 0, hi = 0;
    // An empty list still overwrites both outputs, leaving the minimum at the largest float and
    // the maximum at its negative. A caller can recognise this by lo > hi, and must not use the
    // pair as a real range.
    float_list_min_max({}, lo, hi);
    EXPECT_EQ(lo, 3.4028235e38f);
    EXPECT_EQ(hi, -3.4028235e38f);
    // The NaN sits between real values, so it has to be passed over without spoiling the extremes
    // found before it or hiding the values after it.
    std::vector<float> values = {3.0f, -1.5f, std::numeric_limits<float>::quiet_NaN(), 2.0f};
    float_list_min_max(values, lo, hi);
    EXPECT_EQ(lo, -1.5f);
    EXPECT_EQ(hi, 3.0f);
}

TEST(mesh_utilities, concat_u32_lists_keeps_order_in_exact_storage)
{
    std::vector<std::vector<uint32_t>> lists = {{1, 2}, {}, {3}, {4, 5, 6}};
    std::vector<uint32_t> all = concat_u32_lists(lists);
    EXPECT_EQ(all, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    // Six elements in storage for exactly six: the total has to be known before copying, since
    // growing step by step may leave spare capacity.
    EXPECT_EQ(all.capacity(), 6u);
    EXPECT_TRUE(concat_u32_lists({}).empty());
}

TEST(mesh_utilities, colour_list_nearest_ignores_alpha_and_keeps_the_first_tie)
{
    // The distances in the case notes are sums of absolute channel differences: {15, 15, 0} to
    // {20, 0, 0} is 5 + 15 + 0 = 20. For the first case, entry 0 is 3 away and entry 1 is 21. Were
    // alpha counted, entry 0 would be 258 away and entry 1 would win.
    const std::vector<cColor_rgba> list = {{0, 0, 0, 255}, {20, 0, 0, 0}, {0, 20, 0, 255}, {100, 100, 100, 255}};
    struct {
        cColor_rgba colour;
        size_t expected;
    } cases[] = {
        {{1, 1, 1, 0}, 0},      // alpha ignored
        {{10, 10, 0, 255}, 0},  // 20 from entries 0, 1 and 2 alike: the first
        {{15, 15, 0, 255}, 1},  // 20 from entries 1 and 2, 30 from 0
        {{15, 5, 0, 255}, 1},
        {{5, 15, 0, 255}, 2},
        {{90, 90, 90, 255}, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colour_list_nearest(list, c.colour), c.expected) << int(c.colour.r) << "," << int(c.colour.g);
    // Index 0 is also the answer for an empty list, where it names no entry, so callers must check
    // for emptiness before using it.
    EXPECT_EQ(colour_list_nearest({}, {1, 2, 3, 4}), 0u);
}

TEST(mesh_utilities, colour_list_insert_near_keeps_similar_colours_together)
{
    // A new colour goes in directly before its nearest entry. {5, 0, 0} is 5 from black and 745
    // from {250, 250, 250}, so it lands between them. The return value tells whether the list
    // grew; the inserted entry gets alpha 255.
    std::vector<cColor_rgba> list;
    EXPECT_TRUE(colour_list_insert_near(list, 0, 0, 0));
    EXPECT_TRUE(colour_list_insert_near(list, 250, 250, 250));  // before the only entry
    EXPECT_TRUE(colour_list_insert_near(list, 5, 0, 0));        // before black
    EXPECT_FALSE(colour_list_insert_near(list, 250, 250, 250)); // already there, opaque
    const std::vector<cColor_rgba> expected = {{250, 250, 250, 255}, {5, 0, 0, 255}, {0, 0, 0, 255}};
    EXPECT_EQ(list, expected);

    // An entry of the same colour but another alpha does not count as present.
    std::vector<cColor_rgba> translucent = {{7, 7, 7, 0}};
    // The nearest entry has the same RGB at distance 0, yet its alpha is 0 and not 255, so the
    // opaque colour is still inserted in front of it.
    EXPECT_TRUE(colour_list_insert_near(translucent, 7, 7, 7));
    EXPECT_EQ(translucent, (std::vector<cColor_rgba>{{7, 7, 7, 255}, {7, 7, 7, 0}}));
}

// ---- nearest points -----------------------------------------------------------

TEST(mesh_utilities, closest_point_on_triangle_projects_inside_and_clamps_to_edges_outside)
{
    // A right triangle in the plane z = 0 with legs of 4, so the expected points can be worked out
    // by hand. The edge b-c is the line x + y = 4, and {3, 3, 0} drops onto it at {2, 2, 0}.
    const cVec3 a{0, 0, 0}, b{4, 0, 0}, c{0, 4, 0};
    struct {
        cVec3 query, expected;
    } cases[] = {
        {{1, 1, 5}, {1, 1, 0}},      // above the inside: its projection
        {{2, -3, 1}, {2, 0, 0}},     // beside edge a-b
        {{3, 3, 0}, {2, 2, 0}},      // beyond edge b-c
        {{-2, -1, 0}, {0, 0, 0}},    // beyond corner a
        {{9, -1, 0}, {4, 0, 0}},     // beyond corner b
    };
    for (const auto& k : cases) {
        cVec3 p = closest_point_on_triangle(k.query, a, b, c);
        // Compared with a small tolerance, as projecting onto a face or edge may involve divisions
        // that don't come out exact.
        EXPECT_NEAR(p.x, k.expected.x, 1e-6f);
        EXPECT_NEAR(p.y, k.expected.y, 1e-6f);
        EXPECT_NEAR(p.z, k.expected.z, 1e-6f);
    }
}

TEST(mesh_utilities, nearest_candidate_on_triangle_by_mode)
{
    // Legs of 6 put the centroid at {2, 2, 0} and the edge midpoints at whole numbers, so the
    // points can be compared exactly. For the unknown mode 9, the midpoint of b-c is also the
    // closest point to {7, 7, 0}; the case shows that such a mode does not fall back to corners.
    // In the last case a and b both lie at squared distance 9 + 1 = 10.
    const cVec3 a{0, 0, 0}, b{6, 0, 0}, c{0, 6, 0};
    struct {
        int mode;
        cVec3 query, expected;
    } cases[] = {
        {0, {2, 2, 0}, {0, 0, 0}},   // corners only
        {1, {2, 2, 0}, {2, 2, 0}},   // the centroid
        {1, {3, 0.5f, 0}, {3, 0, 0}},  // midpoint of a-b
        {1, {3, 3, 0}, {3, 3, 0}},   // midpoint of b-c
        {2, {1, 2, 7}, {1, 2, 0}},   // the closest point
        {9, {7, 7, 0}, {3, 3, 0}},
        {0, {3, -1, 0}, {0, 0, 0}},  // as near to a as to b: the earlier
    };
    for (const auto& k : cases) {
        // Starts at an impossible value, so a call that never writes the distance is caught. The
        // distance reported is squared; callers comparing it with a length must square that
        // length.
        float d = -1.0f;
        cVec3 p = nearest_candidate_on_triangle(a, b, c, k.query, k.mode, &d);
        EXPECT_EQ(p, k.expected) << "mode " << k.mode;
        EXPECT_FLOAT_EQ(d, vec3_distance_sq(p, k.query));
    }
    // The distance pointer may be left out. Corner b is at squared distance 1 + 1 = 2 from the
    // query, a at 26 and c at 50.
    EXPECT_EQ(nearest_candidate_on_triangle(a, b, c, {5, 1, 0}, 0), b);  // no distance asked for
}

TEST(mesh_utilities, nearest_point_on_triangles_takes_the_strictly_nearest_triangle)
{
    // A recognisable value that is no answer to these queries, to prove that a failed call leaves
    // the output alone.
    cVec3 out{-7, -7, -7};
    std::vector<cVec3> two = {{0, 0, 0}, {1, 0, 0}};
    // Two points form no complete triangle, so the call reports false although the first point
    // coincides with the query.
    EXPECT_FALSE(nearest_point_on_triangles(two, {0, 0, 0}, out, 0));
    EXPECT_EQ(out, (cVec3{-7, -7, -7}));

    // Triangle 1 has a corner as near as triangle 0's (ignored), triangle 2 a
    // nearer one; the trailing pair of points is no triangle.
    std::vector<cVec3> points = {{2, 0, 0},  {9, 9, 9},  {9, 9, 8},    // 0: corner 2 from the query
                                 {-2, 0, 0}, {9, 9, 7},  {9, 9, 6},    // 1: also 2
                                 {0, 1.5f, 0}, {8, 8, 8}, {8, 8, 7},   // 2: 1.5
                                 {0, 0, 0.1f}, {0, 0, 0.2f}};
    // Points are taken in threes, and mode 0 compares corners. The two left over lie 0.1 and 0.2
    // from the query, closer than the winning 1.5, so counting them would change the answer.
    EXPECT_TRUE(nearest_point_on_triangles(points, {0, 0, 0}, out, 0));
    EXPECT_EQ(out, (cVec3{0, 1.5f, 0}));

    // Both nearest corners are exactly 2 away. The first triangle stays, since a later one has to
    // be strictly nearer to replace it; this keeps the result dependent on input order alone.
    std::vector<cVec3> tie = {{2, 0, 0}, {9, 9, 9}, {9, 9, 8}, {-2, 0, 0}, {9, 9, 7}, {9, 9, 6}};
    EXPECT_TRUE(nearest_point_on_triangles(tie, {0, 0, 0}, out, 0));
    EXPECT_EQ(out, (cVec3{2, 0, 0}));
}

// ---- storage ------------------------------------------------------------------

TEST(mesh_utilities, u32_vector_shrink_fits_or_releases)
{
    std::vector<uint32_t> list;
    // Makes the capacity far larger than the two elements, so that the shrink has something to
    // give back.
    list.reserve(100);
    list.push_back(1);
    list.push_back(2);
    u32_vector_shrink(list);
    EXPECT_EQ(list.capacity(), 2u);
    EXPECT_EQ(u32_vector_size(list), 2u);
    // Clearing a vector keeps its storage, so the capacity of 0 afterwards is the work of the
    // shrink.
    list.clear();
    u32_vector_shrink(list);
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_EQ(u32_vector_size(list), 0u);
}

// ---- image files --------------------------------------------------------------

TEST(mesh_utilities, soil_save_type_maps_format_codes)
{
    // Each pair is a format code and the save type expected for it. Code 3 gives 0 as well, so
    // unlisted codes are not passed through but fall back like negative ones.
    const int cases[][2] = {{0, 0}, {1, 4}, {2, 2}, {3, 0}, {7, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(soil_save_type(c[0]), c[1]) << c[0];
}

TEST(mesh_utilities, square_image_pads_with_the_last_pixel_and_reads_back)
{
    cTemp_folder folder;
    for (int format : {k_image_format_tga, k_image_format_png}) {
        // A fresh list for each format, because the save grows the list it is given and the second
        // pass would otherwise start with nine pixels.
        std::vector<cColor_rgba> pixels = five_pixels();
        const std::string path = folder.file(format == k_image_format_tga ? "five.tga" : "five.png");
        ASSERT_TRUE(save_pixels_square_image(pixels, path.c_str(), format)) << format;

        std::vector<cColor_rgba> expected = five_pixels();
        // Side 3 gives nine places, so the fifth pixel is repeated four times.
        expected.resize(9, expected.back());
        EXPECT_EQ(pixels, expected);  // the list itself is padded

        cDecoded d = decode(path);
        EXPECT_EQ(d.width, 3);
        EXPECT_EQ(d.height, 3);
        EXPECT_EQ(d.pixels, expected) << format;
    }
    EXPECT_EQ(files_in(folder.path()), 2);  // no temporary file left beside them

    // Nine pixels already fill a 3 x 3 square, so nothing may be appended. The odd last pixel
    // would reveal any change at the end of the list.
    std::vector<cColor_rgba> nine(9, cColor_rgba{1, 2, 3, 4});
    nine[8] = {9, 9, 9, 9};
    const std::vector<cColor_rgba> copy = nine;
    ASSERT_TRUE(save_pixels_square_image(nine, folder.file("nine.png").c_str(), k_image_format_png));
    EXPECT_EQ(nine, copy);
    EXPECT_EQ(decode(folder.file("nine.png")).pixels, copy);

    std::vector<cColor_rgba> one = {{5, 6, 7, 8}};
    ASSERT_TRUE(save_pixels_square_image(one, folder.file("one.tga").c_str(), k_image_format_tga));
    cDecoded d = decode(folder.file("one.tga"));
    EXPECT_EQ(d.width, 1);
    EXPECT_EQ(d.pixels, one);
}

TEST(mesh_utilities, square_image_file_type_follows_the_format_code)
{
    cTemp_folder folder;
    struct {
        int format;
        std::string magic;
    } cases[] = {
        {k_image_format_png, "\x89PNG"},
        {k_image_format_jpg, "\xFF\xD8\xFF"},
    };
    for (const auto& c : cases) {
        std::vector<cColor_rgba> pixels = five_pixels();
        // The name carries no image extension, so the kind of file can come from nothing but the
        // format code. stb_image recognises the content, and so decodes it regardless of the name.
        const std::string path = folder.file("img" + std::to_string(c.format));
        ASSERT_TRUE(save_pixels_square_image(pixels, path.c_str(), c.format));
        EXPECT_EQ(cTemp_folder::read(path).substr(0, c.magic.size()), c.magic) << c.format;
        // Just the width is checked, as JPG is lossy and the pixel values need not survive.
        EXPECT_EQ(decode(path).width, 3);
    }
    // An unknown code writes a TGA: true-colour image type (2, or 10 when run-length coded).
    for (int format : {3, 99, -4}) {
        std::vector<cColor_rgba> pixels = five_pixels();
        const std::string path = folder.file("unknown" + std::to_string(format));
        ASSERT_TRUE(save_pixels_square_image(pixels, path.c_str(), format));
        const std::string bytes = cTemp_folder::read(path);
        // A TGA header is 18 bytes long, so this proves there is data after it and also makes
        // reading byte 2 below valid.
        ASSERT_GT(bytes.size(), 18u);
        EXPECT_TRUE(bytes[2] == 2 || bytes[2] == 10) << int(bytes[2]);
        EXPECT_EQ(decode(path).pixels.size(), 9u);
    }
}

TEST(mesh_utilities, square_image_jpg_uses_the_quality_setting)
{
    cTemp_folder folder;
    // 64 x 64 is already square, so no padding enters the comparison. Noise is used because a
    // plain picture would compress to much the same size at both qualities.
    std::vector<cColor_rgba> noise(64 * 64);
    // A fixed start value makes the noise, and with it the file sizes, repeatable from run to run.
    uint32_t state = 12345;
    for (cColor_rgba& p : noise) {
        state = state * 1664525u + 1013904223u;
        // The top byte of each word is forced to 255 and the lower three keep the generator's
        // bits.
        p = cColor_rgba::from_word(state | 0xff000000u);
    }
    size_t sizes[2];
    const int qualities[2] = {5, 100};
    for (int i = 0; i < 2; ++i) {
        // Must be alive during the save, which asks for the quality then. It goes out of scope at
        // the end of each pass, so the two settings never overlap.
        cJpg_quality_view view(qualities[i]);
        std::vector<cColor_rgba> pixels = noise;
        const std::string path = folder.file("q" + std::to_string(qualities[i]) + ".jpg");
        ASSERT_TRUE(save_pixels_square_image(pixels, path.c_str(), k_image_format_jpg));
        sizes[i] = cTemp_folder::read(path).size();
    }
    // A factor of two, not a mere difference, leaves no doubt that the setting reached the
    // encoder.
    EXPECT_LT(sizes[0] * 2, sizes[1]);
}

TEST(mesh_utilities, square_image_failures_leave_no_file)
{
    cTemp_folder folder;
    std::vector<cColor_rgba> pixels = five_pixels();

    // Ten bytes is less than a PNG needs for its signature and first chunk, 8 + 25 = 33, so the
    // write is bound to be cut off.
    atomic_file_fail_after_bytes(10);
    EXPECT_FALSE(save_pixels_square_image(pixels, folder.file("cut.png").c_str(), k_image_format_png));
    // Lifts the limit, which would otherwise carry over into later writes. The check before it is
    // an EXPECT and not an ASSERT, so this line is reached even when that check fails.
    atomic_file_fail_after_bytes(-1);
    EXPECT_EQ(files_in(folder.path()), 0);

    // The parent folder does not exist and must not be created on the way; the count further down
    // would show it.
    EXPECT_FALSE(save_pixels_square_image(pixels, folder.file("missing/x.tga").c_str(), k_image_format_tga));

    std::vector<cColor_rgba> none;
    // With no last pixel to repeat there is nothing to pad with, so an empty list is refused and
    // no 0 x 0 file appears.
    EXPECT_FALSE(save_pixels_square_image(none, folder.file("none.tga").c_str(), k_image_format_tga));
    EXPECT_EQ(files_in(folder.path()), 0);

    // A null path does nothing at all, not even the padding.
    std::vector<cColor_rgba> untouched = five_pixels();
    EXPECT_FALSE(save_pixels_square_image(untouched, nullptr, k_image_format_tga));
    EXPECT_EQ(untouched.size(), 5u);
}

TEST(mesh_utilities, square_image_keeps_the_previous_file_when_a_write_fails)
{
    cTemp_folder folder;
    folder.write("old.png", "previous");
    std::vector<cColor_rgba> pixels = five_pixels();
    atomic_file_fail_after_bytes(20);
    EXPECT_FALSE(save_pixels_square_image(pixels, folder.file("old.png").c_str(), k_image_format_png));
    atomic_file_fail_after_bytes(-1);
    EXPECT_EQ(cTemp_folder::read(folder.file("old.png")), "previous");
    // The old content alone would not be enough: a count of 1 also shows that the partly written
    // data was not left under another name.
    EXPECT_EQ(files_in(folder.path()), 1);
}

TEST(mesh_utilities, image_type_extension_and_type_of_a_path)
{
    EXPECT_STREQ(image_type_extension(0), ".tga");
    EXPECT_STREQ(image_type_extension(1), ".jpg");
    EXPECT_STREQ(image_type_extension(2), ".png");
    // Unknown types, above the range or negative, get the TGA extension, in line with the TGA
    // written for unknown format codes.
    EXPECT_STREQ(image_type_extension(7), ".tga");
    EXPECT_STREQ(image_type_extension(-1), ".tga");
    // Letter case is ignored and .jpeg counts as .jpg. In "dir.png/file" the dot belongs to the
    // folder, so the search for an extension has to stay within the last path component. Anything
    // unrecognised is type 0.
    const struct {
        const char* path;
        int type;
    } cases[] = {
        {"a/b.png", 2},  {"a/b.PNG", 2},    {"b.jpg", 1},        {"b.JPEG", 1}, {"b.tga", 0},
        {"b.bmp", 0},    {"no_extension", 0}, {"dir.png/file", 0}, {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(image_type_from_path(c.path), c.type) << c.path;
    EXPECT_EQ(image_type_from_path(nullptr), 0);
}

TEST(mesh_utilities, width_by_height_image_keeps_its_shape_and_top_row)
{
    cTemp_folder folder;
    // 3 x 2 RGBA, top row red, green, blue; bottom row grey levels with alpha.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                            10, 10, 10, 0, 20, 20, 20, 100, 30, 30, 30, 200};
    for (int format : {k_image_format_png, k_image_format_tga}) {
        const std::string path = folder.file(format == k_image_format_png ? "wide.png" : "wide.tga");
        ASSERT_TRUE(save_pixels_image(rgba, 3, 2, 4, path.c_str(), format)) << format;
        cDecoded d = decode(path);
        EXPECT_EQ(d.width, 3);
        EXPECT_EQ(d.height, 2);
        const std::vector<cColor_rgba> expected = {{255, 0, 0, 255}, {0, 255, 0, 255},   {0, 0, 255, 255},
                                                   {10, 10, 10, 0},  {20, 20, 20, 100}, {30, 30, 30, 200}};
        EXPECT_EQ(d.pixels, expected) << format;
    }
    // Three channels: RGB without alpha, which reads back opaque.
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 x 2
    ASSERT_TRUE(save_pixels_image(rgb, 2, 2, 3, folder.file("rgb.png").c_str(), k_image_format_png));
    cDecoded d = decode(folder.file("rgb.png"));
    const std::vector<cColor_rgba> expected = {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}};
    EXPECT_EQ(d.pixels, expected);
    int channels = 0, w = 0, h = 0;
    // Reads the channel count stored in the file. The decoded pixels can't show it, since decode
    // expands to four channels and a file saved with alpha 255 would look the same.
    ASSERT_TRUE(stbi_info(folder.file("rgb.png").c_str(), &w, &h, &channels));
    EXPECT_EQ(channels, 3);
    EXPECT_EQ(files_in(folder.path()), 3);
}

TEST(mesh_utilities, width_by_height_image_failures_leave_no_file)
{
    cTemp_folder folder;
    folder.write("plain_file", "not a folder");
    // Exactly 2 x 2 x 4 = 16 bytes, enough for the calls below that describe a real image.
    const uint8_t rgba[16] = {};
    // A folder that cannot be written into (a path below a regular file).
    EXPECT_FALSE(save_pixels_image(rgba, 2, 2, 4, folder.file("plain_file/x.png").c_str(), k_image_format_png));
    EXPECT_FALSE(save_pixels_image(rgba, 2, 2, 4, folder.file("missing/x.tga").c_str(), k_image_format_tga));
    // A write that fails part-way, for each encoder.
    for (int format : {k_image_format_tga, k_image_format_jpg, k_image_format_png}) {
        // Eight bytes is too few for all three encoders; a TGA header alone takes 18.
        atomic_file_fail_after_bytes(8);
        EXPECT_FALSE(save_pixels_image(rgba, 2, 2, 4, folder.file("cut").c_str(), format)) << format;
        atomic_file_fail_after_bytes(-1);
    }
    // Arguments that describe no image.
    EXPECT_FALSE(save_pixels_image(rgba, 0, 2, 4, folder.file("a.png").c_str(), k_image_format_png));
    EXPECT_FALSE(save_pixels_image(rgba, 2, -1, 4, folder.file("b.png").c_str(), k_image_format_png));
    EXPECT_FALSE(save_pixels_image(rgba, 2, 2, 2, folder.file("c.png").c_str(), k_image_format_png));
    EXPECT_FALSE(save_pixels_image(nullptr, 2, 2, 4, folder.file("d.png").c_str(), k_image_format_png));
    EXPECT_FALSE(save_pixels_image(rgba, 2, 2, 4, nullptr, k_image_format_png));
    // 65536 x 65536 is 2^32 pixels, which wraps to 0 in 32-bit arithmetic. The size has to be
    // refused before the pixels are read, as the buffer holds just 16 bytes.
    EXPECT_FALSE(save_pixels_image(rgba, 65536, 65536, 4, folder.file("e.png").c_str(), k_image_format_png));
    EXPECT_EQ(files_in(folder.path()), 1);  // only the plain file
}

// ---- range odometer -----------------------------------------------------------

namespace {

// Collects the selected value of each range in the order the ranges were added, so a whole
// combination can be compared at once.
std::vector<int32_t> currents(const cRange_odometer& o)
{
    std::vector<int32_t> c;
    for (const auto& r : o.ranges) c.push_back(r.current);
    return c;
}

} // namespace

TEST(mesh_range_odometer, select_counts_with_the_first_range_fastest)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        float x;
        std::vector<int32_t> expected;
    } cases[] = {
        {0.5f, {1, 1}},   // combination 3 of 6
        {0.0f, {0, 0}},   {0.17f, {1, 0}}, {0.34f, {0, 1}}, {0.99f, {1, 2}},
        {1.0f, {1, 2}},   // clamped below 1: the last combination, not past it
        {7.5f, {1, 2}},   {inf, {1, 2}},
        {-0.3f, {0, 0}},  {nan, {0, 0}},
    };
    for (const auto& c : cases) {
        cRange_odometer o;
        o.add_range(0, 1);
        // With 2 and 3 values there are 6 combinations, and x picks number floor(6x). For 0.34
        // that is 2: 2 mod 2 = 0 for the first range, then 2 / 2 = 1 for the second, giving {0,
        // 1}. NaN and negative x end at combination 0.
        o.add_range(0, 2);
        EXPECT_EQ(o.combination_count(), 6);
        o.select(c.x, false);
        EXPECT_EQ(currents(o), c.expected) << c.x;
        EXPECT_EQ(o.digit, 0);
    }
}

TEST(mesh_range_odometer, select_offsets_by_the_lows_and_survives_odd_ranges)
{
    cRange_odometer o;
    o.add_range(5, 7);
    o.add_range(-2, 1);
    o.add_range(3, 2);  // high below low: only its low
    EXPECT_EQ(o.combination_count(), 12);
    // The ranges hold 3, 4 and 1 values. Combination 6 splits into 6 mod 3 = 0 and 6 / 3 = 2, and
    // adding the lows gives 5 + 0 and -2 + 2.
    o.select(0.5f, false);  // combination 6: digits 0 and 2
    EXPECT_EQ(currents(o), (std::vector<int32_t>{5, 0, 3}));

    cRange_odometer none;
    // With no ranges the product of sizes is 1, the empty combination, so selecting is allowed and
    // changes nothing.
    EXPECT_EQ(none.combination_count(), 1);
    none.select(0.7f, true);
    EXPECT_TRUE(none.ranges.empty());
}

TEST(mesh_range_odometer, hashed_select_uses_fnv_of_the_float_bytes)
{
    struct {
        float x;
        int32_t expected;
    } cases[] = {{0.5f, 111}, {0.0f, 295}, {-0.0f, 295}, {0.75f, 609}};
    for (const auto& c : cases) {
        cRange_odometer o;
        // A thousand values make the result read as the first three decimals of hash / 2^32: for
        // 0.0 the hash 1,268,118,805 gives 0.295257, hence 295. Negative zero has other bytes but
        // must select the same value, so its sign is dropped before hashing.
        o.add_range(0, 999);
        o.select(c.x, true);
        EXPECT_EQ(o.ranges[0].current, c.expected) << c.x;
    }
}

TEST(mesh_range_odometer, hashed_select_is_the_exact_product_of_count_and_hash)
{
    // The 13 ranges of the variants counter: 3^3 x 7^3 x 2^4 x 4^3 combinations.
    auto variants_counter = [] {
        cRange_odometer o;
        for (int k = 0; k < 3; ++k) o.add_range(0, 2);
        for (int k = 0; k < 3; ++k) o.add_range(0, 6);
        for (int k = 0; k < 4; ++k) o.add_range(0, 1);
        for (int k = 0; k < 3; ++k) o.add_range(0, 3);
        return o;
    };
    ASSERT_EQ(variants_counter().combination_count(), 9483264);

    // Combination floor(9,483,264 h / 2^32); the digits below are that number
    // in the radices 3, 3, 3, 7, 7, 7, 2, 2, 2, 2, 4, 4, 4.
    struct {
        uint32_t h;
        std::vector<int32_t> digits;
    } const by_hash[] = {
        {0u, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2147483648u, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},  // 4,741,632 = N / 2
        {4294967295u, {2, 2, 2, 6, 6, 6, 1, 1, 1, 1, 3, 3, 3}},  // 9,483,263, the last
        // 2,265,012.99994: a float fraction h / 2^32 rounds it up to 2,265,013.
        {1025823677u, {0, 0, 1, 1, 0, 4, 0, 0, 1, 0, 3, 3, 0}},
    };
    for (const auto& c : by_hash) {
        cRange_odometer o = variants_counter();
        // Leaves stale state behind on purpose: select_hashed has to overwrite the current values
        // and set digit back to 0, not continue from where the counter stood.
        o.ranges[4].current = 5;
        o.digit = 7;
        // Tracing 2,265,012: dividing by 3 three times leaves remainders 0, 0, 1 and 83,889; by 7
        // three times 1, 0, 4 and 244; by 2 four times 0, 0, 1, 0 and 15; by 4 three times 3, 3,
        // 0. Being one too high would change the very first digit.
        o.select_hashed(c.h);
        EXPECT_EQ(currents(o), c.digits) << c.h;
        EXPECT_EQ(o.digit, 0);
    }

    // select with the hash flag hashes the float's four bytes first.
    struct {
        float x;
        uint32_t h;
        std::vector<int32_t> digits;
    } const by_value[] = {
        {0.0f, 1268118805u, {0, 0, 2, 5, 2, 2, 0, 1, 1, 1, 2, 0, 1}},   // 2,799,999
        {-0.0f, 1268118805u, {0, 0, 2, 5, 2, 2, 0, 1, 1, 1, 2, 0, 1}},  // hashed as 0
        {0.8f, 1025823677u, {0, 0, 1, 1, 0, 4, 0, 0, 1, 0, 3, 3, 0}},   // 2,265,012
        {1.0f, 458782360u, {2, 0, 0, 5, 4, 2, 1, 0, 1, 1, 2, 1, 0}},    // 1,012,988
    };
    for (const auto& c : by_value) {
        // Checked first and fatally, so that a changed hash is reported as such and not as a wrong
        // set of digits.
        ASSERT_EQ(float_hash(c.x), c.h) << c.x;
        cRange_odometer o = variants_counter();
        o.select(c.x, true);
        EXPECT_EQ(currents(o), c.digits) << c.x;
    }

    // A count past 2^32, where N h no longer fits in 64 bits: N = 3 x 2^31
    // and h = 2^32 - 1 give floor(N - N / 2^32) = N - 2 = 6,442,450,942, the
    // digits 1, 2^31 - 1 and 0.
    cRange_odometer wide;
    wide.add_range(0, 2);
    // The size, high - low + 1, is one more than an int32_t can hold, so it has to be computed in
    // a wider type.
    wide.add_range(0, INT32_MAX);  // 2^31 values
    wide.add_range(0, 0);
    ASSERT_EQ(wide.combination_count(), 6442450944);
    // Here N / 2^32 is 1.5, so the exact product is N - 1.5 and its floor N - 2. Taking 1 off
    // 6,442,450,942 and dividing by 3 leaves 2,147,483,647, the top of the second range.
    wide.select_hashed(4294967295u);
    EXPECT_EQ(currents(wide), (std::vector<int32_t>{1, INT32_MAX, 0}));
}
