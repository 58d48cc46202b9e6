// Mesh drawing through a recording GL table, without a GL context: which
// calls drawing makes, in which state, for each option and setting.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <utility>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_draw.h"
#include "mesh/mesh_draw_fixtures.h"
#include "support/recording_gl.h"
#include "support/recorders.h"

namespace {

// Fixture for drawing tests that run against recorders instead of a GL context. The draw settings
// and the bind cache are globals, so they are put back both before and after each test; otherwise
// a test that turns buffers off would change the path the next one takes. Tests read the records
// in gl after a draw: elements for the buffer path, runs for immediate mode. Each record carries a
// copy of the state at that call, while gl.state is the state now.
class cMesh_draw : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_mesh_draw_settings = cMesh_draw_settings{};
        // Tests start on the buffer path; those for immediate mode set this back to 0 themselves.
        g_mesh_draw_settings.buffer_objects_available = 1;
        // A name left in the cache from an earlier test would suppress a bind that this test
        // expects to see.
        g_gl_bind_cache.reset();
    }
    void TearDown() override
    {
        g_mesh_draw_settings = cMesh_draw_settings{};
        g_gl_bind_cache.reset();
    }

    cRecording_ui_services ui;
    cRecording_gl gl;
};

// Builds options from the flags the tests vary. The colour pointers keep their defaults, so a test
// that needs one sets it on the result.
cMesh_draw_options options(bool faces, bool wire, bool lighting = false, bool masked = false, uint8_t shade = 0)
{
    cMesh_draw_options o;
    o.faces = faces;
    o.wire = wire;
    o.lighting = lighting;
    o.masked_only = masked;
    o.shade_mode = shade;
    return o;
}

// Replaces the whole mask, so faces set by an earlier call do not remain. Face numbers must be
// below the face count of the mesh.
void set_face_mask(cMesh& mesh, const std::vector<int>& faces)
{
    // The mask has to cover the faces before single bits are set in it.
    mesh.sync_mask_sizes();
    mesh.face_mask.clear_all();
    for (int f : faces) mesh.face_mask.set(static_cast<size_t>(f));
}

// Both ends are included: range(0, 6) gives seven faces. A first above last gives an empty list.
std::vector<int> range(int first, int last)
{
    std::vector<int> r;
    for (int i = first; i <= last; ++i) r.push_back(i);
    return r;
}

// Compares the packed words, so one check covers the colour as a whole.
bool same_colour(const cColor_rgba& a, const cColor_rgba& b) { return a.to_word() == b.to_word(); }

// A texture pointer for meshes: drawing never looks inside it.
cTexture* fake_texture()
{
    // A static gives a non-null address that stays valid for the whole run. It is only an int, so
    // code that read it as a texture would have undefined behaviour.
    static int object;
    return reinterpret_cast<cTexture*>(&object);
}

} // namespace

// Each run of neighbouring masked faces must become one call, placed in the index buffer by its
// first face. A gap in the mask ends a run, and an empty mask gives no call at all.
TEST_F(cMesh_draw, masked_faces_are_drawn_with_one_element_call_per_run)
{
    struct cCase {
        int faces;
        std::vector<int> masked;
        // A face takes four 32-bit indices, so a run of n faces from face f has count 4n and byte
        // offset 16f.
        std::vector<std::pair<int, size_t>> calls;  // index count, byte offset
    };
    // In the first case faces 0 to 2 give count 12 at offset 0, and face 5 gives count 4 at 5 * 16
    // = 80. In the first case with 70 faces, the run 31 to 33 starts at 31 * 16 = 496, and the
    // single faces 64 and 69 start at 1024 and 1104.
    const std::vector<cCase> cases = {
        {7, {0, 1, 2, 5}, {{12, 0}, {4, 80}}},
        {7, {}, {}},
        {7, range(0, 6), {{28, 0}}},
        {7, {6}, {{4, 96}}},
        {7, {0, 2, 4}, {{4, 0}, {4, 32}, {4, 64}}},
        // Runs across and after whole clear words of the mask.
        {70, {31, 32, 33, 64, 69}, {{12, 496}, {4, 1024}, {4, 1104}}},
        {70, range(0, 63), {{256, 0}}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.faces << " faces, " << c.masked.size() << " masked");
        // The recorder is shared by all cases, so the counts below would add up without this.
        gl.clear_records();
        cMesh mesh = face_grid(c.faces, 1, 0, 0, 1);
        set_face_mask(mesh, c.masked);
        mesh.draw(options(true, false, false, true));
        // Stops here on a mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ(gl.elements.size(), c.calls.size());
        for (size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(gl.elements[i].mode, static_cast<uint32_t>(GL_QUADS));
            EXPECT_EQ(gl.elements[i].type, static_cast<uint32_t>(GL_UNSIGNED_INT));
            EXPECT_EQ(gl.elements[i].count, c.calls[i].first);
            EXPECT_EQ(gl.elements[i].offset, c.calls[i].second);
            // The recorded offset is a position inside this mesh's index buffer only while that
            // buffer is bound.
            EXPECT_EQ(gl.elements[i].state.element_buffer, mesh.vbo_indices);
        }
    }
}

TEST_F(cMesh_draw, masked_runs_stop_at_the_face_count_when_the_mask_is_longer)
{
    cMesh mesh = face_grid(3, 1, 0, 0, 1);
    // Creates and fills the buffers that the direct call to draw_masked_runs below relies on.
    mesh.draw(options(true, false));
    mesh.face_mask.resize(40);
    // Bits 3 to 39 stand for no face. Following them would read past the 12 indices in the buffer.
    for (size_t f = 0; f < 40; ++f) mesh.face_mask.set(f);
    gl.clear_records();
    mesh.draw_masked_runs();
    ASSERT_EQ(gl.elements.size(), 1u);
    // Three faces of four indices; the run is cut at the face count, not at the end of the mask.
    EXPECT_EQ(gl.elements[0].count, 12);
    EXPECT_EQ(gl.elements[0].offset, 0u);
}

// Follows one mesh through a first draw, an unchanged redraw and a redraw after a change.
// vbo_created says that names exist and vbo_current that their contents match the geometry, so
// creation and upload can be checked apart.
TEST_F(cMesh_draw, buffers_are_filled_once_per_geometry_change_and_reused)
{
    cMesh mesh = face_grid(2, 1, 0, 0, 1);
    mesh.draw(options(true, false));
    // One generation supplies both names, the vertex buffer's and the index buffer's.
    EXPECT_EQ(gl.generations, 1);
    EXPECT_EQ(mesh.vbo_created, 1);
    EXPECT_EQ(mesh.vbo_current, 1);
    ASSERT_NE(mesh.vbo_vertices, 0u);
    ASSERT_NE(mesh.vbo_indices, 0u);
    ASSERT_EQ(gl.uploads.size(), 2u);
    EXPECT_EQ(gl.uploads[0].target, static_cast<uint32_t>(GL_ARRAY_BUFFER));
    EXPECT_EQ(gl.uploads[0].buffer, mesh.vbo_vertices);
    // Two faces with four vertices of their own make 8 vertices of 44 bytes each, 352 in all.
    EXPECT_EQ(gl.uploads[0].bytes, 8u * 44u);
    EXPECT_EQ(gl.uploads[0].usage, static_cast<uint32_t>(GL_STATIC_DRAW));
    EXPECT_EQ(gl.uploads[1].target, static_cast<uint32_t>(GL_ELEMENT_ARRAY_BUFFER));
    EXPECT_EQ(gl.uploads[1].buffer, mesh.vbo_indices);
    EXPECT_EQ(gl.uploads[1].usage, static_cast<uint32_t>(GL_STATIC_DRAW));
    // Faces share no vertices in this grid, so the indices simply count up.
    EXPECT_EQ(gl.uploads[1].indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Each entry holds the array kind, components, type, stride and byte offset. Three position
    // floats fill bytes 0 to 11, three normal floats 12 to 23, and the four colour bytes start at
    // 24. Without a texture there is no coordinate pointer.
    const std::vector<cRecorded_pointer> pointers = {
        {'v', 3, GL_FLOAT, 44, 0}, {'n', 3, GL_FLOAT, 44, 12}, {'c', 4, GL_UNSIGNED_BYTE, 44, 24}};
    EXPECT_EQ(gl.pointers, pointers);
    ASSERT_EQ(gl.elements.size(), 1u);
    EXPECT_EQ(gl.elements[0].count, 8);
    EXPECT_EQ(gl.elements[0].offset, 0u);
    EXPECT_TRUE(gl.elements[0].state.colour_array);
    EXPECT_EQ(gl.elements[0].state.array_buffer, mesh.vbo_vertices);

    // Drawn again unchanged: no upload and, through the cache, no bind.
    gl.clear_records();
    mesh.draw(options(true, false));
    EXPECT_EQ(gl.generations, 0);
    EXPECT_TRUE(gl.uploads.empty());
    EXPECT_TRUE(gl.buffer_binds.empty());
    EXPECT_EQ(gl.elements.size(), 1u);

    // A geometry change uploads again into the same buffers.
    const uint32_t vertex_name = mesh.vbo_vertices, index_name = mesh.vbo_indices;
    // Only the contents are marked stale; vbo_created stays 1, which is why the draw uploads
    // without asking for new names.
    mesh.vbo_current = 0;
    gl.clear_records();
    mesh.draw(options(true, false));
    EXPECT_EQ(gl.generations, 0);
    ASSERT_EQ(gl.uploads.size(), 2u);
    EXPECT_EQ(gl.uploads[0].buffer, vertex_name);
    EXPECT_EQ(gl.uploads[1].buffer, index_name);
    // Every array is switched off again afterwards.
    for (uint32_t array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
        EXPECT_FALSE(gl.client_array_enabled(array)) << array;
}

TEST_F(cMesh_draw, a_face_colour_replaces_the_colour_array)
{
    // The two faces differ in colour, so no vertex colour could pass for the blue option.
    cMesh mesh = face_grid(2, 1, 0, 0, 1, {{255, 0, 0, 255}, {0, 255, 0, 255}});
    const cColor_rgba blue{0, 0, 255, 255};
    cMesh_draw_options o = options(true, false);
    // The options hold a pointer, so the colour must outlive the draw call.
    o.face_colour = &blue;
    mesh.draw(o);
    ASSERT_EQ(gl.elements.size(), 1u);
    EXPECT_FALSE(gl.elements[0].state.colour_array);
    EXPECT_TRUE(same_colour(gl.elements[0].state.colour, blue));
    // Just the position and normal pointers remain.
    EXPECT_EQ(gl.pointers.size(), 2u) << "no colour pointer";
}

// Draws the same textured mesh on both paths. Texturing must be on during the draw and off
// afterwards, or the next untextured mesh would be drawn with it.
TEST_F(cMesh_draw, a_textured_mesh_binds_its_texture_and_sends_texture_coordinates)
{
    // The GL name the recorder reports for the texture; the binds below must carry it.
    gl.texture_gl_name = 7;
    cMesh mesh = face_grid(2, 1, 0, 0, 1, {{255, 0, 0, 255}, {0, 255, 0, 255}});
    mesh.texture = fake_texture();

    mesh.draw(options(true, false));
    // Two floats at byte 28, straight after the four colour bytes at 24.
    EXPECT_NE(std::find(gl.pointers.begin(), gl.pointers.end(), cRecorded_pointer{'t', 2, GL_FLOAT, 44, 28}),
              gl.pointers.end());
    EXPECT_EQ(gl.texture_binds, (std::vector<std::pair<uint32_t, uint32_t>>{{GL_TEXTURE_2D, 7}}));
    EXPECT_EQ(gl.wrap_modes_applied, 1);
    ASSERT_EQ(gl.elements.size(), 1u);
    EXPECT_TRUE(gl.elements[0].state.texture_2d);
    EXPECT_FALSE(gl.state.texture_2d);
    EXPECT_FALSE(gl.client_array_enabled(GL_TEXTURE_COORD_ARRAY));

    g_mesh_draw_settings.buffer_objects_available = 0;
    // The cache still lists name 7 for this target and would skip the bind that the immediate draw
    // is expected to make.
    g_gl_bind_cache.reset();
    gl.clear_records();
    mesh.draw(options(true, false));
    ASSERT_EQ(gl.runs.size(), 1u);
    EXPECT_TRUE(gl.runs[0].state.texture_2d);
    // One coordinate pair for each corner: two faces of four.
    EXPECT_EQ(gl.runs[0].tex_coords, 8);
    EXPECT_EQ(gl.texture_binds, (std::vector<std::pair<uint32_t, uint32_t>>{{GL_TEXTURE_2D, 7}}));
    EXPECT_EQ(gl.wrap_modes_applied, 1);
    EXPECT_FALSE(gl.state.texture_2d);
}

// Runs every combination of faces and wire on both paths and reads the passes from the polygon
// mode of each recorded draw. The buffer path leaves element calls and immediate mode leaves
// vertex blocks, so each branch also checks that the other list is empty.
TEST_F(cMesh_draw, face_and_wire_passes_follow_the_options_on_both_paths)
{
    struct cCase {
        bool buffers, faces, wire;
        std::vector<uint32_t> passes;  // polygon mode of each draw, in order
    };
    const std::vector<cCase> cases = {
        {true, true, false, {GL_FILL}},
        {true, true, true, {GL_FILL, GL_LINE}},
        {true, false, true, {GL_LINE}},
        // Without faces the buffer path still draws the outlines...
        {true, false, false, {GL_LINE}},
        {false, true, false, {GL_FILL}},
        {false, true, true, {GL_FILL, GL_LINE}},
        {false, false, true, {GL_LINE}},
        // ...while immediate mode draws nothing.
        {false, false, false, {}},
    };
    const cColor_rgba black{0, 0, 0, 255};
    for (const cCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "buffers " << c.buffers << " faces " << c.faces << " wire " << c.wire);
        g_mesh_draw_settings.buffer_objects_available = c.buffers;
        gl.clear_records();
        gl.state.lighting = true;  // lit before the draw, and again after it
        cMesh mesh = face_grid(2, 2, 0, 0, 1, {{255, 0, 0, 255}, {0, 255, 0, 255}});
        mesh.draw(options(c.faces, c.wire, true));
        std::vector<uint32_t> passes;
        if (c.buffers) {
            EXPECT_TRUE(gl.runs.empty());
            for (const cRecorded_elements& e : gl.elements) {
                passes.push_back(e.state.polygon_front);
                EXPECT_EQ(e.state.polygon_back, e.state.polygon_front);
                // Four faces of four indices: each pass sends the whole mesh.
                EXPECT_EQ(e.count, 16);
                const bool line = e.state.polygon_front == GL_LINE;
                // Outlines are drawn unlit and in one colour, even though lighting was asked for
                // and the vertices have colours.
                EXPECT_EQ(e.state.lighting, !line);
                EXPECT_EQ(e.state.colour_array, !line);
                if (line) {
                    EXPECT_TRUE(same_colour(e.state.colour, black));
                }
            }
        } else {
            EXPECT_TRUE(gl.elements.empty());
            for (const cRecorded_block& b : gl.runs) {
                passes.push_back(b.state.polygon_front);
                EXPECT_EQ(b.mode, static_cast<uint32_t>(GL_QUADS));
                EXPECT_EQ(b.vertices.size(), 16u);
                const bool line = b.state.polygon_front == GL_LINE;
                EXPECT_EQ(b.state.lighting, !line);
                // The unlit outline pass sends no normals; the filled pass sends one for each of
                // its 16 corners.
                EXPECT_EQ(b.normals, line ? 0 : 16);
                if (line) {
                    EXPECT_TRUE(same_colour(b.state.colour, black));
                }
            }
        }
        // Order matters here: the filled pass comes before the outlines.
        EXPECT_EQ(passes, c.passes);
        // Both sides must be back to filled, since a leftover line mode would turn later drawing
        // into outlines.
        EXPECT_EQ(gl.state.polygon_front, static_cast<uint32_t>(GL_FILL));
        EXPECT_EQ(gl.state.polygon_back, static_cast<uint32_t>(GL_FILL));
        EXPECT_TRUE(gl.state.lighting);
    }
}

TEST_F(cMesh_draw, the_wire_colour_option_colours_the_outlines)
{
    const cColor_rgba green{0, 255, 0, 255};
    for (bool buffers : {true, false}) {
        SCOPED_TRACE(buffers ? "buffers" : "immediate");
        g_mesh_draw_settings.buffer_objects_available = buffers;
        gl.clear_records();
        cMesh mesh = face_grid(1, 1, 0, 0, 1);
        cMesh_draw_options o = options(false, true);
        o.wire_colour = &green;
        mesh.draw(o);
        // Both record types hold the same kind of state, so one set of checks serves both paths.
        // With no record, at throws and the test fails instead of reading past the end.
        const cRecorded_state state = buffers ? gl.elements.at(0).state : gl.runs.at(0).state;
        EXPECT_EQ(state.polygon_front, static_cast<uint32_t>(GL_LINE));
        EXPECT_TRUE(same_colour(state.colour, green));
    }
}

// The ring has vertices but no quads. Although buffers are available, it gets none and its
// vertices are sent directly as one closed line, in array order.
TEST_F(cMesh_draw, a_mesh_without_faces_is_a_line_loop_on_the_buffer_path_and_nothing_in_immediate_mode)
{
    cMesh ring = outline_ring(5, 0.5f);
    ring.draw(options(true, true));
    EXPECT_EQ(gl.generations, 0);
    EXPECT_TRUE(gl.elements.empty());
    ASSERT_EQ(gl.runs.size(), 1u);
    EXPECT_EQ(gl.runs[0].mode, static_cast<uint32_t>(GL_LINE_LOOP));
    ASSERT_EQ(gl.runs[0].vertices.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(gl.runs[0].vertices[i].position.x, ring.vertices[i].position.x);
        EXPECT_FLOAT_EQ(gl.runs[0].vertices[i].position.y, ring.vertices[i].position.y);
    }
    // Without a wire colour option the outline is black.
    EXPECT_TRUE(same_colour(gl.runs[0].state.colour, {0, 0, 0, 255}));

    g_mesh_draw_settings.buffer_objects_available = 0;
    gl.clear_records();
    ring.draw(options(true, true));
    EXPECT_TRUE(gl.runs.empty());
    EXPECT_TRUE(gl.elements.empty());
}

TEST_F(cMesh_draw, paths_are_drawn_in_the_path_colour_on_the_buffer_path_only)
{
    cMesh mesh = face_grid(1, 1, 0, 0, 1);
    cPath path;
    path.points.resize(3);
    mesh.paths.paths.push_back(path);
    // The same path is added twice, so a count of 2 shows that the draw does not stop at the
    // first.
    mesh.paths.paths.push_back(path);
    mesh.draw(options(true, false));
    EXPECT_EQ(gl.path_draws, 2);
    EXPECT_TRUE(same_colour(gl.path_colour, ui_services().path_colour()));

    g_mesh_draw_settings.buffer_objects_available = 0;
    gl.clear_records();
    mesh.draw(options(true, false));
    EXPECT_EQ(gl.path_draws, 0);
}

// Both the available flag and the wish to use buffers must be set; either one at 0 leads to
// immediate mode.
TEST_F(cMesh_draw, buffers_are_used_only_when_available_and_wanted)
{
    struct cCase {
        uint8_t available, use;
        bool buffers;
    };
    for (const cCase& c : {cCase{1, 1, true}, cCase{1, 0, false}, cCase{0, 1, false}, cCase{0, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << "available " << int(c.available) << " use " << int(c.use));
        g_mesh_draw_settings.buffer_objects_available = c.available;
        g_mesh_draw_settings.use_vbo_if_supported = c.use;
        gl.clear_records();
        // A new mesh for each case has no names yet, so the generation count shows whether buffers
        // were touched.
        cMesh mesh = face_grid(1, 1, 0, 0, 1);
        mesh.draw(options(true, false));
        EXPECT_EQ(gl.generations, c.buffers ? 1 : 0);
        EXPECT_EQ(gl.elements.size(), c.buffers ? 1u : 0u);
        EXPECT_EQ(gl.runs.size(), c.buffers ? 0u : 1u);
    }
}

// One failed creation must switch buffers off for all meshes through the global setting. The
// failing mesh is still shown in the same draw, and neither later draws nor upload_vbos may try
// again or repeat the message.
TEST_F(cMesh_draw, a_zero_buffer_name_posts_the_message_once_and_every_mesh_then_draws_in_immediate_mode)
{
    // Slot 0 zeroes the vertex buffer's name, slot 1 the index buffer's, and -1 both, which leaves
    // no good name to delete.
    for (int slot : {-1, 0, 1}) {
        SCOPED_TRACE(::testing::Message() << "zero slot " << slot);
        // Takes the messages of this round, so each slot starts counting from none.
        cRecording_ui_services messages;
        g_mesh_draw_settings.buffer_objects_available = 1;
        gl.clear_records();
        // Only the next generation fails. A retry would therefore succeed, and the later check for
        // no generations would reveal it.
        gl.zero_generations = 1;
        gl.zero_slot = slot;
        cMesh a = face_grid(2, 1, 0, 0, 1);
        cMesh b = face_grid(1, 1, 0, 0, 1);

        a.draw(options(true, false));
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].text, "VBO init error. The old OpenGL drawing method will be used instead.");
        EXPECT_EQ(messages.messages()[0].type, 1);
        EXPECT_FLOAT_EQ(messages.messages()[0].seconds, 9.0f);
        EXPECT_EQ(messages.messages()[0].link, "");
        EXPECT_EQ(g_mesh_draw_settings.buffer_objects_available, 0);
        // The mesh must not count as created, and both of its names are cleared, including the
        // good one.
        EXPECT_EQ(a.vbo_created, 0);
        EXPECT_EQ(a.vbo_vertices, 0u);
        EXPECT_EQ(a.vbo_indices, 0u);
        // The one good name of the pair is given back.
        EXPECT_EQ(gl.deleted.size(), slot < 0 ? 0u : 1u);
        // The failing draw itself shows the mesh in immediate mode.
        EXPECT_TRUE(gl.elements.empty());
        EXPECT_TRUE(gl.uploads.empty());
        ASSERT_EQ(gl.runs.size(), 1u);
        EXPECT_EQ(gl.runs[0].vertices.size(), 8u);

        gl.clear_records();
        a.draw(options(true, false));
        b.draw(options(true, false));
        // The prepare call has to respect the switched-off setting just as draw does.
        b.upload_vbos();
        EXPECT_EQ(gl.generations, 0);
        EXPECT_TRUE(gl.elements.empty());
        EXPECT_EQ(gl.runs.size(), 2u);
        EXPECT_EQ(messages.messages().size(), 1u);
    }
}

// With errors ignored, the failure stays with the one mesh: buffers remain available, no message
// is posted, and the mesh keeps its incomplete pair. That pair counts as created, so names are not
// requested again on each draw.
TEST_F(cMesh_draw, with_ignore_vbo_errors_only_the_mesh_with_a_zero_name_draws_in_immediate_mode)
{
    g_mesh_draw_settings.ignore_vbo_errors = 1;
    gl.zero_generations = 1;
    gl.zero_slot = 0;
    cMesh a = face_grid(2, 1, 0, 0, 1);
    cMesh b = face_grid(1, 1, 0, 0, 1);

    a.draw(options(true, false));
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(g_mesh_draw_settings.buffer_objects_available, 1);
    EXPECT_EQ(a.vbo_created, 1);
    EXPECT_EQ(a.vbo_vertices, 0u);
    // Slot 0 failed, so the index name is good. It is remembered to check that release deletes it.
    const uint32_t kept = a.vbo_indices;
    EXPECT_NE(kept, 0u);
    EXPECT_TRUE(gl.elements.empty());
    EXPECT_TRUE(gl.uploads.empty()) << "nothing goes to buffer 0";
    EXPECT_EQ(gl.runs.size(), 1u);

    gl.clear_records();
    b.draw(options(true, false));
    // The recorder fails one generation only, so this mesh gets a full pair and uses the buffer
    // path.
    EXPECT_EQ(gl.elements.size(), 1u);
    EXPECT_TRUE(gl.runs.empty());

    // The names are kept: no new creation, still immediate.
    gl.clear_records();
    a.draw(options(true, false));
    a.upload_vbos();
    EXPECT_EQ(gl.generations, 0);
    EXPECT_TRUE(gl.elements.empty());
    EXPECT_TRUE(gl.uploads.empty());
    EXPECT_EQ(gl.runs.size(), 1u);

    gl.clear_records();
    a.release_vbos();
    // The zero name is left out of the deletion.
    EXPECT_EQ(gl.deleted, (std::vector<uint32_t>{kept}));
}

// Mode 0 follows the smooth setting, 1 is flat and 2 is smooth whatever the setting says. Modes 3
// and 200 leave the model that was there before the draw.
TEST_F(cMesh_draw, the_shade_mode_chooses_the_shade_model_for_the_draw)
{
    struct cCase {
        uint8_t mode;
        uint8_t smooth_setting;
        // For modes 0 to 2 the model before the draw differs from the expected one, so a draw that
        // set nothing would fail.
        uint32_t before, during;
    };
    const std::vector<cCase> cases = {
        {0, 1, GL_FLAT, GL_SMOOTH}, {0, 0, GL_SMOOTH, GL_FLAT},  {1, 1, GL_SMOOTH, GL_FLAT},
        {2, 0, GL_FLAT, GL_SMOOTH}, {3, 1, GL_FLAT, GL_FLAT},    {3, 0, GL_SMOOTH, GL_SMOOTH},
        {200, 1, GL_FLAT, GL_FLAT},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " smooth setting " << int(c.smooth_setting));
        g_mesh_draw_settings.smooth_shading = c.smooth_setting;
        gl.clear_records();
        gl.state.shade_model = c.before;
        cMesh mesh = face_grid(1, 1, 0, 0, 1);
        mesh.draw(options(true, true, false, false, c.mode));
        ASSERT_EQ(gl.elements.size(), 2u);
        EXPECT_EQ(gl.elements[0].state.shade_model, c.during);
        EXPECT_EQ(gl.elements[1].state.shade_model, c.during);
        // The draw ends with smooth shading and does not restore the earlier model, even when that
        // was flat.
        EXPECT_EQ(gl.state.shade_model, static_cast<uint32_t>(GL_SMOOTH));
    }
}

// A light theme gives black and a dark one white, both with alpha 120. Culling is on during the
// draw in each case and afterwards takes the value of the setting.
TEST_F(cMesh_draw, translucent_meshes_take_the_theme_colour_and_culling_follows_the_back_face_setting)
{
    struct cCase {
        bool light;
        uint8_t culling;
        cColor_rgba colour;
    };
    const std::vector<cCase> cases = {
        {true, 0, {0, 0, 0, 120}},
        {true, 1, {0, 0, 0, 120}},
        {false, 0, {255, 255, 255, 120}},
        {false, 1, {255, 255, 255, 120}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "light " << c.light << " culling " << int(c.culling));
        ui.light = c.light;
        g_mesh_draw_settings.back_face_culling = c.culling;
        gl.clear_records();
        // Starting with culling off shows that the draw itself turns it on.
        gl.state.cull_face = false;
        cMesh mesh = face_grid(2, 1, 0, 0, 1, {{255, 0, 0, 255}});
        mesh.draw_translucent(true, false, true);
        ASSERT_EQ(gl.elements.size(), 1u);
        const cRecorded_state& s = gl.elements[0].state;
        EXPECT_TRUE(s.cull_face);
        EXPECT_TRUE(s.lighting);
        // With the array on, the red of the vertices would replace the theme colour.
        EXPECT_FALSE(s.colour_array);
        EXPECT_TRUE(same_colour(s.colour, c.colour));
        EXPECT_EQ(gl.state.cull_face, c.culling != 0);
    }
}

// The view toggles choose the passes here instead of an options argument. The unlit flag overrides
// the light toggle, and with faces and wire both off the outlines are still drawn.
TEST_F(cMesh_draw, view_style_draws_follow_the_view_toggles)
{
    struct cCase {
        uint8_t faces, wire, light;
        bool unlit;
        std::vector<std::pair<uint32_t, bool>> draws;  // polygon mode, lighting
    };
    const std::vector<cCase> cases = {
        {1, 0, 1, false, {{GL_FILL, true}}},
        {1, 0, 1, true, {{GL_FILL, false}}},
        {1, 0, 0, false, {{GL_FILL, false}}},
        {1, 1, 1, false, {{GL_FILL, true}, {GL_LINE, false}}},
        {0, 1, 1, false, {{GL_LINE, false}}},
        {0, 0, 1, false, {{GL_LINE, false}}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Shade " << int(c.faces) << " Wire " << int(c.wire) << " Light "
                                          << int(c.light) << " unlit " << c.unlit);
        g_mesh_draw_settings.view_faces = c.faces;
        g_mesh_draw_settings.view_wire = c.wire;
        g_mesh_draw_settings.view_lighting = c.light;
        // Shade mode 0 follows this setting, which is why flat shading is expected below.
        g_mesh_draw_settings.smooth_shading = 0;
        gl.clear_records();
        cMesh mesh = face_grid(3, 1, 0, 0, 1, {{255, 0, 0, 255}, {0, 0, 255, 255}});
        set_face_mask(mesh, {1});  // the view style draws every face
        if (c.unlit)
            draw_mesh_view_style_unlit_opt(mesh, true);
        else
            draw_mesh_view_style(mesh);
        std::vector<std::pair<uint32_t, bool>> draws;
        for (const cRecorded_elements& e : gl.elements) {
            draws.emplace_back(e.state.polygon_front, e.state.lighting);
            // All three faces in one call from offset 0, although the mask holds face 1 only.
            EXPECT_EQ(e.count, 12);
            EXPECT_EQ(e.offset, 0u);
            EXPECT_EQ(e.state.shade_model, static_cast<uint32_t>(GL_FLAT)) << "shade mode 0";
            if (e.state.polygon_front == GL_FILL) {
                EXPECT_TRUE(e.state.colour_array) << "vertex colours";
            }
            if (e.state.polygon_front == GL_LINE) {
                EXPECT_TRUE(same_colour(e.state.colour, {0, 0, 0, 255}));
            }
        }
        EXPECT_EQ(draws, c.draws);
    }
}

TEST_F(cMesh_draw, immediate_mode_sends_every_corner_in_index_order)
{
    g_mesh_draw_settings.buffer_objects_available = 0;
    cMesh mesh = face_grid(2, 1, 0, 0, 1, {{255, 0, 0, 255}, {0, 255, 0, 255}});
    // Face 1 winds from its third corner.
    std::rotate(mesh.quads.begin() + 4, mesh.quads.begin() + 6, mesh.quads.end());
    // The indices are now 0, 1, 2, 3, 6, 7, 4, 5, so sending the vertices in array order would
    // fail the position checks.
    mesh.draw(options(true, false));
    ASSERT_EQ(gl.runs.size(), 1u);
    const cRecorded_block& b = gl.runs[0];
    // The faces differ in colour, so a colour goes with each of the 8 corners.
    EXPECT_EQ(b.colours, 8);
    EXPECT_EQ(b.normals, 8);
    EXPECT_EQ(b.tex_coords, 0);
    ASSERT_EQ(b.vertices.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(b.vertices[i].position.x, mesh.vertices[mesh.quads[i]].position.x) << i;
        EXPECT_FLOAT_EQ(b.vertices[i].position.y, mesh.vertices[mesh.quads[i]].position.y) << i;
    }
}

// When one colour serves the whole mesh it is set before the block, and none is sent inside it.
// Only vertex colours that really differ are sent corner by corner.
TEST_F(cMesh_draw, immediate_mode_sets_one_colour_once)
{
    g_mesh_draw_settings.buffer_objects_available = 0;
    const cColor_rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    struct cCase {
        std::vector<cColor_rgba> vertex_colours;
        const cColor_rgba* option;
        // An alpha of 0 is a marker that no single colour is expected.
        cColor_rgba expected;
    };
    const std::vector<cCase> cases = {
        {{red}, nullptr, red},           // all vertices of one colour
        {{red, blue}, &blue, blue},      // the option wins over vertex colours
        {{red, {255, 0, 0, 254}}, nullptr, {0, 0, 0, 0}},  // alpha differs: per corner
    };
    for (const cCase& c : cases) {
        gl.clear_records();
        cMesh mesh = face_grid(2, 1, 0, 0, 1, c.vertex_colours);
        cMesh_draw_options o = options(true, false);
        o.face_colour = c.option;
        mesh.draw(o);
        ASSERT_EQ(gl.runs.size(), 1u);
        if (c.expected.a == 0) {
            EXPECT_EQ(gl.runs[0].colours, 8);
        } else {
            // No colour inside the block; the state at its start already holds the expected one.
            EXPECT_EQ(gl.runs[0].colours, 0);
            EXPECT_TRUE(same_colour(gl.runs[0].state.colour, c.expected));
        }
    }
}

TEST_F(cMesh_draw, immediate_mode_draws_only_masked_faces_when_asked)
{
    g_mesh_draw_settings.buffer_objects_available = 0;
    cMesh mesh = face_grid(3, 1, 0, 0, 1);
    set_face_mask(mesh, {1});
    mesh.draw(options(true, true, false, true));
    // One block for the faces and one for the outlines; the mask applies to both.
    ASSERT_EQ(gl.runs.size(), 2u);
    for (const cRecorded_block& b : gl.runs) {
        ASSERT_EQ(b.vertices.size(), 4u);
        // Face 1 spans x from 1 to 2, so its first two corners identify it.
        EXPECT_FLOAT_EQ(b.vertices[0].position.x, 1.0f);
        EXPECT_FLOAT_EQ(b.vertices[1].position.x, 2.0f);
    }
    // A mask shorter than the faces (not yet synced) is brought to size first.
    gl.clear_records();
    // A fourth face reuses the corners of face 0 while the mask still covers three. It comes out
    // unmasked, so again only face 1 is sent.
    mesh.quads.insert(mesh.quads.end(), {0, 1, 2, 3});
    mesh.draw(options(true, false, false, true));
    ASSERT_EQ(gl.runs.size(), 1u);
    EXPECT_EQ(gl.runs[0].vertices.size(), 4u);
}

// The two paths handle bad faces differently: the index buffer keeps a place for them, while
// immediate mode leaves them out.
TEST_F(cMesh_draw, faces_with_corners_outside_the_vertices_are_never_drawn)
{
    // Face 0 is removed (-1 corner), face 2 points past the vertex array,
    // and three trailing indices form no face.
    auto broken_mesh = [] {
        cMesh mesh = face_grid(3, 1, 0, 0, 1);
        mesh.quads[1] = k_removed_index;
        // Entry 10 is the third corner of face 2. The 12 vertices have indices 0 to 11, so 12 is
        // the first one past the end.
        mesh.quads[10] = 12;
        mesh.quads.insert(mesh.quads.end(), {0, 1, 2});
        return mesh;
    };
    cMesh mesh = broken_mesh();
    mesh.draw(options(true, false));
    ASSERT_EQ(gl.uploads.size(), 2u);
    // A bad face becomes four zeros, which cover no area. Its place is kept, so face f still
    // starts at index 4f and offsets worked out from face numbers stay right.
    EXPECT_EQ(gl.uploads[1].indices, (std::vector<uint32_t>{0, 0, 0, 0, 4, 5, 6, 7, 0, 0, 0, 0}));
    ASSERT_EQ(gl.elements.size(), 1u);
    // There are 15 indices, but only three complete faces are drawn.
    EXPECT_EQ(gl.elements[0].count, 12);

    g_mesh_draw_settings.buffer_objects_available = 0;
    gl.clear_records();
    cMesh immediate = broken_mesh();
    immediate.draw(options(true, true));
    ASSERT_EQ(gl.runs.size(), 2u);
    // Only face 1 has four valid corners.
    EXPECT_EQ(gl.runs[0].vertices.size(), 4u);
    EXPECT_EQ(gl.runs[1].vertices.size(), 4u);
}

// Buffers are filled only when they are available and the mesh has faces. In the other cases no
// names are created and the mesh stays marked as not current.
TEST_F(cMesh_draw, upload_vbos_fills_the_buffers_without_drawing)
{
    struct cCase {
        const char* name;
        uint8_t available;
        cMesh mesh;
        bool uploads;
    };
    std::vector<cCase> cases;
    cases.push_back({"faces", 1, face_grid(2, 1, 0, 0, 1), true});
    cases.push_back({"buffer objects off", 0, face_grid(2, 1, 0, 0, 1), false});
    cases.push_back({"no faces", 1, outline_ring(4, 1.0f), false});
    cases.push_back({"empty", 1, cMesh{}, false});
    for (cCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_mesh_draw_settings.buffer_objects_available = c.available;
        gl.clear_records();
        c.mesh.upload_vbos();
        EXPECT_EQ(gl.generations, c.uploads ? 1 : 0);
        EXPECT_EQ(gl.uploads.size(), c.uploads ? 2u : 0u);
        EXPECT_EQ(c.mesh.vbo_current, c.uploads ? 1 : 0);
        EXPECT_TRUE(gl.elements.empty());
        EXPECT_TRUE(gl.runs.empty());
        EXPECT_EQ(gl.path_draws, 0);
    }
    // A prepared mesh draws without uploading.
    g_mesh_draw_settings.buffer_objects_available = 1;
    gl.clear_records();
    cases[0].mesh.draw(options(true, false));
    EXPECT_TRUE(gl.uploads.empty());
    EXPECT_EQ(gl.elements.size(), 1u);
}

// The cache remembers a name for each target separately and passes a bind on only when it changes
// that target's name. Deleting, forgetting and resetting must each clear what is remembered, or a
// needed bind would be skipped.
TEST_F(cMesh_draw, binds_reach_gl_only_when_the_target_holds_another_name)
{
    cGl_bind_cache& cache = g_gl_bind_cache;
    using cBinds = std::vector<std::pair<uint32_t, uint32_t>>;
    cache.bind_buffer(GL_ARRAY_BUFFER, 5);
    cache.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, 5);  // same name, other target
    cache.bind_buffer(GL_ARRAY_BUFFER, 5);
    cache.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, 5);
    EXPECT_EQ(gl.buffer_binds, (cBinds{{GL_ARRAY_BUFFER, 5}, {GL_ELEMENT_ARRAY_BUFFER, 5}}));
    cache.bind_buffer(GL_ARRAY_BUFFER, 0);
    cache.bind_buffer(GL_ARRAY_BUFFER, 5);
    // Unbinding with 0 is a change as well, so it and the bind after it both reach GL: two earlier
    // binds plus two.
    EXPECT_EQ(gl.buffer_binds.size(), 4u);

    // A deleted name is unbound by GL, so its next bind must reach GL.
    gl.buffer_binds.clear();
    // The call takes a pair of names, here with only the first in use. Name 5 must be dropped for
    // both targets, as it was bound to each.
    cMesh_gl().delete_buffers(5, 0);
    cache.bind_buffer(GL_ARRAY_BUFFER, 5);
    cache.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, 5);
    EXPECT_EQ(gl.buffer_binds, (cBinds{{GL_ARRAY_BUFFER, 5}, {GL_ELEMENT_ARRAY_BUFFER, 5}}));

    cache.bind_texture(GL_TEXTURE_2D, 3);
    cache.bind_texture(GL_TEXTURE_CUBE_MAP, 3);
    cache.bind_texture(GL_TEXTURE_2D, 3);
    EXPECT_EQ(gl.texture_binds, (cBinds{{GL_TEXTURE_2D, 3}, {GL_TEXTURE_CUBE_MAP, 3}}));
    // Only the 2D texture is bound again below, which brings the total from two to three.
    cache.forget_texture(3);
    cache.bind_texture(GL_TEXTURE_2D, 3);
    EXPECT_EQ(gl.texture_binds.size(), 3u);

    gl.buffer_binds.clear();
    cache.reset();
    cache.bind_buffer(GL_ARRAY_BUFFER, 5);
    // Name 5 was current before the reset, so without it this bind would have been skipped.
    EXPECT_EQ(gl.buffer_binds.size(), 1u);
}

TEST_F(cMesh_draw, a_newly_generated_name_is_bound_even_when_the_cache_lists_it)
{
    // The cache still lists name 1 from before it was deleted behind its back;
    // the recorder hands the mesh name 1 again.
    g_gl_bind_cache.bind_buffer(GL_ARRAY_BUFFER, 1);
    // Drops the bind made above, so the first one recorded below belongs to the draw.
    gl.clear_records();
    cMesh mesh = face_grid(1, 1, 0, 0, 1);
    mesh.draw(options(true, false));
    // The test means something only if the new name equals the one in the cache.
    ASSERT_EQ(mesh.vbo_vertices, 1u);
    ASSERT_FALSE(gl.buffer_binds.empty());
    // Trusting the cache would skip this bind, and the upload would not go to the new buffer.
    EXPECT_EQ(gl.buffer_binds[0], (std::pair<uint32_t, uint32_t>{GL_ARRAY_BUFFER, 1}));
    EXPECT_EQ(gl.uploads.at(0).buffer, 1u);
}
