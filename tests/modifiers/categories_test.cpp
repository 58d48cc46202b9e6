// The category classes, their names, the vertex limits of the "limit
// modifiers" setting and the kinds the add-modifier lists offer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "modifiers/categories.h"
#include "modifiers/modifier_services.h"

namespace {

// A category class made concrete, as every kind makes it.
template <typename Category>
class cTestable : public Category {
public:
    using Category::Category;
    // Copying through the template's own copy constructor keeps the concrete type behind the base
    // pointer. The caller owns the new object.
    cModificator* clone() const override { return new cTestable(*this); }
};

// Stands in for the application's settings while it lives: the constructor installs it and the
// destructor installs null, not whatever was installed before. Two of them must therefore not
// overlap in one scope. The fields are public so that a test can flip a setting between two calls
// on the same modifier.
class cFake_settings : public cModifier_services {
public:
    cFake_settings() { install_modifier_services(this); }
    ~cFake_settings() override { install_modifier_services(nullptr); }
    bool limit_modifiers() override { return limit; }
    bool short_brush_list() override { return short_list; }
    bool limit = false;
    bool short_list = false;
};

// A kind of the category with the id, the flags set by `setup`.
template <typename Category>
std::function<cModificator*()> kind(int32_t id, std::function<void(cModificator&)> setup = {})
{
    // The id and the setup are captured by value, because the returned factory outlives this call
    // inside the row tables. Each call of the factory makes a fresh object that the caller has to
    // own.
    return [id, setup] {
        cModificator* m = new cTestable<Category>();
        // Naming comes on top of what the category constructor has set, so the object carries the
        // kind's id and has the category as its parent. Setup runs last and can override any
        // default.
        m->set_name_and_id("kind", id);
        // Calling an empty std::function throws, so a kind without a setup skips this step.
        if (setup) setup(*m);
        return m;
    };
}

// Makes a setup for kind() that overwrites the work mode the category constructor chose. The mode
// is captured by value since the lambda is run long after this function has returned.
std::function<void(cModificator&)> with_work_mode(uint8_t mode)
{
    return [mode](cModificator& m) { m.work_mode = mode; };
}

} // namespace

// Builds each category class from a table row, compares its defaults with the row, then names it
// once more as a concrete kind would and checks that the category moved up to parent. The frame
// must outlive the rows, since the makers that use it capture it by reference.
TEST(modifier_categories, each_class_sets_its_colour_name_id_defaults_and_texts)
{
    cCoord_frame frame;
    // The frame lies away from the origin, so a class that ignored its frame argument would not
    // match it.
    frame.set_from_points({1, 2, 3}, {1, 2, 5}, {1, 4, 3});
    struct Row {
        const char* name;
        int32_t id;
        std::function<cModificator*()> make;
        // The same colour packed, with the first component in the lowest byte and the fourth in
        // the highest: 0x40ff3232 is 50, 50, 255 and 0x40 = 64.
        uint32_t colour_word;
        cColor_rgba colour;
        uint8_t show_preview, place_gizmo_at_target, normals_after;
        bool gizmo_from_frame;
        bool gizmo_size;  // float 0 "Gizmo size" 2.5 and size_param on it
        const char* category_line;
        int help_input_kind;
    };
    // Two classes share the name "Deform" and id 5. They differ in that the first takes a frame
    // and a gizmo size, while the second starts with an identity gizmo and no parameters.
    const Row rows[] = {
        {"Create", 0, [&] { return new cTestable<cMDF_category_create>(frame); }, 0x40ff3232u, {50, 50, 255, 64}, 1, 0,
         0, true, false, "Creates new mesh, simple primivite:", 0},
        {"Clone", 1, [] { return new cTestable<cMDF_category_mesh_clone>(); }, 0x407f7f00u, {0, 127, 127, 64}, 1, 1, 0,
         false, false, "", 2},
        {"Mesh", 2, [] { return new cTestable<cMDF_category_mesh>(); }, 0x40ffff32u, {50, 255, 255, 64}, 0, 1, 0,
         false, false, "", 1},
        {"Transform", 3, [&] { return new cMDF_category_transform(frame); }, 0x403232ffu, {255, 50, 50, 64}, 0, 1, 0,
         true, false, "", 1},
        {"Color", 4, [] { return new cTestable<cMDF_category_color>(); }, 0x40ff32ffu, {255, 50, 255, 64}, 0, 1, 0,
         false, false, "Change vertices color:", 1},
        {"Deform", 5, [&] { return new cTestable<cMDF_category_parametric_deformers>(frame, 2.5f); }, 0x4032ffffu,
         {255, 255, 50, 64}, 1, 1, 1, true, true, "Deforms mesh:", 1},
        {"Deform", 5, [] { return new cTestable<cMDF_category_parametric_deformers_2>(); }, 0x4032ffffu,
         {255, 255, 50, 64}, 1, 1, 1, false, false, "Deforms mesh:", 1},
        {"UV Map", 6, [] { return new cTestable<cMDF_category_uv_maps>(); }, 0x40ffff32u, {50, 255, 255, 64}, 1, 1, 0,
         false, false, "Work with texture coordinates:", 1},
        {"Voxel", 7, [] { return new cTestable<cMDF_category_vox>(); }, 0x40ff3232u, {50, 50, 255, 64}, 0, 1, 0, false,
         false, "Voxel effect:", 1},
        {"Spline", 9, [] { return new cTestable<cMDF_category_splines>(); }, 0x407f7f00u, {0, 127, 127, 64}, 1, 1, 0,
         false, false, "", 1},
    };
    for (const Row& row : rows) {
        std::unique_ptr<cModificator> m(row.make());
        // The suffix tells the two Deform rows apart when a check fails, as their name and id are
        // equal.
        SCOPED_TRACE(testing::Message() << row.name << " " << row.id << (row.gizmo_size ? " (first class)" : ""));
        // Until a kind names itself, the category's own name and id stand in the object's name
        // fields and the base "Modificator" with id 0 is the parent.
        EXPECT_STREQ(m->name, row.name);
        EXPECT_EQ(m->id, row.id);
        EXPECT_STREQ(m->parent_name, "Modificator");
        EXPECT_EQ(m->parent_id, 0);
        EXPECT_EQ(m->ui_colour.to_word(), row.colour_word);
        EXPECT_EQ(m->ui_colour, row.colour);
        EXPECT_EQ(m->show_preview, row.show_preview);
        EXPECT_EQ(m->place_gizmo_at_target, row.place_gizmo_at_target);
        EXPECT_EQ(m->normals_after, row.normals_after);
        EXPECT_EQ(m->work_mode, work_mode_per_vertex);
        // The frame is compared byte for byte, without tolerance, so the constructor has to copy
        // it unchanged.
        if (row.gizmo_from_frame)
            EXPECT_EQ(std::memcmp(&m->gizmo, &frame, sizeof frame), 0);
        else
            EXPECT_TRUE(m->gizmo.is_identity());
        if (row.gizmo_size) {
            // A fatal check, because the lines below index element 0.
            ASSERT_EQ(m->float_params.count, 1u);
            EXPECT_STREQ(m->float_params[0].name, "Gizmo size");
            EXPECT_EQ(m->float_params[0].get(), 2.5f);
            EXPECT_EQ(m->float_params[0].min, 0.0f);
            // The upper bound is half of the largest float.
            EXPECT_EQ(m->float_params[0].max, 1.7014117e38f);
            // The pointers must be equal, not just the values: a write through size_param() has to
            // change the "Gizmo size" parameter itself.
            EXPECT_EQ(m->size_param(), m->float_params[0].value_ptr);
        } else {
            EXPECT_EQ(m->float_params.count, 0u);
            EXPECT_EQ(m->size_param(), nullptr);
        }
        text256 line;
        EXPECT_STREQ(m->category_description(line), row.category_line);
        EXPECT_EQ(m->help_input_kind(), row.help_input_kind);
        // The concrete kind's set_name_and_id turns the category into the parent.
        m->set_name_and_id("Kind", 4242);
        EXPECT_STREQ(m->parent_name, row.name);
        EXPECT_EQ(m->parent_id, row.id);
    }
}

// This category is built without the cTestable wrapper because it has a clone() of its own, which
// must carry over both the name and the gizmo.
TEST(modifier_categories, the_transform_category_clones_itself)
{
    cCoord_frame frame;
    frame.set_at_point({3, 2, 1});
    cMDF_category_transform t(frame);
    std::unique_ptr<cModificator> copy(t.clone());
    EXPECT_STREQ(copy->name, "Transform");
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(copy->gizmo.origin, (cVec3{3, 2, 1}));
}

TEST(modifier_categories, names_by_id)
{
    // Indexed by category id. Id 8, "Select", has a name although no class in the table above uses
    // it, and 10 is the first id past the names, which gives an empty text.
    const char* const names[] = {"Create", "Clone",  "Mesh",  "Transform", "Color", "Deform",
                                 "UV Map", "Voxel", "Select", "Spline",    ""};
    for (int32_t id = 0; id <= 10; ++id) {
        text256 buffer;
        // Old text in the buffer shows that an unknown id really clears it instead of leaving it
        // untouched.
        text_copy(buffer, "stale");
        EXPECT_EQ(modifier_category_name(buffer, id), buffer);
        EXPECT_STREQ(buffer, names[id]) << id;
    }
    text256 buffer;
    text_copy(buffer, "stale");
    // A negative id must give the empty text too, not an element before the first name.
    EXPECT_STREQ(modifier_category_name(buffer, -1), "");
}

TEST(modifier_categories, vertex_limits_hold_at_each_limit_and_fail_one_above)
{
    cFake_settings settings;
    settings.limit = true;
    // One row probes one number for one kind. With above_fits false the number is that kind's
    // limit: Hardsmooth fits at 73728 and fails at 73729. With above_fits true the number does not
    // bind that kind, usually because a flag, mode or id exempts it.
    struct Row {
        const char* what;
        std::function<cModificator*()> make;
        size_t at;          // the mesh of exactly this many vertices fits
        bool above_fits;    // and one more vertex
    };
    // Clearing this flag lifts the smoothing limit: kind 2204 fails at 73729 vertices with its
    // defaults but passes there with normals_30 at 0.
    auto no_smoothing = [](cModificator& m) { m.normals_30 = 0; };
    auto welding = [](cModificator& m) { m.weld_before = 1; };
    // The limits depend on id, category, work mode and flags together. Color shows it: modes 0 and
    // 1 pass 196609 vertices while modes 2 to 5 do not, and mode 1 still stops at the general
    // limit of 16777216.
    const Row rows[] = {
        {"any kind", kind<cMDF_category_transform>(5003), 16777216, false},
        {"ArrSymm", kind<cMDF_category_mesh_clone>(8004), 32768, false},
        {"BendSymm", kind<cMDF_category_mesh_clone>(8005), 32768, false},
        {"Hardsmooth", kind<cMDF_category_mesh>(9307), 73728, false},
        {"smoothing after, 1021", kind<cMDF_category_create>(1021), 73728, false},
        {"smoothing after, 2204", kind<cMDF_category_parametric_deformers_2>(2204), 73728, false},
        {"smoothing after, 9306", kind<cMDF_category_mesh>(9306), 73728, false},
        {"2204 without smoothing", kind<cMDF_category_parametric_deformers_2>(2204, no_smoothing), 73728, true},
        {"Color in work mode 0", kind<cMDF_category_color>(7001, with_work_mode(0)), 196608, true},
        {"Color in work mode 1", kind<cMDF_category_color>(7001, with_work_mode(1)), 196608, true},
        {"Color in work mode 2", kind<cMDF_category_color>(7108, with_work_mode(2)), 196608, false},
        {"Color in work mode 3", kind<cMDF_category_color>(7001, with_work_mode(3)), 196608, false},
        {"Color in work mode 4", kind<cMDF_category_color>(7001, with_work_mode(4)), 196608, false},
        {"Color in work mode 5", kind<cMDF_category_color>(7101, with_work_mode(5)), 196608, false},
        {"Color in work mode 1 at the top", kind<cMDF_category_color>(7001, with_work_mode(1)), 16777216, false},
        {"Clone", kind<cMDF_category_mesh_clone>(8001), 1048576, false},
        {"weld before", kind<cMDF_category_parametric_deformers>(2005, welding), 98304, false},
        {"Weld (Mesh)", kind<cMDF_category_mesh>(9302), 196608, false},
        {"Normals (Mesh, exempt)", kind<cMDF_category_mesh>(3001), 196608, true},
        {"Piv->Nrm (Mesh, exempt)", kind<cMDF_category_mesh>(3002), 196608, true},
        {"Deform", kind<cMDF_category_parametric_deformers>(2007), 196608, true},
    };
    cMesh mesh;
    mesh.vertices.reserve(16777217);  // one allocation for every size below
    for (const Row& row : rows) {
        std::unique_ptr<cModificator> m(row.make());
        // Only the vertex count matters here. The vertices keep their default values and the mesh
        // gets no faces.
        mesh.vertices.resize(row.at);
        EXPECT_TRUE(m->fits_vertex_limits(&mesh)) << row.what << " at " << row.at;
        mesh.vertices.resize(row.at + 1);
        EXPECT_EQ(m->fits_vertex_limits(&mesh), row.above_fits) << row.what << " at " << row.at + 1;
        // A null mesh is refused whatever the kind, so this holds even for rows that pass above
        // their number.
        EXPECT_FALSE(m->fits_vertex_limits(nullptr)) << row.what;
    }

    // With the setting off every mesh fits, but never a missing one.
    settings.limit = false;
    // One vertex more than the largest limit in the table, so a limit still applied with the
    // setting off would show.
    mesh.vertices.resize(16777217);
    for (const Row& row : rows) {
        std::unique_ptr<cModificator> m(row.make());
        EXPECT_TRUE(m->fits_vertex_limits(&mesh)) << row.what;
        EXPECT_FALSE(m->fits_vertex_limits(nullptr)) << row.what;
    }
}

// Every id is put on the transform category, even those that belong elsewhere such as 8003, so the
// expected answers follow from the id alone.
TEST(modifier_categories, objects_are_offered_every_kind_but_nine)
{
    struct Row {
        int32_t id;
        bool offered;
    };
    const Row rows[] = {{2304, false}, {8003, false}, {2251, false}, {2201, false}, {2202, false}, {5001, false},
                        {5002, false}, {5004, false}, {9305, false}, {5003, true},  {5005, true},  {5006, true},
                        {6001, true},  {1004, true},  {8001, true},  {9311, true},  {2007, true},  {0, true}};
    for (const Row& row : rows) {
        // The first call builds the factory and the second, empty pair of parentheses runs it.
        std::unique_ptr<cModificator> m(kind<cMDF_category_transform>(row.id)());
        EXPECT_EQ(m->offered_for_objects(), row.offered) << row.id;
    }
}

// Three rules are covered: ids refused under either setting, the full list, and the short list,
// whose answer also depends on the two form flags. Unlike in the object test the category of each
// row matters, because the short list can refuse whole categories.
TEST(modifier_categories, brushes_are_offered_the_short_list_or_all_but_a_few)
{
    cFake_settings settings;
    struct Row {
        std::function<cModificator*()> make;
        bool short_list, form_as_one, form_as_zero;
        bool offered;
    };
    using clone = cMDF_category_mesh_clone;
    using deform = cMDF_category_parametric_deformers;
    using deform_2 = cMDF_category_parametric_deformers_2;
    using transform = cMDF_category_transform;
    using mesh = cMDF_category_mesh;
    // In the short list, 8001 is offered with the form as one and not as zero, and refused once
    // the form also counts as zero, because the rule then changes from the eleven ids to "no Clone
    // or Deform". Transform 5003 passes both ways, while 5005 is refused under the eleven ids.
    const Row rows[] = {
        // Never offered.
        {kind<deform_2>(2304), false, true, false, false},
        {kind<clone>(8003), false, true, false, false},
        {kind<deform_2>(2251), false, true, false, false},
        {kind<deform_2>(2201), true, true, false, false},
        {kind<deform_2>(2202), false, false, true, false},
        // The full list: all but Tesselate Tris and Remesh.
        {kind<mesh>(9305), false, true, false, false},
        {kind<mesh>(9311), false, false, false, false},
        {kind<clone>(8001), false, false, true, true},
        {kind<transform>(5005), false, true, false, true},
        {kind<deform>(2007), false, false, false, true},
        {kind<mesh>(9302), false, true, true, true},
        // The short list with the form as one and not as zero: the eleven ids.
        {kind<clone>(8001), true, true, false, true},
        {kind<clone>(8002), true, true, false, true},
        {kind<transform>(5001), true, true, false, true},
        {kind<transform>(5002), true, true, false, true},
        {kind<transform>(5003), true, true, false, true},
        {kind<transform>(5004), true, true, false, true},
        {kind<deform_2>(2204), true, true, false, true},
        {kind<deform>(2005), true, true, false, true},
        {kind<deform>(2010), true, true, false, true},
        {kind<deform>(2004), true, true, false, true},
        {kind<deform>(2008), true, true, false, true},
        {kind<transform>(5005), true, true, false, false},
        {kind<transform>(6001), true, true, false, false},
        {kind<clone>(8004), true, true, false, false},
        {kind<deform>(2007), true, true, false, false},
        {kind<mesh>(9311), true, true, false, false},
        // Otherwise no Clone or Deform kind, even from the eleven.
        {kind<clone>(8001), true, false, false, false},
        {kind<deform>(2005), true, false, false, false},
        {kind<transform>(5001), true, false, false, true},
        {kind<clone>(8002), true, true, true, false},
        {kind<deform>(2010), true, true, true, false},
        {kind<deform_2>(2204), true, true, true, false},
        {kind<transform>(5003), true, true, true, true},
        {kind<deform>(2008), true, false, true, false},
        {kind<transform>(5004), true, false, true, true},
    };
    for (const Row& row : rows) {
        // The fake stays installed for the whole loop, so the setting must be written for each row
        // before the question is asked, or the previous row's value would decide.
        settings.short_list = row.short_list;
        std::unique_ptr<cModificator> m(row.make());
        // The rows have no names, so the message prints the id and the three flags that identify
        // the case.
        EXPECT_EQ(m->offered_for_brushes(row.form_as_one, row.form_as_zero), row.offered)
            << m->id << " short " << row.short_list << " one " << row.form_as_one << " zero " << row.form_as_zero;
    }
}
