// The graphics context without a GL context: its binds reach the mesh
// layer's one binding cache, its tables, and the values it hands on.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <utility>
#include <vector>

#include "foundation/gl_draw.h"
#include "foundation/path.h"
#include "foundation/services.h"
#include "mesh/mesh_draw.h"
#include "mesh/mesh_draw_fixtures.h"
#include "support/recording_gl.h"
#include "render/gl_context.h"
#include "support/recorders.h"

namespace {

using cBinds = std::vector<std::pair<uint32_t, uint32_t>>;

// Gives each test an unknown binding state: settings and cache are reset on both sides, and the
// recorder collects the binds that get through the cache. The active texture unit belongs to the
// shared context, so it is saved and put back.
class gl_context_binds : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_mesh_draw_settings = cMesh_draw_settings{};
        // With buffer objects switched on, upload_vbos() gives the mesh the non-zero buffer names
        // that the first test relies on.
        g_mesh_draw_settings.buffer_objects_available = 1;
        g_gl_bind_cache.reset();
        saved_unit_ = g_gl_context.active_texture;
    }
    void TearDown() override
    {
        g_mesh_draw_settings = cMesh_draw_settings{};
        g_gl_bind_cache.reset();
        g_gl_context.active_texture = saved_unit_;
    }

    cRecording_ui_services ui;
    cRecording_gl gl;

private:
    uint32_t saved_unit_ = 0;
};

} // namespace

TEST_F(gl_context_binds, a_context_bind_and_a_mesh_draw_of_the_same_names_make_one_call_per_target)
{
    cMesh mesh = face_grid(2, 1, 0, 0, 1);
    mesh.upload_vbos();
    ASSERT_NE(mesh.vbo_vertices, 0u);
    ASSERT_NE(mesh.vbo_indices, 0u);
    // The upload makes binds of its own. Forgetting both the cache and the records leaves only
    // what follows to be counted.
    g_gl_bind_cache.reset();
    gl.clear_records();

    g_gl_context.bind_buffer(GL_ARRAY_BUFFER, mesh.vbo_vertices);
    g_gl_context.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, mesh.vbo_indices);
    g_mesh_draw_settings.view_faces = 1;
    g_mesh_draw_settings.view_wire = 0;
    // The draw needs the two buffers bound just above. Both go through one cache, so it finds them
    // there and adds no bind.
    cGl_context::draw_mesh_view_style(mesh);

    // One recorded element draw proves that the mesh really was drawn, so the short bind list is
    // not the result of a skipped draw.
    ASSERT_EQ(gl.elements.size(), 1u);
    const cBinds expected = {{GL_ARRAY_BUFFER, mesh.vbo_vertices}, {GL_ELEMENT_ARRAY_BUFFER, mesh.vbo_indices}};
    EXPECT_EQ(gl.buffer_binds, expected);
}

TEST_F(gl_context_binds, buffer_binds_are_kept_per_target)
{
    // One name on two targets is two binds; again on either target, none.
    g_gl_context.bind_buffer(GL_ARRAY_BUFFER, 7);
    g_gl_context.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, 7);
    g_gl_context.bind_buffer(GL_ARRAY_BUFFER, 7);
    g_gl_context.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, 7);
    const cBinds expected = {{GL_ARRAY_BUFFER, 7}, {GL_ELEMENT_ARRAY_BUFFER, 7}};
    EXPECT_EQ(gl.buffer_binds, expected);
}

TEST_F(gl_context_binds, texture_binds_skip_only_the_name_already_bound)
{
    // A reset cache knows nothing, so the first unbind reaches GL; the second
    // finds 0 bound and makes no call.
    g_gl_context.unbind_texture(GL_TEXTURE_2D);
    g_gl_context.unbind_texture(GL_TEXTURE_2D);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(gl.texture_binds, (cBinds{{GL_TEXTURE_2D, 0}}));
    gl.clear_records();
    g_gl_context.bind_texture(GL_TEXTURE_2D, 4);
    g_gl_context.bind_texture(GL_TEXTURE_2D, 4);
    g_gl_context.bind_texture(GL_TEXTURE_2D, 5);
    // The cache remembers only the last name per target: 5 has replaced 4, so binding 4 again is a
    // real call.
    g_gl_context.bind_texture(GL_TEXTURE_2D, 4);
    g_gl_context.unbind_texture(GL_TEXTURE_2D);
    g_gl_context.unbind_texture(GL_TEXTURE_2D);
    const cBinds expected = {{GL_TEXTURE_2D, 4}, {GL_TEXTURE_2D, 5}, {GL_TEXTURE_2D, 4}, {GL_TEXTURE_2D, 0}};
    EXPECT_EQ(gl.texture_binds, expected);
}

TEST_F(gl_context_binds, another_texture_unit_forgets_the_bound_textures)
{
    // Writing the field directly gives a known starting unit, so the first set_active_texture()
    // below is a change to the same value and must keep the cache.
    g_gl_context.active_texture = GL_TEXTURE0;
    g_gl_context.bind_texture(GL_TEXTURE_2D, 4);
    g_gl_context.set_active_texture(GL_TEXTURE0);  // unchanged: still known
    g_gl_context.bind_texture(GL_TEXTURE_2D, 4);
    g_gl_context.set_active_texture(GL_TEXTURE1);
    EXPECT_EQ(g_gl_context.active_texture, static_cast<uint32_t>(GL_TEXTURE1));
    g_gl_context.bind_texture(GL_TEXTURE_2D, 4);  // unit 1 has nothing bound yet
    // Three binds of name 4 leave two records: the middle one is skipped on unit 0, the last is
    // needed on unit 1.
    const cBinds expected = {{GL_TEXTURE_2D, 4}, {GL_TEXTURE_2D, 4}};
    EXPECT_EQ(gl.texture_binds, expected);
}

TEST(gl_context, construction_makes_no_gl_call_and_starts_the_clock)
{
    cRecording_gl gl;
    cGl_context context;
    EXPECT_TRUE(gl.buffer_binds.empty());
    EXPECT_TRUE(gl.texture_binds.empty());
    EXPECT_TRUE(context.world_frame.is_identity());
    EXPECT_GT(context.start_time_ms, 0);
    // Moving the start 2500 ms into the past stands in for waiting. The check is a lower bound
    // because real time passes as well.
    context.start_time_ms -= 2500;
    EXPECT_GE(context.seconds_since_start(), 2.5f);
}

TEST(gl_context, the_random_table_is_the_foundations_and_wraps)
{
    EXPECT_EQ(g_gl_context.random_table_value(3, 4), random_table_value(3, 4));
    EXPECT_EQ(g_gl_context.random_table_value(16384 + 7, 0), g_gl_context.random_table_value(7, 0));
    // The second argument takes part in the wrap: 16383 + 1 = 16384 lands on entry 0 again.
    EXPECT_EQ(g_gl_context.random_table_value(16383, 1), g_gl_context.random_table_value(0, 0));
}

TEST(gl_context, line_fields_reach_the_line_settings)
{
    cGl_context c;
    c.antialiased_lines = 1;
    c.smooth_line_width = 0.75f;
    c.line_width = 2.0f;
    c.thicker_lines = 0;
    c.pixel_ratio = 0;  // taken as 1
    // The line settings are shared by the whole program, so they are saved here and put back at
    // the end.
    const cGl_line_settings saved = g_gl_line_settings;
    c.sync_line_settings();
    EXPECT_EQ(g_gl_line_settings.smooth_lines, 1);
    EXPECT_FLOAT_EQ(g_gl_line_settings.smooth_width, 0.75f);
    EXPECT_FLOAT_EQ(g_gl_line_settings.plain_width, 2.0f);
    EXPECT_EQ(g_gl_line_settings.scale_with_ui, 0);
    // A pixel ratio of 0 would scale widths to nothing, so the scale handed on is 1.
    EXPECT_FLOAT_EQ(g_gl_line_settings.ui_scale, 1.0f);
    c.thicker_lines = 1;
    c.pixel_ratio = 2;
    c.sync_line_settings();
    EXPECT_EQ(g_gl_line_settings.scale_with_ui, 1);
    EXPECT_FLOAT_EQ(g_gl_line_settings.ui_scale, 2.0f);
    g_gl_line_settings = saved;
}

TEST(gl_context, vbo_availability_is_the_mesh_draw_setting)
{
    const cMesh_draw_settings saved = g_mesh_draw_settings;
    g_mesh_draw_settings.buffer_objects_available = 0;
    EXPECT_FALSE(cGl_context::vbo_available());
    g_mesh_draw_settings.buffer_objects_available = 1;
    EXPECT_TRUE(cGl_context::vbo_available());
    g_mesh_draw_settings = saved;
}

TEST(gl_context, version_numbers_are_read_from_the_version_text)
{
    // Only the leading major.minor counts, so 4.6.0 reads as 4.6. Text that does not begin with a
    // number, empty text and null all give 1.0.
    struct {
        const char* text;
        float version;
    } cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 4.5f},
        {"2.1 Mesa 10.0", 2.1f},
        {"3.0", 3.0f},
        {"4.6.0 NVIDIA 535.54", 4.6f},
        {"OpenGL ES 3.2", 1.0f},
        {"", 1.0f},
        {nullptr, 1.0f},
    };
    // The message replaces a null text with a word, since streaming a null char pointer is
    // undefined.
    for (auto& c : cases) EXPECT_FLOAT_EQ(gl_version_from_text(c.text), c.version) << (c.text ? c.text : "null");
}

TEST(gl_context, wrap_modes_map_to_the_gl_wrap_enums)
{
    // Modes 0 to 3 have their own enum; the values outside that range tried here, 5 and -1, fall
    // back to repeating.
    struct {
        int mode;
        uint32_t wrap;
    } cases[] = {
        {0, GL_CLAMP_TO_BORDER}, {1, GL_CLAMP_TO_EDGE}, {2, GL_REPEAT},
        {3, GL_MIRRORED_REPEAT}, {5, GL_REPEAT},        {-1, GL_REPEAT},
    };
    for (auto& c : cases) EXPECT_EQ(texture_wrap_gl_mode(c.mode), c.wrap) << c.mode;
}

TEST(gl_context, window_rows_count_from_the_top_and_gl_rows_from_the_bottom)
{
    const int16_t saved = g_window_height;
    // With height 480 the row is 480 - 1 - y, so y 100 gives 379; leaving out the 1 would put y 0
    // outside the window.
    g_window_height = 480;
    EXPECT_EQ(gl_row_from_window_y(0), 479);
    EXPECT_EQ(gl_row_from_window_y(479), 0);
    EXPECT_EQ(gl_row_from_window_y(100), 379);
    g_window_height = saved;
}
