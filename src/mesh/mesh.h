#pragma once
// cMesh, the one geometry type of the system: a quad mesh with shared
// vertices, a vertex and a face selection mask, an optional texture, the
// names of its two GL buffers and the stroke paths it was built from.
//
// Faces are four u32 vertex indices in winding order; a triangle repeats one
// corner: (a, b, c, a) from most builders, (a, b, c, c) from the ear clipper
// and the quad triangulation, (a, b, b, c) from ladder filling. A face with
// fewer than three distinct indices is degenerate; an index of -1 (all bits
// set) marks a removed face that waits for compaction.
//
// Masks are brought to the vertex and face counts lazily (sync_mask_sizes)
// by every operation that reads or writes them. Operations that change
// vertex data or faces clear vbo_current so the next draw uploads again.
// A mesh is not locked: one thread at a time; GL buffers are created, filled
// and deleted on the main thread only.
//
// Per-vertex loops run in parallel above 512 vertices, per-face loops above
// 256 faces, unless an operation states its own threshold.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "foundation/box_bounds.h"
#include "foundation/colour.h"
#include "foundation/coord_frame.h"
#include "foundation/path.h"
#include "foundation/vec3.h"
#include "mesh/bit_vector.h"

class cTexture;  // owned by the texture store of the renderer
class cImage_rgba;
struct cMesh_draw_options;
class cQuad_triples;
class cEdge_vertex_map;
enum eBoolean_mode : uint8_t;  // boolean_combine.h

// Parallel-loop thresholds of the mesh kernel.
constexpr size_t k_parallel_vertices = 512;  // per-vertex loops run in parallel above this
constexpr size_t k_parallel_faces = 256;     // per-face loops run in parallel above this

// One vertex; also the record of the GL vertex buffer (44 bytes).
struct cMesh_vertex {
    cVec3 position;
    cVec3 normal;        // unit where computed, zero where none was
    cColor_rgba colour;  // default 178, 178, 178, 255
    float uv[2];
    int32_t tag;         // scratch classification of algorithms; never saved
    int32_t link;        // second scratch word; never saved

    cMesh_vertex& init_pos(const cVec3& p);
    cMesh_vertex& init_pos_normal(const cVec3& p, const cVec3& n);
    cMesh_vertex& init_pos_normal_colour(const cVec3& p, const cVec3& n, const cColor_rgba& c);
    cMesh_vertex& init_full(const cVec3& p, const cVec3& n, const cColor_rgba& c, float u, float v, int32_t t,
                            int32_t l);
    cMesh_vertex& assign(const cMesh_vertex& v);
    cMesh_vertex& copy_with_tag(const cMesh_vertex& v, std::optional<int32_t> new_tag = std::nullopt);
    // Position p; normalised mean normal; per-byte mean colour; uv 0; tag and
    // link kept only when a and b agree.
    cMesh_vertex& interpolate(const cMesh_vertex& a, const cMesh_vertex& b, const cVec3& p);
    cMesh_vertex& init_midpoint(const cMesh_vertex& a, const cMesh_vertex& b);
    // In place: position, normal and uv := self (1 - t) + other t (the normal
    // is not renormalised); colour := cColor_rgba::lerp at t; tag and link kept.
    cMesh_vertex& lerp_toward(const cMesh_vertex& other, float t);
    // (sum over r, g, b, a of (byte ^ 2166136261)) * 16777619, wrapping; only the colour enters.
    uint32_t hash() const;
};
static_assert(sizeof(cMesh_vertex) == 44, "the vertex is the 44-byte GL vertex record");
static_assert(offsetof(cMesh_vertex, position) == 0 && offsetof(cMesh_vertex, normal) == 12 &&
              offsetof(cMesh_vertex, colour) == 24 && offsetof(cMesh_vertex, uv) == 28 &&
              offsetof(cMesh_vertex, tag) == 36 && offsetof(cMesh_vertex, link) == 40);
static_assert(std::is_trivially_copyable_v<cMesh_vertex>);

// Inline: subdivision and the quad splits create a vertex by these for every
// new edge midpoint and face centre.
inline cMesh_vertex& cMesh_vertex::interpolate(const cMesh_vertex& a, const cMesh_vertex& b, const cVec3& p)
{
    cVec3 n = (a.normal + b.normal) * 0.5f;
    n.normalize();
    cColor_rgba c;
    color_average(c, a.colour, b.colour);
    const int32_t t = a.tag == b.tag ? a.tag : 0;
    const int32_t l = a.link == b.link ? a.link : 0;
    position = p;
    normal = n;
    colour = c;
    uv[0] = 0.0f;
    uv[1] = 0.0f;
    tag = t;
    link = l;
    return *this;
}

inline cMesh_vertex& cMesh_vertex::init_midpoint(const cMesh_vertex& a, const cMesh_vertex& b)
{
    cVec3 mid;
    vec3_midpoint(mid, a.position, b.position);
    return interpolate(a, b, mid);
}

constexpr uint32_t k_removed_index = 0xFFFFFFFFu;  // -1 in a corner: a removed face

// True when the four indices hold fewer than three distinct values.
inline bool quad_indices_degenerate(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    int distinct = 1;
    if (b != a) ++distinct;
    if (c != a && c != b) ++distinct;
    if (d != a && d != b && d != c) ++distinct;
    return distinct < 3;
}

// Every corner of the quad at q names a vertex below n (removed corners,
// -1, do not).
inline bool quad_corners_below(const uint32_t* q, size_t n) { return q[0] < n && q[1] < n && q[2] < n && q[3] < n; }

// A read view of one face: pointers to its four corner vertices, their
// indices and the face number. An invalid reference (face -1) points every
// corner at one shared all-zero vertex, so reading through it is harmless.
// Valid only until the vertex array is reallocated.
struct cQuad_ref {
    cMesh_vertex* corners[4];
    int32_t face;
    uint32_t corner_indices[4];

    static cQuad_ref invalid();
    bool valid() const { return face >= 0; }
    // With both: the midpoint of the diagonals' midpoints; else of corners 0 and 2.
    cVec3 centre(bool both_diagonals) const;
    uint32_t corner_index(int k) const { return corner_indices[k & 3]; }
    int nearest_corner_to_centre() const;
    // Mean of the four corner normals (not normalised).
    cVec3 average_normal() const;
};

class cMesh {
public:
    cMesh() = default;
    // Copies vertices, quads, texture, masks and paths; the copy holds no GL buffers.
    cMesh(const cMesh& other);
    cMesh& operator=(const cMesh& other);
    cMesh(cMesh&& other) noexcept;
    cMesh& operator=(cMesh&& other) noexcept;
    ~cMesh();

    size_t vertex_count() const { return vertices.size(); }
    size_t face_count() const { return quads.size() / 4; }

    // ---- record ------------------------------------------------------------
    void init_copy_of(const cMesh& source, bool with_quads, bool with_paths);
    void clear(bool release_gl, bool clear_paths, bool shrink);
    void shrink_to_fit(bool masks);
    void release_vbos();
    void add_vertex(const cMesh_vertex& v);
    void reserve_vertices_exact(size_t n);
    bool is_empty() const;
    void sync_mask_sizes();
    void clear_masks(bool vertex, bool face);
    void invert_masks(bool vertex, bool face);
    bool has_degenerate_quads() const;
    int remove_degenerate_quads();
    void drop_removed_quads();
    void compact();

    // ---- faces ---------------------------------------------------------------
    cQuad_ref quad_ref(int face);
    std::array<cMesh_vertex*, 4> quad_corners(int face);
    // Appends a face unless refused: a -1 corner; a triangle (i0 = i3) whose
    // three corners an existing face holds; an index out of range; zero area
    // on both triangles. With orient the winding follows the corner normals.
    // A cQuad_triples index of this mesh answers the triangle rule without a
    // scan of all faces (bulk builders pass one).
    bool add_quad(int32_t i0, int32_t i1, int32_t i2, int32_t i3, bool orient, cQuad_triples* triples = nullptr);
    bool quad_is_unusable(int32_t i0, int32_t i1, int32_t i2, int32_t i3) const;
    bool add_quad_checked(int32_t i0, int32_t i1, int32_t i2, int32_t i3, bool orient);
    bool add_quad_with_vertices(const cMesh_vertex& v0, const cMesh_vertex& v1, const cMesh_vertex& v2,
                                const cMesh_vertex& v3, bool orient);
    // Grows the index capacity to at least n; above the index limit a length error.
    void reserve_quads(size_t n);
    void reserve_vertices(size_t n);
    int32_t find_or_add_vertex(const cMesh_vertex& v, bool always_add, const cBox_bounds* box = nullptr);
    // Appends the vertex and pushes its index into the quad list; -1 and
    // nothing changed when memory runs out.
    int32_t add_vertex_index(const cMesh_vertex& v);
    void triangulate_quads(const cBit_vector& faces);
    bool quad_has_collapsed_corners(int face) const;
    void triangulate_non_planar(const cBit_vector* faces);
    void split_quad_corner(int face, int k, int m);
    void split_quad_at_nearest_corner(int face);

    // ---- normals and winding -------------------------------------------------
    void compute_normals(bool keep_orientation);
    void flip_faces();
    void flip_quad(size_t first_index);
    void set_all_normals(const cVec3& n);
    void flip_normals(size_t first_vertex);

    // ---- appending -----------------------------------------------------------
    bool append(const cMesh& other, bool reserve);
    bool append_all(const std::vector<const cMesh*>& list, bool shrink_at_end);

    // ---- queries ---------------------------------------------------------------
    cBox_bounds bounds(bool parallel_allowed) const;
    // Change detection over colours and topology (brush file names derive from it).
    uint32_t content_hash() const;
    // FNV-1a over position, normal and uv bytes, weighted by index: changes
    // when a vertex moves, unlike content_hash.
    uint32_t geometry_hash() const;
    cMesh_vertex* nearest_vertex_to_screen_point(int16_t x, int16_t y);
    cVec3 mean_normal() const;
    bool has_uniform_colour() const;
    bool has_default_colour() const;
    bool same_topology(const cMesh& other) const;
    bool has_quad(int32_t a, int32_t b, int32_t c, int32_t d) const;
    uint32_t edge_start_corner(int face, int edge) const;
    uint32_t edge_end_corner(int face, int edge) const;
    void collect_vertex_colours(std::vector<cColor_rgba>& list) const;

    // ---- selection, extraction and deletion -------------------------------
    void invert_face_mask();
    void clear_face_mask();
    void clear_vertex_mask();
    void masks_from_weights(const std::vector<float>* vertex_weights, const std::vector<float>* face_weights);
    std::vector<cQuad_ref> all_quad_refs();
    void select_connected_faces();
    void faces_behind_plane(const cVec3& point, const cVec3& normal, bool invert, std::vector<cQuad_ref>* refs,
                            cBit_vector* marks);
    void unmask_collapsed_faces();
    // The masked faces as a new mesh; false (out empty) when memory runs out.
    bool extract_masked_faces(cMesh& out) const;
    bool split_off_masked_faces(cMesh& out);
    bool delete_masked_faces();
    bool append_masked_faces_to(cMesh& out, bool copy);
    void face_mask_from_vertex_mask(cBit_vector& out);
    void vertex_mask_from_face_mask(cBit_vector& out);
    void delete_masked(bool vertex, bool face);
    void delete_transparent_faces();
    bool split_into_face_groups(const std::vector<std::vector<uint32_t>>& groups);

    // ---- transforms ------------------------------------------------------------
    void transform_by_frame(const cCoord_frame& frame, bool with_normals, float scale);
    // Vertices from first_vertex on turn (the ones before stay), so that a
    // builder can place one copy among several in its own array.
    void rotate_in_frame(float ax, float ay, float az, const cCoord_frame& frame, size_t first_vertex = 0);
    void rotate_positions_euler(float ax, float ay, float az);
    void scale_world(float sx, float sy, float sz);
    void scale_in_frame(float sx, float sy, float sz, const cCoord_frame& frame);
    void scale_uniform_in_frame(float s, const cCoord_frame& frame);
    void swap_yz();
    void bend_along_path(const cPath& path, float scale, const cBox_bounds* box = nullptr);
    cVec3 align_to_min_bounds(bool upright);
    cBox_bounds bounds_in_frame(const cCoord_frame& frame, bool parallel_allowed) const;
    float best_rotation_angle(float step, int axis, int samples) const;
    void undo_alignment(const cVec3& angles);
    cVec3 masked_centre(int* count);

    // ---- whole-mesh edits --------------------------------------------------
    void mirror(bool mirror_x, bool mirror_y, bool mirror_z, const cCoord_frame& frame);
    void fill_colour(const cColor_rgba& colour, const std::vector<uint32_t>* list = nullptr);
    void fill_colour_from(const cColor_rgba& colour, size_t first);
    // Both move the vertices from first_vertex on (the ones before stay).
    void translate(const cVec3& offset, size_t first_vertex = 0);
    void translate_in_frame(float x, float y, float z, const cCoord_frame& frame, size_t first_vertex = 0);
    void raise_by_brightness(float amount);

    // ---- welding ---------------------------------------------------------------
    // Merges vertices at identical positions (-0 as +0; a position with a
    // non-finite coordinate never merges) and rebuilds the faces: the first
    // vertex to reach a position in face-corner order survives; a face left
    // with fewer than three distinct corners is dropped (triangles stay), and
    // so is a repeat of a kept face with the same winding; faces with a
    // corner outside the vertex array are dropped; vertices no face reached
    // disappear. A mesh without faces is left as it is (vertex rings). With
    // rebuild_normals and a changed vertex count, compute_normals (keep
    // orientation). Returns old - new vertex count; 0 and nothing changed
    // when memory runs out ("Error. Too many vertices, out of memory
    // limits." posted). Hash tables: linear in the corner count, parallel
    // above 256 faces with the same result at any thread count.
    int weld_coincident(bool rebuild_normals);
    // distance <= 1.1754944e-38: weld_coincident (rebuild_normals); otherwise
    // cMesh_operations::weld_by_distance with an all-zero record and the
    // exact weld after, which never rebuilds normals. Returns old - new.
    int weld(float distance, bool rebuild_normals);

    // ---- storage ---------------------------------------------------------------
    void shrink_vertices();
    // Replaces vertices, quads, masks and texture by copies of the other's
    // (paths cleared); false and unchanged when memory runs out.
    bool assign_geometry(const cMesh& other);
    // Exchanges the vertices, faces and masks with the other mesh without
    // copying (paths, texture and GL state stay where they are).
    void swap_geometry(cMesh& other) noexcept;

    // ---- drawing (main thread, GL context current) -------------------------------
    void draw(const cMesh_draw_options& options);
    void draw_immediate(const cMesh_draw_options& options);
    void upload_vbos();
    void draw_masked_runs();
    void draw_translucent(bool faces, bool wire, bool lighting);

    // ---- smoothing by angle ----
    // Splits the mesh into groups of faces reached from one another through
    // neighbours (faces sharing a vertex index) whose face normals differ by
    // at most `angle` degrees (clamped to 0..180), gives every group vertices
    // of its own and rebuilds the normals (keeping their side): smooth inside
    // a group, hard edges between groups; vertices no face uses and the
    // paths go.
    // With weld_first the vertices at identical positions are merged first.
    // A mesh with fewer than four quad indices is left alone. At angle 0
    // (and below, and for not-a-number) the face mask is cleared and every
    // face gets four vertices of its own (the Unweld modifier), faces in
    // their order, corners in theirs. Out of memory keeps the geometry.
    // O(F log F) plus the neighbour lists.
    void smooth_normals_by_angle(float angle, bool weld_first);

    // ---- outlines ----
    // Empties the mesh (GL buffers, paths and storage too) and makes it the
    // circle ring of radius 1 in the XY plane that the Circle primitive
    // builds with `segments` (ceil(360 / (360 div n)) vertices: 7 give 8,
    // above 360 count as 360, below 1 none) turned by 45 degrees, then
    // reverses the order of the vertices; the faces keep their indices.
    void set_circle_outline(int32_t segments);

    // ---- boxes on quads ----
    // Replaces the geometry by one box per quad (boxes_on_quads.cpp): with a
    // size other than 0 the quads are first refined to it
    // (refine_large_quads, 12 passes). Each box has the quad as its bottom
    // and, as its top, the corners pushed along their normals by
    // (t + 1)(1 - b), b = 1.4 u t, with t = 1 at the quad's lowest corner and
    // 0 at its highest (0 for a quad without z extent) and u a random unit
    // value, then pulled 10 percent towards their mean; every box face has
    // vertices of its own and flat normals (24 vertices, 6 faces per box).
    // The values u come from per-quad streams seeded by one draw of the
    // process-wide engine, so the result does not depend on the thread
    // count. Parallel above 32 quads. Paths and texture go; out of memory
    // keeps the (refined) mesh and tells the user.
    void boxes_on_quads(float size);

    // ---- meshes from pixel grids ----
    // The kernel reads a cImage_rgba as W = row_count columns of H =
    // row_length pixels: pixel (x, y) is rows[x][y] (pixel_meshes.cpp).
    //
    // Empties the mesh and builds a flat grid of b x c quads in the z = 0
    // plane, b = max(2, trunc(W factor)), c = max(2, trunc(H factor)), each
    // size / b by size / c, corners shared, centred on the origin, normals
    // +z. Alpha mode 0: opaque; 2: transparent for black pixels; 3: alpha
    // from the brightness; other values: the pixel's alpha. A sample whose
    // alpha is 0 adds no quad unless keep_transparent. An image with a side
    // of 0 or less, or with fewer than W x H pixels, builds nothing (logged).
    void build_from_image(const cImage_rgba& image, float size, float sample_factor, bool keep_transparent,
                          int32_t alpha_mode);
    // Appends quads that cover the grid's opaque pixels (callers pass an
    // empty mesh): squares of pixels within 4 x tolerance (sum of the four
    // channel differences) of their first pixel, stacked squares of one size
    // and colour merged into columns, corners welded (0.75); the covered
    // pixels are set to 0. The result spans the width `size` in x, centred
    // on the origin by integer halves. Bad records as for build_from_image.
    // O(pixels x square size) plus the weld.
    void build_from_colour_grid(cImage_rgba& grid, float size, int32_t tolerance);

    // ---- cutting ----
    // Quad cutting, splitting and refinement (quad_cutting.cpp), mesh cutting
    // and the inside test (mesh_cutting.cpp), vertex tags and contact between
    // meshes (vertex_tags.cpp). quad_cutting.h, mesh_cutting.h and
    // vertex_tags.h say more about each.

    // Marks every face whose corners lie on both sides of the plane
    // (quad_crosses_plane, +-0.001). marks receives one bit per face; refs
    // the references of the marked faces in face order. Parallel above 256 faces.
    void quads_crossing_plane(const cVec3& point, const cVec3& normal, std::vector<cQuad_ref>* refs,
                              cBit_vector* marks);
    // Cuts one face along the plane (the normal is normalised): edge vertices
    // shared through the map, new vertices only inside the box (reused within
    // 0.001 with reuse_vertices), two or three new faces, the cut face
    // replaced by the last face of the list. True when the face was replaced.
    bool cut_quad_by_plane(int face, const cVec3& point, const cVec3& normal, cEdge_vertex_map& map,
                           const cBox_bounds& box, bool reuse_vertices);
    // Splits the face across its longer direction into two (edge midpoints by
    // lerp_toward); false and unchanged for an invalid face or out of memory.
    bool split_quad_in_two(int face);
    // Splits every quad whose squared half-diagonals sum to at least size^2,
    // pass after pass (quads made in a pass wait for the next); with a
    // direction, quads facing away from it (dot below -0.25) are skipped.
    void refine_large_quads(float size, const cVec3* direction, int passes);
    // ((1 - |cos(c->d, a->b)|) + (1 - |cos(a->d, b->c)|)) / 2 over the four
    // vertices: 0 for a parallelogram, up to 1.
    float quad_shape_score(int32_t a, int32_t b, int32_t c, int32_t d) const;

    // The box of each face's four corners, in face order (parallel from 257
    // faces); a face with a corner outside the vertex array gets the box of
    // the origin.
    std::vector<cBox_bounds> face_boxes() const;
    // quad_normal of the face, turned to the side of its corner normals' mean.
    cVec3 oriented_face_normal(int face) const;
    // Faces (among those set in `faces` when given) that are not degenerate
    // and whose two triangles' normals differ (dot below 0.999).
    cBit_vector nonplanar_faces(const cBit_vector* faces = nullptr) const;
    // Faces of this mesh that cross a face of the other mesh or, with
    // coplanar, overlap one lying in a common plane (either facing).
    cBit_vector faces_touching_mesh(const cMesh& other, bool coplanar) const;
    // Parity of the crossings of the vertical ray from the point; each
    // crossing counted once. The box list is used when it holds one box per
    // face. O(faces); cInside_test answers many points faster.
    bool contains_point(const cVec3& point, const std::vector<cBox_bounds>* boxes = nullptr) const;
    // Cuts every face the plane crosses (one shared edge-vertex map); new
    // vertices only inside the box (the mesh bounds when none). Returns the
    // number of faces cut; out of memory keeps the mesh as it was.
    size_t cut_by_plane(const cVec3& point, const cVec3& normal, bool reuse_vertices,
                        const cBox_bounds* box = nullptr);
    // Cuts this mesh's faces along the other mesh's faces and tags the new
    // vertices near them (tag, and link = the other's face with link). True
    // when anything was cut; out of memory keeps the mesh as it was.
    bool cut_by_mesh(const cMesh& other, int32_t tag, bool link, const cBox_bounds* box, float tolerance);

    // Tags (the scratch words tag and link of every vertex).
    void set_all_tags(int32_t value, bool also_link);
    void set_tags_from(size_t first, int32_t value, bool also_link);
    void set_quad_tag(int face, int32_t value);
    void replace_tag(int32_t old_value, int32_t new_value);
    bool has_tag(int32_t value) const;
    bool quad_all_tagged(int face, int32_t value) const;
    cBit_vector faces_with_tag(int32_t value) const;
    void select_faces_with_tag(int32_t value, bool reset);
    // Some vertex carries the value within the distance of the point (inclusive).
    bool has_tagged_vertex_near(const cVec3& point, int32_t value, float distance) const;
    // Vertices not tagged value that lie closer than distance (strict) to a
    // face of the other mesh get the value and, with link, the first such
    // face in face order.
    void tag_vertices_on_faces(const cMesh& other, int32_t value, float distance, bool link);
    // In index order, every vertex not tagged value with a tagged vertex
    // within the distance (inclusive) is tagged; tags set earlier count.
    void spread_tag(int32_t value, float distance);
    // ---- polygon filling ----
    // Rings are lists of vertex indices; the outline operations take the
    // mesh's own vertex order as the ring. Operations that add faces clear
    // vbo_current and never resize the masks; growth is checked before any
    // change (std::bad_alloc / std::length_error thrown with the mesh as it
    // was). See polygon_fill.h for the algorithms and their costs.
    //
    // Appends (A[i], B[i], B[i+1], A[i+1]) for i < min(|A|, |B|), i + 1
    // wrapping within its own ring; reverse_both reverses both rings first,
    // reverse_b then reverses B (both flags leave B in its order).
    void bridge_loops(const std::vector<uint32_t>& ring_a, const std::vector<uint32_t>& ring_b, bool reverse_both,
                      bool reverse_b);
    // Quads covering a polygon in a ladder from both ends of the list towards
    // its middle, skipping degenerate rungs; a 3-entry list becomes one
    // triangle. Halving splits the list at its middle into two ladders.
    // target null = the mesh's own faces.
    void add_polygon_as_quads(const std::vector<uint32_t>& list, bool reverse, bool halving,
                              std::vector<uint32_t>* target);
    // Fills a ring by clipping quad ears (triangle ears where no quad ear
    // passes) until no ear is left; what is left stays open, without error.
    // The ring's normals become outline normals unless keep_normals.
    void fill_polygon_loop(const std::vector<uint32_t>& ring, bool reverse, bool keep_normals, bool best_ear);
    // One clipping step on a working ring: appends one face and removes its
    // inner entries from the ring; false when the ring has no ear (or fewer
    // than three entries). O(n) tests per call; fill_polygon_loop keeps its
    // ear tests from step to step.
    bool clip_ear_quad(std::vector<uint32_t>& ring, bool best_ear);
    // The ear tests (normals as set_outline_normals leaves them). Indices
    // outside the vertex array make no ear.
    bool is_quad_ear(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const std::vector<uint32_t>& ring) const;
    bool is_convex_quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) const;
    // In-plane corner bisectors of the ring, made consistent along the ring
    // and turned so that the ring's extreme vertex points away from it.
    void set_outline_normals(const std::vector<uint32_t>& ring);
    bool outline_normals_point_inward(const std::vector<uint32_t>& ring) const;
    // Corner cutting of the vertex ring: each pass turns n vertices into 2n.
    // The faces go. False, with the message posted and the mesh as it was
    // before the call, when a pass would exceed the vertex budget.
    bool smooth_outline(float amount, int passes);
    // Where the vertex ring crosses the vertical line through the centre of
    // the bounds: rising (x goes from below to above it) and falling; 0 when
    // there is none, -1 for a mesh without vertices.
    int32_t outline_crossing_rising() const;
    int32_t outline_crossing_falling() const;
    // Of the two crossings the one with the lower / higher y; -1 without vertices.
    int32_t outline_crossing_low() const;
    int32_t outline_crossing_high() const;
    // The vertex before that crossing (0 wraps to the last); -2 without vertices.
    int32_t outline_before_crossing_low() const;
    int32_t outline_before_crossing_high() const;
    // The winding test of the vertex ring; true for fewer than three vertices.
    bool outline_order_reversed() const;

    // ---- boolean combination ----
    // Unites the other mesh with this one (mode 1), subtracts it (2) or
    // imprints its intersection lines (3) (boolean_combine.cpp, which says
    // more; boolean_combine.h holds the mode values). Mode 0: false.
    // Disjoint bounds: union appends (true), the others change nothing
    // (false). Nothing cut (unless cutting is skipped): union keeps both
    // meshes (true), subtract keeps this one (false). Otherwise true when
    // this mesh was cut (always with skip_cutting). Tags and links end 0.
    bool boolean_combine(const cMesh& other, eBoolean_mode mode, bool skip_cutting);

    // ---- subdivision ----
    // subdivide.h says more about both and about their cost.
    //
    // Splits every face (or, when some but not all faces are selected, the
    // selected ones) into four quads by its edge midpoints and its centre;
    // child k keeps corner k. With weld, faces share their corners and edge
    // midpoints; selective mode closes the T-junctions of the kept border
    // faces with add_polygon_as_quads and leaves the face mask on the first
    // 4s faces (the children of the s selected faces). After a full
    // subdivide the face mask selects every child when every face was
    // selected, none otherwise; the vertex mask is cleared. Removed faces
    // (a corner outside the vertex array) are dropped; a mesh without faces
    // is left as it is (true). The exact result is checked against the
    // memory budget first: false, with "Error. Too many vertices, out of
    // memory limits." posted once and the mesh unchanged, when it does not fit.
    bool subdivide(bool weld);
    // One quad from each group of four consecutive faces (corner k of face
    // 4g + k, a missing face giving the all-zero invalid vertex), each with
    // vertices of its own: the inverse of a full subdivide. A group's face
    // is selected when all its faces were; the vertex mask is cleared. A
    // mesh without faces is left as it is; false, with the message posted
    // and the mesh unchanged, when the result does not fit the budget.
    bool merge_subdivided_quads();

    std::vector<cMesh_vertex> vertices;
    std::vector<uint32_t> quads;
    cTexture* texture = nullptr;
    uint32_t vbo_vertices = 0;
    uint32_t vbo_indices = 0;
    uint8_t vbo_created = 0;
    uint8_t vbo_current = 0;
    cBit_vector vertex_mask;
    cBit_vector face_mask;
    cMulti_path paths;
};

// An index of the corner triples of a mesh's faces, so that the triangle rule
// of cMesh::add_quad (refuse a triangle whose three corners one face already
// holds) is a hash lookup instead of a scan of every face. Build it over the
// mesh, then pass it to every add_quad of a bulk build; add_quad keeps it up
// to date.
class cQuad_triples {
public:
    explicit cQuad_triples(const cMesh& mesh);
    void add_face(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    // True when some indexed face holds the three distinct indices.
    bool contains(uint32_t a, uint32_t b, uint32_t c) const;

private:
    // Open addressing over sorted triples; the slot (-1, -1, -1) is empty
    // (three equal indices are never a triple of distinct corners).
    struct cTriple {
        uint32_t a, b, c;  // ascending
        bool operator==(const cTriple&) const = default;
    };
    static size_t slot_of(const cTriple& t, size_t mask);
    void insert(const cTriple& t);
    void grow();
    std::vector<cTriple> slots_;
    size_t used_ = 0;
};

// How many parallel chunks cMesh::bounds uses for a vertex count and worker
// count: 1 (serial) unless parallel work is allowed, there are at least 512
// vertices, at least 4 per worker and min(workers, vertices) > 1.
int mesh_bounds_chunk_count(size_t vertex_count, int workers, bool parallel_allowed);

// The random unit value (0..1, both included) that cMesh::boxes_on_quads
// uses for corner k (0..3) of quad `quad` when its streams were seeded with
// `seed` (one random_engine_draw taken before the loop).
float boxes_on_quads_unit(uint32_t seed, size_t quad, int corner);
