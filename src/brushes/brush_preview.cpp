// Brush previews: what the three brush renders and the form render show,
// decided here and handed to the preview renderer as data with the meshes.
// The renderer owns the framebuffers and the GL state; the brushes layer
// keeps the handles. The sample stroke (build_sample_mesh) is built on the
// preview thread on a brush copy; every render runs on the main thread.
#include "brushes/brush_preview.h"

#include <algorithm>

#include "brushes/brush_library.h"
#include "brushes/brush_record_services.h"
#include "brushes/brush_shell_services.h"
#include "brushes/placement.h"
#include "modifiers/modifier_services.h"
#include "modifiers/remesh.h"

namespace {

constexpr int32_t k_tile_size = 128;
constexpr uint8_t k_preview_grey = 246;
constexpr cColor_rgba k_white{255, 255, 255, 255};
constexpr cColor_rgba k_form_grey{220, 220, 220, 255};
constexpr const char* k_rotate_180_name = "Rotate 180 by X";
constexpr float k_sculpt_sample_strength = 1.25f;
constexpr int32_t k_sample_hardsmooth_limit = 2048;

constexpr cVec3 k_axis_x{1.0f, 0.0f, 0.0f};
constexpr cVec3 k_axis_y{0.0f, 1.0f, 0.0f};
constexpr cVec3 k_axis_z{0.0f, 0.0f, 1.0f};

// The library stack's "Rotate 180 by X" turns every stamp over; while it is
// disabled the shape-brush render turns the sample over instead. A stack
// without it counts as enabled.
bool rotate_180_disabled()
{
    const Modificator_List& stack = g_brush_library.shared_stack;
    for (int i = 0; i < stack.count(); ++i) {
        const cModificator* m = stack[i];
        if (m && text_equal(m->name, k_rotate_180_name)) return m->enabled == 0;
    }
    return false;
}

// Shape brushes are framed by size: kept proportions scale the larger of
// the Y and Z extents to 256 x 0.125 when it exceeds the X extent.
float shape_brush_scale(const cBrush& brush, const cMesh& sample)
{
    if (brush.forms.empty() || brush.forms[0].byte(k_form_keep_proportions) != 1) return 0.3f;
    const cVec3 size = sample.bounds(true).size();
    const float g = std::max(size.y, size.z);
    if (g != 0.0f && g > size.x) return 256.0f / g * 0.1f * 1.25f;
    return 0.1f;
}

void set_size(cPreview_camera& camera, int32_t width, int32_t height)
{
    camera.width = width;
    camera.height = height;
}

// A copy of the form mesh remeshed coarsely for the editor's form render.
cMesh remeshed_preview(const cMesh& mesh)
{
    cMesh out;
    out.assign_geometry(mesh);
    Modificator_List remesh;
    remesh.add(new cMDF_remesh(10, false, false, true, 0.5f), false);
    remesh.apply_copies(out);
    out.smooth_normals_by_angle(30.0f, false);
    out.compute_normals(false);
    out.flip_faces();
    return out;
}

}  // namespace

cPreview_sizes preview_sizes(float ui_unit)
{
    const float u = ui_unit + 15.0f;
    cPreview_sizes s{};
    s.stroke_width = static_cast<int32_t>((13.0f * u - 3.0f) * 3.5f);
    s.stroke_height = static_cast<int32_t>(14.0f * u);
    s.forms_size = static_cast<int32_t>(14.0f * u);
    s.tile_size = k_tile_size;
    s.form_size = static_cast<int32_t>(42.0f * u);
    return s;
}

int32_t brush_preview_size() { return k_tile_size; }

cColor_rgba preview_grey() { return cColor_rgba{k_preview_grey, k_preview_grey, k_preview_grey, 255}; }

cBrush_render_setup brush_render_setup(const cBrush& brush, const cMesh& sample, float ui_unit)
{
    const cPreview_sizes sizes = preview_sizes(ui_unit);
    const bool shape = brush.is_shape_brush();
    cBrush_render_setup s;
    s.light = cVec3{0.0f, 87.0f, 175.0f};

    cPreview_camera& stroke = s.stroke;
    set_size(stroke, sizes.stroke_width, sizes.stroke_height);
    stroke.field_of_view = shape ? 10.0f : 30.0f;
    stroke.eye = cVec3{0.0f, -1.0f, 175.0f};
    stroke.turns.push_back({k_axis_z, 180.0f});
    if (shape) {
        stroke.turns.push_back({k_axis_y, 160.0f});
        stroke.turns.push_back({k_axis_z, 180.0f});
        stroke.turns.push_back({k_axis_x, 90.0f});
        if (rotate_180_disabled()) stroke.turns.push_back({k_axis_y, 180.0f});
        stroke.scale = shape_brush_scale(brush, sample);
    } else {
        stroke.turns.push_back({k_axis_z, 180.0f});
        stroke.turns.push_back({k_axis_y, 180.0f});
        stroke.turns.push_back({k_axis_z, 180.0f});
    }

    cPreview_camera& forms = s.forms;
    set_size(forms, sizes.forms_size, sizes.forms_size);
    forms.field_of_view = 30.0f;
    if (brush.is_sculpting()) {
        forms.eye = cVec3{0.0f, -25.0f, 120.0f};
        forms.target = cVec3{1.0f, 1.0f, 0.0f};
        s.forms_content = k_forms_show_sample;
    } else {
        forms.eye = cVec3{0.01f, 0.01f, -5.0f};
        s.forms_content = shape ? k_forms_show_wireframe : k_forms_show_filled;
    }
    forms.line_width = 3.0f;
    forms.smooth_lines = true;
    forms.turns.push_back({k_axis_z, 185.0f});

    s.tile_size = sizes.tile_size;
    s.tile_clear = cColor_rgba{0, 0, 0, 255};
    s.tile_colour = k_white;
    const float tile = static_cast<float>(k_tile_size);
    s.tile_x = -tile * 0.4f - tile * 0.327f;
    s.tile_y = 0.0f;
    s.tile_width = tile * 2.75f;
    s.tile_height = tile;
    return s;
}

cForm_render_setup form_render_setup(const cBrush_form& form, float ui_unit)
{
    const cPreview_sizes sizes = preview_sizes(ui_unit);
    const bool section = form.byte(k_form_as) == 0;
    cForm_render_setup s;
    set_size(s.camera, sizes.form_size, sizes.form_size);
    s.camera.field_of_view = 30.0f;
    s.camera.eye = section ? cVec3{0.0f, 0.01f, 5.0f} : cVec3{3.0f, 3.0f, 3.0f};
    s.camera.line_width = 1.0f;
    s.guides = !section;
    s.circle_alpha = 120;
    s.grid_lines = 3;
    s.plate_half = cVec3{1.0f, 1.0f, 0.0001f};
    s.plate_colour = cColor_rgba{0, 0, 0, 160};
    return s;
}

// The sample stroke. Sculpting brushes deform their sample plane along the
// path; mesh brushes place every used form (at most eight) along it,
// whatever its existence mode, so the preview shows all of them.
void cBrush::build_sample_mesh(cMesh& out, const cMesh* sample_mesh_in, bool smooth, const cPath* path, float radius,
                               const cPlacement_snapshot& values)
{
    relink_forms();
    out = cMesh();
    if (!is_complete_record()) return;
    const cPath& along = path ? *path : g_brush_library.preview_path;
    if (is_sculpting()) {
        const cMesh* plane = sample_mesh_in ? sample_mesh_in : sample_mesh();
        if (!plane) return;
        out.assign_geometry(*plane);
        const cPath resampled = along.resample(value(k_brush_spacing) * radius, false, 0.75f, 2);
        sculpt_along_path(out, resampled, radius, k_sculpt_sample_strength);
        out.shrink_to_fit(true);
        return;
    }
    full_image_resolution = 0;
    const size_t n = std::min(forms.size(), static_cast<size_t>(k_brush_form_count));
    for (size_t i = 0; i < n; ++i) {
        cMesh placed = place_form_along_path(forms[i], along, radius, false, values);
        out.append(placed, true);
    }
    // The stroke's hard-smoothing, with stretch samples of up to 2,047 vertices.
    if (smooth) auto_hardsmooth(k_sample_hardsmooth_limit, out, values.options);
    out.shrink_to_fit(true);
}

// The weights are those of a stroke's samples; the intensity is 1, since
// the weights already carry the brush's stroke intensity.
void cBrush::sculpt_along_path(cMesh& mesh, const cPath& path, float radius, float strength)
{
    if (!is_sculpting()) return;
    std::vector<float> weights;
    for (const cPath_point& point : path.points) sculpt_weights(mesh, weights, point, radius, strength);
    prepare_sculpt(mesh);
    sculpt_apply(mesh, weights, path, 1.0f);
    sculpt_after_pass(mesh, true);
}

cPreview_field_guard::cPreview_field_guard(const cBrush* brush)
{
    if (brush && brush == g_brush_library.current) guard_.emplace();
}

void cBrush::forms_overview_mesh(cMesh& out) const
{
    out = cMesh();
    const cCoord_frame world;
    const size_t n = std::min(forms.size(), static_cast<size_t>(k_brush_form_count));
    for (size_t i = 0; i < n; ++i) {
        const cBrush_form& form = forms[i];
        if (!form.is_used()) continue;
        cMesh piece;
        piece.assign_geometry(form.mesh);
        piece.flip_faces();
        piece.fill_colour(k_white);
        // A section shows as its outline: the vertex ring without faces.
        if (form.byte(k_form_as) == 0) {
            piece.quads.clear();
            piece.sync_mask_sizes();
        }
        piece.rotate_in_frame(0.0f, 0.0f, 135.0f, world);
        out.append(piece, true);
    }
    out.shrink_to_fit(true);
}

bool cBrush::render_preview(const cMesh& sample)
{
    cBrush_shell_services& shell = brush_shell_services();
    const cBrush_render_setup setup = brush_render_setup(*this, sample, shell.ui_unit());
    cMesh overview;
    if (setup.forms_content != k_forms_show_sample) forms_overview_mesh(overview);

    // The Fill modifier paints with the drawing colours: grey and its
    // inverse while the previews are drawn, the user's own again after.
    const cColor_hsv first = modifier_services().drawing_colour();
    const cColor_hsv second = modifier_services().second_colour();
    cColor_rgba grey = preview_grey(), inverse = preview_grey();
    inverse.invert();
    cColor_hsv grey_hsv{}, inverse_hsv{};
    grey.to_hsv(grey_hsv);
    inverse.to_hsv(inverse_hsv);
    shell.set_drawing_colours(grey_hsv, inverse_hsv);
    cFramebuffer_handle stroke = stroke_preview_fb, forms_fb = form_preview_fb, tile = tile_fb;
    const bool valid = brush_preview_renderer().render_brush(setup, sample, overview, stroke, forms_fb, tile);
    shell.set_drawing_colours(first, second);

    cPreview_field_guard guard(this);
    stroke_preview_fb = stroke;
    form_preview_fb = forms_fb;
    tile_fb = tile;
    preview_vertex_count = static_cast<int32_t>(sample.vertex_count());
    // A freshly loaded brush gets its picture saved once the preview is final.
    if ((!is_sculpting() || preview_step == 7) && just_loaded) {
        preview_to_save = 1;
        just_loaded = 0;
    }
    return valid;
}

bool cBrush_form::render_preview()
{
    const cForm_render_setup setup = form_render_setup(*this, brush_shell_services().ui_unit());
    cMesh shown;
    if (is_used()) {
        shown.assign_geometry(mesh);
        shown.fill_colour(k_form_grey);
        stack.apply_copies(shown);
        if (byte(k_form_as) == 2) shown.translate(cVec3{0.0f, 0.0f, -shown.bounds(true).centre().z});
        shown.flip_faces();
        shown.flip_normals(0);
    }
    cFramebuffer_handle fb = preview_fb;
    const bool valid = brush_preview_renderer().render_form(setup, shown, fb);
    cMesh remeshed = remeshed_preview(mesh);
    cPreview_field_guard guard(owner);
    preview_fb = fb;
    preview_mesh.swap_geometry(remeshed);
    return valid;
}

void cBrush_form::build_preview_mesh()
{
    cMesh remeshed = remeshed_preview(mesh);
    preview_mesh.swap_geometry(remeshed);
}
