// The catalogue against its table: the 73 kinds users can add, in panel
// order, each with its name, category and the base settings that differ
// from its category's defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mesh/voxel_grid.h"
#include "modifiers/catalogue.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/primitives.h"
#include "support/test_meshes.h"

namespace {

// One expected catalogue entry. Rows are brace-initialised by position, so a field added or moved
// here has to be added or moved in each row of the table too. Slots count from 1 while the
// catalogue is indexed from 0, so a row with slot 14 belongs at index 13.
struct cCatalogue_row {
    int slot;
    int32_t id;
    const char* name;
    const char* category;
    int work_mode;
    // Each pair is a setting name and the value it must have. The names have to be ones that
    // setting() knows, and an empty list means no base setting is compared for that row.
    std::vector<std::pair<std::string, int>> settings;  // base settings beyond the category's
};

const std::vector<cCatalogue_row>& catalogue_rows()
{
    // Built on the first call and shared by later ones. Neither the ids nor the categories run in
    // sequence: slots 63 to 66 return to Mesh after the Clone kinds. Names are no key either,
    // since "Invert" stands for both 7003 in Color and 9502 in Voxel, so lookups go by id.
    static const std::vector<cCatalogue_row> rows = {
        {1, 1004, "Sphere", "Create", 1, {}},
        {2, 1005, "Cylinder", "Create", 1, {}},
        {3, 1007, "Tube", "Create", 1, {}},
        {4, 1002, "Plane", "Create", 1, {}},
        {5, 1003, "Box", "Create", 1, {}},
        {6, 1006, "Chmf.Box", "Create", 1, {}},
        {7, 1008, "RectTube", "Create", 1, {}},
        {8, 5001, "Move", "Transform", 1, {}},
        {9, 5002, "Rotate", "Transform", 1, {}},
        {10, 5003, "Scale", "Transform", 1, {}},
        {11, 5004, "Radius", "Transform", 1, {}},
        {12, 5005, "Swap YZ World", "Transform", 1, {}},
        {13, 6001, "Center", "Transform", 1, {{"place_gizmo_at_target", 0}}},
        {14, 5006, "Mirror", "Transform", 1, {{"show_preview", 1}}},
        {15, 7001, "Fill", "Color", 1, {}},
        {16, 7002, "HSB", "Color", 1, {}},
        {17, 7005, "Balance", "Color", 1, {}},
        {18, 7003, "Invert", "Color", 1, {}},
        {19, 7004, "Alpha", "Color", 1, {}},
        {20, 7104, "Bright/Cntrst.", "Color", 1, {}},
        {21, 7105, "Variety", "Color", 1, {}},
        {22, 7101, "Blur Volume", "Color", 5, {}},
        {23, 7107, "Blur Surface", "Color", 1, {}},
        {24, 7108, "Edges", "Color", 2, {}},
        {25, 7106, "AO fast", "Color", 1, {}},
        {26, 7102, "AO slow", "Color", 5, {}},
        {27, 7109, "AO draft", "Color", 0, {}},
        {28, 7103, "Noise", "Color", 5, {}},
        {29, 7504, "BtmShadow", "Color", 1, {}},
        {30, 2001, "Move smooth", "Deform", 1, {}},
        {31, 2007, "Bend", "Deform", 1, {}},
        {32, 2201, "Sharp/Relax|OUTDATED", "Deform", 2, {}},
        {33, 2203, "Relax", "Deform", 0, {}},
        {34, 2204, "Crease", "Deform", 0, {{"weld_before", 1}}},
        {35, 2251, "Topology Relax", "Deform", 2, {}},
        {36, 2202, "Sharp/Relax|volume", "Deform", 5, {}},
        {37, 2002, "Gravity", "Deform", 1, {}},
        {38, 2003, "Flatten", "Deform", 1, {}},
        {39, 2006, "Inflat", "Deform", 1, {}},
        {40, 2304, "Inflate details", "Deform", 1, {}},
        {41, 2303, "Inflat directional", "Deform", 1, {}},
        {42, 2005, "Spherify", "Deform", 1, {}},
        {43, 2010, "Spherify XYZ", "Deform", 1, {}},
        {44, 2008, "Taper", "Deform", 1, {}},
        {45, 2004, "Twist", "Deform", 1, {}},
        {46, 2009, "Wave", "Deform", 1, {}},
        {47, 9311, "Remesh", "Mesh", 4, {{"align_to_box", 1}, {"grid_keeps_vertices", 1}, {"grid_full_triangles", 1}}},
        {48, 3001, "Normals", "Mesh", 1, {}},
        {49, 3002, "Piv->Nrm", "Mesh", 1, {}},
        {50, 9301, "Subdivide", "Mesh", 0, {{"weld_before", 1}}},
        {51, 9305, "Tesselate Tris", "Mesh", 3, {}},
        {52, 9306, "Optimize", "Mesh", 0, {{"weld_before", 1}}},
        {53, 9401, "Cut", "Mesh", 1, {{"show_preview", 1}}},
        {54, 9402, "Slice", "Mesh", 1, {{"show_preview", 1}}},
        {55, 9403, "Elongate", "Mesh", 1, {{"show_preview", 1}, {"normals_after", 1}}},
        {56, 9404, "Variants", "Mesh", 1, {{"show_preview", 1}}},
        {57, 8001, "Array", "Clone", 1, {}},
        {58, 8003, "Scatter", "Clone", 1, {}},
        {59, 8002, "Symmetry", "Clone", 1, {{"place_gizmo_at_target", 0}, {"normals_after", 0}, {"replace_target", 1}}},
        {60, 8004, "ArrSymm", "Clone", 1, {}},
        {61, 8005, "BendSymm", "Clone", 1, {}},
        {62, 8006, "Bolts", "Clone", 1, {}},
        {63, 9303, "Unweld", "Mesh", 3, {{"replace_target", 1}}},
        {64, 9307, "Hardsmooth", "Mesh", 1, {}},
        {65, 9302, "Weld", "Mesh", 1, {}},
        {66, 9601, "MeshWire", "Mesh", 0, {}},
        {67, 9501, "Voxel_slice", "Voxel", 1, {{"show_preview", 1}}},
        {68, 9502, "Invert", "Voxel", 1, {}},
        {69, 9503, "Canyon (Z falls)", "Voxel", 1, {}},
        {70, 9504, "Canyon (Posterize)", "Voxel", 1, {}},
        {71, 9505, "Water level", "Voxel", 1, {}},
        {72, 9506, "Air level", "Voxel", 1, {}},
        {73, 9507, "Slime and Drill", "Voxel", 1, {}},
    };
    return rows;
}

// Turns a setting name from the table into the member's value. The mapping is written out by hand,
// so a row that uses a new setting name needs a new line here first.
int setting(const cModificator& m, const std::string& key)
{
    if (key == "place_gizmo_at_target") return m.place_gizmo_at_target;
    if (key == "show_preview") return m.show_preview;
    if (key == "normals_after") return m.normals_after;
    if (key == "replace_target") return m.replace_target;
    if (key == "weld_before") return m.weld_before;
    if (key == "align_to_box") return m.align_to_box;
    if (key == "grid_keeps_vertices") return m.grid_keeps_vertices;
    if (key == "grid_full_triangles") return m.grid_full_triangles;
    // ADD_FAILURE records the failure without leaving the function, so a value still has to be
    // returned. The table expects only 0 or 1, so -1 makes the caller's comparison fail as well.
    ADD_FAILURE() << "unknown setting " << key;
    return -1;
}

} // namespace

TEST(modifier_catalogue_table, the_catalogue_lists_the_73_kinds_in_panel_order_with_their_base_settings)
{
    const std::vector<cCatalogue_row>& rows = catalogue_rows();
    // Guards the table itself: a row dropped by mistake would otherwise just go unchecked. A wrong
    // count here ends the test, while a wrong catalogue count below lets the loop run on and name
    // each missing id.
    ASSERT_EQ(rows.size(), 73u);
    Modificator_List& catalogue = g_modifier_catalogue();
    EXPECT_EQ(catalogue.count(), 73);
    // Starts below index 0 so that the first entry passes the strict order check.
    int previous = -1;
    for (const cCatalogue_row& row : rows) {
        SCOPED_TRACE(row.name);
        int position = -1;
        // Looks the row up by id instead of by slot, so one missing kind gives one clear failure
        // and the rows after it are still compared with their own entries. If an id occurs twice
        // the last position wins; the duplicate check after the loop reports that case.
        for (int i = 0; i < catalogue.count(); ++i)
            if (catalogue[i]->id == row.id) position = i;
        if (position < 0) {
            ADD_FAILURE() << "id " << row.id << " is not in the catalogue";
            continue;
        }
        // Panel order: each entry after the one before it, at its slot
        // once the catalogue is complete.
        EXPECT_GT(position, previous);
        // With an entry missing, the ones after it shift down by one and each would fail the exact
        // slot check. The relative order check above still holds for them, so only that one
        // applies to an incomplete catalogue.
        if (catalogue.count() == 73) {
            EXPECT_EQ(position, row.slot - 1);
        }
        previous = position;
        const cModificator* entry = catalogue[position];
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char* would compare the
        // pointers.
        EXPECT_STREQ(entry->name, row.name);
        EXPECT_STREQ(entry->parent_name, row.category);
        EXPECT_EQ(entry->work_mode, row.work_mode);
        EXPECT_EQ(entry->frozen, 0);
        for (const auto& [key, value] : row.settings) EXPECT_EQ(setting(*entry, key), value) << key;
        // A saved modifier comes back as a clone of its entry.
        std::unique_ptr<cModificator> copy(catalogue.clone_by_id(row.id));
        // The copy is dereferenced on the next lines, so a null one has to end the test here.
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->name, row.name);
        EXPECT_EQ(copy->change_hash(), entry->change_hash());
    }
    EXPECT_FALSE(catalogue.has_duplicate_ids());
    // 4242 is not an id in the table. The unique_ptr frees the object if one is returned after
    // all.
    EXPECT_EQ(std::unique_ptr<cModificator>(catalogue.clone_by_id(4242)), nullptr);
}

TEST(modifier_catalogue_table, both_deform_classes_are_category_5)
{
    // Bend and Relax, whose work modes in the table differ (1 and 0). The table test compares the
    // category by name only; here the numeric parent_id is checked along with it.
    for (int32_t id : {2007, 2203}) {
        std::unique_ptr<cModificator> m(g_modifier_catalogue().clone_by_id(id));
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->parent_name, "Deform");
        EXPECT_EQ(m->parent_id, 5);
    }
}

// ---- what each kind does ------------------------------------------------------------

namespace {

// A 6-segment box off the origin with a small box standing on it (concave
// edges for the occlusion kinds), every vertex coloured and mapped differently.
cMesh coloured_sample()
{
    cMesh m;
    cCoord_frame base;
    base.translate({0.3f, 0.2f, 0.1f});
    cMDF_create_box box(base, 1, 1, 1, 6, 6, 6, 1.0f, false);
    box.apply(m);
    cCoord_frame top;
    top.translate({0.3f, 0.2f, 0.7f});
    cMDF_create_box small(top, 0.4f, 0.4f, 0.4f, 2, 2, 2, 1.0f, false);
    small.apply(m);
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        cMesh_vertex& v = m.vertices[i];
        // The casts keep the low 8 bits, so the channels wrap round instead of saturating: at i =
        // 31 red is 40 + 217 = 257, stored as 1, and at i = 67 green is 200 - 201, stored as 255.
        // Alpha stays at 255 for all vertices.
        v.colour = cColor_rgba{static_cast<uint8_t>(40 + 7 * i), static_cast<uint8_t>(200 - 3 * i),
                               static_cast<uint8_t>(90 + i), 255};
        v.uv[0] = 0.01f * static_cast<float>(i);
        v.uv[1] = 0.5f;
    }
    return m;
}

// About 40 % of a 6 x 5 x 8 grid set.
cVoxel_grid sample_voxels()
{
    cVoxel_grid g;
    g.cell_size = 1.0f;
    g.half_cell = 0.5f;
    g.box.min = {0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(g.resize(6, 5, 8, true));
    // A fixed start value makes each call return the same grid, so a failure can be repeated.
    uint32_t state = 12345u;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 5; ++y)
            for (int z = 0; z < 8; ++z) {
                // A linear congruential step; uint32_t arithmetic wraps modulo 2^32 by definition.
                // The loop order decides which cell gets which number, so swapping the loops gives
                // another grid.
                state = state * 1664525u + 1013904223u;
                // Uses the top 8 bits because the low bits of such a generator repeat after short
                // periods. They range over 0 to 255, and 102 of 256 values is about 40 %. The
                // first step gives 87628868, whose top byte is 5, so cell (0, 0, 0) is set.
                g.set(x, y, z, (state >> 24) < 102 ? 1 : 0);
            }
    return g;
}

// Tells whether the chosen field differs in at least one vertex. Vertices are paired by index up
// to the size of a, so b must have at least as many; callers check the counts first. The field
// function has to return a reference, since its address is taken.
template <typename Field>
bool field_changed(const cMesh& a, const cMesh& b, Field field)
{
    // Compares bytes with no tolerance, so the smallest float change counts, and so does 0.0
    // against -0.0.
    for (size_t i = 0; i < a.vertices.size(); ++i)
        if (std::memcmp(&field(a.vertices[i]), &field(b.vertices[i]), sizeof(field(a.vertices[i]))) != 0) return true;
    return false;
}

// One expected effect. The default values let most rows give just an id and a change; a row with
// an override fills in the last three fields as well.
struct cEffect_row {
    int32_t id;
    // Matched as text in the test. It names the change that must happen, and for most words other
    // changes are not ruled out: a "positions" row may alter normals too.
    const char* change;  // "counts", "positions", "normals", "colours", "voxels", "nothing"
    // One value set after the help end preset, for the kinds that have no
    // end preset and change nothing at their defaults (list 0: none).
    char list = 0;
    // Position in float_params when list is 'f', or in int_params when it is 'i'.
    uint32_t index = 0;
    // Holds the value for both lists; for 'i' it is cast to int32_t, so it should be a whole
    // number.
    float value = 0.0f;
};

// What each kind changes at its help end preset on the sample: the Create
// kinds build on an empty mesh, the voxel kinds work on a voxel grid. Posterize
// with its default count of 10 layers on an 8-layer grid, Water level 0 and
// Air level 1 change nothing, so those rows set one value.
const cEffect_row k_effects[] = {
    {1004, "counts"},    {1005, "counts"},    {1007, "counts"},    {1002, "counts"},    {1003, "counts"},
    {1006, "counts"},    {1008, "counts"},    {5001, "positions"}, {5002, "positions"}, {5003, "positions"},
    {5004, "positions"}, {5005, "positions"}, {6001, "positions"}, {5006, "positions"}, {7001, "colours"},
    {7002, "colours"},   {7005, "colours"},   {7003, "colours"},   {7004, "colours"},   {7104, "colours"},
    {7105, "colours"},   {7101, "colours"},   {7107, "colours"},   {7108, "colours"},   {7106, "colours"},
    {7102, "colours"},   {7109, "colours"},   {7103, "colours"},   {7504, "colours"},   {2001, "positions"},
    {2007, "positions"}, {2201, "positions"}, {2203, "positions"}, {2204, "counts"},    {2251, "positions"},
    {2202, "positions"}, {2002, "positions"}, {2003, "positions"}, {2006, "positions"}, {2304, "positions"},
    {2303, "positions"}, {2005, "positions"}, {2010, "positions"}, {2008, "positions"}, {2004, "positions"},
    {2009, "positions"}, {9311, "counts"},    {3001, "normals"},   {3002, "normals"},   {9301, "counts"},
    {9305, "counts"},    {9306, "counts"},    {9401, "counts"},    {9402, "counts"},    {9403, "counts"},
    {9404, "counts"}, {8001, "counts"},    {8003, "counts"},    {8002, "counts"},    {8004, "counts"},
    {8005, "counts"},    {8006, "counts"},    {9303, "counts"},    {9307, "normals"},   {9302, "counts"},
    {9601, "counts"},    {9501, "voxels"},    {9502, "voxels"},    {9503, "voxels"},    {9504, "voxels", 'i', 0, 4},
    {9505, "voxels", 'f', 0, 0.5f},    {9506, "voxels", 'f', 0, 0.5f},    {9507, "nothing"},
};

} // namespace

TEST(modifier_catalogue_table, each_kind_changes_the_sample_at_its_help_end_preset)
{
    ASSERT_EQ(std::size(k_effects), 73u);
    cSeeded_random seed(21);
    for (const cEffect_row& row : k_effects) {
        SCOPED_TRACE(row.id);
        std::unique_ptr<cModificator> m(g_modifier_catalogue().clone_by_id(row.id));
        if (!m) {
            ADD_FAILURE() << "id " << row.id << " is not in the catalogue";
            continue;
        }
        // The preset comes first so that it cannot overwrite the row's own value. For 9505 the
        // next line then puts 0.5 into float_params[0], and for 9504 the one after puts 4 into
        // int_params[0].
        m->help_preset_end();
        if (row.list == 'f') m->float_params[row.index].set(row.value);
        if (row.list == 'i') m->int_params[row.index].set(static_cast<int32_t>(row.value));
        const std::string change = row.change;
        // Voxel kinds run through apply_voxels() on a grid, so the mesh checks further down do not
        // apply to them.
        if (change == "voxels" || change == "nothing") {
            const cVoxel_grid before = sample_voxels();
            cVoxel_grid grid = before;
            m->apply_voxels(grid);
            // One comparison serves both words: "voxels" needs the cells to differ, "nothing"
            // needs them to be equal.
            EXPECT_EQ(grid.cells() != before.cells(), change == "voxels");
            continue;
        }
        const cMesh before = std::strcmp(m->parent_name, "Create") == 0 ? cMesh() : coloured_sample();
        cMesh mesh = before;
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        // A change in either the vertex or the quad count is enough, so a kind that alters only
        // one of them still passes as "counts".
        const bool counts = mesh.vertices.size() != before.vertices.size() || mesh.quads.size() != before.quads.size();
        if (change == "counts") {
            EXPECT_TRUE(counts);
            // The checks below pair vertices by index, which means nothing once the counts have
            // changed.
            continue;
        }
        // Stops the whole test, because field_changed() would read past the end of before if the
        // mesh had grown.
        ASSERT_FALSE(counts);
        // The return type is spelled out because a lambda would otherwise return a copy, and
        // field_changed() needs a reference to the stored field.
        const bool positions = field_changed(mesh, before, [](const cMesh_vertex& v) -> const cVec3& { return v.position; });
        const bool normals = field_changed(mesh, before, [](const cMesh_vertex& v) -> const cVec3& { return v.normal; });
        const bool colours =
            field_changed(mesh, before, [](const cMesh_vertex& v) -> const cColor_rgba& { return v.colour; });
        if (change == "positions") {
            EXPECT_TRUE(positions);
        }
        if (change == "normals") {
            EXPECT_TRUE(normals);
        }
        if (change == "colours") {
            // Colour kinds touch nothing but colours.
            EXPECT_TRUE(colours);
            EXPECT_FALSE(positions);
            EXPECT_FALSE(normals);
        }
        // Normals and Piv->Nrm must leave the vertices where they are. Hardsmooth (9307) is also a
        // "normals" row, but is not held to this.
        if (row.id == 3001 || row.id == 3002) {
            EXPECT_FALSE(positions);
        }
    }
}
