#pragma once
// Small operations shared by the mesh kernel, the colour modifiers, sculpting,
// the voxel mesher and the file writers: averages over vertex lists, a colour
// list that keeps similar colours side by side, nearest points on triangle
// lists, the mean size of a quad, u32 list storage, writing pixels as an
// image file (a list as a square, or width x height) and the range odometer of the variants code. Callers rely on
// the exact results stated here (empty inputs included).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/colour.h"
#include "foundation/vec3.h"
#include "mesh/mesh.h"

// ---- averages ---------------------------------------------------------------

// A vertex list holds addresses of vertices inside one mesh's array.
// Per channel r, g, b, a the float mean of the bytes, truncated toward zero;
// (255, 255, 255, 0) for an empty list.
cColor_rgba average_vertex_colour(std::span<cMesh_vertex* const> list);
// The same over every vertex of an array; (0, 0, 0, 0) for an empty array.
cColor_rgba mean_vertex_colour(std::span<const cMesh_vertex> vertices);
// Mean position; (0, 0, 0) for an empty list.
cVec3 average_vertex_position(std::span<cMesh_vertex* const> list);
// Mean of the normals, not normalised; (0, 0, 0) for an empty list.
cVec3 average_vertex_normal(std::span<cMesh_vertex* const> list);
// (|p0 - p2| + |p1 - p3|) / 4: half the mean diagonal of a quad.
float quad_mean_half_diagonal(const cVec3& p0, const cVec3& p1, const cVec3& p2, const cVec3& p3);

// ---- lists ------------------------------------------------------------------

// Smallest and largest value (NaNs skipped); 3.4028235e38 and -3.4028235e38
// for an empty list.
void float_list_min_max(std::span<const float> list, float& smallest, float& largest);
// All entries of all lists in order, in storage of exactly the total size.
std::vector<uint32_t> concat_u32_lists(const std::vector<std::vector<uint32_t>>& lists);
// Index of the entry with the smallest |dr| + |dg| + |db| to the colour (alpha
// ignored), the first on a tie; 0 for an empty list. Linear in the list.
size_t colour_list_nearest(const std::vector<cColor_rgba>& list, const cColor_rgba& colour);
// Unless an entry (r, g, b, 255) exists, inserts (r, g, b, 255) in front of
// its most similar entry (colour_list_nearest), at the end of an empty list.
// True when it inserted. Linear in the list.
bool colour_list_insert_near(std::vector<cColor_rgba>& list, uint8_t r, uint8_t g, uint8_t b);

// ---- nearest points -----------------------------------------------------------

// The query's projection onto the plane of (a, b, c) when it falls inside the
// triangle, else the closest point of the triangle's three edges.
cVec3 closest_point_on_triangle(const cVec3& query, const cVec3& a, const cVec3& b, const cVec3& c);
// Mode 0: the nearest corner; mode 1: the nearest of the corners, the edge
// midpoints (ab, bc, ca) and the centroid, in that order; any other mode:
// closest_point_on_triangle. Ties keep the earlier candidate. *distance_sq
// receives the squared distance of the result to the query.
cVec3 nearest_candidate_on_triangle(const cVec3& a, const cVec3& b, const cVec3& c, const cVec3& query, int mode,
                                    float* distance_sq = nullptr);
// The points hold triangles as consecutive triples (a trailing partial triple
// is ignored); out = the nearest candidate over all of them, a later triangle
// winning only when strictly nearer. False, out untouched, with fewer than
// three points.
bool nearest_point_on_triangles(std::span<const cVec3> points, const cVec3& query, cVec3& out, int mode);

// ---- storage ------------------------------------------------------------------

// Reallocates the list to its size; an empty list releases its storage.
void u32_vector_shrink(std::vector<uint32_t>& list);
inline size_t u32_vector_size(const std::vector<uint32_t>& list) { return list.size(); }

// ---- image files --------------------------------------------------------------

// The program's image format codes.
constexpr int k_image_format_tga = 0;
constexpr int k_image_format_jpg = 1;
constexpr int k_image_format_png = 2;

// The image file type of a format code: 0 TGA -> 0, 1 JPG -> 4, 2 PNG -> 2;
// any other code is treated as TGA (0).
int soil_save_type(int format);

// Writes the pixels as a square image of side ceil(sqrt(n)) in the format
// (unknown codes write TGA; JPG at the render worker's quality). The list is
// first padded to side * side entries with copies of its last pixel. The file
// is written beside the target and renamed into place, so a failure leaves
// the previous file (or none). False, logged, on failure (also for an empty
// list); a null path does nothing and gives false.
bool save_pixels_square_image(std::vector<cColor_rgba>& pixels, const char* path, int format);

// The file extension of a format code: ".jpg" for 1, ".png" for 2, ".tga"
// for any other code.
const char* image_type_extension(int format);
// The format code a path's extension names, ignoring case: ".jpg" and
// ".jpeg" JPG, ".png" PNG, anything else (no extension too) TGA.
int image_type_from_path(const char* path);

// Writes a width x height image of `channels` bytes per pixel (3: RGB, 4:
// RGBA), rows top first without padding, in the format (unknown codes write
// TGA; JPG at the render worker's quality, alpha dropped). Written beside
// the target and renamed into place: on any open, write or close failure
// the result is false (logged) and no new file is left. False also for a
// null path or pixels, a size <= 0, or a channel count other than 3 or 4.
bool save_pixels_image(const uint8_t* pixels, int width, int height, int channels, const char* path, int format);

// ---- range odometer -----------------------------------------------------------

// Integer ranges (current, low, high) counted like an odometer whose first
// range turns fastest; select picks one combination by a fraction.
class cRange_odometer {
public:
    struct cRange {
        int32_t current;
        int32_t low;
        int32_t high;
    };

    void add_range(int32_t low, int32_t high) { ranges.push_back({low, low, high}); }
    // Number of combinations: the product of (high - low + 1); 1 without
    // ranges. A range with high below low counts as its low alone. Saturates
    // at the largest int64.
    int64_t combination_count() const;
    // Sets the ranges to combination number floor(N * x) (first range
    // fastest), x clamped into [0, 1) and NaN taken as 0, so the number stays
    // below N. With hash, the pick is select_hashed of the FNV-1a hash of x's
    // bytes (-0 hashed as 0).
    void select(float x, bool hash);
    // Sets the ranges to combination number floor(N * h / 2^32), taken
    // exactly in integers: h = 0 gives the first combination, 2^32 - 1 the
    // last. A float fraction h * 2^-32 would round N * h to a neighbouring
    // combination for many hashes.
    void select_hashed(uint32_t h);

    std::vector<cRange> ranges;
    int32_t digit = 0;  // the range the next step turns (the first after a carry)
};
