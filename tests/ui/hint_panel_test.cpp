// The hint panel without GL: the hover reports, the fade and the hold time
// of the tick, and the sample meshes of the help previews for small
// catalogues (the whole catalogue is built by the GL tests).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/help_previews.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/test_kinds.h"
#include "support/log_capture.h"
#include "support/thread_count_guard.h"
#include "ui/messages/hint_panel.h"

namespace {

// Hover reports only compare addresses: any distinct objects serve as the
// reported element, group and tab.
const auto* element_at(const void* p) { return static_cast<const ui_element_with_name_n_description*>(p); }
const auto* tab_at(const void* p) { return static_cast<const uie_tab*>(p); }

// A catalogue of clones of the given kinds, in that order.
std::unique_ptr<Modificator_List> small_catalogue(std::initializer_list<int32_t> ids)
{
    auto list = std::make_unique<Modificator_List>();
    for (int32_t id : ids) {
        cModificator* m = g_modifier_catalogue().clone_by_id(id);
        EXPECT_NE(m, nullptr) << id;
        list->add(m, false);
    }
    return list;
}

} // namespace

// ---- hover reports --------------------------------------------------------------

TEST(hint_panel, element_and_group_reports_start_the_fade_a_tab_or_a_null_does_not)
{
    cHint_panel panel;
    const char a = 0, b = 0, t = 0;
    EXPECT_EQ(panel.fade, 0.0f);
    EXPECT_EQ(panel.hovered_element, nullptr);
    EXPECT_EQ(panel.hovered_group, nullptr);
    EXPECT_EQ(panel.hovered_tab, nullptr);
    EXPECT_EQ(panel.hold_time, 0.0f);

    panel.hover_tab(tab_at(&t));
    EXPECT_EQ(panel.hovered_tab, tab_at(&t));
    EXPECT_EQ(panel.fade, 0.0f);

    panel.hover_element(nullptr);
    panel.hover_group(nullptr);
    EXPECT_EQ(panel.hovered_element, nullptr);
    EXPECT_EQ(panel.hovered_group, nullptr);
    EXPECT_EQ(panel.fade, 0.0f);

    panel.hover_element(element_at(&a));
    EXPECT_EQ(panel.hovered_element, element_at(&a));
    EXPECT_FLOAT_EQ(panel.fade, 0.1f);

    panel.fade = 0.0f;
    panel.hover_group(element_at(&b));
    EXPECT_EQ(panel.hovered_group, element_at(&b));
    EXPECT_FLOAT_EQ(panel.fade, 0.1f);

    // A null report keeps the references; a null tab keeps the tab.
    panel.hover_element(nullptr);
    panel.hover_group(nullptr);
    panel.hover_tab(nullptr);
    EXPECT_EQ(panel.hovered_element, element_at(&a));
    EXPECT_EQ(panel.hovered_group, element_at(&b));
    EXPECT_EQ(panel.hovered_tab, tab_at(&t));
}

// ---- sample meshes -------------------------------------------------------------------

TEST(hint_panel, empty_catalogue_computes_nothing_and_renders_nothing)
{
    cLog_capture log;
    cHint_panel panel;
    Modificator_List empty;
    panel.compute_help_meshes(empty);
    EXPECT_EQ(panel.help_meshes_ready, 1);
    EXPECT_TRUE(panel.help_meshes.empty());
    EXPECT_EQ(panel.help_progress.load(), 0.0f);
    // No meshes: rendering returns before it logs or touches GL.
    panel.render_help_previews(empty);
    EXPECT_TRUE(panel.help_previews.empty());
    EXPECT_EQ(panel.help_render_failed, 0);
    EXPECT_EQ(log.content(), cLog_capture::header() +
                                 "#Modificator help - meshes calculation: begin\n"
                                 "#Modificator help - meshes calculation: end\n");
}

TEST(hint_panel, rendering_waits_for_the_computed_meshes)
{
    cLog_capture log;
    cHint_panel panel;
    std::unique_ptr<Modificator_List> catalogue = small_catalogue({1004});
    panel.help_meshes.resize(1);
    panel.render_help_previews(*catalogue);  // help_meshes_ready still 0
    EXPECT_TRUE(panel.help_previews.empty());
    EXPECT_EQ(panel.help_meshes.size(), 1u);
    EXPECT_EQ(log.content(), cLog_capture::header());
}

TEST(hint_panel, sample_meshes_run_from_strength_zero_to_fourteen_fifteenths_at_any_thread_count)
{
    // Noise draws random numbers per vertex, Scatter is one of the kinds
    // shown bare, 2007 is of the "Mesh" category.
    std::unique_ptr<Modificator_List> catalogue = small_catalogue({7103, 2201, 2007});
    ASSERT_EQ(catalogue->count(), 3);

    cHint_panel one;
    {
        cThread_count_guard threads(1);
        one.compute_help_meshes(*catalogue);
    }
    cHint_panel three;
    {
        cThread_count_guard threads(3);
        three.compute_help_meshes(*catalogue);
    }
    ASSERT_EQ(one.help_meshes.size(), 3u);
    ASSERT_EQ(three.help_meshes.size(), 3u);
    EXPECT_EQ(one.help_meshes_ready, 1);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(one.help_meshes[i].size(), 15u);
        ASSERT_EQ(three.help_meshes[i].size(), 15u);
        for (size_t c = 0; c < 15; ++c)
            EXPECT_EQ(test_kinds::mesh_bits(one.help_meshes[i][c]), test_kinds::mesh_bits(three.help_meshes[i][c]))
                << i << " frame " << c;
    }
    // One thread: the last write is the last index's last frame,
    // 2 / 3 + (14 / 15) / 100.
    EXPECT_FLOAT_EQ(one.help_progress.load(), 2.0f / 3.0f + 14.0f / 1500.0f);

    // Frame 0 is the start preset (t = 0), frame 14 t = 14/15; none is the end.
    cModificator* noise = (*catalogue)[0];
    cMesh start, last, end;
    noise->make_help_frame(start, 0.0f, help_frame_seed(*noise));
    noise->make_help_frame(last, 14.0f / 15.0f, help_frame_seed(*noise));
    noise->make_help_frame(end, 1.0f, help_frame_seed(*noise));
    EXPECT_EQ(test_kinds::mesh_bits(one.help_meshes[0][0]), test_kinds::mesh_bits(start));
    EXPECT_EQ(test_kinds::mesh_bits(one.help_meshes[0][14]), test_kinds::mesh_bits(last));
    for (size_t c = 0; c < 15; ++c)
        EXPECT_NE(test_kinds::mesh_bits(one.help_meshes[0][c]), test_kinds::mesh_bits(end)) << c;
    // The meshes hold no GL buffers.
    for (const cHelp_mesh_list& l : one.help_meshes)
        for (const cMesh& m : l) EXPECT_EQ(m.vbo_vertices, 0u);
}
