#pragma once
// Test doubles of the scene tests (header-only; the programs that include it
// link the scene library):
// - recording versions of the scene's services, installed for the length of
//   a test and removed again by their destructors;
// - cScene_reset: a new scene and an empty graveyard before and after a test;
// - cScene_probe: a modifier kind that moves what it is given and notes
//   whether the scene guard was held and which mesh it ran on.
#include <cstdint>
#include <vector>

#include "mesh/voxel_grid.h"
#include "modifiers/modificator.h"
#include "scene/object_store.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/scene_services.h"

class cRecording_scene_render_services : public cScene_render_services {
public:
    cRecording_scene_render_services() { install_scene_render_services(this); }
    ~cRecording_scene_render_services() override { install_scene_render_services(nullptr); }

    void render_layer_preview(cScene_object& object) override { previews.push_back(&object); }
    void rebuild_render_mesh() override { ++rebuilds; }
    void reset_workplane() override { ++workplane_resets; }
    void reset_camera(const cVec3& e, const cVec3& t, const cVec3& u, float f) override
    {
        ++camera_resets;
        eye = e;
        target = t;
        up_point = u;
        fov = f;
    }

    std::vector<cScene_object*> previews;
    int rebuilds = 0;
    int workplane_resets = 0;
    int camera_resets = 0;
    cVec3 eye{0, 0, 0}, target{0, 0, 0}, up_point{0, 0, 0};
    float fov = 0.0f;
};

class cRecording_scene_shell_services : public cScene_shell_services {
public:
    cRecording_scene_shell_services() { install_scene_shell_services(this); }
    ~cRecording_scene_shell_services() override { install_scene_shell_services(nullptr); }

    struct cTask {
        void (*task)();
        int delay_ms;
        bool unique;
    };
    void add_deferred_task(void (*task)(), int delay_ms, bool unique) override
    {
        tasks.push_back({task, delay_ms, unique});
    }
    void queue_hierarchy_refresh() override { ++hierarchy_refreshes; }
    void queue_modify_panels_refresh() override { ++modify_refreshes; }

    std::vector<cTask> tasks;
    int hierarchy_refreshes = 0;
    int modify_refreshes = 0;
};

class cRecording_scene_generator_services : public cScene_generator_services {
public:
    cRecording_scene_generator_services() { install_scene_generator_services(this); }
    ~cRecording_scene_generator_services() override { install_scene_generator_services(nullptr); }
    void request_skeleton_rebuild() override { ++skeleton_requests; }
    int skeleton_requests = 0;
};

// Records each push with the current object's id and vertex count at that moment.
class cRecording_scene_undo_services : public cScene_undo_services {
public:
    cRecording_scene_undo_services() { install_scene_undo_services(this); }
    ~cRecording_scene_undo_services() override { install_scene_undo_services(nullptr); }

    struct cPush {
        int32_t kind;
        int32_t object_id;
        size_t vertices;
    };
    void push_current_object_step(int32_t kind) override
    {
        const cScene_object* o = g_scene.current;
        pushes.push_back({kind, o ? o->id() : 0, o ? o->base_mesh.vertex_count() : 0});
    }
    void destroy_all_steps() override { ++histories_destroyed; }
    std::vector<cPush> pushes;
    int histories_destroyed = 0;
};

class cFixed_sculpt_services : public cScene_brush_services {
public:
    cFixed_sculpt_services() { install_scene_brush_services(this); }
    ~cFixed_sculpt_services() override { install_scene_brush_services(nullptr); }
    cMesh* sculpt_display_mesh() override { return mesh; }
    cMesh* mesh = nullptr;
};

struct cScene_reset {
    cScene_reset() { reset(); }
    ~cScene_reset() { reset(); }
    cScene_reset(const cScene_reset&) = delete;
    cScene_reset& operator=(const cScene_reset&) = delete;
    static void reset()
    {
        g_scene.new_scene();
        free_removed_objects();
    }
};

// Moves the mesh's positions (or fills the voxel grid) and notes, for every
// run, whether the calling thread held the scene guard and which mesh it
// was given. With fail set it reports failure after moving.
class cScene_probe : public cModificator {
public:
    struct cLog {
        std::vector<bool> guard_held;
        std::vector<const cMesh*> meshes;
    };
    explicit cScene_probe(cLog* l, const cVec3& o = {0, 1, 0}) : log(l), offset(o)
    {
        set_name_and_id("Scene probe", 99101);
    }
    cModificator* clone() const override { return new cScene_probe(*this); }
    void apply(cMesh& mesh) override
    {
        log->guard_held.push_back(scene_guard_held());
        log->meshes.push_back(&mesh);
        for (cMesh_vertex& v : mesh.vertices) v.position = v.position + offset;
        failed = fail ? 1 : 0;
    }
    void apply_voxels(cVoxel_grid& grid) override
    {
        log->guard_held.push_back(scene_guard_held());
        grid.fill(1);
    }
    cLog* log;
    cVec3 offset;
    bool fail = false;
};
