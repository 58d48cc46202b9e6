/*
 * Gives a brush form its default values, copies it, keeps its mesh undo list and answers the
 * questions the placement asks of it. Two constant tables hold each parameter's name and default;
 * construction declares the lists from them, and the loading setters return to them when a file
 * holds an unusable value. The answers about normals and vertex budget are worked out from the
 * current bytes on each call, so no cached state has to be refreshed after an edit. Copying over a
 * form and destroying one both call the preview renderer, which therefore has to outlive the
 * forms.
 */
#include "brushes/brush_form.h"

#include <cmath>

#include "foundation/log.h"
#include "foundation/text.h"
#include "modifiers/primitives.h"
#include "modifiers/transforms.h"

namespace {

constexpr cFloat_param_declaration k_form_floats[k_form_float_count] = {
    {"spacing", 0.7f, 0.1f, 3.0f}, {"range start", 0.0f, 0.0f, 1.0f}, {"range end", 1.0f, 0.0f, 1.0f},
    {"position", 0.5f, 0.0f, 1.0f}, {"res", 1.0f, 0.0f, 1.0f},       {"displace", 0.0f, -1.0f, 1.0f},
};

// The row order is the file order and has to match eForm_byte, since the rows are reached by index
// alone. The last number is the limit store_loaded_byte applies, with -1 switching the check off.
constexpr cByte_param_declaration k_form_bytes[k_form_byte_count] = {
    {"form as", 0, 3},          {"fixed pivot", 0, -1},      {"spacing link", 0, -1}, {"SL", 1, -1},
    {"deform", 1, -1},          {"XY", 0, -1},               {"normals generate", 0, -1},
    {"normals flip", 0, -1},    {"real range", 0, -1},       {"existance", 0, 2},
    {"form is image", 0, -1},   {"image alpha", 2, 3},       {"displace link", 0, 9},
    {"autores", 1, -1},
};

}  // namespace

// The storage for all n records is taken at once: declaring them one by one
// would grow the list (and move every record) at each index.
void declare_params(cParam_float_list& list, const cFloat_param_declaration* table, uint32_t n)
{
    list = cParam_float_list{};
    list.records.reserve(n);
    for (uint32_t i = 0; i < n; ++i) list.add_float_param(i, table[i].name, table[i].value, table[i].min, table[i].max);
}

void declare_params(cParam_bool_list& list, const cByte_param_declaration* table, uint32_t n)
{
    list = cParam_bool_list{};
    list.records.reserve(n);
    for (uint32_t i = 0; i < n; ++i) list.add_bool_param(i, table[i].name, table[i].value, 0, 1);
}

// NaN is caught first because it compares false with both bounds, so a range comparison could not
// place it.
void store_loaded_float(cParam_float& param, float read, float fallback)
{
    if (std::isnan(read)) {
        param.set(fallback);
        return;
    }
    clamp_to_range(param, read);
}

// Example: "image alpha" has largest 3 and default 2, so a 4 from a file is logged and stored as
// 2, while a 3 is stored as read.
void store_loaded_byte(cParam_bool& param, int read, int largest, uint8_t fallback)
{
    if (largest >= 0 && (read < 0 || read > largest)) {
        log_int(param.name, read, "is out of range, the default is used");
        param.set(fallback);
        return;
    }
    param.set(static_cast<uint8_t>(read));
}

float form_float_default(uint32_t index) { return index < k_form_float_count ? k_form_floats[index].value : 0.0f; }

uint8_t form_byte_default(uint32_t index) { return index < k_form_byte_count ? k_form_bytes[index].value : 0; }

// The mesh starts empty, as make_circle kind 0 leaves it.
cBrush_form::cBrush_form(cBrush* owner_brush) : owner(owner_brush) { declare_params(); }

// Member by member what copy_from gives an empty form: nothing is declared
// or built first only to be overwritten.
cBrush_form::cBrush_form(const cBrush_form& other)
    : float_params(other.float_params), byte_params(other.byte_params), image(other.image), stack(other.stack)
{
    // Only geometry is taken over. The undo list, the framebuffer handle and the owner keep their
    // initial values, so two forms never hold the same framebuffer.
    mesh.init_copy_of(other.mesh, true, false);
    preview_mesh.init_copy_of(other.preview_mesh, true, false);
    stroke_mesh.init_copy_of(other.stroke_mesh, true, false);
}

const cBrush_form& default_brush_form()
{
    // Built on first use and never destroyed: a form's destructor calls the
    // preview renderer, which may be gone when the program's statics are
    // torn down.
    static const cBrush_form* const form = new cBrush_form(nullptr);
    return *form;
}

cBrush_form& cBrush_form::operator=(const cBrush_form& other)
{
    if (this != &other) copy_from(other);
    return *this;
}

cBrush_form::~cBrush_form() { brush_preview_renderer().release_framebuffer(preview_fb); }

// The leading :: is required, because inside the class this method's name hides the free functions
// of the same name.
void cBrush_form::declare_params()
{
    ::declare_params(float_params, k_form_floats, k_form_float_count);
    ::declare_params(byte_params, k_form_bytes, k_form_byte_count);
}

void cBrush_form::copy_from(const cBrush_form& source)
{
    // Without this test a self-copy would clear the mesh before reading it as the source.
    if (this == &source) return;
    float_params = source.float_params;
    byte_params = source.byte_params;
    // Its buffers and paths go; the storage stays for the geometry copied next.
    mesh.clear(true, true, false);
    mesh.init_copy_of(source.mesh, true, false);
    preview_mesh.init_copy_of(source.preview_mesh, true, false);
    stroke_mesh.init_copy_of(source.stroke_mesh, true, false);
    image = source.image;
    stack.copy_from(source.stack);
    brush_preview_renderer().release_framebuffer(preview_fb);
    smooth_pending = 0;
}

void cBrush_form::make_circle(int kind, int32_t segments, float z_rotate)
{
    mesh.clear(true, true, true);
    int32_t n = segments;
    // The kind overrides `segments` for 0, 1 and 3 only: kind 3 with 12 segments still gives four
    // points, kind 2 with 12 gives twelve.
    if (kind == 0) n = 0;
    else if (kind == 1) n = 2;
    else if (kind == 3) n = 4;
    cMDF_create_circle circle(cCoord_frame(), 1.0f, n, z_rotate);
    circle.apply(mesh);
    if (kind == 1) {
        cMDF_rotate turn(cCoord_frame(), 0.0f, 0.0f, 180.0f);
        turn.apply(mesh);
    }
    mesh.flip_normals(0);
}

void cBrush_form::push_undo()
{
    // Dropping the oldest entry before the push keeps the list at 32 at most: with 32 entries
    // held, the first goes and the new mesh becomes number 32.
    if (undo_meshes.size() >= static_cast<size_t>(k_form_undo_limit)) undo_meshes.erase(undo_meshes.begin());
    undo_meshes.push_back(mesh);
}

void cBrush_form::pop_undo()
{
    if (undo_meshes.empty()) return;
    mesh.init_copy_of(undo_meshes.back(), true, false);
    undo_meshes.pop_back();
}

bool cBrush_form::is_used() const { return !mesh.is_empty() || stack.has_enabled_generator(); }

bool cBrush_form::is_image_form() const
{
    // The flag sits at index 10, so a ten-byte list ends just before it; the size is tested first
    // so that byte() is not asked for a missing record.
    return byte_params.count > 10 && byte_params.records.size() > 10 && byte(k_form_is_image) == 1;
}

bool cBrush_form::rebuilds_normals() const
{
    // Sections rebuild in any case, clones and one-piece forms only when they deform, and a form
    // placed once only when "normals generate" is 1.
    const uint8_t as = byte(k_form_as);
    if (byte(k_form_normals_generate) == 1 || as == 0) return true;
    return (as == 1 || as == 2) && byte(k_form_deform) == 1;
}

int32_t cBrush_form::stamp_vertex_budget() const
{
    // The budget falls with the placement kind: 32 for a section, 1024 for a deforming clone, 2048
    // for a rigid one, 16384 for the other kinds.
    const uint8_t as = byte(k_form_as);
    if (as == 0) return 32;
    if (as == 1) return byte(k_form_deform) == 1 ? 1024 : 2048;
    return 16384;
}

void cBrush_form::set_loaded_float(uint32_t index, float read)
{
    if (index < float_params.count && index < float_params.records.size())
        store_loaded_float(float_params[index], read, form_float_default(index));
}

void cBrush_form::set_loaded_byte(uint32_t index, int read)
{
    // Values past the declared list are dropped, so a longer list in a file cannot write beyond
    // the records.
    if (index >= byte_params.count || index >= byte_params.records.size()) return;
    const int largest = index < k_form_byte_count ? k_form_bytes[index].largest : -1;
    store_loaded_byte(byte_params[index], read, largest, form_byte_default(index));
}

void cBrush_form::clamp_loaded_values()
{
    // Each stored value is passed through its own loading setter, so an "existance" of 3 becomes 0
    // here just as it would when read singly.
    for (uint32_t i = 0; i < float_params.count; ++i) set_loaded_float(i, float_params[i].get());
    for (uint32_t i = 0; i < byte_params.count; ++i) set_loaded_byte(i, byte_params[i].get());
}
