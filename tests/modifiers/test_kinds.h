#pragma once
// Test-only modifier kinds and helpers for the modifier tests: kinds that
// shift points, count and record what the passes hand them, average their
// neighbours, build output, press Esc or throw on demand, or note whether a
// kind ran inside a parallel region; a fake of the modifier services; meshes
// and a bit-exact picture of a mesh.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

#include "foundation/progress.h"
#include "mesh/cell_grid.h"
#include "mesh/mesh_memory.h"
#include "mesh/mesh.h"
#include "mesh/vertex_grid.h"
#include "mesh/voxel_grid.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_services.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace test_kinds {

// ---- meshes -------------------------------------------------------------------

inline cMesh_vertex vertex_at(float x, float y, float z)
{
    cMesh_vertex v;
    v.init_pos_normal({x, y, z}, {0, 0, 1});
    return v;
}

// A flat grid of cols x rows vertices in the xy plane (spacing 1) with the
// (cols - 1) x (rows - 1) quads between them; vertex (c, r) is r * cols + c.
inline cMesh grid_mesh(int cols, int rows)
{
    cMesh m;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) m.vertices.push_back(vertex_at(static_cast<float>(c), static_cast<float>(r), 0));
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c) {
            const uint32_t a = static_cast<uint32_t>(r * cols + c);
            const uint32_t cols_u = static_cast<uint32_t>(cols);
            m.quads.insert(m.quads.end(), {a, a + 1, a + 1 + cols_u, a + cols_u});
        }
    m.sync_mask_sizes();
    return m;
}

// n loose vertices on a slightly bumpy line (no faces).
inline cMesh point_mesh(size_t n)
{
    cMesh m;
    for (size_t i = 0; i < n; ++i)
        m.vertices.push_back(vertex_at(static_cast<float>(i) * 0.5f, static_cast<float>(i % 7) * 0.25f,
                                       static_cast<float>(i % 3)));
    m.sync_mask_sizes();
    return m;
}

// One stroke path of three points, so that restores can be seen on paths too.
inline void add_path(cMesh& m)
{
    cPath path;
    for (int i = 0; i < 3; ++i) {
        cPath_point p(cPath_point::no_draw_t{});
        p.frame.move_origin_to({static_cast<float>(i), 1.0f, 2.0f});
        p.channels[2] = 0.25f * static_cast<float>(i);
        path.points.push_back(p);
    }
    path.tag = 7;
    m.paths.paths.push_back(path);
}

template <typename T>
void append_bytes(std::vector<uint8_t>& out, const T* data, size_t count)
{
    const auto* b = reinterpret_cast<const uint8_t*>(data);
    out.insert(out.end(), b, b + count * sizeof(T));
}

// Every bit of a mesh's vertices, quads, masks and paths, in one byte list:
// two meshes give equal lists exactly when they are bit-identical there.
inline std::vector<uint8_t> mesh_bits(const cMesh& m)
{
    std::vector<uint8_t> out;
    const size_t sizes[] = {m.vertices.size(), m.quads.size(), m.vertex_mask.size(), m.face_mask.size(),
                            m.paths.paths.size()};
    append_bytes(out, sizes, 5);
    append_bytes(out, m.vertices.data(), m.vertices.size());
    append_bytes(out, m.quads.data(), m.quads.size());
    append_bytes(out, m.vertex_mask.words().data(), m.vertex_mask.words().size());
    append_bytes(out, m.face_mask.words().data(), m.face_mask.words().size());
    for (const cPath& p : m.paths.paths) {
        append_bytes(out, &p.flag, 1);
        append_bytes(out, &p.tag, 1);
        append_bytes(out, &p.radius, 1);
        const size_t n = p.points.size();
        append_bytes(out, &n, 1);
        for (const cPath_point& q : p.points) {
            append_bytes(out, &q.frame, 1);
            append_bytes(out, q.channels, k_path_channel_count);
            append_bytes(out, &q.weight, 1);
        }
    }
    return out;
}

inline std::vector<size_t> set_bits(const cBit_vector& mask)
{
    std::vector<size_t> bits;
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask.get(i)) bits.push_back(i);
    return bits;
}

// ---- services ---------------------------------------------------------------------

// The modifier services of a test: a tool mode, a selected mesh and a record
// of the calls (with the selected mesh as it was at each undo push).
class cFake_modifier_services : public cModifier_services {
public:
    cFake_modifier_services() { install_modifier_services(this); }
    ~cFake_modifier_services() override { install_modifier_services(nullptr); }

    cMesh* selected_object_mesh() override
    {
        events.push_back("mesh");
        return selected;
    }
    void push_selected_object_undo() override
    {
        events.push_back("undo");
        if (selected) undo_snapshots.push_back(mesh_bits(*selected));
    }
    void finish_selected_object_mesh(bool applied) override
    {
        events.push_back(applied ? "finish applied" : "finish dropped");
    }
    uint8_t tool_mode() override { return tool; }

    uint8_t tool = 0;
    cMesh* selected = nullptr;
    std::vector<const char*> events;
    std::vector<std::vector<uint8_t>> undo_snapshots;
};

// Esc released and no press pending, for the length of a test.
class cEscape_guard {
public:
    cEscape_guard() { clear(); }
    ~cEscape_guard() { clear(); }
    static void clear()
    {
        note_escape_key(false);
        escape_key_down();
    }
};

// ---- kinds ---------------------------------------------------------------------------

// Kind, noting whether any vertex was processed inside a parallel region.
template <typename Kind>
class cParallel_probe : public Kind {
public:
    cModificator* clone() const override { return new cParallel_probe(*this); }
    void process_vertex(cMesh_vertex& v) override
    {
        if (omp_in_parallel()) in_parallel->store(true);
        Kind::process_vertex(v);
    }
    std::shared_ptr<std::atomic<bool>> in_parallel = std::make_shared<std::atomic<bool>>(false);
};

// What the recording kinds saw; shared by a kind and its clones.
struct cPass_log {
    std::mutex mutex;
    std::atomic<int> deepest_omp_level{0};
    std::atomic<int> vertex_calls{0};
    std::vector<cVec3> gizmo_seen;                 // gizmo origin at every vertex call
    std::vector<int32_t> faces;                    // process_face, in call order
    std::vector<std::vector<size_t>> vertex_mask_during_faces;
    int prepare_calls = 0, finish_calls = 0;
    cBox_bounds bounds_in_prepare{};
    // Work modes 4 and 5.
    int32_t grid_n[3] = {-1, -1, -1};
    float grid_cell = -1, grid_half = -1;
    cBox_bounds grid_box{};
    std::vector<std::vector<uint32_t>> neighbours;  // per vertex index, sorted
    std::vector<float> radii;

    void note_level()
    {
        const int level = omp_get_level();
        int seen = deepest_omp_level.load();
        while (level > seen && !deepest_omp_level.compare_exchange_weak(seen, level)) {
        }
    }
};

// Moves every point it is given by `offset` (deform_point), so the base
// process_vertex, deform_path and voxel passes move things by it.
class cTest_shift : public cModificator {
public:
    explicit cTest_shift(const cVec3& o = {1, 0, 0}) : offset(o) { set_name_and_id("Test shift", 99001); }
    cModificator* clone() const override { return new cTest_shift(*this); }
    void deform_point(cVec3& p) override
    {
        calls.fetch_add(1, std::memory_order_relaxed);
        p = p + offset;
    }
    cVec3 offset;
    std::atomic<int> calls{0};

    cTest_shift(const cTest_shift& o) : cModificator(o), offset(o.offset) {}
};

// A per-vertex kind that records each call, moves the vertex by `offset` and
// counts in its tag; on demand it presses Esc at one vertex, or throws at one
// vertex after moving it.
class cTest_probe : public cModificator {
public:
    enum eThrow { throw_nothing, throw_bad_alloc, throw_runtime_error };

    explicit cTest_probe(std::shared_ptr<cPass_log> l = std::make_shared<cPass_log>()) : log(std::move(l))
    {
        set_name_and_id("Test probe", 99002);
    }
    cModificator* clone() const override { return new cTest_probe(*this); }

    void prepare(cMesh& mesh) override
    {
        ++log->prepare_calls;
        log->bounds_in_prepare = mesh.bounds(false);
    }
    void finish() override { ++log->finish_calls; }
    void process_vertex(cMesh_vertex& v) override
    {
        log->note_level();
        log->vertex_calls.fetch_add(1, std::memory_order_relaxed);
        const long index = target ? static_cast<long>(&v - target->vertices.data()) : -1;
        if (record_gizmo) {
            std::lock_guard<std::mutex> lock(log->mutex);
            log->gizmo_seen.push_back(gizmo.origin);
        }
        v.position = v.position + offset;
        v.tag += 1;
        if (index == escape_at) note_escape_key(true);
        if (index == throw_at) {
            if (what == throw_bad_alloc) throw std::bad_alloc();
            if (what == throw_runtime_error) throw std::runtime_error("hook fault");
        }
    }
    // Paths move through the base deform_path, so restores show on them too.
    void deform_point(cVec3& p) override { p = p + offset; }
    void process_face(cQuad_ref& face, cMesh& mesh) override
    {
        log->faces.push_back(face.face);
        log->vertex_mask_during_faces.push_back(set_bits(mesh.vertex_mask));
        if (face.face == throw_at_face) throw std::bad_alloc();
    }

    std::shared_ptr<cPass_log> log;
    cVec3 offset{0, 0, 1};
    bool record_gizmo = false;
    long escape_at = -1;
    long throw_at = -1;
    eThrow what = throw_nothing;
    int32_t throw_at_face = -1;
};

// Work mode 4: records the grid it is handed.
class cTest_grid_probe : public cModificator {
public:
    explicit cTest_grid_probe(std::shared_ptr<cPass_log> l = std::make_shared<cPass_log>()) : log(std::move(l))
    {
        set_name_and_id("Test grid", 99003);
        add_relative_radius_param(work_mode_cell_grid, 0, 0.5f);
    }
    cModificator* clone() const override { return new cTest_grid_probe(*this); }
    void grid_pass(cMesh&, cCell_grid& grid) override
    {
        log->grid_n[0] = grid.nx();
        log->grid_n[1] = grid.ny();
        log->grid_n[2] = grid.nz();
        log->grid_cell = grid.cell_size;
        log->grid_half = grid.half_cell;
        log->grid_box = grid.box;
    }
    std::shared_ptr<cPass_log> log;
};

// Work mode 5: records each vertex's neighbour list and the radius.
class cTest_near_probe : public cModificator {
public:
    explicit cTest_near_probe(std::shared_ptr<cPass_log> l = std::make_shared<cPass_log>()) : log(std::move(l))
    {
        set_name_and_id("Test near", 99004);
        add_relative_radius_param(work_mode_near_vertices, 0, 0.15f);
    }
    cModificator* clone() const override { return new cTest_near_probe(*this); }
    void near_vertices_pass(cMesh& mesh, cVertex_grid& grid) override
    {
        log->grid_n[0] = grid.nx;
        log->grid_n[1] = grid.ny;
        log->grid_n[2] = grid.nz;
        log->grid_cell = grid.cell_size;
        log->grid_half = grid.half_cell;
        log->grid_box = grid.box;
        cModificator::near_vertices_pass(mesh, grid);
    }
    void process_vertex_neighbours(cMesh_vertex& v, const cVertex_neighbours& list, float radius) override
    {
        const size_t index = static_cast<size_t>(&v - target->vertices.data());
        if (log->neighbours.size() <= index) log->neighbours.resize(index + 1);
        std::vector<uint32_t> found(list.indices.begin(), list.indices.end());
        std::sort(found.begin(), found.end());
        log->neighbours[index] = found;
        log->radii.push_back(radius);
    }
    std::shared_ptr<cPass_log> log;
};

// Work mode 2: each vertex moves to the mean of its connection list (itself
// included), `passes` times.
class cTest_average : public cModificator {
public:
    explicit cTest_average(int p = 3) : passes(p)
    {
        set_name_and_id("Test average", 99005);
        set_work_mode(work_mode_connected_vertices);
    }
    cModificator* clone() const override { return new cTest_average(*this); }
    int pass_count() override { return passes; }
    void process_vertex_connected(cMesh_vertex& v, const cVertex_neighbours& links) override
    {
        if (links.size() == 0) return;
        cVec3 sum{0, 0, 0};
        for (size_t k = 0; k < links.size(); ++k) sum = sum + links[k].position;
        const float n = static_cast<float>(links.size());
        v.position = {sum.x / n, sum.y / n, sum.z / n};
    }
    int passes;
};

// A kind that builds a one-quad output in prepare (at x = 10 .. 11, zero
// normals) and, optionally, `extra_vertices` loose vertices more.
class cTest_output : public cModificator {
public:
    cTest_output() { set_name_and_id("Test output", 99006); }
    cModificator* clone() const override { return new cTest_output(*this); }
    void prepare(cMesh&) override
    {
        cMesh_vertex v{};
        v.init_pos({10, 0, 0});
        output.vertices.push_back(v);
        v.init_pos({11, 0, 0});
        output.vertices.push_back(v);
        v.init_pos({11, 1, 0});
        output.vertices.push_back(v);
        v.init_pos({10, 1, 0});
        output.vertices.push_back(v);
        output.quads.insert(output.quads.end(), {0, 1, 2, 3});
        for (size_t i = 0; i < extra_vertices; ++i) {
            v.init_pos({20, static_cast<float>(i), 0});
            output.vertices.push_back(v);
        }
    }
    void process_vertex(cMesh_vertex&) override {}
    size_t extra_vertices = 0;
};

} // namespace test_kinds
