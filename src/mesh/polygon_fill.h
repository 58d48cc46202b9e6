#pragma once
// Polygon filling and outline rings (the cMesh members of the "polygon
// filling" section of mesh.h, and the ear clipper behind them).
//
// Ring operations:
//  - bridge_loops joins two rings with a band of quads: O(min |A|, |B|).
//  - add_polygon_as_quads covers an index list with a ladder of quads from
//    both ends towards the middle (or two ladders, one per half): O(|L|).
//  - fill_polygon_loop fills a ring by clipping ears. A quad ear (four
//    consecutive entries) must be convex (no corner's position + normal in
//    either of its triangles), hold no other ring entry in triangle (a, b, c)
//    or (a, c, d), and no corner may lie in the triangle of the other three.
//    Each step takes the first passing start (or, with best_ear, the passing
//    start with the lowest quad_shape_score, the first of equal ones), appends
//    (a, b, c, d) and removes b and c. Without a quad ear a triangle ear
//    (a, b, c, c) is taken the same way (no corner's position + normal and no
//    other entry inside it), removing b. Without any ear the rest stays open.
//  - set_outline_normals / outline_normals_point_inward: the in-plane normals
//    the ear tests read. smooth_outline: corner cutting, O(n) per pass.
//  - the outline crossings and outline_order_reversed: O(n).
//
// The ear clipper keeps the result of every ear test from step to step: a
// test depends only on its window's entries and on which other entries are
// left, and removing entries never makes a passing window fail. So a step
// marks for a new test only the windows that now hold other entries (three
// quad windows and two triangle windows around the cut) and the windows
// whose recorded blocking entry was removed. Tests are made when the choice
// needs them: the first passing start needs the results of the starts before
// it only, so the windows after it keep waiting (the best-ear choice and the
// fall-back to triangles test every waiting window). Any entry found inside a
// window blocks it, whichever it is, so the "no other entry inside" test
// first scans the leaves (runs of 32 consecutive entries) that hold the
// window's corners, where a blocking entry most often is, then their
// neighbours, then visits only the entries that point_in_triangle could
// possibly accept: a tree of bounding boxes over the leaves is descended,
// eight boxes three levels down tested at once, where a bound on the test's
// own float rounding does not rule a box out (a thin slab around the
// triangle, through the ring's whole depth along its normal, widened in
// proportion to the distance from the corner it starts from). In a leaf that
// is not ruled out the triangle test runs on the coordinates of all its
// entries left at once (packed at the start of the leaf) before the full
// test of those that pass. For the long thin triangles of densely sampled
// rings the float test itself accepts points far along the ring, so the
// slab, and the leaves scanned, reach as far. Filling a ring of n entries
// costs about O(n log n) for rings that are roughly planar; the faces and
// their order are exactly those of the step-by-step definition above.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "mesh/mesh.h"

// A bound on where point_in_triangle (p, a, b, c) can be true, to skip
// whole boxes of points: false from may_hold proves the float test false
// for every point of the box. The test computes barycentric coordinates
// from float dot products; their numerators are linear in p - a up to a
// rounding error that grows with |p - a|, so the points it can accept lie in
// a slab prism around the triangle, widened in proportion to the distance
// from a (see polygon_fill.cpp). Triangles with equal corners are bounded by
// balls on their segments. Non-finite or tiny triangles get no bound.
class cTriangle_region {
public:
    // Up to k_batch boxes at once, one per index along the rows: box j
    // spans lo[k][j] to hi[k][j] on axis k, with the midpoint centre[k][j]
    // and half size half[k][j] of these bounds worked out in double.
    static constexpr int k_batch = 8;
    struct cBox_rows {
        const float* lo[3];
        const float* hi[3];
        const double* centre[3];
        const double* half[3];
    };

    cTriangle_region(const cVec3& a, const cVec3& b, const cVec3& c);
    // Bit j set unless box j (of the first `count`) is ruled out.
    uint32_t open_boxes(const cBox_rows& boxes, int count) const;
    bool may_hold(const float lo[3], const float hi[3]) const;
    bool unbounded() const { return mode_ == scan_all; }

private:
    void add_ball(const cVec3& p, const cVec3& r);

    enum : uint8_t { scan_all, functional, balls } mode_ = scan_all;
    double a_[3] = {0, 0, 0};
    // For the conditions s >= 0, t >= 0 and s + t < 1 in turn: a point at
    // w = p - a may pass only where along . w + error . |w| + base >= 0, so
    // a box of centre m and half size h only where
    // along . m + error . |m| + (|along| + error) . h + base >= 0. Each
    // value is stored twice, for tests of two boxes at a time.
    // Set only for functional regions, the only ones that read them.
    alignas(16) double along_[3][3][2], error_[3][3][2], wide_[3][3][2];
    alignas(16) double base_[3][2];
    int ball_count_ = 0;
    double centre_[3][3] = {}, radius_[3] = {};
};

// The working state of ear clipping over one ring of valid vertex indices
// of a mesh whose positions and normals stay unchanged while it is used.
// Faces are appended to the mesh's own faces.
class cEar_clipper {
public:
    // Entries per leaf of the box tree (at most 64, one bit each in a leaf's mask).
    static constexpr size_t k_block = 32;
    static_assert(k_block <= 64, "a leaf's entries are the bits of one word");

    cEar_clipper(cMesh& mesh, const std::vector<uint32_t>& ring, bool best_ear);

    // One step: appends one face, removes its inner entries and returns
    // true; false when fewer than three entries are left or no ear passes.
    bool clip();
    // The entries still in the working ring, in ring order.
    std::vector<uint32_t> remaining() const;
    size_t size() const { return alive_count_; }

private:
    enum : uint8_t { window_unknown = 0, window_pass, window_fail, window_blocked };
    struct cWindow {
        uint8_t state = window_unknown;
        uint32_t blocker = 0;  // the entry found inside (window_blocked)
        float score = 0.0f;    // quad_shape_score (passing quad windows)
    };

    uint32_t step(uint32_t e, int k) const;   // the entry k places after e
    uint32_t back(uint32_t e, int k) const;   // the entry k places before e
    const cVec3& position(uint32_t e) const { return mesh_.vertices[index_[e]].position; }

    void build_tree();
    void refresh_leaf(size_t leaf);
    void merge_children(size_t node);
    void set_box(size_t node, const float lo[3], const float hi[3], uint32_t alive);
    cTriangle_region::cBox_rows box_rows(size_t first_node) const;
    void tree_remove(uint32_t e);
    // Returns an entry left for which test(entry) is true; -1 (all bits
    // set) when there is none. The leaves of the entries `near` (up to
    // four, the window's corners) are searched first, then the tree, where
    // the `count` regions of make_regions() (made only when needed) rule
    // boxes out. In the tree's leaves only the entries whose bit
    // block_mask(x, y, z, left, f) sets for a region f that may hold some
    // of the leaf (the entries triangle f holds, from the coordinates of
    // the leaf's `left` entries) are tested.
    template <typename Make_regions, typename Test, typename Block_mask>
    uint32_t find_entry(int count, Make_regions&& make_regions, const uint32_t* near, int near_count, Test&& test,
                        Block_mask&& block_mask) const;

    void evaluate_quad(uint32_t e);
    void evaluate_triangle(uint32_t e);
    void set_quad(uint32_t e, const cWindow& w);
    void set_triangle(uint32_t e, const cWindow& w);
    void watch(uint32_t blocker, uint32_t code);
    void remove_after(uint32_t s, int count);
    void append_face(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

    cMesh& mesh_;
    bool best_ear_;
    std::vector<uint32_t> index_;  // the vertex index of every entry
    std::vector<uint32_t> next_, prev_;
    std::vector<uint8_t> alive_;
    uint32_t head_ = 0;  // the first entry left in ring order
    size_t alive_count_ = 0;

    // Bounding boxes of the entries left: leaves of 32 consecutive entries
    // (ring neighbours lie close together) in a complete binary tree, node 1
    // the root, node i's children 2i and 2i + 1, its descendants three
    // levels down 8i to 8i + 7 (tested together). Kept up to date as entries
    // go; a node's box is stored by axis as float bounds and as their
    // midpoint and half size (box_centre_[k][node]) for those tests.
    bool use_tree_ = false;
    size_t leaves_ = 0;
    int leaf_depth_ = 0;  // leaves_ = 2^leaf_depth_
    std::vector<float> box_lo_[3], box_hi_[3];
    std::vector<double> box_centre_[3], box_half_[3];
    std::vector<uint32_t> box_alive_;  // the entries left under each node
    // The coordinates of each leaf's entries left, packed at the start of
    // its block of k_block slots in entry order (NaN after them), and the
    // entry in each slot.
    std::vector<float> xs_, ys_, zs_;
    std::vector<uint32_t> slot_entry_;

    // Entries with a bit each, and the lowest set bit found through a
    // summary word per 64 words.
    class cEntry_bits {
    public:
        void assign_all(size_t n, bool value);
        void set(uint32_t e);
        void clear(uint32_t e);
        uint32_t first();  // all bits set when none is
    private:
        std::vector<uint64_t> words_, summary_;
        size_t low_ = 0;  // no summary word below this one has a bit set
    };

    std::vector<cWindow> quads_, triangles_;
    // Windows not tested since they were made or last went stale; a window
    // is tested only when the choice of the next ear needs its result.
    cEntry_bits quad_unknown_, triangle_unknown_;
    cEntry_bits quad_pass_, triangle_pass_;  // the windows that passed
    std::set<std::pair<float, uint32_t>> quad_best_;  // (score, start) of passing quads, for the best ear
    // For every entry, the windows it was found blocking (window code =
    // start * 2 + 1 for triangles); records made stale by a re-test are skipped.
    std::vector<uint32_t> watch_head_;
    std::vector<std::pair<uint32_t, uint32_t>> watch_pool_;  // (code, next record)
    std::vector<uint32_t> stale_;  // remove_after's list of windows to test again
};
