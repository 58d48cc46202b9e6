// Reading the system's own records: object names, ids and parents, flags,
// voxel cells, modifier lists with and without links, and the brush records
// as a sink receives them. Every fixture is typed by hand from the format.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/image_rgba.h"
#include "modifiers/catalogue.h"
#include "modifiers/modifier_stack.h"
#include "reader_fixture.h"

namespace {

using cRecord_reader_test = cReader_test;

// Entries open with this line. It starts with "#", so to a plain OBJ reader it is a comment, like
// the system's own records in these fixtures.
const char* const k_separator = "# ===========================================================================\n";

// One object entry as the writer lays it out, without positions or faces.
std::string empty_entry(const std::string& name, int id, int parent, const std::string& params,
                        const std::string& extra = "")
{
    // The entry has no vertex or "f" lines, so the object exists by its name and records alone.
    // The extra records go before "#obj_id", which is where the voxel tests put their grids. The
    // closing "#mdf_list_object" opens a modifier list that stays empty.
    return std::string(k_separator) + "# object " + name + "\n\n# Faces (v1/vt1/vn1 v2/vt2/vn2 ... )\n# 0 faces\n\n" +
           extra + "#obj_id " + std::to_string(id) + "\n#obj_parent " + std::to_string(parent) + "\n#obj_params " +
           params + "\n#mdf_list_object\n\n";
}

// One object entry with a triangle.
std::string triangle_entry(const std::string& name, const std::string& records, int first_vertex)
{
    // OBJ indices start at 1 and run through the whole file, not per object. A text with one
    // triangle passes 1; a second triangle in the same text would have to pass 4.
    const std::string a = std::to_string(first_vertex), b = std::to_string(first_vertex + 1),
                      c = std::to_string(first_vertex + 2);
    // The same index is used for position, texture and normal, although the entry holds "v" lines
    // alone. The records follow the face, so colours, ids and modifier lists arrive when the three
    // vertices and the face have already been listed.
    return std::string(k_separator) + "# object " + name +
           "\n\n# Vertex coordinates (x,y,z[,w])\nv 0 0 0\nv 1 0 0\nv 0 1 0\n# 3 vertices\n\n"
           "# Faces (v1/vt1/vn1 v2/vt2/vn2 ... )\ng " +
           name + "\ns 1\nf " + a + "/" + a + "/" + a + " " + b + "/" + b + "/" + b + " " + c + "/" + c + "/" + c +
           "\n# 1 faces\n\n" + records + "\n";
}

// Stands in for a brush library and notes what the reader reports. The vectors grow in call order,
// so a test can compare whole sequences, while the stacks and the image are handed out by pointer
// and filled in place. The sink therefore has to outlive the read.
class cTest_brush_sink : public cBrush_record_sink {
public:
    void new_brush(std::string_view name, cScene_object&) override
    {
        // The name arrives as a view, so it is copied into a string of the sink's own; the tests
        // look at it after the read has returned, when the viewed text may be gone.
        names.emplace_back(name);
        // Sampled inside the callback because the flag is back at 0 once the read is over.
        busy_while_reading = g_file_busy.load();
    }
    void tag(std::string_view t) override { tags.emplace_back(t); }
    void author(std::string_view id) override { authors.emplace_back(id); }
    void edit_time(int32_t v) override { times.push_back(v); }
    void form_bytes(int form, const std::vector<uint8_t>& values) override
    {
        forms.push_back(form);
        // Overwritten by a later call, unlike the list of forms: after several records this holds
        // the values of the last one.
        bytes = values;
    }
    Modificator_List_with_links* stack(eBrush_stack which, int form) override
    {
        // The brush's own stack and that of form 2 exist here; other requests get null. A test
        // that wants modifiers for a different form has to extend this choice first.
        if (which == brush_stack_params) return &params;
        if (which == brush_stack_form && form == 2) return &form_stack;
        return nullptr;
    }
    // Form 1 is the one form with an image, so image fixtures have to name form 1 in the
    // "#subbr_vals_b" record before "#img_begin".
    cImage_rgba* form_image(int form) override { return form == 1 ? &image : nullptr; }
    void end_of_file(cScene_object& scratch) override
    {
        // Counted before the objects are taken, so a test can check that the call came exactly
        // once whether or not take_objects is set.
        ++ends;
        // A brush library moves the objects read into its forms.
        if (take_objects) scratch.clear(true);
    }

    std::vector<std::string> names, tags, authors;
    std::vector<int32_t> times;
    std::vector<int> forms;
    std::vector<uint8_t> bytes;
    Modificator_List_with_links params, form_stack;
    cImage_rgba image;
    int ends = 0;
    bool take_objects = false;
    // Starts at -1 so that a new_brush call that never came can be told from one that saw the flag
    // at 0.
    int busy_while_reading = -1;
};

} // namespace

// Reads into the live scene root, so the file's objects are added after what the scene already
// holds.
TEST_F(cRecord_reader_test, own_file_rebuilds_tree_names_and_flags)
{
    // A group, an empty child with two blanks in its name, and a triangle
    // object after them: names from the "# object " lines, parents by id.
    const std::string text = std::string("#Loader_settings 1 1\n\n") + empty_entry("grp", 11, 5, "1 0 1 0 0") +
                             empty_entry("empty  child", 12, 11, "0 0 1 0 1") +
                             triangle_entry("tri", "#obj_id 13\n#obj_parent 11\n#obj_params 1 1 0 0 0\n#mdf_list_object\n", 1);
    cScene_object& root = g_scene.root;
    const cFile_read_report report = read(text, root);
    EXPECT_TRUE(report.own_file);
    // Counts the objects at every depth: the group and its two children make 3, although the root
    // gains a single child.
    EXPECT_EQ(report.objects_read, 3);
    // The scene's own "mesh" stays first; the file's root id 5 names no object.
    ASSERT_EQ(root.children.size(), 2u);
    const cScene_object& grp = *root.children[1];
    EXPECT_STREQ(grp.name, "grp");
    EXPECT_EQ(grp.id(), 11);
    ASSERT_EQ(grp.children.size(), 2u);
    const cScene_object& child = *grp.children[0];
    // Both blanks survive, so the name has to be taken as the rest of the line; splitting it at
    // blanks would lose one.
    EXPECT_STREQ(child.name, "empty  child");
    EXPECT_EQ(child.id(), 12);
    // The child's "0 0 1 0 1" and the triangle's "1 1 0 0 0" differ from the group's "1 0 1 0 0"
    // in different places, so flags stored in the wrong field or on the wrong object show up in
    // the checks below.
    EXPECT_EQ(child.visible, 0);
    EXPECT_EQ(child.frozen, 1);
    const cScene_object& tri = *grp.children[1];
    EXPECT_STREQ(tri.name, "tri");
    EXPECT_EQ(tri.unlit, 1);
    EXPECT_EQ(tri.expanded, 0);
    EXPECT_EQ(tri.base_mesh.face_count(), 1u);
    EXPECT_EQ(tri.parent, &grp);
}

TEST_F(cRecord_reader_test, colours_and_flags_are_bytes_and_refused_ones_change_nothing)
{
    // Three records hold one value that does not fit: 300 in a colour, 1e30 as a parent and 256 as
    // a flag. Each is counted once and refused as a whole, including its good values.
    const std::string records = "# Vertex colors (RGBA)\n#v_clr 255 0 0 255 \n#v_clr 1 2 300 4 \n#v_clr 0 0 255 128 \n"
                                "# 3 colors \n\n#obj_id 60\n#obj_parent 1e30\n#obj_params 0 1 0 0 256\n";
    cScene_object target;
    const cFile_read_report report =
        read(std::string("#Loader_settings 1 1\n\n") + triangle_entry("c", records, 1), target);
    EXPECT_EQ(report.bad_values, 3);
    ASSERT_EQ(target.children.size(), 1u);
    const cScene_object& o = *target.children[0];
    ASSERT_EQ(o.base_mesh.vertex_count(), 3u);
    const cColor_rgba c0 = o.base_mesh.vertices[0].colour, c1 = o.base_mesh.vertices[1].colour,
                      c2 = o.base_mesh.vertices[2].colour;
    EXPECT_EQ(c0.to_word(), (cColor_rgba{255, 0, 0, 255}.to_word()));
    // The refused line "1 2 300 4" leaves vertex 1 at its default grey, but it still uses up its
    // turn: the third line lands on vertex 2. If refused lines were not counted along, every later
    // colour would shift by one vertex.
    EXPECT_EQ(c1.to_word(), (cColor_rgba{178, 178, 178, 255}.to_word()));
    EXPECT_EQ(c2.to_word(), (cColor_rgba{0, 0, 255, 128}.to_word()));
    // The refused parent and flag records leave the defaults.
    EXPECT_EQ(o.parent, &target);
    // The refused line began with 0 1, which would have hidden the object and made it unlit.
    // Defaults of 1 and 0 here show that no flag was applied before the 256 was met.
    EXPECT_EQ(o.visible, 1);
    EXPECT_EQ(o.unlit, 0);
    EXPECT_EQ(o.frozen, 0);
}

TEST_F(cRecord_reader_test, refused_and_repeated_ids_keep_fresh_ids_and_children_find_the_first_carrier)
{
    const std::string header = "#Loader_settings 1 1\n\n";
    {
        // 7 twice: the second object keeps its fresh id; a child naming 7
        // hangs below the first.
        cScene_object target;
        // Parent 1 names none of the file's objects, so "a" and "b" end up directly below the
        // target, while 7 is carried by two objects when "c" asks for it.
        const cFile_read_report report = read(header + empty_entry("a", 7, 1, "1 0 1 0 0") +
                                                  empty_entry("b", 7, 1, "1 0 1 0 0") +
                                                  empty_entry("c", 8, 7, "1 0 1 0 0"),
                                              target);
        EXPECT_EQ(report.ids_replaced, 1);
        ASSERT_EQ(target.children.size(), 2u);
        EXPECT_EQ(target.children[0]->id(), 7);
        // The value of a fresh id is not fixed, so the test asks no more than that it differs from
        // the one already taken.
        EXPECT_NE(target.children[1]->id(), 7);
        ASSERT_EQ(target.children[0]->children.size(), 1u);
        EXPECT_STREQ(target.children[0]->children[0]->name, "c");
    }
    {
        // Ids that are no valid id are refused: the objects keep fresh ids.
        for (const char* bad : {"1e30", "nan", "inf", "0", "-3", "2147483648"}) {
            // The texts cover a number far too large, two that are not finite, zero, a negative
            // one and 2147483648, which is one more than the largest 32-bit signed integer.
            SCOPED_TRACE(bad);
            cScene_object target;
            // Typed out here because empty_entry takes the id as an int and could not carry "nan"
            // or 2147483648. There is no "#obj_parent" record, so the id is the one bad value to
            // count.
            const std::string entry = std::string(k_separator) + "# object x\n\n# Faces (v1/vt1/vn1 ... )\n\n#obj_id " +
                                      bad + "\n#obj_params 1 0 1 0 0\n";
            const cFile_read_report report = read(header + entry, target);
            EXPECT_EQ(report.bad_values, 1);
            ASSERT_EQ(target.children.size(), 1u);
            EXPECT_GE(target.children[0]->id(), 1);
        }
    }
    {
        // Merging: an id the scene holds is replaced, and the child naming
        // it goes below the file's object, not below the scene's.
        cScene_object& root = g_scene.root;
        ASSERT_EQ(root.children.size(), 1u);
        cScene_object* scene_mesh = root.children[0];
        // Taken from the live scene rather than written as a number, so the clash is certain
        // whatever id the scene's mesh was given.
        const int taken = scene_mesh->id();
        read(header + empty_entry("p", taken, 1, "1 0 1 0 0") + empty_entry("q", 30, taken, "1 0 1 0 0"), root);
        ASSERT_EQ(root.children.size(), 2u);
        // Compares the pointer, not the name: merging must leave the scene's own object in place,
        // with its id, and give the new id to the object from the file.
        EXPECT_EQ(root.children[0], scene_mesh);
        EXPECT_TRUE(scene_mesh->children.empty());
        const cScene_object& p = *root.children[1];
        EXPECT_STREQ(p.name, "p");
        EXPECT_NE(p.id(), taken);
        ASSERT_EQ(p.children.size(), 1u);
        EXPECT_STREQ(p.children[0]->name, "q");
    }
    {
        // Two objects naming each other: the cycle ends at the target.
        cScene_object target;
        // "a" asks for 42 and goes below "b". "b" asks for 41, which would now put it below its
        // own child, so it falls back to the target. The result is target, then "b", then "a", and
        // neither object is lost.
        read(header + empty_entry("a", 41, 42, "1 0 1 0 0") + empty_entry("b", 42, 41, "1 0 1 0 0"), target);
        ASSERT_EQ(target.children.size(), 1u);
        EXPECT_STREQ(target.children[0]->name, "b");
        ASSERT_EQ(target.children[0]->children.size(), 1u);
        EXPECT_STREQ(target.children[0]->children[0]->name, "a");
    }
}

TEST_F(cRecord_reader_test, voxel_cells_are_listed_x_fastest_and_huge_grids_are_refused)
{
    const std::string header = "#Loader_settings 1 1\n\n";
    {
        // 2 x 1 x 3 cells "100001": cell 0 is (0, 0, 0), cell 5 is (1, 0, 2).
        cScene_object target;
        // The cell at (x, y, z) has the index x + nx * (y + ny * z); for (1, 0, 2) that is 1 + 2 *
        // (0 + 1 * 2) = 5, the last of the six digits. The box agrees with the counts: 4, 2 and 6
        // divided by the step 2 give 2, 1 and 3.
        read(header + empty_entry("vox", 21, 1, "1 0 1 1 0",
                                  "#vox_begin (vox count: 6)\n#vox_divs 2 1 3\n#vox_step 2\n"
                                  "#vox_bbox 0 0 0 4 2 6\n#vox 100001\n#vox_end\n\n"),
             target);
        ASSERT_EQ(target.children.size(), 1u);
        const cScene_object& o = *target.children[0];
        EXPECT_EQ(o.is_voxel, 1);
        ASSERT_EQ(o.voxels.nx(), 2);
        ASSERT_EQ(o.voxels.ny(), 1);
        ASSERT_EQ(o.voxels.nz(), 3);
        EXPECT_EQ(o.voxels.get(0, 0, 0), 1);
        EXPECT_EQ(o.voxels.get(1, 0, 2), 1);
        EXPECT_EQ(o.voxels.get(1, 0, 0), 0);
        EXPECT_EQ(o.voxels.get(0, 0, 1), 0);
        EXPECT_EQ(o.voxels.cell_size, 2.0f);
        // Not a record of its own: it follows from "#vox_step", 2 / 2 = 1.
        EXPECT_EQ(o.voxels.half_cell, 1.0f);
        EXPECT_EQ(o.voxels.box.max.z, 6.0f);
    }
    // 65536 cubed is 2^48, which a 32-bit product would turn into 0, and the second product does
    // not fit in 64 bits either, so the limit must be tested without overflow. 16385 x 16384 is
    // 2^28 + 16384, just above the largest grid. The last one has a count that is no number.
    for (const char* divs : {"65536 65536 65536", "2147483647 2147483647 2147483647", "16385 16384 1", "1 1 nan"}) {
        SCOPED_TRACE(divs);
        cScene_object target;
        const cFile_read_report report =
            read(header + empty_entry("vox", 22, 1, "1 0 1 1 0",
                                      std::string("#vox_divs ") + divs + "\n#vox_step 1\n#vox_bbox 0 0 0 1 1 1\n#vox 1111\n"),
                 target);
        // The refusal counts once; the step, box and cell lines that follow it add nothing. The
        // object itself is kept, with an empty grid.
        EXPECT_EQ(report.bad_values, 1);
        ASSERT_EQ(target.children.size(), 1u);
        EXPECT_EQ(target.children[0]->voxels.voxel_count(), 0u);
    }
}

TEST_F(cRecord_reader_test, the_grids_of_one_file_share_one_largest_grid_and_a_cell_a_byte)
{
    // The first grid takes 16384 x 16383 = 2^28 - 16384 cells; 16384 plus the
    // file's few hundred bytes are left, too few for the 256 x 128 = 32768
    // cells of the second, which is refused. Each grid alone is within the limit.
    const std::string first = empty_entry("big", 31, 1, "1 0 1 1 0",
                                          "#vox_divs 16384 16383 1\n#vox_step 1\n#vox_bbox 0 0 0 1 1 1\n#vox 01\n");
    const std::string second = empty_entry("refused", 32, 1, "1 0 1 1 0",
                                           "#vox_divs 256 128 1\n#vox_step 1\n#vox_bbox 0 0 0 1 1 1\n#vox 11\n");
    const std::string text = "#Loader_settings 1 1\n\n" + first + second;
    // Guards the arithmetic above: with fewer than 1000 bytes of text, at most 16384 + 999 = 17383
    // cells are left, well below 32768. A longer fixture could let the second grid in.
    ASSERT_LT(text.size(), 1000u);
    cScene_object target;
    const cFile_read_report report = read(text, target);
    EXPECT_EQ(report.bad_values, 1);
    ASSERT_EQ(target.children.size(), 2u);
    const cScene_object& big = *target.children[0];
    // 16384 x 16383 = 268419072. The count comes from "#vox_divs", not from the digits, of which
    // the file has two.
    EXPECT_EQ(big.voxels.voxel_count(), 268419072u);
    EXPECT_EQ(big.voxels.get(0, 0, 0), 0);
    EXPECT_EQ(big.voxels.get(1, 0, 0), 1);
    EXPECT_STREQ(target.children[1]->name, "refused");
    // The flag comes from "#obj_params" and stays set although the grid was refused, so code that
    // meets a voxel object has to cope with zero cells.
    EXPECT_EQ(target.children[1]->is_voxel, 1);
    EXPECT_EQ(target.children[1]->voxels.voxel_count(), 0u);
}

// The allowance belongs to the file, not to a single block, so a short file cannot ask for one
// full image after another.
TEST_F(cRecord_reader_test, the_images_of_one_file_share_one_full_image_and_a_pixel_a_byte)
{
    // After the full 4096 x 4096 block the file's 160-odd bytes are left:
    // 20 x 10 = 200 pixels are refused (the image stays), 5 x 10 = 50 fit.
    const std::string text = "#Loader_settings 1 1\n#brush_new b\n"
                             "#subbr_vals_b 1\n#img_begin 4096 4096\n#img_end\n"
                             "#subbr_vals_b 1\n#img_begin 20 10\n#img_r 1\n#img_end\n";
    const std::string last = "#subbr_vals_b 1\n#img_begin 5 10\n#img_r 7\n#img_end\n";
    // Both bounds carry the test: with 200 bytes or more the 20 x 10 block would fit, and with
    // fewer than 50 the 5 x 10 block would be refused too.
    ASSERT_LT((text + last).size(), 200u);
    ASSERT_GT((text + last).size(), 50u);
    {
        cTest_brush_sink sink;
        cScene_object scratch;
        read(text, scratch, &sink);
        // The refused 20 x 10 block came later, so finding 4096 here shows that it neither resized
        // nor emptied the image.
        EXPECT_EQ(sink.image.row_count, 4096);
        EXPECT_EQ(sink.image.row_length, 4096);
    }
    cTest_brush_sink sink;
    cScene_object scratch;
    // The same text with the small block added. It fits because the refused block was not charged:
    // taking 200 pixels from an allowance of fewer than 200 bytes would have left nothing for
    // these 50.
    read(text + last, scratch, &sink);
    EXPECT_EQ(sink.image.row_count, 5);
    EXPECT_EQ(sink.image.row_length, 10);
    // The single red value 7 fills the red, green and blue bytes, and alpha is full.
    EXPECT_EQ(sink.image.rows[0][0], 0xFF070707u);
}

TEST_F(cRecord_reader_test, values_after_an_unknown_modifier_kind_are_skipped)
{
    // The unknown kind sits between two known ones on purpose. Its values are the opposite of
    // Bend's, so lines that were applied to the modifier before them instead of being skipped
    // would change Bend visibly.
    const std::string list = "#mdf_list_object\n# Modificator list\n"
                             "# Modificator Deformers::Bend\n#mdf_id 2007\n#mdf_params 1 0\n#mdf_vals_b 1 \n"
                             "#mdf_vals_f 5 45 10 20 \n"
                             "# Modificator Future::Unknown\n#mdf_id 4242\n#mdf_params 0 1\n#mdf_vals_b 0 \n"
                             "#mdf_vals_f 7 7 7 7 \n"
                             "# Modificator Deformers::Twist\n#mdf_id 2004\n#mdf_params 1 1\n#mdf_vals_f 5 90 \n"
                             "#mdf_vals_i 2 \n# 3 modificators\n";
    cScene_object target;
    const cFile_read_report report =
        read(std::string("#Loader_settings 1 1\n\n") + triangle_entry("m", "#obj_id 50\n" + list, 1), target);
    EXPECT_EQ(report.unknown_modifiers, 1);
    // The "#mdf_params", "#mdf_vals_b" and "#mdf_vals_f" lines after id 4242.
    EXPECT_EQ(report.skipped_value_lines, 3);
    ASSERT_EQ(target.children.size(), 1u);
    const Modificator_List& stack = target.children[0]->modifiers;
    // The skipped kind leaves no gap: Twist is third in the file and second in the stack. The "# 3
    // modificators" line does not decide the count.
    ASSERT_EQ(stack.count(), 2);
    const cModificator& bend = *stack[0];
    EXPECT_EQ(bend.id, 2007);
    EXPECT_EQ(bend.enabled, 1);
    // Would be 1 if the unknown kind's "0 1" had reached Bend; likewise the bool below would be 0
    // and the floats 7.
    EXPECT_EQ(bend.frozen, 0);
    EXPECT_EQ(bend.bool_params[0].get(), 1);
    EXPECT_EQ(bend.float_params[1].get(), 45.0f);
    EXPECT_EQ(bend.float_params[3].get(), 20.0f);
    const cModificator& twist = *stack[1];
    EXPECT_EQ(twist.id, 2004);
    EXPECT_EQ(twist.frozen, 1);
    EXPECT_EQ(twist.float_params[1].get(), 90.0f);
    EXPECT_EQ(twist.int_params[0].get(), 2);
}

TEST_F(cRecord_reader_test, int_and_bool_values_that_are_no_integer_are_refused)
{
    // Two values are refused and counted, the bool "nan" and the int 1e30. The odd floats are not
    // counted, because they are settled by keeping the default or clamping.
    const std::string list = "#mdf_list_object\n"
                             "#mdf_id 2007\n#mdf_params 1 0\n#mdf_vals_b nan \n#mdf_vals_f 5 nan inf -inf \n"
                             "#mdf_id 2004\n#mdf_params 1 0\n#mdf_vals_i 1e30 \n"
                             "#mdf_id 2004\n#mdf_params 1 0\n#mdf_vals_i 7 \n";
    cScene_object target;
    const cFile_read_report report =
        read(std::string("#Loader_settings 1 1\n\n") + triangle_entry("m", list, 1), target);
    EXPECT_EQ(report.bad_values, 2);
    ASSERT_EQ(target.children.size(), 1u);
    const Modificator_List& stack = target.children[0]->modifiers;
    ASSERT_EQ(stack.count(), 3);
    const cModificator& bend = *stack[0];
    // Defaults are read from a new clone out of the catalogue instead of being typed in, so the
    // test still holds when a default changes. The unique_ptr frees the clone.
    const std::unique_ptr<cModificator> fresh_bend(g_modifier_catalogue().clone_by_id(2007));
    EXPECT_EQ(bend.bool_params[0].get(), fresh_bend->bool_params[0].get());
    // NaN keeps the default; infinities go to the nearer bound of -360..360.
    EXPECT_EQ(bend.float_params[1].get(), fresh_bend->float_params[1].get());
    EXPECT_EQ(bend.float_params[2].get(), 360.0f);
    EXPECT_EQ(bend.float_params[3].get(), -360.0f);
    const std::unique_ptr<cModificator> fresh_twist(g_modifier_catalogue().clone_by_id(2004));
    EXPECT_EQ(stack[1]->int_params[0].get(), fresh_twist->int_params[0].get());
    // A number that fits is clamped to the range 0..2.
    EXPECT_EQ(stack[2]->int_params[0].get(), 2);
}

TEST_F(cRecord_reader_test, links_land_on_the_modifiers_read_and_refused_links_are_counted)
{
    // A link names the modifier by its place in the file, then the float slot, then the channel.
    // Places count the skipped kind too, so 1 is Bend and 2 is Twist, although they end up at 0
    // and 1 in the stack.
    const std::string text = "#Loader_settings 1 1\n"
                             "#brush_new Two kinds\n"
                             "#brush_author_mac 0123456789ABCDEF\n"
                             "#brush_edit_time 1e30\n"
                             "#brush_edit_time 1234\n"
                             "#brush_tag my  tag\n"
                             "#mdf_list_br_params\n# Modificator list\n"
                             "# Modificator Future::Unknown\n#mdf_id 4242\n#mdf_params 1 0\n#mdf_vals_f 9 9 9 \n"
                             "# Modificator Deformers::Bend\n#mdf_id 2007\n#mdf_params 1 0\n#mdf_vals_f 1 30 0 0 \n"
                             "# Modificator Deformers::Twist\n#mdf_id 2004\n#mdf_params 1 0\n#mdf_vals_f 1 90 \n"
                             "# 3 modificators\n# Links:\n"
                             "#mdf_link 0 0 4\n"    // the skipped kind
                             "#mdf_link 1 1 3\n"    // Bend's angle
                             "#mdf_link 2 1 5\n"    // Twist's angle
                             "#mdf_link 1 2 10\n"   // names no channel
                             "#mdf_link 2 2 1\n"    // Twist has two float slots
                             "#mdf_link 3 0 1\n"    // no fourth modifier
                             "# 3 mdf_links\n";
    cTest_brush_sink sink;
    cScene_object scratch;
    const cFile_read_report report = read(text, scratch, &sink);
    // Dropped are the links to the skipped kind, to channel 10, to Twist's slot 2 and to modifier
    // 3. The two that remain are checked below.
    EXPECT_EQ(report.links_dropped, 4);
    EXPECT_EQ(report.unknown_modifiers, 1);
    EXPECT_EQ(sink.names, (std::vector<std::string>{"Two kinds"}));
    EXPECT_EQ(sink.busy_while_reading, 1);
    EXPECT_EQ(g_file_busy.load(), 0);
    // The record has 16 characters, of which the first 12 are passed on.
    EXPECT_EQ(sink.authors, (std::vector<std::string>{"0123456789AB"}));
    // The refused 1e30 does not reach the sink at all, so there is one entry and not two.
    EXPECT_EQ(sink.times, (std::vector<int32_t>{1234}));
    EXPECT_EQ(sink.tags, (std::vector<std::string>{"my  tag"}));
    EXPECT_EQ(sink.ends, 1);
    ASSERT_EQ(sink.params.count(), 2);
    EXPECT_EQ(sink.params[0]->id, 2007);
    EXPECT_EQ(sink.params[1]->id, 2004);
    // One byte for each float slot, holding the channel, with 0 where nothing is linked. Bend has
    // four slots and Twist two; "1 1 3" became slot 1 of stack entry 0.
    EXPECT_EQ(sink.params.links[0], (std::vector<uint8_t>{0, 3, 0, 0}));
    EXPECT_EQ(sink.params.links[1], (std::vector<uint8_t>{0, 5}));
    EXPECT_EQ(sink.params[0]->float_params[1].get(), 30.0f);
}

TEST_F(cRecord_reader_test, brush_forms_image_blocks_and_brush_stacks_in_scene_mode)
{
    // The first number after "#subbr_vals_b" is the form, so the values offered are 3, 4, 300 and
    // 5. The image block that follows belongs to that form, and the two "#mdf_list_sub_brush"
    // lines name their own.
    const std::string text = "#Loader_settings 1 1\n#brush_new b\n"
                             "#subbr_vals_b 1 3 4 300 5\n"
                             "#img_begin 1 2\n#img_r 10 20 \n#img_end\n"
                             "#mdf_list_sub_brush 2\n#mdf_id 2004\n#mdf_params 1 0\n"
                             "#mdf_list_sub_brush 9\n#mdf_id 2004\n";
    {
        cTest_brush_sink sink;
        cScene_object scratch;
        const cFile_read_report report = read(text, scratch, &sink);
        // A byte above 255 ends the list; form 9 does not exist.
        EXPECT_EQ(sink.forms, (std::vector<int>{1}));
        EXPECT_EQ(sink.bytes, (std::vector<uint8_t>{3, 4}));
        // One for the 300 and one for form 9.
        EXPECT_EQ(report.bad_values, 2);
        ASSERT_EQ(sink.image.row_count, 1);
        ASSERT_EQ(sink.image.row_length, 2);
        // The second pixel's value is 20, which is 0x14 in each colour byte.
        EXPECT_EQ(sink.image.rows[0][1], 0xFF141414u);
        // Stays at 1 although a second Twist follows the list of form 9: modifiers after a refused
        // list must not be added to the stack that was open before it.
        EXPECT_EQ(sink.form_stack.count(), 1);
    }
    {
        // Objects the sink took out of the scratch object are not linked again.
        cTest_brush_sink sink;
        sink.take_objects = true;
        cScene_object target;
        // The added triangle has no "# object " line and plain indices, so the text also yields an
        // object for the sink to take.
        read(text + "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", target, &sink);
        // The sink empties the scratch object during this call, so the reader may look for objects
        // to link to the target only after it has returned.
        EXPECT_EQ(sink.ends, 1);
        EXPECT_TRUE(target.children.empty());
    }
    {
        // Without a sink the brush records and image lines are passed over,
        // and a brush stack's modifiers never reach an object.
        cScene_object target;
        read(text + "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", target);
        ASSERT_EQ(target.children.size(), 1u);
        EXPECT_EQ(target.children[0]->modifiers.count(), 0);
    }
}
