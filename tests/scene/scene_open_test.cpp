// Opening a scene file: the scene is replaced only by a complete read. A
// missing file or running out of memory keeps the scene and the history.
#include <gtest/gtest.h>

#include <string>

#include "reader_fixture.h"
#include "scene/undo_history.h"
#include "support/log_capture.h"
#include "support/test_meshes.h"

namespace {

// Opening moves the path into the recent list, which is saved in the
// program folder: a fresh one per test, and an empty list before and after.
class cScene_open_test : public cReader_test {
protected:
    // The recent list lives in the global scene and outlives a test, so it is emptied on both
    // sides. This body runs after the base fixture and log are built, and the destructor body runs
    // before they are torn down.
    cScene_open_test() { clear_recent(); }
    ~cScene_open_test() override { clear_recent(); }
    static void clear_recent()
    {
        // A terminator in the first character makes the entry an empty string; the bytes behind it
        // stay.
        for (char* p : g_scene.recent_registry.paths) p[0] = 0;
    }
    cLog_capture log;
};

// Both messages are compared as whole strings by posted_once, so a change of wording has to be
// made here as well.
const char* const k_memory_message = "Error. Too many vertices, out of memory limits.";
const char* const k_import_message =
    "Obj file was imported. To change Y and Z axis directions (if the model is turned) or scale during import see "
    "the 'file' menu (set before import)";

// A triangle object, then one of 200 positions in a row and a face.
std::string small_then_large()
{
    // Positions are numbered through the whole file, not per object: "small" uses 1 to 3, so "f 4
    // 5 6" names the first three positions of "large". "small" is therefore complete before the
    // long object begins.
    std::string text = "g small\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\ng large\n";
    for (int i = 0; i < 200; ++i) text += "v " + std::to_string(i) + " 0 0\n";
    return text + "f 4 5 6\n";
}

// One undo step for the current object, so a test can see the history kept or destroyed.
void push_one_step()
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(g_undo_history.push_object_step(g_scene.current, eUndo_kind::mesh));
    ASSERT_EQ(g_undo_history.undo_steps.size(), 1u);
}

} // namespace

TEST_F(cScene_open_test, a_foreign_file_replaces_the_scene_and_the_history)
{
    push_one_step();
    cScene_object* old = g_scene.root.children.at(0);
    const std::string path = file("g one\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\ng two\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 6\n");
    ASSERT_TRUE(g_scene.open(path.c_str(), true));
    ASSERT_EQ(g_scene.root.children.size(), 2u);
    // The old pointer is only compared, since its object no longer belongs to the scene.
    EXPECT_NE(g_scene.root.children[0], old);
    EXPECT_STREQ(g_scene.root.children[0]->name, "one");
    EXPECT_STREQ(g_scene.root.children[1]->name, "two");
    EXPECT_EQ(g_scene.root.children[1]->parent, &g_scene.root);
    EXPECT_EQ(g_scene.current, g_scene.root.children[0]);
    EXPECT_STREQ(g_scene.file_path, path.c_str());
    EXPECT_EQ(g_scene.untitled, 0);
    // One step was on the list before opening, so an empty list shows that opening dropped it.
    EXPECT_TRUE(g_undo_history.undo_steps.empty());
    EXPECT_TRUE(g_undo_history.redo_steps.empty());
    EXPECT_STREQ(g_scene.recent_registry.paths[0], path.c_str());
    EXPECT_GE(render.rebuilds, 1);
    EXPECT_TRUE(ui.posted_once(k_import_message, k_message_success, 4.0f));
}

TEST_F(cScene_open_test, an_own_file_posts_no_notice_and_an_empty_one_leaves_one_object)
{
    {
        // Unlike the foreign file above, this text begins with a "#Loader_settings" line, and no
        // import notice may follow.
        const std::string path = file("#Loader_settings 1 1\n\n# object only\n\n# Faces (v1/vt1/vn1 ... )\n# 0 faces\n\n"
                                      "#obj_id 3\n#obj_parent 1\n#obj_params 1 0 1 0 0\n#mdf_list_object\n\n");
        ASSERT_TRUE(g_scene.open(path.c_str(), false));
        ASSERT_EQ(g_scene.root.children.size(), 1u);
        EXPECT_STREQ(g_scene.root.children[0]->name, "only");
        EXPECT_EQ(g_scene.root.children[0]->id(), 3);
        EXPECT_TRUE(ui.messages().empty());
    }
    {
        // A file of zero bytes is not an error: open returns true and leaves a single object,
        // which is also the current one.
        const std::string path = file("", "empty.obj");
        ASSERT_TRUE(g_scene.open(path.c_str(), false));
        ASSERT_EQ(g_scene.root.children.size(), 1u);
        EXPECT_STREQ(g_scene.root.children[0]->name, "mesh1");
        EXPECT_EQ(g_scene.current, g_scene.root.children[0]);
    }
}

TEST_F(cScene_open_test, a_missing_file_keeps_the_scene_and_posts_its_path)
{
    push_one_step();
    cScene_object* old = g_scene.root.children.at(0);
    const std::string path = folder.file("missing.obj");
    EXPECT_FALSE(g_scene.open(path.c_str(), true));
    ASSERT_EQ(g_scene.root.children.size(), 1u);
    EXPECT_EQ(g_scene.root.children[0], old);
    EXPECT_EQ(g_scene.current, old);
    EXPECT_STREQ(g_scene.file_path, "Untitled scene");
    EXPECT_EQ(g_scene.untitled, 1);
    EXPECT_EQ(g_undo_history.undo_steps.size(), 1u);
    EXPECT_TRUE(ui.posted_once("Error. Could not open the file " + path, k_message_error, 4.0f));
    // An empty path and one of 301 characters are refused too, by a plain false.
    EXPECT_FALSE(g_scene.open("", true));
    EXPECT_FALSE(g_scene.open((std::string("/") + std::string(300, 'p')).c_str(), true));
}

TEST_F(cScene_open_test, running_out_of_memory_keeps_the_scene_and_posts_the_message_once)
{
    push_one_step();
    cScene_object* old = g_scene.root.children.at(0);
    const std::string path = file(small_then_large());
    {
        // 200 vertices of 44 bytes pass no budget of 4,000 bytes; three do.
        cBudget_guard budget(4000);
        // The large object needs 200 * 44 = 8,800 bytes, the small one 3 * 44 = 132. The guard's
        // scope ends right after the call, so the checks below run without the limit.
        EXPECT_FALSE(g_scene.open(path.c_str(), true));
    }
    // "small" fitted the budget and was read in full, yet it must not show up: opening takes all
    // of a file or nothing.
    ASSERT_EQ(g_scene.root.children.size(), 1u);
    EXPECT_EQ(g_scene.root.children[0], old);
    EXPECT_EQ(g_scene.current, old);
    EXPECT_EQ(g_scene.untitled, 1);
    EXPECT_EQ(g_undo_history.undo_steps.size(), 1u);
    EXPECT_TRUE(ui.posted_once(k_memory_message, k_message_error, 4.0f));
}

TEST_F(cScene_open_test, a_merge_that_runs_out_of_memory_links_what_was_completed)
{
    const std::string path = file(small_then_large());
    cFile_read_report report;
    {
        cBudget_guard budget(4000);
        // With the same file and budget as above, read_file still returns true; only the report
        // tells that memory ran out.
        ASSERT_TRUE(g_scene.read_file(path.c_str(), g_scene.root, nullptr, true, &report));
    }
    EXPECT_TRUE(report.out_of_memory);
    // Child 0 is the object that was there before the merge and child 1 is "small". The unfinished
    // "large" is not linked.
    ASSERT_EQ(g_scene.root.children.size(), 2u);
    EXPECT_STREQ(g_scene.root.children[1]->name, "small");
    EXPECT_EQ(g_scene.root.children[1]->base_mesh.vertex_count(), 3u);
    EXPECT_TRUE(ui.posted_once(k_memory_message, k_message_error, 4.0f));
}
