#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "foundation/app_state_base.h"
#include "modifiers/transforms.h"
#include "scene/object_store.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/scene_modifier_services.h"
#include "scene/scene_settings.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"

TEST(scene_guard, nests_on_one_thread_and_holds_the_program_mutex)
{
    EXPECT_FALSE(scene_guard_held());
    {
        cScene_guard outer;
        {
            cScene_guard inner;
            EXPECT_TRUE(scene_guard_held());
        }
        EXPECT_TRUE(scene_guard_held());
        bool other_thread_locked = true;
        std::thread other([&] { other_thread_locked = g_app_mutex.try_lock(); });
        other.join();
        EXPECT_FALSE(other_thread_locked);
    }
    EXPECT_FALSE(scene_guard_held());
    std::thread other([] {
        ASSERT_TRUE(g_app_mutex.try_lock());
        g_app_mutex.unlock();
    });
    other.join();
}

// A thread copies the current object's base mesh and stack under g_app_mutex,
// as the recompute thread does, while the main thread collapses, applies
// quick actions, makes voxel objects, regroups and deletes. Under the
// address sanitizer a change made outside the guard shows up as a read of
// freed memory.
TEST(scene_guard, a_copying_thread_meets_only_whole_changes)
{
    cScene_reset reset;
    const cScene_settings saved = g_scene_settings;
    g_scene_settings.remesh_divs = 6;
    cScene_modifier_services services;
    install_modifier_services(&services);

    std::atomic<bool> stop{false};
    std::atomic<long> copies{0};
    std::thread reader([&] {
        while (!stop.load()) {
            std::lock_guard<cApp_mutex> lock(g_app_mutex);
            if (cScene_object* c = g_scene.current) {
                cMesh copy;
                copy.assign_geometry(c->base_mesh);
                Modificator_List stack(c->modifiers);
                copies.fetch_add(1);
            }
        }
    });
    while (copies.load() == 0) std::this_thread::yield();

    for (int round = 0; round < 30; ++round) {
        cScene_object* o = g_scene.add_object("o");
        g_scene.select_object(o);
        cMesh box = closed_box({0, 0, 0}, {1, 1, 1});
        {
            cScene_guard guard;
            o->base_mesh.swap_geometry(box);
            o->modifiers.add(new cMDF_move(cCoord_frame(), 0.0f, 1.0f, 0.0f), false);
        }
        o->collapse_stack();
        cMDF_move(cCoord_frame(), 0.0f, 0.0f, 2.0f).apply_quick_action();
        o->shrink_storage();
        o->make_voxel();
        o->collapse_to_mesh();
        o->add_child(nullptr, "");
        o->clone(false);
        g_scene.delete_scene_object(o);
        free_removed_objects();
    }
    const long before = copies.load();
    while (copies.load() == before) std::this_thread::yield();
    stop.store(true);
    reader.join();

    install_modifier_services(nullptr);
    g_scene_settings = saved;
    EXPECT_EQ(g_scene.root.children.size(), 31u);  // the scene's first object and the clones
}
