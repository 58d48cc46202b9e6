/*
 * Exercises a single brush form in memory: its defaults, generated circle meshes, undo list,
 * copying, and the correction of values that come from a file. Parameters sit in two indexed
 * lists, read with value() and byte(); set() stores a value raw, while set_loaded_float() and
 * set_loaded_byte() first apply the loading rules. Placement, deform and generate bytes in turn
 * decide the normals and the vertex budget. Tables of cases build a new form for each row, so no
 * row depends on the one before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "brushes/brush_doubles.h"
#include "brushes/brush_form.h"
#include "support/log_capture.h"

namespace {

TEST(Brush_form, a_new_form_has_its_declared_values_and_is_unused)
{
    cBrush_form form;
    ASSERT_EQ(form.float_params.count, 6u);
    ASSERT_EQ(form.byte_params.count, 14u);
    // The order is spacing, range start, range end, position, res and displace. Saved files list
    // the values in this same order, so moving a parameter changes what existing files mean.
    const float floats[6] = {0.7f, 0.0f, 1.0f, 0.5f, 1.0f, 0.0f};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(form.value(i), floats[i]) << i;
    const uint8_t bytes[14] = {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 2, 0, 1};
    for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(form.byte(i), bytes[i]) << i;
    EXPECT_STREQ(form.float_params[0].name, "spacing");
    EXPECT_STREQ(form.float_params[5].name, "displace");
    EXPECT_EQ(form.float_params[5].min, -1.0f);
    EXPECT_STREQ(form.byte_params[3].name, "SL");
    EXPECT_STREQ(form.byte_params[9].name, "existance");
    // Byte 11 starts at 2, above this declared maximum, and loading accepts up to 3. The declared
    // maximum is therefore not the limit that loading applies.
    EXPECT_EQ(form.byte_params[11].max, 1);
    EXPECT_EQ(form.image.row_count, 16);
    EXPECT_EQ(form.image.row_length, 16);
    EXPECT_TRUE(form.mesh.is_empty());
    EXPECT_EQ(form.stack.count(), 0);
    EXPECT_EQ(form.stack.selected, 255);
    EXPECT_FALSE(form.is_used());
    EXPECT_EQ(form.owner, nullptr);
}

TEST(Brush_form, make_circle_gives_the_point_count_of_its_kind)
{
    struct cCase {
        int kind;
        int32_t segments;
        size_t points;
    };
    // Kind 2 follows the requested segments, 8 giving 8 points and 3 giving 3. Kinds 0, 1 and 3
    // are also asked for 8 but give 0, 2 and 4.
    const cCase cases[] = {{0, 8, 0}, {1, 8, 2}, {2, 8, 8}, {3, 8, 4}, {2, 3, 3}, {4, 6, 6}, {5, 12, 12}};
    for (const cCase& c : cases) {
        cBrush_form form;
        form.make_circle(c.kind, c.segments, 0.0f);
        EXPECT_EQ(form.mesh.vertex_count(), c.points) << "kind " << c.kind;
    }
}

TEST(Brush_form, the_circle_lies_at_radius_one_with_its_normals_negated)
{
    cBrush_form form;
    form.make_circle(2, 8, 0.0f);
    ASSERT_EQ(form.mesh.vertex_count(), 8u);
    EXPECT_TRUE(form.is_used());
    for (const cMesh_vertex& v : form.mesh.vertices) {
        // The coordinates are rounded, so the radius is checked with a tolerance, while Z must be
        // exactly zero.
        EXPECT_NEAR(std::hypot(v.position.x, v.position.y), 1.0f, 1e-6f);
        EXPECT_EQ(v.position.z, 0.0f);
        EXPECT_NEAR(v.normal.z, -1.0f, 1e-6f);
    }

    // The line is the two-point circle turned half round about Z.
    cBrush_form two;
    two.make_circle(2, 2, 0.0f);
    // The form still holds the eight-point circle. The count of two below shows that make_circle
    // replaces the mesh and does not append to it.
    form.make_circle(1, 8, 0.0f);
    ASSERT_EQ(two.mesh.vertex_count(), 2u);
    ASSERT_EQ(form.mesh.vertex_count(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(std::fabs(form.mesh.vertices[i].position.x), 1.0f, 1e-6f);
        // A half turn about Z takes (x, y) to (-x, -y), so each point must be the negative of its
        // partner with the same index.
        EXPECT_NEAR(form.mesh.vertices[i].position.x, -two.mesh.vertices[i].position.x, 1e-6f);
        EXPECT_NEAR(form.mesh.vertices[i].position.y, -two.mesh.vertices[i].position.y, 1e-6f);
        EXPECT_NEAR(form.mesh.vertices[i].normal.z, -1.0f, 1e-6f);
    }
}

TEST(Brush_form, undo_keeps_the_last_32_states)
{
    cBrush_form form;
    // State i has i + 1 points.
    for (int i = 0; i < 33; ++i) {
        form.mesh.vertices.resize(static_cast<size_t>(i) + 1);
        form.push_undo();
    }
    ASSERT_EQ(form.undo_meshes.size(), 32u);
    EXPECT_EQ(form.undo_meshes.front().vertex_count(), 2u);  // the first state (1 point) is gone
    EXPECT_EQ(form.undo_meshes.back().vertex_count(), 33u);

    // make_circle changes the mesh without pushing a state itself. If it did, the second pop would
    // give 33 points again instead of 32.
    form.make_circle(3, 8, 0.0f);
    form.pop_undo();
    EXPECT_EQ(form.mesh.vertex_count(), 33u);
    form.pop_undo();
    EXPECT_EQ(form.mesh.vertex_count(), 32u);
    // Popping removes the state it restores: 32 less two leaves 30.
    EXPECT_EQ(form.undo_meshes.size(), 30u);
}

TEST(Brush_form, undo_on_an_empty_list_leaves_the_mesh)
{
    cBrush_form form;
    form.make_circle(3, 8, 0.0f);
    form.pop_undo();
    EXPECT_EQ(form.mesh.vertex_count(), 4u);
}

TEST(Brush_form, copy_from_keeps_the_owner_and_undo_list_of_the_target)
{
    // The owner is just an address to compare, borrowed from the source form. No brush lies behind
    // it, so it must not be dereferenced.
    cBrush_form source, target(reinterpret_cast<cBrush*>(&source));
    source.make_circle(2, 6, 0.0f);
    source.byte_params[k_form_as].set(2);
    source.float_params[k_form_position].set(0.25f);
    // The flag is set on both forms, so the 0 after the copy shows that it is reset and neither
    // copied nor kept.
    source.smooth_pending = 1;
    target.make_circle(3, 8, 0.0f);
    target.push_undo();
    target.smooth_pending = 1;
    // The renderer has to be installed before copy_from, which gives up the target's old
    // framebuffer through it. The handle must not be zero, as the double does not record zeros.
    cRecording_preview_renderer renderer;
    target.preview_fb = 7;

    target.copy_from(source);
    EXPECT_EQ(target.owner, reinterpret_cast<cBrush*>(&source));
    ASSERT_EQ(target.undo_meshes.size(), 1u);
    // The saved state keeps its four points although the mesh itself now has the source's six.
    EXPECT_EQ(target.undo_meshes[0].vertex_count(), 4u);
    EXPECT_EQ(target.mesh.vertex_count(), 6u);
    EXPECT_EQ(target.byte(k_form_as), 2);
    EXPECT_EQ(target.value(k_form_position), 0.25f);
    EXPECT_EQ(target.smooth_pending, 0);
    EXPECT_EQ(target.preview_fb, 0u);
    EXPECT_EQ(renderer.released, std::vector<cFramebuffer_handle>{7});
}

TEST(Brush_form, image_forms_need_all_fourteen_bytes)
{
    cBrush_form form;
    form.byte_params[k_form_is_image].set(1);
    EXPECT_TRUE(form.is_image_form());
    // The records and their count are cut together so that the two still agree. The form then no
    // longer counts as an image form, although its image byte was set to 1.
    form.byte_params.records.resize(10);
    form.byte_params.count = 10;
    EXPECT_FALSE(form.is_image_form());
}

TEST(Brush_form, normals_and_vertex_budget_follow_the_placement_kind)
{
    struct cCase {
        uint8_t as, deform, generate;
        bool rebuilds;
        int32_t budget;
    };
    // In these rows normals are rebuilt when deform or generate is 1. The budget depends on the
    // placement, and deform matters to it for placement 1, where it halves 2048 to 1024.
    const cCase cases[] = {
        {0, 1, 0, true, 32},      // section
        {1, 1, 0, true, 1024},    // bent cloning
        {1, 0, 0, false, 2048},   // cloning
        {2, 0, 0, false, 16384},  // kitbash
        {2, 1, 0, true, 16384},   // stretch
        {3, 0, 0, false, 16384},  // placed once
        {3, 0, 1, true, 16384},   // placed once, normals generated
    };
    for (const cCase& c : cases) {
        cBrush_form form;
        form.byte_params[k_form_as].set(c.as);
        form.byte_params[k_form_deform].set(c.deform);
        form.byte_params[k_form_normals_generate].set(c.generate);
        EXPECT_EQ(form.rebuilds_normals(), c.rebuilds) << int(c.as) << " " << int(c.deform);
        EXPECT_EQ(form.stamp_vertex_budget(), c.budget) << int(c.as) << " " << int(c.deform);
    }
}

TEST(Brush_form, loaded_bytes_above_their_range_take_the_default_with_a_log_line)
{
    cLog_capture log;
    struct cCase {
        uint32_t index;
        int read;
        uint8_t stored;
    };
    // The cases come in pairs, the largest value kept and the first one refused. Image alpha 4
    // becomes 2, not 3, since a refused value takes the default.
    const cCase cases[] = {
        {k_form_as, 3, 3},           {k_form_as, 4, 0},           {k_form_existence, 2, 2},
        {k_form_existence, 3, 0},    {k_form_image_alpha, 3, 3},  {k_form_image_alpha, 4, 2},
        {k_form_displace_link, 9, 9}, {k_form_displace_link, 10, 0},
        {k_form_deform, 5, 5},  // the declared 0..1 is not enforced
    };
    for (const cCase& c : cases) {
        cBrush_form form;
        form.set_loaded_byte(c.index, c.read);
        EXPECT_EQ(form.byte(c.index), c.stored) << c.index << " " << c.read;
    }
    const std::string text = log.content();
    EXPECT_NE(text.find("form as: 4"), std::string::npos) << text;
    EXPECT_NE(text.find("displace link: 10"), std::string::npos) << text;
    // The deform value 5 was accepted, so it must not leave a log line.
    EXPECT_EQ(text.find("deform:"), std::string::npos) << text;
}

TEST(Brush_form, loaded_floats_take_the_float_rule)
{
    const float inf = std::numeric_limits<float>::infinity();
    cBrush_form form;
    form.set_loaded_float(k_form_spacing, std::nanf(""));
    EXPECT_EQ(form.value(k_form_spacing), 0.7f);
    form.set_loaded_float(k_form_displace, -inf);
    EXPECT_EQ(form.value(k_form_displace), -1.0f);
    form.set_loaded_float(k_form_res, inf);
    EXPECT_EQ(form.value(k_form_res), 1.0f);
    // A finite float is kept even out of range; NaN and the infinities are the values that get
    // replaced.
    form.set_loaded_float(k_form_range_end, 4.5f);  // past the slider range, kept
    EXPECT_EQ(form.value(k_form_range_end), 4.5f);

    // The same over values stored raw.
    form.float_params[k_form_position].set(std::nanf(""));
    form.byte_params[k_form_image_alpha].set(200);
    form.clamp_loaded_values();
    EXPECT_EQ(form.value(k_form_position), 0.5f);
    EXPECT_EQ(form.byte(k_form_image_alpha), 2);
    EXPECT_EQ(form.value(k_form_range_end), 4.5f);
}

}  // namespace
