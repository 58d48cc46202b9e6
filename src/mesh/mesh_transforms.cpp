// Rigid and affine changes of a whole mesh: placing it into a frame,
// rotating and scaling about the world origin or a frame, swapping y and z,
// bending along a stroke path, and turning it into the orientation of its
// smallest bounding box and back.
//
// Every per-vertex loop reads and writes only its own vertex, so the results
// are the same on one thread and on many.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "mesh/float_lanes.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/mesh_transforms.h"
#include "mesh/vertex_loop.h"

namespace {

bool is_zero_angles(float ax, float ay, float az) { return ax == 0.0f && ay == 0.0f && az == 0.0f; }

// A 3x3 rotation, rows of columns, applied as m * v.
struct cMatrix3 {
    float m[3][3];

    cMatrix3 operator*(const cMatrix3& o) const
    {
        cMatrix3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }
};

// The single-axis turns of cVec3::rotate_euler as matrices.
cMatrix3 turn_x(float angle)
{
    const float c = cos_deg(angle), s = sin_deg(angle);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}

cMatrix3 turn_y(float angle)
{
    const float c = cos_deg(angle), s = sin_deg(angle);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

cMatrix3 turn_z(float angle)
{
    const float c = cos_deg(angle), s = sin_deg(angle);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

float atan2_deg(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))) * k_deg_per_rad;
}

// Angles (a, b, c) with m = turn_x(a) * turn_y(b) * turn_z(c): the turns
// that cMesh::undo_alignment takes back, x first, then y, then z.
cVec3 angles_of_xyz_turn(const cMatrix3& r)
{
    const float s = std::clamp(r.m[0][2], -1.0f, 1.0f);
    const float b = static_cast<float>(std::asin(static_cast<double>(s))) * k_deg_per_rad;
    // Near b = +-90 degrees the x and z turns act about the same line; all
    // of it goes into the x turn.
    if (std::fabs(s) > 0.9999999f) return {atan2_deg(r.m[2][1], r.m[1][1]), b, 0.0f};
    return {atan2_deg(-r.m[1][2], r.m[2][2]), b, atan2_deg(-r.m[0][1], r.m[0][0])};
}

// Distances along a path to parameters, bit for bit as cPath::param_at_distance
// (which walks the segments from the start for every call): the running
// distance is summed once in the same order and searched by halving, so a
// mesh of many vertices along a long path costs V log P instead of V P.
class cDistance_table {
public:
    // False when the table cannot be used (no memory, or a segment length
    // that is not a number and so breaks the ordering); use the path then.
    bool build(const cPath& path)
    {
        const size_t n = path.points.size();
        if (n < 2) return true;
        try {
            ends_.resize(n - 1);
            lengths_.resize(n - 1);
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        float start = 0.0f;
        for (size_t k = 0; k + 1 < n; ++k) {
            const float len = vec3_distance(path.points[k].frame.origin, path.points[k + 1].frame.origin);
            if (std::isnan(len)) return false;
            lengths_[k] = len;
            ends_[k] = start + len;
            start += len;
        }
        point_count_ = n;
        return true;
    }

    float param(float d) const
    {
        if (point_count_ < 2 || d == 0.0f) return 0.0f;
        const float last = static_cast<float>(point_count_ - 1);
        if (std::isnan(d)) return last;
        // The first segment whose end reaches d; the ends never decrease.
        const auto it = std::lower_bound(ends_.begin(), ends_.end(), d);
        if (it == ends_.end()) return last;
        const size_t k = static_cast<size_t>(it - ends_.begin());
        const float len = lengths_[k];
        if (len == 0.0f) return last;
        const float start = k == 0 ? 0.0f : ends_[k - 1];
        return static_cast<float>(k) + (d - start) / len;
    }

private:
    std::vector<float> ends_;
    std::vector<float> lengths_;
    size_t point_count_ = 0;
};

} // namespace

void cMesh::transform_by_frame(const cCoord_frame& frame, bool with_normals, float scale)
{
    const cVec3 X = frame.x_axis(scale), Y = frame.y_axis(scale), Z = frame.z_axis(scale);
    const cVec3 O = frame.origin;
    auto map = [&](const cVec3& p) { return O + X * p.x + Y * p.y + Z * p.z; };
    cMesh_vertex* v = vertices.data();
    for_each_index(0, vertices.size(), k_parallel_vertices, [&](size_t i) {
        const cVec3 p = v[i].position;
        const cVec3 moved = map(p);
        // Without the flag the normal only needs to be some unit vector;
        // callers that pass no flag rebuild the normals or do not read them.
        const cVec3 toward = with_normals ? map(p + v[i].normal) : O;
        v[i].position = moved;
        v[i].normal = vec3_unit(toward - moved);
    });
}

void cMesh::rotate_in_frame(float ax, float ay, float az, const cCoord_frame& frame, size_t first_vertex)
{
    if (is_zero_angles(ax, ay, az)) return;
    // The turn of a placement that does not move: turn_vertex with the Euler
    // turn for the identity frame, with the frame's axes otherwise.
    const cVertex_placement turn(cVec3{0.0f, 0.0f, 0.0f}, frame, cVec3{ax, ay, az}, frame);
    cMesh_vertex* v = vertices.data();
    if (first_vertex < vertices.size()) {
        constexpr size_t run = 4096;
        const size_t count = vertices.size() - first_vertex;
        const long long runs = static_cast<long long>((count + run - 1) / run);
#pragma omp parallel for schedule(static) if (count > k_parallel_vertices)
        for (long long r = 0; r < runs; ++r) {
            const size_t from = first_vertex + static_cast<size_t>(r) * run;
            const size_t n = std::min(run, vertices.size() - from);
            turn.place_run(v + from, v + from, n);
        }
    }
    vbo_current = 0;
}

void cMesh::rotate_positions_euler(float ax, float ay, float az)
{
    const cEuler_turn turn({ax, ay, az});
    cMesh_vertex* v = vertices.data();
    for_each_index(0, vertices.size(), k_parallel_vertices, [&](size_t i) { turn.apply(v[i].position); });
    vbo_current = 0;
}

void cMesh::scale_world(float sx, float sy, float sz)
{
    if (sx == 1.0f && sy == 1.0f && sz == 1.0f) return;
    // A factor of exactly 1 leaves its coordinate bit for bit as it was, so
    // one loop over all three axes equals one loop per scaled axis.
    cMesh_vertex* v = vertices.data();
    for_each_index(0, vertices.size(), k_parallel_vertices, [&](size_t i) {
        cVec3& p = v[i].position;
        p.x *= sx;
        p.y *= sy;
        p.z *= sz;
    });
    // A uniform factor (a negative one too) leaves normals and winding as they are.
    if (!(sx == sy && sy == sz)) compute_normals(true);
    vbo_current = 0;
}

void cMesh::scale_in_frame(float sx, float sy, float sz, const cCoord_frame& frame)
{
    if (sx == 1.0f && sy == 1.0f && sz == 1.0f) return;
    if (frame.is_identity()) {
        scale_world(sx, sy, sz);
        return;
    }
    const cFrame_scaling scaling(frame, {sx, sy, sz});
    cMesh_vertex* v = vertices.data();
    for_each_index(0, vertices.size(), k_parallel_vertices, [&](size_t i) { scaling.apply(v[i].position); });
    if (!(sx == sy && sy == sz)) compute_normals(true);
    vbo_current = 0;
}

void cMesh::scale_uniform_in_frame(float s, const cCoord_frame& frame) { scale_in_frame(s, s, s, frame); }

void cMesh::swap_yz()
{
    cMesh_vertex* v = vertices.data();
    for_each_index(0, vertices.size(), k_parallel_vertices, [&](size_t i) {
        std::swap(v[i].position.y, v[i].position.z);
        std::swap(v[i].normal.y, v[i].normal.z);
    });
    // Swapping two axes mirrors the mesh; the winding follows.
    flip_faces();
}

void cMesh::bend_along_path(const cPath& path, float scale, const cBox_bounds* box)
{
    if (path.points.empty()) return;
    const cBox_bounds b = box ? *box : bounds(true);
    const float zmin = b.min.z;
    const float h = b.max.z - zmin;
    const float length = path.length();
    cDistance_table table;
    const bool use_table = table.build(path);
    cMesh_vertex* v = vertices.data();
    for_each_index(0, vertices.size(), k_parallel_vertices, [&](size_t i) {
        const cVec3 p = v[i].position;
        // A mesh without height has no place along the path: all of it goes
        // to the start (0 / 0 would send every vertex to the end instead).
        const float t = h == 0.0f ? 0.0f : (p.z - zmin) / h;
        const float d = t * length;
        const float param = use_table ? table.param(d) : path.param_at_distance(d);
        const cPath_point point = path.point_at_param(param, 0.0f);
        const float w = point.weight * scale;
        const cCoord_frame& f = point.frame;
        v[i].position = f.origin + f.x_axis(2.0f * w * p.x) + f.y_axis(2.0f * w * p.y) + f.z_axis(p.z);
    });
}

cBox_bounds cMesh::bounds_in_frame(const cCoord_frame& frame, bool parallel_allowed) const
{
    if (frame.is_identity()) return bounds(parallel_allowed);
    cBox_bounds box;
    if (vertices.empty()) {
        box.min.set_all(0.0f);
        box.max.set_all(0.0f);
        return box;
    }
    // The box of the local coordinates (cCoord_frame::to_local): its
    // extents are those of the mesh along the frame's own axes.
    const cCoord_frame f = frame;
    float lx = FLT_MAX, ly = FLT_MAX, lz = FLT_MAX;
    float hx = -FLT_MAX, hy = -FLT_MAX, hz = -FLT_MAX;
    const long long n = static_cast<long long>(vertices.size());
    const cMesh_vertex* v = vertices.data();
    const bool parallel = parallel_allowed && vertices.size() > k_parallel_vertices;
#pragma omp parallel for schedule(static) if (parallel) reduction(min : lx, ly, lz) reduction(max : hx, hy, hz)
    for (long long i = 0; i < n; ++i) {
        const cVec3 q = f.to_local(v[i].position);
        lx = q.x < lx ? q.x : lx;
        ly = q.y < ly ? q.y : ly;
        lz = q.z < lz ? q.z : lz;
        hx = q.x > hx ? q.x : hx;
        hy = q.y > hy ? q.y : hy;
        hz = q.z > hz ? q.z : hz;
    }
    box.min = {lx, ly, lz};
    box.max = {hx, hy, hz};
    // cMesh::bounds counts the path points too; so does the box in the frame.
    for (const cPath& path : paths.paths)
        for (const cPath_point& point : path.points) box.add_point(f.to_local(point.frame.origin));
    return box;
}

float cMesh::best_rotation_angle(float step, int axis, int samples) const
{
    const size_t count = vertices.size();
    if (count < 2) return 0.0f;
    if (step == 0.0f) step = 1.0f;
    const size_t n = samples <= 0 ? count : static_cast<size_t>(samples);
    // The working mesh holds positions only: faces do not change a box, and
    // the paths (which the turns below do not move) must not enter it.
    cMesh work;
    try {
        if (count < n || count / n < 1) {
            check_mesh_vertices(count);
            work.vertices = vertices;
        } else {
            const size_t every = count / n;
            const size_t taken = (count + every - 1) / every;
            check_mesh_vertices(taken);
            work.vertices.reserve(taken);
            for (size_t i = 0; i < count; i += every) work.vertices.push_back(vertices[i]);
        }
    } catch (const std::bad_alloc&) {
        return 0.0f;
    } catch (const std::length_error&) {
        return 0.0f;
    }
    const cVec3 turn{axis == 0 ? step : 0.0f, axis == 1 ? step : 0.0f, axis == 2 ? step : 0.0f};
    const bool turns = axis >= 0 && axis <= 2;
    const long long orientations = best_rotation_orientation_count(step);
    float best_volume = FLT_MAX;
    float best_angle = 0.0f;
    float angle = 0.0f;
    for (long long i = 0; i < orientations; ++i) {
        const cVec3 size = work.bounds(true).size();
        const float volume = size.x * size.y * size.z;
        if (volume < best_volume) {
            best_volume = volume;
            best_angle = angle;
        }
        if (turns) work.rotate_positions_euler(turn.x, turn.y, turn.z);
        angle += step;
    }
    return best_angle;
}

cVec3 cMesh::align_to_min_bounds(bool upright)
{
    const cCoord_frame world;
    const float az = best_rotation_angle(5.0f, 2, 128);
    rotate_in_frame(0.0f, 0.0f, az, world);
    float ay = best_rotation_angle(5.0f, 1, 128);
    rotate_in_frame(0.0f, ay, 0.0f, world);
    float ax = best_rotation_angle(5.0f, 0, 128);
    rotate_in_frame(ax, 0.0f, 0.0f, world);
    if (upright) {
        const cVec3 d = bounds(true).size();
        if (d.x > d.z || d.y > d.z) {
            if (d.x > d.y) {
                rotate_in_frame(0.0f, 90.0f, 0.0f, world);
                if (ax == 0.0f) return {ax, ay + 90.0f, az};
                // A quarter turn about y after a non-zero x turn does not
                // commute with it, so "ay + 90" would not be undone by turning
                // x, then y, then z back. The angles returned instead are
                // those of the whole turn taken apart in that order.
                const cMatrix3 whole = turn_y(90.0f) * turn_x(ax) * turn_y(ay) * turn_z(az);
                return angles_of_xyz_turn(whole);
            }
            rotate_in_frame(90.0f, 0.0f, 0.0f, world);
            ax += 90.0f;
        }
    }
    return {ax, ay, az};
}

void cMesh::undo_alignment(const cVec3& angles)
{
    const cCoord_frame world;
    const cVec3 a = angles;
    rotate_in_frame(-a.x, 0.0f, 0.0f, world);
    rotate_in_frame(0.0f, -a.y, 0.0f, world);
    rotate_in_frame(0.0f, 0.0f, -a.z, world);
}

cVec3 cMesh::masked_centre(int* count)
{
    const size_t n = std::min(vertex_mask.size(), vertices.size());
    // Blocks of a fixed size are summed on their own and then in order, so
    // the centre does not depend on the number of threads.
    constexpr size_t k_block = k_parallel_vertices;
    struct cBlock_sum {
        cVec3 sum;
        long long count;
    };
    const size_t blocks = (n + k_block - 1) / k_block;
    auto sum_block = [&](size_t b) {
        cBlock_sum s{{0.0f, 0.0f, 0.0f}, 0};
        const size_t end = std::min(n, (b + 1) * k_block);
        for (size_t i = b * k_block; i < end; ++i)
            if (vertex_mask.get(i)) {
                s.sum.add(vertices[i].position);
                ++s.count;
            }
        return s;
    };
    cBlock_sum total{{0.0f, 0.0f, 0.0f}, 0};
    bool done = false;
    if (blocks > 1) {
        try {
            std::vector<cBlock_sum> sums(blocks);
            for_each_index(0, blocks, 1, [&](size_t b) { sums[b] = sum_block(b); });
            for (const cBlock_sum& s : sums) {
                total.sum.add(s.sum);
                total.count += s.count;
            }
            done = true;
        } catch (const std::bad_alloc&) {
            // No room for the block sums: the same sums one after another.
        }
    }
    if (!done)
        for (size_t b = 0; b < blocks; ++b) {
            const cBlock_sum s = sum_block(b);
            total.sum.add(s.sum);
            total.count += s.count;
        }
    if (count) *count = static_cast<int>(std::min<long long>(total.count, INT32_MAX));
    if (total.count == 0) return {0.0f, 0.0f, 0.0f};
    cVec3 centre = total.sum;
    centre.divide(static_cast<float>(total.count));
    return centre;
}

// ---- placing runs of vertices ---------------------------------------------

namespace {

#if defined(__SSE2__)

// The Euler turn of cEuler_turn::apply on four points held as columns.
struct cEuler_lanes {
    __m128 cz, sz, cx, sx, cy, sy;

    explicit cEuler_lanes(const cEuler_turn& t)
        : cz(_mm_set1_ps(t.cz)), sz(_mm_set1_ps(t.sz)), cx(_mm_set1_ps(t.cx)), sx(_mm_set1_ps(t.sx)),
          cy(_mm_set1_ps(t.cy)), sy(_mm_set1_ps(t.sy))
    {
    }

    void apply(__m128& x, __m128& y, __m128& z) const
    {
        __m128 nx = _mm_sub_ps(_mm_mul_ps(cz, x), _mm_mul_ps(sz, y));
        __m128 ny = _mm_add_ps(_mm_mul_ps(sz, x), _mm_mul_ps(cz, y));
        x = nx;
        y = ny;
        ny = _mm_sub_ps(_mm_mul_ps(cx, y), _mm_mul_ps(sx, z));
        __m128 nz = _mm_add_ps(_mm_mul_ps(sx, y), _mm_mul_ps(cx, z));
        y = ny;
        z = nz;
        nz = _mm_sub_ps(_mm_mul_ps(cy, z), _mm_mul_ps(sy, x));
        nx = _mm_add_ps(_mm_mul_ps(cy, x), _mm_mul_ps(sy, z));
        z = nz;
        x = nx;
    }
};

// The turns of cFrame_axes_turn::apply on four points held as columns.
struct cAxes_lanes {
    struct cStep {
        __m128 ox, oy, oz, ax, ay, az, c, s;
    };
    cStep steps[3];
    int count;

    explicit cAxes_lanes(const cFrame_axes_turn& t) : count(t.step_count())
    {
        for (int i = 0; i < count; ++i) {
            const cFrame_axes_turn::cStep& from = t.step(i);
            steps[i] = {_mm_set1_ps(from.origin.x), _mm_set1_ps(from.origin.y), _mm_set1_ps(from.origin.z),
                        _mm_set1_ps(from.axis.x),   _mm_set1_ps(from.axis.y),   _mm_set1_ps(from.axis.z),
                        _mm_set1_ps(from.c),        _mm_set1_ps(from.s)};
        }
    }

    void apply(__m128& x, __m128& y, __m128& z) const
    {
        for (int i = 0; i < count; ++i) {
            const cStep& t = steps[i];
            const __m128 vx = _mm_sub_ps(x, t.ox), vy = _mm_sub_ps(y, t.oy), vz = _mm_sub_ps(z, t.oz);
            const __m128 d = _mm_add_ps(_mm_add_ps(_mm_mul_ps(t.ax, vx), _mm_mul_ps(t.ay, vy)), _mm_mul_ps(t.az, vz));
            const __m128 lx = _mm_mul_ps(t.ax, d), ly = _mm_mul_ps(t.ay, d), lz = _mm_mul_ps(t.az, d);
            const __m128 cx = _mm_sub_ps(vx, lx), cy = _mm_sub_ps(vy, ly), cz = _mm_sub_ps(vz, lz);
            const __m128 sx = _mm_sub_ps(_mm_mul_ps(t.ay, vz), _mm_mul_ps(t.az, vy));
            const __m128 sy = _mm_sub_ps(_mm_mul_ps(t.az, vx), _mm_mul_ps(t.ax, vz));
            const __m128 sz = _mm_sub_ps(_mm_mul_ps(t.ax, vy), _mm_mul_ps(t.ay, vx));
            __m128 rx = _mm_add_ps(_mm_add_ps(lx, _mm_mul_ps(cx, t.c)), _mm_mul_ps(sx, t.s));
            __m128 ry = _mm_add_ps(_mm_add_ps(ly, _mm_mul_ps(cy, t.c)), _mm_mul_ps(sy, t.s));
            __m128 rz = _mm_add_ps(_mm_add_ps(lz, _mm_mul_ps(cz, t.c)), _mm_mul_ps(sz, t.s));
            // Rescaled to the length of v where r has a length (or none at
            // all: a not-a-number compares unequal to 0, as in the scalar form).
            const __m128 r_length = length4(rx, ry, rz);
            const __m128 scaled = _mm_cmpneq_ps(r_length, _mm_setzero_ps());
            const __m128 k = _mm_div_ps(length4(vx, vy, vz), r_length);
            rx = select4(scaled, _mm_mul_ps(rx, k), rx);
            ry = select4(scaled, _mm_mul_ps(ry, k), ry);
            rz = select4(scaled, _mm_mul_ps(rz, k), rz);
            x = _mm_add_ps(t.ox, rx);
            y = _mm_add_ps(t.oy, ry);
            z = _mm_add_ps(t.oz, rz);
        }
    }
};

// Four vertices from in to out: moved by `offset` when `moved`, turned by
// `turn` with the normal carried as its tip (turn_vertex), the new normal
// (x, y, z) / length with a zero length leaving it as it is (dividing by 1),
// as cVec3::normalize does. A vertex is 11 floats: position 0-2, normal 3-5,
// the rest (colour, uv, tag, link) copied as bits.
template <typename Lanes>
void place_four(const float* in, float* out, bool moved, const __m128& offset, const Lanes& turn)
{
    constexpr size_t k_floats = sizeof(cMesh_vertex) / sizeof(float);
    static_assert(k_floats == 11, "the vertex is 11 floats");
    // a: px py pz nx; b: ny nz colour u (of each vertex).
    __m128 a[4], b[4];
    for (int i = 0; i < 4; ++i) {
        a[i] = _mm_loadu_ps(in + k_floats * i);
        b[i] = _mm_loadu_ps(in + k_floats * i + 4);
        // The floats after the first eight (v, tag, link) are copied first,
        // as bits, before row b is stored over float 7 (the same bits).
        _mm_storeu_ps(out + k_floats * i + 7, _mm_loadu_ps(in + k_floats * i + 7));
    }
    // Only the position floats take the offset; nx keeps its own bits.
    if (moved)
        for (__m128& row : a) row = xyz_with_w(_mm_add_ps(row, offset), row);
    __m128 px, py, pz, nx, ny, nz, colour, u;
    columns4(a[0], a[1], a[2], a[3], px, py, pz, nx);
    columns4(b[0], b[1], b[2], b[3], ny, nz, colour, u);
    __m128 tx = _mm_add_ps(px, nx), ty = _mm_add_ps(py, ny), tz = _mm_add_ps(pz, nz);
    turn.apply(px, py, pz);
    turn.apply(tx, ty, tz);
    __m128 dx = _mm_sub_ps(tx, px), dy = _mm_sub_ps(ty, py), dz = _mm_sub_ps(tz, pz);
    unit4(dx, dy, dz);
    __m128 rows_a[4], rows_b[4];
    columns4(px, py, pz, dx, rows_a[0], rows_a[1], rows_a[2], rows_a[3]);
    columns4(dy, dz, colour, u, rows_b[0], rows_b[1], rows_b[2], rows_b[3]);
    for (int i = 0; i < 4; ++i) {
        _mm_storeu_ps(out + k_floats * i, rows_a[i]);
        _mm_storeu_ps(out + k_floats * i + 4, rows_b[i]);
    }
}

#endif

} // namespace

void cVertex_placement::place_run(const cMesh_vertex* in, cMesh_vertex* out, size_t count) const
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 offset = _mm_setr_ps(offset_.x, offset_.y, offset_.z, 0.0f);
    auto run = [&](const auto& lanes) {
        for (; i + 4 <= count; i += 4) place_four(&in[i].position.x, &out[i].position.x, moved_, offset, lanes);
    };
    if (turn_kind_ == 1) run(cEuler_lanes(euler_));
    else if (turn_kind_ == 2) run(cAxes_lanes(axes_));
#endif
    for (; i < count; ++i) place(in[i], out[i]);
}
