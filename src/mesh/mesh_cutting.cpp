// Mesh cutting and the inside test: face boxes, oriented face normals,
// non-planar faces, faces touching another mesh, the vertical-ray parity
// test, cutting by a plane and cutting one mesh by another.
#include "mesh/mesh_cutting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

#include "foundation/geometry.h"
#include "mesh/mesh_memory.h"
#include "mesh/quad_cutting.h"

namespace {

bool corners_valid(const cMesh& mesh, size_t face)
{
    return quad_corners_below(&mesh.quads[4 * face], mesh.vertices.size());
}

// A usable face of the pairwise tests: every corner in the vertex array and
// at least three distinct corners.
bool usable_face(const cMesh& mesh, size_t face)
{
    const uint32_t* q = &mesh.quads[4 * face];
    return corners_valid(mesh, face) && !quad_indices_degenerate(q[0], q[1], q[2], q[3]);
}

struct cCorners {
    cVec3 p[4];
};

cCorners corners_of(const cMesh& mesh, size_t face)
{
    const uint32_t* q = &mesh.quads[4 * face];
    return {{mesh.vertices[q[0]].position, mesh.vertices[q[1]].position, mesh.vertices[q[2]].position,
             mesh.vertices[q[3]].position}};
}

cBox_bounds box_of(const cCorners& c)
{
    cBox_bounds b;
    b.set_from_four(c.p[0], c.p[1], c.p[2], c.p[3]);
    return b;
}

cBox_bounds nan_box()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {{nan, nan, nan}, {nan, nan, nan}};
}

// The guard boxes of every face; a face that is not usable gets a box that
// overlaps nothing.
std::vector<cBox_bounds> guard_boxes(const cMesh& mesh)
{
    const size_t count = mesh.face_count();
    std::vector<cBox_bounds> boxes(count);
    const long long n = static_cast<long long>(count);
#pragma omp parallel for schedule(static) if (count > k_parallel_faces)
    for (long long f = 0; f < n; ++f) {
        const size_t i = static_cast<size_t>(f);
        boxes[i] = usable_face(mesh, i) ? face_guard_box(box_of(corners_of(mesh, i))) : nan_box();
    }
    return boxes;
}

// The two faces cross (q the face being cut or tested, r the other).
bool faces_cross(const cCorners& q, const cCorners& r)
{
    cVec3 a, b;
    return quad_quad_intersection(q.p[0], q.p[1], q.p[2], q.p[3], r.p[0], r.p[1], r.p[2], r.p[3], a, b);
}

bool faces_coplanar(const cCorners& q, const cCorners& r, const cVec3& nr)
{
    return faces_overlap_in_plane(q.p[0], q.p[1], q.p[2], q.p[3], r.p[0], r.p[1], r.p[2], r.p[3], nr);
}

} // namespace

bool faces_overlap_in_plane(const cVec3& q0, const cVec3& q1, const cVec3& q2, const cVec3& q3, const cVec3& r0,
                            const cVec3& r1, const cVec3& r2, const cVec3& r3, const cVec3& nr)
{
    cVec3 nq;
    quad_normal(nq, q0, q1, q2, q3);
    if (vec3_dot(nq, nr) < 0.0f) nq = -nq;
    return quads_overlap_coplanar(q0, q1, q2, q3, r0, r1, r2, r3, &nq, &nr);
}

// ---- per-face queries ----------------------------------------------------------------

std::vector<cBox_bounds> cMesh::face_boxes() const
{
    const size_t count = face_count();
    std::vector<cBox_bounds> boxes(count);
    const long long n = static_cast<long long>(count);
#pragma omp parallel for schedule(static) if (count > k_parallel_faces)
    for (long long f = 0; f < n; ++f) {
        const size_t i = static_cast<size_t>(f);
        if (corners_valid(*this, i))
            boxes[i] = box_of(corners_of(*this, i));
        else
            boxes[i].set_point({0, 0, 0});
    }
    return boxes;
}

cVec3 cMesh::oriented_face_normal(int face) const
{
    if (face < 0 || static_cast<size_t>(face) >= face_count() || !corners_valid(*this, static_cast<size_t>(face)))
        return {0, 0, 0};
    const uint32_t* q = &quads[4 * static_cast<size_t>(face)];
    const cMesh_vertex& a = vertices[q[0]];
    const cMesh_vertex& b = vertices[q[1]];
    const cMesh_vertex& c = vertices[q[2]];
    const cMesh_vertex& d = vertices[q[3]];
    cVec3 n;
    quad_normal(n, a.position, b.position, c.position, d.position);
    const cVec3 mean = vec3_unit(a.normal + b.normal + c.normal + d.normal);
    if (vec3_dot(n, mean) < 0.0f) n = -n;
    return n;
}

cBit_vector cMesh::nonplanar_faces(const cBit_vector* faces) const
{
    const size_t count = face_count();
    cBit_vector out;
    out.resize(count);
    const long long n = static_cast<long long>(count);
    // Always forked; marks share words.
#pragma omp parallel for schedule(static)
    for (long long f = 0; f < n; ++f) {
        const size_t i = static_cast<size_t>(f);
        if (faces && (i >= faces->size() || !faces->get(i))) continue;
        // Fewer than three distinct corners, or two neighbouring corners at
        // one position (which every triangle (a, b, c, a) has): no two
        // triangles to compare.
        if (quad_has_collapsed_corners(static_cast<int>(i))) continue;
        const cCorners c = corners_of(*this, i);
        cVec3 n1, n2;
        triangle_normal(n1, c.p[0], c.p[1], c.p[2]);
        triangle_normal(n2, c.p[0], c.p[2], c.p[3]);
        if (vec3_dot(n1, n2) < 0.999f) out.set_atomic(i);
    }
    return out;
}

cBit_vector cMesh::faces_touching_mesh(const cMesh& other, bool coplanar) const
{
    const size_t count = face_count();
    cBit_vector out;
    out.resize(count);
    if (count == 0 || other.face_count() == 0) return out;

    std::vector<cBox_bounds> other_boxes;
    cFace_box_grid grid;
    bool indexed = false;
    try {
        other_boxes = guard_boxes(other);
        grid.build(other_boxes, false);
        indexed = true;
    } catch (const std::bad_alloc&) {
        // Without the grid every face of the other mesh is a candidate.
    }
    const size_t other_count = other.face_count();

    // The first face g of the other mesh, in order, that the face touches.
    auto touches = [&](const cCorners& c, const cBox_bounds& guard, uint32_t g) {
        if (!usable_face(other, g)) return false;
        const cBox_bounds other_guard =
            indexed ? other_boxes[g] : face_guard_box(box_of(corners_of(other, g)));
        if (!box_overlap_inclusive(guard, other_guard)) return false;
        const cCorners r = corners_of(other, g);
        if (faces_cross(c, r)) return true;
        return coplanar && faces_coplanar(c, r, other.oriented_face_normal(static_cast<int>(g)));
    };

    const long long n = static_cast<long long>(count);
#pragma omp parallel
    {
        std::vector<uint32_t> candidates;
#pragma omp for schedule(dynamic, 64)
        for (long long f = 0; f < n; ++f) {
            const size_t i = static_cast<size_t>(f);
            if (!usable_face(*this, i)) continue;
            const cCorners c = corners_of(*this, i);
            const cBox_bounds guard = face_guard_box(box_of(c));
            bool found = false;
            bool listed = false;
            if (indexed) {
                try {
                    grid.query(guard, candidates);
                    listed = true;
                } catch (const std::bad_alloc&) {
                }
            }
            if (listed) {
                for (uint32_t g : candidates)
                    if (touches(c, guard, g)) {
                        found = true;
                        break;
                    }
            } else {
                for (size_t g = 0; g < other_count && !found; ++g) found = touches(c, guard, static_cast<uint32_t>(g));
            }
            if (found) out.set_atomic(i);
        }
    }
    return out;
}

// ---- the inside test -------------------------------------------------------------------

namespace {

constexpr float k_ray_length = 1048576.0f;
constexpr int k_ray_attempts = 8;

struct cRay {
    cVec3 origin;
    cVec3 end;
    cVec3 direction;  // unit
    double o[3];
    double d[3];
};

// Attempt 0 is the vertical ray; later attempts lean it a little more each
// time, turning by the golden angle, for when the vertical one grazes an edge.
cRay make_ray(const cVec3& p, int attempt)
{
    cRay r;
    r.origin = p;
    if (attempt == 0) {
        r.direction = {0.0f, 0.0f, 1.0f};
        r.end = p + cVec3{0.0f, 0.0f, k_ray_length};
    } else {
        const double lean = 0.002 * attempt;
        const double turn = 2.399963229728653 * attempt;
        cVec3 d{static_cast<float>(lean * std::cos(turn)), static_cast<float>(lean * std::sin(turn)), 1.0f};
        d.normalize();
        r.direction = d;
        r.end = p + d * k_ray_length;
    }
    const double len = std::sqrt(static_cast<double>(r.direction.x) * r.direction.x +
                                 static_cast<double>(r.direction.y) * r.direction.y +
                                 static_cast<double>(r.direction.z) * r.direction.z);
    r.o[0] = p.x;
    r.o[1] = p.y;
    r.o[2] = p.z;
    r.d[0] = r.direction.x / len;
    r.d[1] = r.direction.y / len;
    r.d[2] = r.direction.z / len;
    return r;
}

// The box of the part of the ray below the top of the mesh (nothing above it
// can be crossed), widened so that every face the ray could cross or graze
// is met.
cBox_bounds ray_box(const cRay& r, float top)
{
    float t = (top - r.origin.z) / r.direction.z;
    if (!(t > 0.0f)) t = 0.0f;
    if (t > k_ray_length) t = k_ray_length;
    cBox_bounds b;
    b.set_from_two(r.origin, r.origin + r.direction * t);
    float scale = std::max(1.0f, vec3_largest_magnitude(r.origin));
    if (std::isfinite(top)) scale = std::max(scale, std::fabs(top));
    b.grow(0.001f * scale);
    return b;
}

bool segment_test_refuses(const cVec3& a, const cVec3& b, const cVec3& c)
{
    if (vec3_distance_sq(a, b) <= k_collapse_tolerance_sq || vec3_distance_sq(b, c) <= k_collapse_tolerance_sq ||
        vec3_distance_sq(c, a) <= k_collapse_tolerance_sq)
        return true;
    return heron_area(vec3_distance(a, b), vec3_distance(b, c), vec3_distance(c, a)) <= k_min_triangle_area;
}

// The ray passes within a millionth (relative to the coordinates' size) of
// the edge, beyond the part near its start whose hits are not counted: a
// crossing there can be counted by both faces of the edge, or by neither.
bool ray_near_edge(const cRay& r, const cVec3& e0, const cVec3& e1)
{
    const double a[3] = {e0.x - r.o[0], e0.y - r.o[1], e0.z - r.o[2]};
    const double b[3] = {e1.x - r.o[0], e1.y - r.o[1], e1.z - r.o[2]};
    const double sa = a[0] * r.d[0] + a[1] * r.d[1] + a[2] * r.d[2];
    const double sb = b[0] * r.d[0] + b[1] * r.d[1] + b[2] * r.d[2];
    double pa[3], e[3];
    for (int k = 0; k < 3; ++k) {
        pa[k] = a[k] - r.d[k] * sa;
        e[k] = (b[k] - r.d[k] * sb) - pa[k];
    }
    const double ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    double t = 0.0;
    if (ee > 0.0) t = std::clamp(-(pa[0] * e[0] + pa[1] * e[1] + pa[2] * e[2]) / ee, 0.0, 1.0);
    double dist_sq = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double q = pa[k] + e[k] * t;
        dist_sq += q * q;
    }
    const double s = sa + (sb - sa) * t;
    const double scale =
        std::max({1.0, static_cast<double>(vec3_largest_magnitude(e0)), static_cast<double>(vec3_largest_magnitude(e1)),
                  static_cast<double>(vec3_largest_magnitude(r.origin))});
    const double eps = 1e-6 * scale;
    return dist_sq < eps * eps && s > 0.0005 && s < static_cast<double>(k_ray_length);
}

bool ray_grazes_triangle(const cRay& r, const cVec3& a, const cVec3& b, const cVec3& c)
{
    if (segment_test_refuses(a, b, c)) return false;  // never counted, so never ambiguous
    return ray_near_edge(r, a, b) || ray_near_edge(r, b, c) || ray_near_edge(r, c, a);
}

// Parity of the ray's crossings beyond 0.001 from the point. for_each_face
// (ray box, visit) calls visit(face) for every usable-cornered face whose box
// meets the ray box; the order does not matter. When the ray grazes an edge
// of one of them, the next leaning ray is cast instead.
template <class For_each_face>
bool ray_parity(const cMesh& mesh, const cVec3& p, float top, For_each_face&& for_each_face)
{
    int count = 0;
    for (int attempt = 0; attempt < k_ray_attempts; ++attempt) {
        const cRay r = make_ray(p, attempt);
        count = 0;
        bool grazed = false;
        for_each_face(ray_box(r, top), [&](size_t f) {
            const cCorners c = corners_of(mesh, f);
            cVec3 hit;
            if (segment_quad_intersection(p, r.end, c.p[0], c.p[1], c.p[2], c.p[3], hit) &&
                vec3_distance(hit, p) > 0.001f)
                ++count;
            if (!grazed)
                grazed = ray_grazes_triangle(r, c.p[0], c.p[1], c.p[2]) || ray_grazes_triangle(r, c.p[0], c.p[2], c.p[3]);
        });
        if (!grazed) break;
    }
    return (count & 1) != 0;
}

// The highest box top over the faces with valid corners (not-a-number tops skipped).
template <class Box_of>
float mesh_top(const cMesh& mesh, Box_of&& box_of_face)
{
    float top = -std::numeric_limits<float>::infinity();
    for (size_t f = 0; f < mesh.face_count(); ++f) {
        if (!corners_valid(mesh, f)) continue;
        const float z = box_of_face(f).max.z;
        if (z > top) top = z;
    }
    return top;
}

} // namespace

bool cMesh::contains_point(const cVec3& point, const std::vector<cBox_bounds>* boxes) const
{
    const size_t count = face_count();
    if (count == 0) return false;
    const bool listed = boxes && boxes->size() == count;
    auto box_of_face = [&](size_t f) { return listed ? (*boxes)[f] : box_of(corners_of(*this, f)); };
    const float top = mesh_top(*this, box_of_face);
    return ray_parity(*this, point, top, [&](const cBox_bounds& ray, auto&& visit) {
        for (size_t f = 0; f < count; ++f)
            if (corners_valid(*this, f) && box_overlap_inclusive(box_of_face(f), ray)) visit(f);
    });
}

cInside_test::cInside_test(const cMesh& mesh) : mesh_(mesh)
{
    try {
        boxes_ = mesh.face_boxes();
        for (size_t f = 0; f < boxes_.size(); ++f)
            if (!corners_valid(mesh, f)) boxes_[f] = nan_box();
        top_ = mesh_top(mesh, [&](size_t f) { return boxes_[f]; });
        grid_.build(boxes_, true);
        indexed_ = true;
    } catch (const std::bad_alloc&) {
        boxes_.clear();
        indexed_ = false;
    }
}

bool cInside_test::contains_point(const cVec3& point) const
{
    if (!indexed_) return mesh_.contains_point(point);
    if (mesh_.face_count() == 0) return false;
    thread_local std::vector<uint32_t> candidates;
    try {
        return ray_parity(mesh_, point, top_, [&](const cBox_bounds& ray, auto&& visit) {
            grid_.query(ray, candidates);
            for (uint32_t f : candidates)
                if (box_overlap_inclusive(boxes_[f], ray)) visit(f);
        });
    } catch (const std::bad_alloc&) {
        return mesh_.contains_point(point, &boxes_);
    }
}

// ---- cutting -------------------------------------------------------------------------------

size_t cMesh::cut_by_plane(const cVec3& point, const cVec3& normal, bool reuse_vertices, const cBox_bounds* box)
{
    cQuad_cut_session session(*this);
    size_t cut = 0;
    try {
        cBit_vector crossing;
        quads_crossing_plane(point, normal, nullptr, &crossing);
        const cBox_bounds limits = box ? *box : bounds(true);
        cEdge_vertex_map map;
        // The list is taken first: a cut moves a new face into the cut
        // face's slot and appends the others, so listed faces keep their
        // numbers and new faces are not cut again.
        for (size_t f = 0; f < crossing.size(); ++f) {
            if (!crossing.get(f) || f >= face_count()) continue;
            if (session.cut(static_cast<int>(f), point, normal, map, limits, reuse_vertices)) ++cut;
        }
    } catch (const std::exception& e) {
        session.rollback();
        if (!is_memory_failure(e)) throw;
        post_vertex_memory_error();
        return 0;
    }
    vbo_current = 0;
    return cut;
}

namespace {

// Cutting mesh A by the faces of mesh B, with A's face guard boxes kept in a
// grid that follows every cut.
class cMesh_cutter {
public:
    cMesh_cutter(cMesh& a, const cMesh& b, const cBox_bounds& box, int32_t tag, bool link, float tolerance)
        : a_(a), b_(b), session_(a), box_(box), tag_(tag), link_(link), tolerance_(tolerance)
    {
    }

    bool run()
    {
        guards_ = guard_boxes(a_);
        grid_.build(guards_, false);
        bool cut_any = false;
        for (size_t f = 0; f < b_.face_count(); ++f)
            if (usable_face(b_, f)) cut_any = cut_by_face(f) || cut_any;
        return cut_any;
    }

    void rollback() { session_.rollback(); }

private:
    enum : uint8_t { k_no_contact = 0, k_crossing = 1, k_coplanar = 2 };

    bool cut_by_face(size_t f)
    {
        const cCorners c = corners_of(b_, f);
        const cBox_bounds guard = face_guard_box(box_of(c));
        const cVec3 n = b_.oriented_face_normal(static_cast<int>(f));
        const size_t existing = a_.face_count();

        // The faces of A that existed when f began, in increasing order. Only
        // the face being cut and faces appended after `existing` change
        // while f cuts, so the list and the contact of every listed face
        // are known before the first cut.
        grid_.query(guard, candidates_);
        size_t kept = 0;
        for (uint32_t i : candidates_)
            if (i < existing && usable_face(a_, i) && box_overlap_inclusive(guards_[i], guard)) candidates_[kept++] = i;
        candidates_.resize(kept);
        contact_.assign(kept, k_no_contact);
        const long long count = static_cast<long long>(kept);
#pragma omp parallel for schedule(dynamic, 8) if (kept > 32)
        for (long long k = 0; k < count; ++k) {
            const cCorners q = corners_of(a_, candidates_[static_cast<size_t>(k)]);
            if (faces_cross(q, c))
                contact_[static_cast<size_t>(k)] = k_crossing;
            else if (faces_coplanar(q, c, n))
                contact_[static_cast<size_t>(k)] = k_coplanar;
        }

        bool cut = false;
        cEdge_vertex_map plane_map;
        std::array<cEdge_vertex_map, 4> edge_maps;
        for (size_t k = 0; k < kept; ++k) {
            if (contact_[k] == k_no_contact) continue;
            const uint32_t i = candidates_[k];
            const size_t v0 = a_.vertex_count();
            const size_t f0 = a_.face_count();
            if (contact_[k] == k_crossing) {
                session_.cut(static_cast<int>(i), c.p[0], n, plane_map, box_, false);
                cut = true;
            } else {
                split_by_edge_planes(i, c, n, edge_maps);
                if (a_.vertex_count() > v0) cut = true;
            }
            for (size_t v = v0; v < a_.vertex_count(); ++v) {
                cMesh_vertex& vertex = a_.vertices[v];
                if (point_near_quad(vertex.position, c.p[0], c.p[1], c.p[2], c.p[3], tolerance_)) {
                    vertex.tag = tag_;
                    if (link_) vertex.link = static_cast<int32_t>(f);
                }
            }
            // The cut face's slot and every face appended since.
            refresh_guard(i);
            for (size_t j = f0; j < a_.face_count(); ++j) refresh_guard(j);
        }
        return cut;
    }

    // Face i and every fragment made from it, cut by the planes through the
    // edges of f, across f's plane.
    void split_by_edge_planes(uint32_t i, const cCorners& c, const cVec3& n, std::array<cEdge_vertex_map, 4>& maps)
    {
        fragments_.assign(1, i);
        for (int e = 0; e < 4; ++e) {
            const cVec3& a = c.p[e];
            const cVec3& b = c.p[(e + 1) & 3];
            if (!(vec3_distance(a, b) > 1.1754944e-38f)) continue;
            const cVec3 normal = vec3_cross(n, vec3_unit(b - a));
            next_.clear();
            for (uint32_t p : fragments_) {
                const size_t before = a_.face_count();
                next_.push_back(p);
                // A replaced fragment keeps its slot and adds the faces appended after `before`.
                if (session_.cut(static_cast<int>(p), a, normal, maps[static_cast<size_t>(e)], box_, false))
                    for (size_t j = before; j < a_.face_count(); ++j) next_.push_back(static_cast<uint32_t>(j));
            }
            fragments_.swap(next_);
        }
    }

    void refresh_guard(size_t face)
    {
        if (guards_.size() < a_.face_count()) guards_.resize(a_.face_count(), nan_box());
        const cBox_bounds b = usable_face(a_, face) ? face_guard_box(box_of(corners_of(a_, face))) : nan_box();
        guards_[face] = b;
        grid_.insert(static_cast<uint32_t>(face), b);
    }

    cMesh& a_;
    const cMesh& b_;
    cQuad_cut_session session_;
    cBox_bounds box_;
    int32_t tag_;
    bool link_;
    float tolerance_;
    std::vector<cBox_bounds> guards_;
    cFace_box_grid grid_;
    std::vector<uint32_t> candidates_;
    std::vector<uint8_t> contact_;
    std::vector<uint32_t> fragments_;
    std::vector<uint32_t> next_;
};

} // namespace

bool cMesh::cut_by_mesh(const cMesh& other, int32_t tag, bool link, const cBox_bounds* box, float tolerance)
{
    if (face_count() == 0 || other.face_count() == 0) return false;
    std::optional<cMesh> own_copy;
    bool cut = false;
    std::optional<cMesh_cutter> cutter;
    try {
        // Cutting a mesh by itself reads the faces as they were.
        const cMesh* cutting = &other;
        if (&other == this) {
            own_copy.emplace();
            own_copy->vertices = vertices;
            own_copy->quads = quads;
            cutting = &*own_copy;
        }
        const cBox_bounds limits = box ? *box : bounds(true);
        cutter.emplace(*this, *cutting, limits, tag, link, tolerance);
        cut = cutter->run();
    } catch (const std::exception& e) {
        if (cutter) cutter->rollback();
        if (!is_memory_failure(e)) throw;
        post_vertex_memory_error();
        return false;
    }
    vbo_current = 0;
    return cut;
}
