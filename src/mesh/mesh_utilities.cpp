// Vertex averages, colour lists, nearest points on triangles, u32 list
// storage, the image file writers and the range odometer.
#include "mesh/mesh_utilities.h"

#include <stb_image_write.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <new>
#include <stdexcept>

#include "foundation/atomic_file.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "foundation/services.h"

// ---- averages ---------------------------------------------------------------

namespace {

// The mean of each channel truncated toward zero. The byte sums are kept as
// integers and divided exactly: a float running sum stops growing by small
// bytes beyond 2^24 and would drift on whole meshes. Up to 65536 entries this
// is the same value as the truncated float quotient.
struct cChannel_sums {
    // Each entry adds at most 255 to a channel, so a 64-bit sum cannot wrap for a list that fits
    // in memory.
    uint64_t r = 0, g = 0, b = 0, a = 0;
    void add(const cColor_rgba& c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
    }
    // The count must not be zero, as this is an integer division; both callers return their own
    // empty result before they get here. A mean is never above 255, so the narrowing casts lose
    // nothing: bytes 255 and 254 sum to 509 and give 254.
    cColor_rgba mean(size_t n) const
    {
        const uint64_t count = n;
        return {static_cast<uint8_t>(r / count), static_cast<uint8_t>(g / count), static_cast<uint8_t>(b / count),
                static_cast<uint8_t>(a / count)};
    }
};

} // namespace

cColor_rgba average_vertex_colour(std::span<cMesh_vertex* const> list)
{
    if (list.empty()) return {255, 255, 255, 0};
    cChannel_sums sums;
    for (const cMesh_vertex* v : list) sums.add(v->colour);
    return sums.mean(list.size());
}

cColor_rgba mean_vertex_colour(std::span<const cMesh_vertex> vertices)
{
    if (vertices.empty()) return {0, 0, 0, 0};
    cChannel_sums sums;
    for (const cMesh_vertex& v : vertices) sums.add(v.colour);
    return sums.mean(vertices.size());
}

cVec3 average_vertex_position(std::span<cMesh_vertex* const> list)
{
    cVec3 sum{0, 0, 0};
    // Leaves before the division, which would otherwise be by a count of zero.
    if (list.empty()) return sum;
    for (const cMesh_vertex* v : list) sum.add(v->position);
    sum.divide(static_cast<float>(list.size()));
    return sum;
}

cVec3 average_vertex_normal(std::span<cMesh_vertex* const> list)
{
    cVec3 sum{0, 0, 0};
    if (list.empty()) return sum;
    for (const cMesh_vertex* v : list) sum.add(v->normal);
    sum.divide(static_cast<float>(list.size()));
    return sum;
}

float quad_mean_half_diagonal(const cVec3& p0, const cVec3& p1, const cVec3& p2, const cVec3& p3)
{
    return (vec3_distance(p0, p2) + vec3_distance(p1, p3)) / 4.0f;
}

// ---- lists ------------------------------------------------------------------

void float_list_min_max(std::span<const float> list, float& smallest, float& largest)
{
    // The start values are reversed so that an ordinary first value replaces both. The two tests
    // below are separate for the same reason: in a falling list such as 3, 2, 1 the first entry
    // has to set the largest as well as the smallest. A NaN fails both comparisons.
    float lo = FLT_MAX, hi = -FLT_MAX;
    for (float v : list) {
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    }
    smallest = lo;
    largest = hi;
}

std::vector<uint32_t> concat_u32_lists(const std::vector<std::vector<uint32_t>>& lists)
{
    // Adding up the sizes first lets one reservation cover everything, so the inserts below never
    // move entries already copied.
    size_t total = 0;
    for (const std::vector<uint32_t>& list : lists) total += list.size();
    std::vector<uint32_t> out;
    out.reserve(total);
    for (const std::vector<uint32_t>& list : lists) out.insert(out.end(), list.begin(), list.end());
    return out;
}

size_t colour_list_nearest(const std::vector<cColor_rgba>& list, const cColor_rgba& colour)
{
    size_t best = 0;
    // Larger than any real distance (at most 3 * 255 = 765), so the first entry always becomes the
    // first candidate.
    int best_distance = INT_MAX;
    for (size_t i = 0; i < list.size(); ++i) {
        const cColor_rgba& e = list[i];
        // The byte channels are promoted to int before the subtraction, so a difference may go
        // negative without wrapping. Entry (10, 200, 0) against colour (12, 190, 0) gives 2 + 10 +
        // 0 = 12.
        int d = std::abs(e.r - colour.r) + std::abs(e.g - colour.g) + std::abs(e.b - colour.b);
        if (d < best_distance) {
            best_distance = d;
            best = i;
            // Nothing can beat an exact match, and a later equal one would lose the tie anyway.
            if (d == 0) break;
        }
    }
    return best;
}

bool colour_list_insert_near(std::vector<cColor_rgba>& list, uint8_t r, uint8_t g, uint8_t b)
{
    const cColor_rgba colour{r, g, b, 255};
    for (const cColor_rgba& e : list)
        if (e == colour) return false;
    // An entry with the same r, g, b but another alpha does not stop the insertion; its distance
    // is 0, so the new colour lands in front of the first such entry. The list ends up grouped,
    // not sorted: with greys 10, 100, 200, both 90 and 110 would go in front of 100. For an empty
    // list the index 0 is also the end, which is a valid place to insert.
    const size_t at = colour_list_nearest(list, colour);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), colour);
    return true;
}

// ---- nearest points -----------------------------------------------------------

namespace {

// The point of segment a-b nearest to p (a for a collapsed segment).
cVec3 closest_point_on_segment(const cVec3& p, const cVec3& a, const cVec3& b)
{
    cVec3 d = b - a;
    float dd = d.length_sq();
    // A collapsed segment has no direction, and the division below would be by zero.
    if (dd == 0.0f) return a;
    // The projection of p as a fraction of the segment's length. With a = (0, 0, 0), b = (4, 0, 0)
    // and p = (1, 3, 0) it is 4 / 16 = 0.25, which gives the point (1, 0, 0).
    float t = vec3_dot(p - a, d) / dd;
    if (!(t > 0.0f)) return a;  // also a not-a-number parameter
    // Returns the corner itself, so that no rounding of a + d * t can move the result off it.
    if (t >= 1.0f) return b;
    return a + d * t;
}

} // namespace

cVec3 closest_point_on_triangle(const cVec3& query, const cVec3& a, const cVec3& b, const cVec3& c)
{
    cVec3 projected = query;
    projected.project_onto_plane(a, b, c);
    if (point_in_triangle(projected, a, b, c)) return projected;
    // The edges are measured from the query, not from its projection. Both rank the edge points
    // alike, since the squared distances differ only by the squared height over the plane. The
    // strict comparisons keep the earlier edge on a tie, in the order ab, bc, ca.
    cVec3 best = closest_point_on_segment(query, a, b);
    float best_sq = vec3_distance_sq(query, best);
    cVec3 e = closest_point_on_segment(query, b, c);
    float e_sq = vec3_distance_sq(query, e);
    if (e_sq < best_sq) {
        best = e;
        best_sq = e_sq;
    }
    e = closest_point_on_segment(query, c, a);
    if (vec3_distance_sq(query, e) < best_sq) best = e;
    return best;
}

cVec3 nearest_candidate_on_triangle(const cVec3& a, const cVec3& b, const cVec3& c, const cVec3& query, int mode,
                                    float* distance_sq)
{
    cVec3 best;
    if (mode == 0 || mode == 1) {
        cVec3 candidates[7] = {a, b, c};
        // Mode 0 looks at the three corners only; the other four slots are filled, and counted in
        // n, just for mode 1.
        int n = 3;
        if (mode == 1) {
            vec3_midpoint(candidates[3], a, b);
            vec3_midpoint(candidates[4], b, c);
            vec3_midpoint(candidates[5], c, a);
            candidates[6] = {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f};
            n = 7;
        }
        best = candidates[0];
        float best_sq = vec3_distance_sq(query, best);
        for (int i = 1; i < n; ++i) {
            float d = vec3_distance_sq(query, candidates[i]);
            if (d < best_sq) {
                best = candidates[i];
                best_sq = d;
            }
        }
    } else {
        best = closest_point_on_triangle(query, a, b, c);
    }
    if (distance_sq) *distance_sq = vec3_distance_sq(query, best);
    return best;
}

bool nearest_point_on_triangles(std::span<const cVec3> points, const cVec3& query, cVec3& out, int mode)
{
    if (points.size() < 3) return false;
    cVec3 best{};
    float best_sq = 0.0f;
    // Stepping stops when fewer than three points remain: seven points give triangles at 0 and 3,
    // and the seventh is not read.
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        float d = 0.0f;
        cVec3 p = nearest_candidate_on_triangle(points[i], points[i + 1], points[i + 2], query, mode, &d);
        // The first triangle is taken whatever its distance, so the starting value of best_sq
        // never takes part in a comparison.
        if (i == 0 || d < best_sq) {
            best = p;
            best_sq = d;
        }
    }
    // Written only after the last read of the query, so a caller may pass the same vector as query
    // and out.
    out = best;
    return true;
}

// ---- storage ------------------------------------------------------------------

void u32_vector_shrink(std::vector<uint32_t>& list)
{
    if (list.empty()) {
        // Swapping with a fresh vector hands the old storage to the temporary, which frees it at
        // once; shrink_to_fit is only a request and need not release anything.
        std::vector<uint32_t>().swap(list);
        return;
    }
    try {
        list.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        // The list keeps its larger storage.
    }
}

// ---- image files --------------------------------------------------------------

int soil_save_type(int format)
{
    // save_pixels_image switches on these return values, so a change here has to be made in its
    // case labels too.
    switch (format) {
    case k_image_format_jpg: return 4;
    case k_image_format_png: return 2;
    default: return 0;
    }
}

namespace {

// stb's writers call this with the encoded bytes. It must not throw through
// the C library; a failed write is remembered and later bytes are dropped.
struct cImage_sink {
    // Borrowed: the file belongs to save_pixels_image and outlives the encoder call that uses this
    // sink.
    cAtomic_file* file;
    bool failed;
};

void image_sink_write(void* context, void* data, int size)
{
    cImage_sink* sink = static_cast<cImage_sink*>(context);
    // The callback has no return value with which to stop the encoder, so after a failure the
    // encoder runs on to its end and save_pixels_image looks at the flag afterwards.
    if (sink->failed || size <= 0) return;
    if (!sink->file->write(data, static_cast<size_t>(size))) sink->failed = true;
}

} // namespace

bool save_pixels_square_image(std::vector<cColor_rgba>& pixels, const char* path, int format)
{
    if (!path) return false;
    if (pixels.empty()) {
        log_error("square image", "no pixels to write");
        return false;
    }
    const size_t n = pixels.size();
    size_t side = static_cast<size_t>(std::sqrt(static_cast<double>(n)));
    while (side * side > n) --side;  // a rounded-up root of a huge count
    // Rounds the side up when the root is not whole: 10 pixels give 3, then 4, and the list is
    // padded to 16; 9 pixels stay at 3 and need no padding.
    if (side * side < n) ++side;
    if (side > static_cast<size_t>(INT_MAX) / 4) {
        log_error("square image", "too many pixels");
        return false;
    }
    try {
        const cColor_rgba last = pixels.back();
        // This grows the caller's own list, and it stays padded even if the image is then refused
        // or cannot be written.
        pixels.resize(side * side, last);
    } catch (const std::exception&) {
        log_error("square image", "out of memory");
        return false;
    }
    const int w = static_cast<int>(side);
    // Reading the list as bytes relies on cColor_rgba being exactly four bytes in the order r, g,
    // b, a.
    return save_pixels_image(reinterpret_cast<const uint8_t*>(pixels.data()), w, w, 4, path, format);
}

const char* image_type_extension(int format)
{
    switch (format) {
    case k_image_format_jpg: return ".jpg";
    case k_image_format_png: return ".png";
    default: return ".tga";
    }
}

int image_type_from_path(const char* path)
{
    if (!path) return k_image_format_tga;
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '/');
    // A dot before the last slash belongs to a directory name, so "out.png/mesh" has no extension
    // and counts as TGA.
    if (!dot || (slash && slash > dot)) return k_image_format_tga;
    if (strcasecmp(dot, ".jpg") == 0 || strcasecmp(dot, ".jpeg") == 0) return k_image_format_jpg;
    if (strcasecmp(dot, ".png") == 0) return k_image_format_png;
    return k_image_format_tga;
}

bool save_pixels_image(const uint8_t* pixels, int width, int height, int channels, const char* path, int format)
{
    if (!path || !pixels) return false;
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        log_error("image file", "invalid image size");
        return false;
    }
    // stb's encoders count the image's bytes in int.
    if (static_cast<int64_t>(width) * height * channels > INT_MAX / 2) {
        log_error("image file", "image too large");
        return false;
    }
    // Opened only after the arguments have been checked, so a refused call never touches the
    // target.
    cAtomic_file file(path);
    if (!file.ok()) {
        log_error("image file", path);
        return false;
    }
    cImage_sink sink{&file, false};
    int written = 0;
    switch (soil_save_type(format)) {
    case 4: {
        int quality = view_services().jpg_quality();
        if (quality < 1) quality = 1;
        if (quality > 100) quality = 100;
        written = stbi_write_jpg_to_func(image_sink_write, &sink, width, height, channels, pixels, quality);
        break;
    }
    case 2:
        written = stbi_write_png_to_func(image_sink_write, &sink, width, height, channels, pixels, width * channels);
        break;
    default: written = stbi_write_tga_to_func(image_sink_write, &sink, width, height, channels, pixels); break;
    }
    // The order matters: commit is reached only when the encoder reported success and every write
    // went through, so a partly written image is never put in place of the target. A failed commit
    // is discarded as well.
    if (!written || sink.failed || !file.commit()) {
        file.discard();
        log_error("image file", path);
        return false;
    }
    return true;
}

// ---- range odometer -----------------------------------------------------------

namespace {

int64_t range_size(const cRange_odometer::cRange& r)
{
    // Widened before subtracting, because the full int32 range holds 2^32 values, more than an
    // int32 can count.
    int64_t size = static_cast<int64_t>(r.high) - static_cast<int64_t>(r.low) + 1;
    return size < 1 ? 1 : size;
}

// Advancing the odometer `number` times from all-low, the first range
// turning fastest, is the mixed-radix decomposition of the number.
void set_combination(std::vector<cRange_odometer::cRange>& ranges, int64_t number)
{
    for (cRange_odometer::cRange& r : ranges) {
        // The remainder picks this range's value and the quotient carries on to the next range.
        // With sizes 3 and 2, number 4 gives 4 % 3 = 1 and 4 / 3 = 1, then 1 % 2 = 1, so both
        // ranges stand at low + 1. A size is at least 1, so neither division can be by zero.
        const int64_t size = range_size(r);
        r.current = static_cast<int32_t>(r.low + number % size);
        number /= size;
    }
}

} // namespace

int64_t cRange_odometer::combination_count() const
{
    int64_t n = 1;
    for (const cRange& r : ranges) {
        int64_t product;
        // Stopping at the first overflow is right because each remaining size is at least 1 and
        // could not bring the product down again.
        if (__builtin_mul_overflow(n, range_size(r), &product)) return INT64_MAX;
        n = product;
    }
    return n;
}

void cRange_odometer::select(float x, bool hash)
{
    if (hash) {
        // float_hash hashes -0 as +0.
        select_hashed(float_hash(x));
        return;
    }
    // Callers may pass anything: keep the combination number below N.
    if (!(x >= 0.0f)) x = 0.0f;
    const float below_one = std::nextafter(1.0f, 0.0f);
    if (x > below_one) x = below_one;

    const int64_t n = combination_count();
    // The fraction scales the count: 6 combinations and x = 0.5 select number 3. A float holds
    // counts above 2^24 only approximately, so the result is then held within 0 to n - 1, the
    // range set_combination needs.
    int64_t number = static_cast<int64_t>(static_cast<float>(n) * x);
    if (number >= n) number = n - 1;
    if (number < 0) number = 0;
    set_combination(ranges, number);
    // A new selection also restarts the stepping at the first range, the fastest one.
    digit = 0;
}

void cRange_odometer::select_hashed(uint32_t h)
{
    // floor(N h / 2^32) with N = high * 2^32 + low: high * h + floor(low h /
    // 2^32), each product within 64 bits (N <= 2^63 - 1). The result is below
    // N, as h is.
    const uint64_t n = static_cast<uint64_t>(combination_count());
    // With 6 combinations and h = 2^31 the high part is 0 and the low part gives 6 * 2^31 / 2^32 =
    // 3. The mask and the shift split N so that neither product can overflow, even when the count
    // is saturated.
    const uint64_t number = (n >> 32) * h + (((n & 0xFFFFFFFFu) * h) >> 32);
    set_combination(ranges, static_cast<int64_t>(number));
    digit = 0;
}
