#pragma once
// What the scene and brush-library file reader keeps and reports. The
// reader itself is cScene_document::read_file (scene_document.h): one pass
// over the file's lines, objects completed as the file goes, their tree
// rebuilt from the id records at the end.
//
// The brush records of a brush-library file are handed to a cBrush_record_sink
// that the brush library implements; the default sink ignores them, so a
// reader without brushes takes only the meshes and objects.
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/colour.h"
#include "foundation/vec3.h"
#include "mesh/vertex_change_list.h"

class cImage_rgba;
class cScene_object;
class Modificator_List_with_links;

// The per-object accumulators of the reader, kept in the scene document and
// emptied after every object (reset_loader_accumulators).
struct cLoader_accumulators {
    std::vector<cVec3> positions;
    std::vector<cVec3> texture_coords;  // third value 0
    std::vector<cVec3> normals;
    std::vector<cColor_rgba> colours;
    // Four entries per quad, as read: 1-based, or negative to count back from
    // the last element read; a texture number of 0 means none.
    std::vector<int32_t> vertex_numbers;
    std::vector<int32_t> texture_numbers;
    // Quad numbers (in reading order) per smoothing group, and the number the
    // next quad gets.
    cIndex_groups smoothing;
    uint32_t face_counter = 0;
    // Running totals over the whole file: "v" and "vt" lines read before the
    // object being read.
    int64_t positions_before = 0;
    int64_t texture_coords_before = 0;
    // Set by a "#Loader_settings" line: a file of this system, read without
    // smoothing-group import or auto smoothing.
    uint8_t own_file = 0;
    // Quads the last build dropped because a vertex number lay outside the object.
    int64_t faces_dropped = 0;
};

// Counts of what a read refused; every one is also written to the log.
struct cFile_read_report {
    bool opened = false;
    bool out_of_memory = false;  // reading stopped; what was completed stays (a merge links it)
    bool own_file = false;       // the file had a "#Loader_settings" line
    int64_t objects_read = 0;
    int64_t faces_dropped = 0;      // a vertex number outside the object, or a corner that is no number
    int64_t bad_values = 0;         // records or values whose number was refused
    int64_t unknown_modifiers = 0;  // "#mdf_id" kinds this build does not know
    int64_t skipped_value_lines = 0;
    int64_t links_dropped = 0;
    int64_t ids_replaced = 0;  // "#obj_id" values already taken: the object kept its fresh id
    int64_t long_lines = 0;    // lines cut at the line cap
};

// Which stack of the current brush the modifier records that follow fill.
enum eBrush_stack : uint8_t {
    brush_stack_params = 0,     // "#mdf_list_br_params"
    brush_stack_modifiers = 1,  // "#mdf_list_br_modifs"
    brush_stack_form = 2,       // "#mdf_list_sub_brush" i
};

// Receives the brush records of a brush-library file in file order. Every
// number has been range-checked already; texts are the rest of their line
// after the keyword and its blank, verbatim. The defaults ignore everything.
class cBrush_record_sink {
public:
    virtual ~cBrush_record_sink() = default;
    // "#brush_new": the brush before it is complete (the objects read for it
    // are the scratch object's children); a new brush with the name begins.
    virtual void new_brush(std::string_view name, cScene_object& scratch);
    virtual void author(std::string_view id);  // at most 12 characters
    virtual void edit_time(int32_t value);
    virtual void sort_number(int32_t value);
    virtual void tag(std::string_view tag);
    // "#brush_vals_f", "#brush_vals_b": the values up to the first word that
    // is no number (a byte outside 0..255 ends the list too).
    virtual void brush_floats(const std::vector<float>& values);
    virtual void brush_bytes(const std::vector<uint8_t>& values);
    // "#subbr_vals_f" i, "#subbr_vals_b" i, form 0..7.
    virtual void form_floats(int form, const std::vector<float>& values);
    virtual void form_bytes(int form, const std::vector<uint8_t>& values);
    // The stack the following modifier records go to; null skips them.
    virtual Modificator_List_with_links* stack(eBrush_stack which, int form);
    // The image of form 0..7 that an image block fills; null skips the block.
    virtual cImage_rgba* form_image(int form);
    // "#brush_name", the old brush format: reading stops after this call.
    virtual void old_format();
    // The end of the file (after the last object was completed).
    virtual void end_of_file(cScene_object& scratch);
};

// The longest line the reader takes; the rest of a longer line is skipped
// with a warning in the log.
constexpr size_t k_file_line_cap = 1u << 20;
// Largest voxel grid a "#vox_divs" record may ask for (cells). All grids of
// one read together may take this many cells plus one for every byte of the
// file, and all image blocks together one full-size image plus one pixel a
// byte; a grid or image beyond what is left is refused and logged.
constexpr int64_t k_max_file_voxels = int64_t{1} << 28;
// Largest smoothing-group number an "s" line may name.
constexpr int64_t k_max_smoothing_group = 1000000;
// Objects with fewer vertices are auto-smoothed at 30 degrees on import.
constexpr size_t k_auto_smooth_vertex_limit = 73728;
