/*
 * Checks how brush and form previews are set up, rendered and fed with a sample mesh. The setup
 * functions turn a brush and the extents of its sample into sizes, cameras and turns, and
 * render_preview hands these to a renderer. The fixture supplies a renderer that records its
 * calls, so the cases inspect what was handed over and not pixels. The second half builds the
 * sample stroke itself and steps a sculpting brush through its preview queue. The last case runs
 * without the fixture and meets the default renderer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/brush_preview.h"
#include "brushes/placement.h"
#include "brushes/preview_doubles.h"
#include "modifiers/modifier_services.h"

namespace {

constexpr float k_eps = 1e-4f;

// Compares each component on its own, so a failure names the axis that is off.
void expect_vec(const cVec3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, k_eps);
    EXPECT_NEAR(v.y, y, k_eps);
    EXPECT_NEAR(v.z, z, k_eps);
}

void expect_turn(const cPreview_turn& t, float x, float y, float z, float degrees)
{
    expect_vec(t.axis, x, y, z);
    EXPECT_FLOAT_EQ(t.degrees, degrees);
}

// A brush whose only used form is placed once as one piece without
// deforming: a shape brush.
cBrush shape_brush(uint8_t keep_proportions)
{
    // All three parameters are set explicitly. Form-as 2 with deform 0 makes it a shape brush,
    // while keep_proportions only decides how its scale is found.
    cBrush b(0);
    b.forms[0].make_circle(2, 8, 0.0f);
    b.forms[0].byte_params[k_form_as].set(2);
    b.forms[0].byte_params[k_form_deform].set(0);
    b.forms[0].byte_params[k_form_keep_proportions].set(keep_proportions);
    return b;
}

// A mesh whose bounds span the given extents from the origin.
cMesh box_extents(float x, float y, float z)
{
    cMesh m;
    cMesh_vertex v{};
    // Two opposite corners are enough, because the setup takes only extents from this mesh. There
    // are no faces.
    m.add_vertex(v.init_pos(cVec3{0.0f, 0.0f, 0.0f}));
    m.add_vertex(v.init_pos(cVec3{x, y, z}));
    return m;
}

// Adds nothing to Preview_test; it only gives these cases a suite name of their own.
class Brush_preview_test : public Preview_test {};

// The unit U is 15 plus the argument, so 10 gives 25. The stroke and form sizes grow with U and
// are cut to whole pixels, while the tile stays at 128.
TEST_F(Brush_preview_test, framebuffer_sizes_follow_the_ui_unit)
{
    // U = 25: (13 x 25 - 3) x 3.5 = 1127, 14 x 25 = 350, 42 x 25 = 1050.
    const cPreview_sizes at_10 = preview_sizes(10.0f);
    EXPECT_EQ(at_10.stroke_width, 1127);
    EXPECT_EQ(at_10.stroke_height, 350);
    EXPECT_EQ(at_10.forms_size, 350);
    EXPECT_EQ(at_10.tile_size, 128);
    EXPECT_EQ(at_10.form_size, 1050);
    // U = 15: 192 x 3.5 = 672, 210, 630.
    const cPreview_sizes at_0 = preview_sizes(0.0f);
    EXPECT_EQ(at_0.stroke_width, 672);
    EXPECT_EQ(at_0.stroke_height, 210);
    EXPECT_EQ(at_0.form_size, 630);
    // U = 23.5: 302.5 x 3.5 = 1058.75 and 329 truncate.
    const cPreview_sizes at_8_5 = preview_sizes(8.5f);
    EXPECT_EQ(at_8_5.stroke_width, 1058);
    EXPECT_EQ(at_8_5.stroke_height, 329);
    EXPECT_EQ(brush_preview_size(), 128);
}

// The four turns are checked by position, because turns about different axes give another result
// in another order. The scale comes from the extents only when proportions are kept.
TEST_F(Brush_preview_test, a_shape_brush_is_seen_narrow_turned_over_and_scaled_by_its_extents)
{
    const cBrush b = shape_brush(1);
    ASSERT_TRUE(b.is_shape_brush());
    // The larger of Y (20) and Z (5) exceeds X (10): 256 / 20 x 0.1 x 1.25 = 1.6.
    const cBrush_render_setup s = brush_render_setup(b, box_extents(10.0f, 20.0f, 5.0f), 10.0f);
    EXPECT_EQ(s.stroke.width, 1127);
    EXPECT_EQ(s.stroke.height, 350);
    EXPECT_FLOAT_EQ(s.stroke.field_of_view, 10.0f);
    expect_vec(s.stroke.eye, 0.0f, -1.0f, 175.0f);
    expect_vec(s.stroke.target, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(s.stroke.turns.size(), 4u);
    expect_turn(s.stroke.turns[0], 0, 0, 1, 180.0f);
    expect_turn(s.stroke.turns[1], 0, 1, 0, 160.0f);
    expect_turn(s.stroke.turns[2], 0, 0, 1, 180.0f);
    expect_turn(s.stroke.turns[3], 1, 0, 0, 90.0f);
    EXPECT_NEAR(s.stroke.scale, 1.6f, 1e-5f);
    EXPECT_EQ(s.forms_content, k_forms_show_wireframe);
    expect_vec(s.light, 0.0f, 87.0f, 175.0f);

    // Extents not above X: 0.1; without kept proportions: 0.3.
    EXPECT_FLOAT_EQ(brush_render_setup(b, box_extents(30.0f, 20.0f, 5.0f), 10.0f).stroke.scale, 0.1f);
    // With no extent at all, 0 does not exceed 0, so the fixed 0.1 is used and 256 is never
    // divided by 0.
    EXPECT_FLOAT_EQ(brush_render_setup(b, box_extents(0.0f, 0.0f, 0.0f), 10.0f).stroke.scale, 0.1f);
    // These extents would give 1.6 as above, but without kept proportions they are ignored.
    EXPECT_FLOAT_EQ(brush_render_setup(shape_brush(0), box_extents(10.0f, 20.0f, 5.0f), 10.0f).stroke.scale, 0.3f);
}

// The turn of 180 degrees about Y is appended as a fifth one only while the modifier in the shared
// stack is off.
TEST_F(Brush_preview_test, a_shape_brush_turns_over_itself_while_the_library_turn_is_disabled)
{
    cModificator* turn = nullptr;
    for (int i = 0; i < g_brush_library.shared_stack.count(); ++i)
        if (text_equal(g_brush_library.shared_stack[i]->name, "Rotate 180 by X")) turn = g_brush_library.shared_stack[i];
    // Asserted because the pointer stays null if no modifier in the stack has that name.
    ASSERT_NE(turn, nullptr);
    turn->enabled = 0;
    const cBrush_render_setup s = brush_render_setup(shape_brush(1), box_extents(1, 1, 1), 10.0f);
    // Switched back on before the next ASSERT, which could otherwise leave the case with the
    // shared modifier still disabled.
    turn->enabled = 1;
    ASSERT_EQ(s.stroke.turns.size(), 5u);
    expect_turn(s.stroke.turns[4], 0, 1, 0, 180.0f);
}

// The extents are those that gave a shape brush a scale of 1.6, but here the scale stays 1. A mesh
// brush shows its forms filled, and a sculpting brush shows the sample instead, from another eye
// point.
TEST_F(Brush_preview_test, mesh_and_sculpting_brushes_are_seen_wide_with_their_own_forms_view)
{
    const cBrush mesh_brush(1);
    const cBrush_render_setup s = brush_render_setup(mesh_brush, box_extents(10, 20, 5), 10.0f);
    EXPECT_FLOAT_EQ(s.stroke.field_of_view, 30.0f);
    expect_vec(s.stroke.eye, 0.0f, -1.0f, 175.0f);
    ASSERT_EQ(s.stroke.turns.size(), 4u);
    expect_turn(s.stroke.turns[0], 0, 0, 1, 180.0f);
    expect_turn(s.stroke.turns[1], 0, 0, 1, 180.0f);
    expect_turn(s.stroke.turns[2], 0, 1, 0, 180.0f);
    expect_turn(s.stroke.turns[3], 0, 0, 1, 180.0f);
    EXPECT_FLOAT_EQ(s.stroke.scale, 1.0f);

    EXPECT_EQ(s.forms.width, 350);
    EXPECT_EQ(s.forms.height, 350);
    EXPECT_FLOAT_EQ(s.forms.field_of_view, 30.0f);
    expect_vec(s.forms.eye, 0.01f, 0.01f, -5.0f);
    expect_vec(s.forms.target, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(s.forms.line_width, 3.0f);
    EXPECT_TRUE(s.forms.smooth_lines);
    ASSERT_EQ(s.forms.turns.size(), 1u);
    expect_turn(s.forms.turns[0], 0, 0, 1, 185.0f);
    EXPECT_EQ(s.forms_content, k_forms_show_filled);

    // The tile shows the middle of the stroke render: from x = -51.2 - 41.856.
    EXPECT_EQ(s.tile_size, 128);
    // Starting at -93.056 with a width of 352, the picture ends at 258.944, so both its ends fall
    // outside the 128 wide tile.
    EXPECT_NEAR(s.tile_x, -93.056f, 1e-4f);
    EXPECT_FLOAT_EQ(s.tile_y, 0.0f);
    EXPECT_FLOAT_EQ(s.tile_width, 352.0f);
    EXPECT_FLOAT_EQ(s.tile_height, 128.0f);
    // The top byte of the word is alpha: the tile is cleared to opaque black and drawn in opaque
    // white.
    EXPECT_EQ(s.tile_clear.to_word(), 0xFF000000u);
    EXPECT_EQ(s.tile_colour.to_word(), 0xFFFFFFFFu);

    const cBrush sculpt(3);
    const cBrush_render_setup t = brush_render_setup(sculpt, box_extents(1, 1, 1), 10.0f);
    EXPECT_FLOAT_EQ(t.stroke.field_of_view, 30.0f);
    expect_vec(t.forms.eye, 0.0f, -25.0f, 120.0f);
    expect_vec(t.forms.target, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(t.forms_content, k_forms_show_sample);
}

// A new brush of this kind has a section as form 0, which is shown without guides. Changing only
// the form-as value moves the eye to a diagonal view and turns the guides on.
TEST_F(Brush_preview_test, the_forms_render_looks_at_sections_from_above_and_other_forms_with_guides)
{
    cBrush b(1);
    const cForm_render_setup section = form_render_setup(b.forms[0], 10.0f);
    EXPECT_EQ(section.camera.width, 1050);
    EXPECT_EQ(section.camera.height, 1050);
    EXPECT_FLOAT_EQ(section.camera.field_of_view, 30.0f);
    expect_vec(section.camera.eye, 0.0f, 0.01f, 5.0f);
    EXPECT_FALSE(section.guides);

    b.forms[0].byte_params[k_form_as].set(1);
    const cForm_render_setup clones = form_render_setup(b.forms[0], 10.0f);
    expect_vec(clones.camera.eye, 3.0f, 3.0f, 3.0f);
    EXPECT_TRUE(clones.guides);
    EXPECT_EQ(clones.circle_alpha, 120);
    EXPECT_EQ(clones.grid_lines, 3);
    expect_vec(clones.plate_half, 1.0f, 1.0f, 0.0001f);
    EXPECT_EQ(clones.plate_colour.to_word(), 0xA0000000u);
}

// Forms without a mesh are skipped, so only forms 2 and 5 contribute. Both add four vertices,
// which makes 8, but the section adds no face, which leaves 1.
TEST_F(Brush_preview_test, the_forms_overview_turns_used_forms_and_shows_sections_as_outlines)
{
    cBrush b(0);
    b.forms[2].mesh = diamond_quad();
    b.forms[2].byte_params[k_form_as].set(1);
    b.forms[5].mesh = diamond_quad();  // a section (form as 0)
    cMesh out;
    b.forms_overview_mesh(out);
    ASSERT_EQ(out.vertex_count(), 8u);
    ASSERT_EQ(out.face_count(), 1u);
    // Winding reversed.
    EXPECT_EQ(out.quads[0], 3u);
    EXPECT_EQ(out.quads[1], 2u);
    EXPECT_EQ(out.quads[2], 1u);
    EXPECT_EQ(out.quads[3], 0u);
    // (1, 0, 0) turned 135 degrees about Z; the section's copy likewise.
    expect_vec(out.vertices[0].position, -0.7071068f, 0.7071068f, 0.0f);
    // Index 4 is the first vertex of form 5, because the forms are appended in order after the
    // four vertices of form 2.
    expect_vec(out.vertices[4].position, -0.7071068f, 0.7071068f, 0.0f);
    for (const cMesh_vertex& v : out.vertices) EXPECT_EQ(v.colour.to_word(), 0xFFFFFFFFu);
}

// Follows one successful render: the renderer gets the sample, the overview and the setup, the
// brush gets its framebuffers, and its flags change from just loaded to waiting to be saved.
TEST_F(Brush_preview_test, a_brush_render_hands_one_call_to_the_renderer_in_preview_colours)
{
    cBrush b(1);
    b.just_loaded = 1;
    const cMesh sample = box_extents(4, 4, 4);
    // Read before the render, because the drawing colours are replaced while it runs.
    const cColor_hsv user_first = modifier_services().drawing_colour();
    EXPECT_TRUE(b.render_preview(sample));

    ASSERT_EQ(renderer.brush_renders.size(), 1u);
    EXPECT_EQ(renderer.brush_renders[0].sample_vertices, 2u);
    EXPECT_EQ(renderer.brush_renders[0].overview_vertices, 8u);  // the 8-point circle
    EXPECT_EQ(renderer.brush_renders[0].overview_faces, 0u);     // a section: its outline
    EXPECT_EQ(renderer.brush_renders[0].setup.stroke.width, 1127);
    EXPECT_NE(b.stroke_preview_fb, 0u);
    EXPECT_NE(b.form_preview_fb, 0u);
    EXPECT_NE(b.tile_fb, 0u);
    // The count stored in the brush is that of the sample, which has two vertices, and not that of
    // the overview.
    EXPECT_EQ(b.preview_vertex_count, 2);
    EXPECT_EQ(b.preview_to_save, 1);
    EXPECT_EQ(b.just_loaded, 0);

    // Grey 246 and its inverse 9 while drawing, then the user's colours again.
    ASSERT_EQ(shell.colours.size(), 4u);
    EXPECT_NEAR(shell.colours[0].v, 246.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(shell.colours[0].s, 0.0f, 1e-6f);
    EXPECT_NEAR(shell.colours[1].v, 9.0f / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(shell.colours[2].v, user_first.v);
    EXPECT_FLOAT_EQ(shell.colours[2].h, user_first.h);

    // A framebuffer that exists is drawn into again, not replaced.
    const cFramebuffer_handle tile = b.tile_fb;
    b.render_preview(sample);
    EXPECT_EQ(b.tile_fb, tile);
}

// Both renders reach the renderer, but only the one at step 7 marks the picture for saving and
// clears just_loaded. At step 4 both flags must stay as they were.
TEST_F(Brush_preview_test, a_sculpting_render_keeps_the_picture_unsaved_until_the_last_step)
{
    cBrush b(3);
    b.just_loaded = 1;
    b.preview_step = 4;
    b.render_preview(box_extents(1, 1, 1));
    EXPECT_EQ(b.preview_to_save, 0);
    EXPECT_EQ(b.just_loaded, 1);
    // A sculpting brush hands over an empty overview, in line with its forms view showing the
    // sample.
    EXPECT_EQ(renderer.brush_renders[0].overview_vertices, 0u);
    b.preview_step = 7;
    b.render_preview(box_extents(1, 1, 1));
    EXPECT_EQ(b.preview_to_save, 1);
    EXPECT_EQ(b.just_loaded, 0);
}

TEST_F(Brush_preview_test, a_failed_render_is_reported)
{
    // Makes the recording renderer answer false, which render_preview must pass on to its caller.
    renderer.brush_result = false;
    cBrush b(1);
    EXPECT_FALSE(b.render_preview(box_extents(1, 1, 1)));
}

TEST_F(Brush_preview_test, the_form_render_gets_a_grey_reversed_copy_and_refreshes_the_preview_mesh)
{
    cBrush b(0);
    cBrush_form& form = b.forms[0];
    form.mesh = diamond_quad();
    // The shift to z = 3 and the normals along +Z make the later changes visible: the copy must
    // come back at z = 0 with normals along -Z.
    form.mesh.translate(cVec3{0.0f, 0.0f, 3.0f});
    for (cMesh_vertex& v : form.mesh.vertices) v.normal = cVec3{0.0f, 0.0f, 1.0f};
    form.byte_params[k_form_as].set(2);
    EXPECT_TRUE(form.render_preview());
    ASSERT_EQ(renderer.form_renders.size(), 1u);
    const cMesh& shown = renderer.form_renders[0].mesh;
    ASSERT_EQ(shown.vertex_count(), 4u);
    ASSERT_EQ(shown.quads.size(), 4u);
    EXPECT_EQ(shown.quads[0], 3u);
    // Opaque grey, 0xDC = 220 in each channel.
    EXPECT_EQ(shown.vertices[0].colour.to_word(), 0xFFDCDCDCu);
    // A one-piece form is moved down by its bounds centre's z (3).
    EXPECT_NEAR(shown.vertices[0].position.z, 0.0f, k_eps);
    expect_vec(shown.vertices[0].normal, 0.0f, 0.0f, -1.0f);
    EXPECT_NE(form.preview_fb, 0u);
    EXPECT_FALSE(form.preview_mesh.vertices.empty());

    // A form that is not used hands an empty mesh: only the background is drawn.
    renderer.form_result = false;
    // The renderer is still called for an unused form, so its background gets drawn, and its
    // failure still reaches the caller.
    EXPECT_FALSE(b.forms[1].render_preview());
    ASSERT_EQ(renderer.form_renders.size(), 2u);
    EXPECT_TRUE(renderer.form_renders[1].mesh.vertices.empty());
    EXPECT_FALSE(renderer.form_renders[1].setup.guides);  // a section: no circle, grid or plate
}

// ---- the sample stroke --------------------------------------------------------------

class Sample_mesh_test : public Preview_test {
protected:
    // A mesh brush whose first `used` forms are 8-point circles cloned along
    // the path, each one of the random variants.
    static cBrush variant_brush(int used)
    {
        cBrush b(0);
        for (int i = 0; i < used; ++i) {
            cBrush_form& f = b.forms[static_cast<size_t>(i)];
            f.make_circle(2, 8, 0.0f);
            f.byte_params[k_form_as].set(1);
            f.byte_params[k_form_deform].set(0);
            // Existence mode 2 makes the form one of the random variants.
            f.byte_params[k_form_existence].set(2);
        }
        return b;
    }
    // Returns the vertex count as a simple measure of what was built; 0 means an empty sample. The
    // brush is passed by reference because building changes the record itself.
    size_t sample_vertices(cBrush& b, bool smooth)
    {
        cMesh out;
        b.build_sample_mesh(out, nullptr, smooth, nullptr, 24.0f, values);
        return out.vertex_count();
    }
    // Taken anew for each case, since the fixture object is. Cases can therefore change
    // values.options without putting anything back.
    cPlacement_snapshot values = take_placement_snapshot(true);
};

// A real stroke may choose among random variants, but the sample must hold all three, hence
// exactly 3 * n1. The check that n1 is above 0 keeps two empty samples from passing as equal.
TEST_F(Sample_mesh_test, every_used_form_is_in_the_sample_whatever_its_existence_mode)
{
    cBrush one = variant_brush(1);
    cBrush three = variant_brush(3);
    const size_t n1 = sample_vertices(one, false);
    ASSERT_GT(n1, 0u);
    EXPECT_EQ(sample_vertices(three, false), 3 * n1);
}

// The build works on a copy, so the lowered resolution flag must show there and not in the current
// brush it was copied from.
TEST_F(Sample_mesh_test, building_a_sample_lowers_the_image_resolution_of_that_record_only)
{
    g_current_brush = variant_brush(1);
    ASSERT_EQ(g_current_brush.full_image_resolution, 1);
    cBrush copy(g_current_brush);
    sample_vertices(copy, false);
    EXPECT_EQ(copy.full_image_resolution, 0);
    EXPECT_EQ(g_current_brush.full_image_resolution, 1);
}

// Either a missing form or a cleared ready flag is enough to stop the build, and the output stays
// empty.
TEST_F(Sample_mesh_test, an_incomplete_record_gives_an_empty_sample)
{
    cBrush b = variant_brush(1);
    b.forms.pop_back();
    EXPECT_EQ(sample_vertices(b, false), 0u);
    cBrush unready = variant_brush(1);
    unready.ready = 0;
    EXPECT_EQ(sample_vertices(unready, false), 0u);
}

// Splitting gives the two sides of a hard edge vertices of their own, so a higher count proves
// that it happened. It needs the smooth argument, the option for sections and a brush that is not
// built-in; the later checks remove the last two one at a time.
TEST_F(Sample_mesh_test, smoothing_splits_a_section_stroke_at_the_hard_smooth_angle)
{
    // Around an 8-point tube (subdivided or not) the faces turn by 22.5
    // degrees or more: split at 5.
    values.options.angle_threshold = 5;
    cBrush tube(1);
    const size_t plain = sample_vertices(tube, false);
    ASSERT_GT(plain, 0u);
    EXPECT_GT(sample_vertices(tube, true), plain);

    values.options.hardsmooth_sections = 0;
    EXPECT_EQ(sample_vertices(tube, true), plain);
    values.options.hardsmooth_sections = 1;
    tube.built_in = 1;
    EXPECT_EQ(sample_vertices(tube, true), plain);
}

// A sculpting brush of the preset, at the preview step.
cBrush sculpt_brush(uint8_t preset, int32_t step)
{
    cBrush b(3);
    b.byte_params[k_brush_sculpt_preset].set(preset);
    b.preview_step = step;
    return b;
}

// Pairs vertices by index, so it is meaningful only if the build keeps their order. The limit is
// on the squared length: a shift of 0.2 gives 0.04 and counts, while 0.05 gives 0.0025 and does
// not.
size_t moved_vertices(const cMesh& before, const cMesh& after)
{
    size_t moved = 0;
    for (size_t i = 0; i < before.vertex_count() && i < after.vertex_count(); ++i) {
        const cVec3 d = after.vertices[i].position - before.vertices[i].position;
        if (d.length_sq() > 0.01f) ++moved;
    }
    return moved;
}

// Step 6 selects sample plane 6 with its 4225 vertices. Inflating moves vertices but adds none,
// which is what allows the comparison by index.
TEST_F(Sample_mesh_test, an_inflate_sample_swells_the_sample_plane_of_its_step)
{
    cBrush b = sculpt_brush(3, 6);
    cMesh out;
    b.build_sample_mesh(out, nullptr, true, nullptr, 24.0f, values);
    const cMesh& plane = g_brush_library.sample_meshes[6];
    ASSERT_EQ(out.vertex_count(), plane.vertex_count());
    EXPECT_GT(moved_vertices(plane, out), 0u);
    EXPECT_LT(moved_vertices(plane, out), plane.vertex_count());  // only near the stroke
    // Unlike a mesh brush, a sculpting brush keeps its full image resolution when a sample is
    // built.
    EXPECT_EQ(b.full_image_resolution, 1);
}

TEST_F(Sample_mesh_test, a_subdiv_sample_adds_faces_and_a_given_sample_mesh_is_used)
{
    cBrush b = sculpt_brush(5, 3);
    cMesh out;
    b.build_sample_mesh(out, nullptr, true, nullptr, 24.0f, values);
    // Preset 5 splits faces, so the face count is compared here and not the positions.
    EXPECT_GT(out.face_count(), g_brush_library.sample_meshes[3].face_count());

    // Step 0 alone would select the plane with 4 vertices, so the 1089 of the given plane show
    // that the argument wins. The reused out also shows that a build replaces earlier contents.
    cBrush inflate = sculpt_brush(3, 0);
    const cMesh& given = g_brush_library.sample_meshes[5];
    inflate.build_sample_mesh(out, &given, true, nullptr, 24.0f, values);
    EXPECT_EQ(out.vertex_count(), given.vertex_count());
}

TEST_F(Sample_mesh_test, a_sculpting_brush_is_previewed_step_by_step_on_the_sample_planes)
{
    g_brush_library.brushes.emplace_back(3);
    cBrush& b = g_brush_library.brushes.back();
    b.byte_params[k_brush_sculpt_preset].set(3);
    // Leaves the current brush with nothing to preview, so the single render counted below belongs
    // to the brush in the list.
    g_current_brush.preview_step = 7;
    g_current_brush.preview_dirty = 0;
    b.preview_step = 1;
    b.preview_dirty = 1;
    check_brush_previews();  // queues step 2
    ASSERT_EQ(b.preview_step, 2);
    // Must run between the two checks: it prepares the previews that the second check then
    // renders.
    ASSERT_TRUE(build_form_previews_pass());
    check_brush_previews();  // renders step 2, queues step 3
    ASSERT_EQ(renderer.brush_renders.size(), 1u);
    EXPECT_EQ(renderer.brush_renders[0].sample_vertices, g_brush_library.sample_meshes[2].vertex_count());
    EXPECT_EQ(b.preview_step, 3);
    EXPECT_EQ(b.preview_ok, 1);
}

// A plain TEST, so no recording renderer is installed. The default one reports failure, no
// framebuffer is made and the handles stay 0.
TEST(Brush_preview_default, the_quiet_renderer_draws_nothing_and_reports_failure)
{
    cBrush b(1);
    EXPECT_FALSE(b.render_preview(box_extents(1, 1, 1)));
    EXPECT_EQ(b.stroke_preview_fb, 0u);
    EXPECT_EQ(b.tile_fb, 0u);
    EXPECT_FALSE(b.forms[0].render_preview());
    EXPECT_EQ(b.forms[0].preview_fb, 0u);
    EXPECT_FALSE(brush_preview_renderer().save_tile_tga(0, 0, 128, "/nonexistent/x.tga"));
    EXPECT_EQ(brush_preview_renderer().window_width(), 0);
}

}  // namespace
