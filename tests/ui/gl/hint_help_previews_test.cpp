// The modifier help previews of the hint panel against a real GL (Mesa's
// llvmpipe under Xvfb): the whole catalogue computed in parallel and
// compared with a one-thread build, rendered into 15 frames of 256 x 256
// per modifier (none for the five kinds without a preview), each frame kept
// with its colour texture only; a second render that changes nothing; the
// log lines in order; a run whose framebuffers cannot be made.
//
// The whole catalogue takes about half a minute under the sanitizers, so it
// is built and rendered once per test program, in the hidden test window's
// context (which lives as long as the program), and shared by the cases.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/fnv_hash.h"
#include "modifiers/catalogue.h"
#include "modifiers/help_previews.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/test_kinds.h"
#include "mesh/mesh_gl.h"
#include "render/gl_context.h"
#include "support/gl_window.h"
#include "support/log_capture.h"
#include "support/thread_count_guard.h"
#include "support/ui_recorders.h"
#include "ui/messages/hint_panel.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"

namespace {

// The kinds whose frame lists stay empty.
constexpr int32_t k_ids_without_preview[] = {2201, 2202, 2251, 2304, 8003};

bool has_no_preview(int32_t id)
{
    return std::find(std::begin(k_ids_without_preview), std::end(k_ids_without_preview), id) !=
           std::end(k_ids_without_preview);
}

uint32_t mesh_hash(const cMesh& m)
{
    const std::vector<uint8_t> bits = test_kinds::mesh_bits(m);
    return fnv1a(bits.data(), bits.size());
}

// The hashes of every sample mesh, modifier by modifier, 15 each.
std::vector<uint32_t> sample_hashes(const cHint_panel& panel)
{
    std::vector<uint32_t> out;
    for (const cHelp_mesh_list& meshes : panel.help_meshes)
        for (const cMesh& m : meshes) out.push_back(mesh_hash(m));
    return out;
}

// The catalogue once: a one-thread computation (hashed, then dropped), the
// computation on all threads (hashed), its rendering, and the log of both.
struct cCatalogue_run {
    int catalogue_count = 0;
    int workers = 0;
    std::vector<size_t> serial_list_sizes;
    std::vector<uint32_t> serial;
    std::vector<size_t> parallel_list_sizes;
    std::vector<uint32_t> parallel;
    std::vector<uint32_t> change_hashes_before;
    std::vector<uint32_t> change_hashes_after;
    float progress_after = 0.0f;
    std::string log;
    cHint_panel panel;  // rendered
    GLenum gl_error = GL_NO_ERROR;
};

cCatalogue_run& catalogue_run()
{
    static std::unique_ptr<cCatalogue_run> run;
    if (run) return *run;
    run = std::make_unique<cCatalogue_run>();
    Modificator_List& catalogue = g_modifier_catalogue();
    run->catalogue_count = catalogue.count();
    for (int i = 0; i < catalogue.count(); ++i) run->change_hashes_before.push_back(catalogue[i]->change_hash());
    {
        cThread_count_guard one(1);
        cHint_panel serial;
        serial.compute_help_meshes(catalogue);
        for (const cHelp_mesh_list& l : serial.help_meshes) run->serial_list_sizes.push_back(l.size());
        run->serial = sample_hashes(serial);
    }
    // A clear colour no mesh draws; the bind makes it transparent.
    const cColor_rgba kept_clear = g_current_color_scheme.preview_clear;
    g_current_color_scheme.preview_clear = {10, 200, 90, 255};
    cLog_capture log;
    {
        cThread_count_guard all(std::max(4, omp_get_num_procs()));
        run->workers = omp_get_max_threads();
        run->panel.compute_help_meshes(catalogue);
    }
    for (const cHelp_mesh_list& l : run->panel.help_meshes) run->parallel_list_sizes.push_back(l.size());
    run->parallel = sample_hashes(run->panel);
    run->progress_after = run->panel.help_progress.load();
    for (int i = 0; i < catalogue.count(); ++i) run->change_hashes_after.push_back(catalogue[i]->change_hash());
    run->panel.render_help_previews(catalogue);
    run->gl_error = glGetError();
    g_current_color_scheme.preview_clear = kept_clear;
    run->log = log.content();
    return *run;
}

class HintPreviewsGlTest : public cGl_window_test {
protected:
    void SetUp() override
    {
        cGl_window_test::SetUp();
        g_gl_bind_cache.reset();
        ASSERT_TRUE(g_gl_context.fbo_supported);
    }
    void TearDown() override
    {
        g_gl_bind_cache.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

// The shell table, counting the quick-actions rebuilds.
class cCounting_host : public cFake_ui_host {
public:
    void rebuild_quick_actions_panel() override { ++rebuilds; }
    int rebuilds = 0;
};

// The size of the texture's level 0.
std::pair<GLint, GLint> texture_size(uint32_t texture)
{
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glBindTexture(GL_TEXTURE_2D, 0);
    return {w, h};
}

// The pixel (x, y) of a frame, y counted from the bottom as GL stores it.
cColor_rgba frame_pixel(const cOffscreen_framebuffer& frame, int x, int y)
{
    cColor_rgba p{0, 0, 0, 0};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return p;
}

} // namespace

TEST_F(HintPreviewsGlTest, meshes_computed_in_parallel_equal_a_one_thread_build_at_every_catalogue_index)
{
    const cCatalogue_run& run = catalogue_run();
    ASSERT_GT(run.catalogue_count, 60);
    EXPECT_GT(run.workers, 1);
    ASSERT_EQ(run.serial_list_sizes.size(), static_cast<size_t>(run.catalogue_count));
    ASSERT_EQ(run.parallel_list_sizes, run.serial_list_sizes);
    for (size_t s : run.parallel_list_sizes) EXPECT_EQ(s, 15u);
    ASSERT_EQ(run.parallel.size(), run.serial.size());
    Modificator_List& catalogue = g_modifier_catalogue();
    for (size_t j = 0; j < run.parallel.size(); ++j)
        EXPECT_EQ(run.parallel[j], run.serial[j]) << catalogue[static_cast<int>(j / 15)]->id << " frame " << j % 15;
    // The catalogue is only read.
    EXPECT_EQ(run.change_hashes_after, run.change_hashes_before);
    // The last write of the last index: (n - 1) / n + (14 / 15) / 100, when
    // the last worker finishes last; at least the first worker's last value.
    const float n = static_cast<float>(run.catalogue_count);
    EXPECT_GE(run.progress_after, 14.0f / 15.0f / 100.0f);
    EXPECT_LE(run.progress_after, (n - 1.0f) / n + 14.0f / 15.0f / 100.0f);
}

TEST_F(HintPreviewsGlTest, catalogue_renders_fifteen_frames_per_modifier_except_the_five_without_preview)
{
    cCatalogue_run& run = catalogue_run();
    const cHint_panel& panel = run.panel;
    Modificator_List& catalogue = g_modifier_catalogue();
    EXPECT_EQ(run.gl_error, static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(panel.help_meshes_ready, 1);
    EXPECT_EQ(panel.help_render_failed, 0);
    EXPECT_TRUE(panel.help_meshes.empty());
    ASSERT_EQ(panel.help_previews.size(), static_cast<size_t>(catalogue.count()));

    // The five empty lists sit at their own kinds' indices.
    int empty = 0;
    for (int32_t id : k_ids_without_preview) {
        const int i = catalogue.index_of_id(id);
        ASSERT_EQ(catalogue[i]->id, id);
        EXPECT_TRUE(panel.help_previews[static_cast<size_t>(i)].empty()) << id;
    }
    for (int i = 0; i < catalogue.count(); ++i) {
        const cHelp_frame_list& frames = panel.help_previews[static_cast<size_t>(i)];
        const int32_t id = catalogue[i]->id;
        if (has_no_preview(id)) {
            ++empty;
            continue;
        }
        ASSERT_EQ(frames.size(), 15u) << id;
        for (size_t c = 0; c < frames.size(); ++c) {
            const cOffscreen_framebuffer& f = frames[c];
            SCOPED_TRACE(testing::Message() << id << " frame " << c);
            EXPECT_EQ(f.complete, 1);
            EXPECT_EQ(f.width, 256);
            EXPECT_EQ(f.height, 256);
            EXPECT_EQ(f.multisample, 0);
            EXPECT_EQ(f.depth_buffer, 0u);
            ASSERT_NE(f.color_texture, 0u);
            EXPECT_TRUE(glIsTexture(f.color_texture));
            EXPECT_EQ(texture_size(f.color_texture), (std::pair<GLint, GLint>{256, 256}));
        }
    }
    EXPECT_EQ(empty, 5);

    // A corner of a frame shows the preview clear colour, transparent.
    ASSERT_FALSE(has_no_preview(catalogue[0]->id));
    const cColor_rgba corner = frame_pixel(panel.help_previews[0][0], 0, 0);
    EXPECT_EQ(corner, (cColor_rgba{10, 200, 90, 0}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HintPreviewsGlTest, second_render_changes_nothing_and_the_log_keeps_its_order)
{
    cCatalogue_run& run = catalogue_run();
    cHint_panel& panel = run.panel;
    std::vector<uint32_t> names;
    for (const cHelp_frame_list& frames : panel.help_previews)
        for (const cOffscreen_framebuffer& f : frames) names.push_back(f.color_texture);
    ASSERT_FALSE(names.empty());

    cLog_capture log;
    panel.render_help_previews(g_modifier_catalogue());
    EXPECT_EQ(log.content(), cLog_capture::header());
    std::vector<uint32_t> after;
    for (const cHelp_frame_list& frames : panel.help_previews)
        for (const cOffscreen_framebuffer& f : frames) after.push_back(f.color_texture);
    EXPECT_EQ(after, names);

    EXPECT_EQ(run.log, cLog_capture::header() +
                           "#Modificator help - meshes calculation: begin\n"
                           "#Modificator help - meshes calculation: end\n"
                           "#Modificator help - meshes rendering: begin\n"
                           "#Modificator help - meshes rendering: end\n");
}

TEST_F(HintPreviewsGlTest, every_previewed_modifier_shows_its_mesh_in_its_frames)
{
    // Only frame 0 of a kind that builds from an empty input may show the
    // clear colour alone; the last frame always shows the mesh.
    cCatalogue_run& run = catalogue_run();
    Modificator_List& catalogue = g_modifier_catalogue();
    ASSERT_EQ(run.panel.help_previews.size(), static_cast<size_t>(catalogue.count()));
    const cColor_rgba clear{10, 200, 90, 0};
    for (int i = 0; i < catalogue.count(); ++i) {
        const cHelp_frame_list& frames = run.panel.help_previews[static_cast<size_t>(i)];
        if (frames.empty()) continue;
        SCOPED_TRACE(testing::Message() << catalogue[i]->id);
        int drawn = 0;
        bool last_drawn = false;
        for (size_t c = 0; c < frames.size(); ++c) {
            bool any = false;
            for (int y = 0; y < 256 && !any; y += 8)
                for (int x = 0; x < 256 && !any; x += 8) any = frame_pixel(frames[c], x, y) != clear;
            drawn += any ? 1 : 0;
            if (c == 14) last_drawn = any;
        }
        EXPECT_GE(drawn, 14);
        EXPECT_TRUE(last_drawn);
    }
}

TEST_F(HintPreviewsGlTest, frames_that_cannot_be_made_mark_the_run_failed_and_stay_empty_in_their_lists)
{
    // 1004 has a preview, 2201 none.
    Modificator_List catalogue;
    for (int32_t id : {1004, 2201}) {
        cModificator* m = g_modifier_catalogue().clone_by_id(id);
        ASSERT_NE(m, nullptr) << id;
        catalogue.add(m, false);
    }
    cHint_panel panel;
    panel.compute_help_meshes(catalogue);
    ASSERT_EQ(panel.help_meshes.size(), 2u);

    cCounting_host host;
    cUI_main_base main_ui;
    cTri_UI_Panel panel_a("a", "", 0, 10, 0, 10);
    cTri_UI_Panel panel_b("b", "", 10, 20, 0, 10);
    panel_a.dirty = 0;
    panel_b.dirty = 0;
    cLog_capture log;
    // The window's back buffer is what is bound: nothing of the meshes
    // lands there (identity matrices would put the samples at its centre).
    const cTest_gl_window& w = window();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w.width, w.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g_gl_context.fbo_supported = 0;
    panel.render_help_previews(catalogue);
    g_gl_context.fbo_supported = 1;
    std::vector<cColor_rgba> shown(static_cast<size_t>(w.width * w.height));
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w.width, w.height, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    size_t touched = 0;
    for (const cColor_rgba& p : shown) touched += p == cColor_rgba{0, 0, 255, 255} ? 0 : 1;
    EXPECT_EQ(touched, 0u);

    EXPECT_EQ(panel.help_render_failed, 1);
    EXPECT_TRUE(panel.help_meshes.empty());
    ASSERT_EQ(panel.help_previews.size(), 2u);
    ASSERT_EQ(panel.help_previews[0].size(), 15u);
    for (const cOffscreen_framebuffer& f : panel.help_previews[0]) {
        EXPECT_EQ(f.width, 0);
        EXPECT_EQ(f.height, 0);
        EXPECT_EQ(f.complete, 0);
        EXPECT_EQ(f.framebuffer, 0u);
    }
    EXPECT_TRUE(panel.help_previews[1].empty());
    EXPECT_EQ(host.rebuilds, 1);
    // Every panel is rendered again.
    EXPECT_EQ(panel_a.dirty, 1);
    EXPECT_EQ(panel_b.dirty, 1);
    EXPECT_EQ(log.content(), cLog_capture::header() +
                                 "#Modificator help - meshes rendering: begin\n"
                                 "#Modificator help - meshes rendering: end with ERRORS\n");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    panel.release_help_previews();
    EXPECT_TRUE(panel.help_previews.empty());
}
