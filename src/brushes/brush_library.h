#pragma once
// cBrush_library (g_brush_library): the one holder of every brush. It owns
// the brushes read from the brushes folder, the current brush
// (g_current_brush, a copy of the selected entry, which strokes draw with),
// the brushes of the special tool modes, the shared stroke values, the
// sculpt sample planes, the category and kind lists the library panels
// filter by, and the library options.
//
// Threads. The stroke builder copies g_current_brush and the shared stroke
// values under the stroke lock; the sculpt thread copies under g_app_mutex.
// Every writer of g_current_brush, of the tool brushes and of the shared
// stroke values therefore holds cBrush_write_guard (g_app_mutex, then the
// stroke lock). Everything else here is main-thread state.
#include <atomic>
#include <cstdint>
#include <vector>

#include "brushes/brush.h"
#include "foundation/name_list.h"
#include "foundation/text.h"
#include "mesh/mesh.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/params.h"

class cScene_object;

// The author id of the official brush set.
constexpr const char* k_official_author_id = "0FF1C1A15E70";

// Shared stroke values, in declaration order.
enum eShared_stroke_value : uint32_t {
    k_shared_radius = 0,     // "Radius" 32 (1..200)
    k_shared_spacing = 1,    // "Spacing" 1 (0.1..4)
    k_shared_intensity = 2,  // "Intensity" 1 (-4..4)
    k_shared_value_count = 3
};

// Author classes of filter_brushes.
enum eAuthor_class : int {
    k_author_any = 0,
    k_author_you = 1,
    k_author_others = 2,
    k_author_premade = 3,
    k_author_official = 4
};

constexpr int k_sample_mesh_count = 7;
constexpr int32_t k_polygon_limit = 32768;
constexpr int32_t k_private_polygon_limit = 262144;

// The stroke options the placement along a path reads (the brush editor's
// overall settings), with their defaults.
struct cStroke_options {
    uint8_t length_slices = 1;            // cut stretch forms into segments along their length
    uint8_t slice_highpoly = 0;           // "use for highpoly brushes": slice forms above the vertex limit too
    int32_t slicer_vertex_limit = 4096;   // 128..16,384: no slicing from this many form vertices on
    uint8_t relax_after_slicing = 0;      // "relax after"
    uint8_t optimize_after_slicing = 0;   // "optimize vtx count after (slow)": passed to each plane cut
    float segments_count = 8.0f;          // "segms count" 0.25..16: slice density
    uint8_t use_elongate = 0;             // kitbash pieces are elongated instead of scaled
    uint8_t randomizer = 0;               // a unique form at every stroke
    uint8_t randomize_mesh_form = 1;      // mesh variants when randomizing
    uint8_t random_rotation = 1;          // a random turn about Z when randomizing
    uint8_t rotation_step = 90;           // 0, 1, 5, 30, 45, 90 or 180 degrees
    uint8_t subdivision_allowed = 1;      // section strokes may be subdivided
    uint8_t section_subdivision = 1;      // 0 "no", 1 "1 divs", 2 "2 divs"
    uint8_t hardsmooth_sections = 1;      // split normals of section strokes by angle
    uint8_t hardsmooth_stretch = 1;       // the same for stretch strokes
    int32_t hardsmooth_vertex_limit = 8192;  // 128..32,768, stretch strokes only
    int32_t angle_threshold = 45;         // 0..180 degrees
};

class cBrush_library {
public:
    cBrush_library();
    cBrush_library(const cBrush_library&) = delete;
    cBrush_library& operator=(const cBrush_library&) = delete;

    // ---- selection ----------------------------------------------------------
    cBrush& current_brush();
    // The list entry at current_index, or null.
    cBrush* current_record();
    // g_current_brush becomes a copy of the entry; nothing for an index outside the list.
    void select(int index);
    // The entry at current_index becomes a copy of g_current_brush (nothing outside the list).
    void store_current();
    // The brush the tool mode draws with: 16 the lathe brush, 12..15 their
    // tool brushes, anything else g_current_brush.
    cBrush& current_tool_brush(uint8_t tool_mode);
    cBrush& current_tool_brush();  // for the shell's tool mode
    // Writes the shared "Radius", link byte, "Spacing" and "Intensity" into
    // the brush. Takes no lock: the caller owns the brush (or holds the
    // write guard for g_current_brush, as apply_shared_params_to_current does).
    void apply_shared_params(cBrush& brush) const;
    // The stroke start's refresh of g_current_brush, under the write guard.
    void apply_shared_params_to_current();
    // Sets a shared stroke value, under the write guard.
    void set_shared_value(uint32_t index, float value);
    float shared_value(uint32_t index) const { return shared_params[index].get(); }

    // ---- authors, filters, categories -----------------------------------------
    bool is_own(const cBrush& brush) const;
    bool is_official(const cBrush& brush) const;
    // Indices of the brushes that pass, in list order (see brush_library.cpp).
    std::vector<int> filter_brushes(const char* tag, int author_class, bool prefix_match,
                                    bool official_excluded) const;
    // The first category that begins with the text; null for an empty text or none.
    const char* find_category(const char* text) const;
    // The first category name that is a prefix of the brush's first tag ("" for none).
    const char* category_of(const cBrush& brush) const;
    // category_names from categories, cut, deduplicated by prefix and sorted.
    void rebuild_category_names();

    // ---- polygon limit ----------------------------------------------------------
    // 262,144 for a private brush while private_full_mesh is on, else 32,768 (also for none).
    int32_t polygon_limit(const cBrush* brush) const;
    // Fewer vertices than the limit and fewer than twice the limit in quads.
    bool mesh_fits_limit(const cBrush* brush, const cMesh* mesh) const;

    bool has_sample_meshes() const { return !sample_meshes.empty(); }

    // Options.
    uint8_t remove_copied_private = 1;
    uint8_t official_only = 1;
    uint8_t private_full_mesh = 0;
    uint8_t midpoly_optimize = 1;
    uint8_t highpoly_optimize = 0;

    text256 server_base{};
    text256 server_account{};

    // "Fill", "Alpha" and "Rotate 180 by X", applied to every stamp.
    Modificator_List_with_links shared_stack;
    cParam_float_list shared_params;
    uint8_t shared_radius_link = 2;
    uint8_t shared_second_byte = 1;
    uint8_t shared_third_byte = 1;
    float shared_float = 32.0f;

    // Plane k: 304 x 112, 2^k x 2^k segments, grey 246, twisted -25 degrees about X.
    std::vector<cMesh> sample_meshes;

    std::vector<cBrush> brushes;
    cBrush* current = nullptr;  // g_current_brush
    int current_index = 0;

    cName_list server_files, server_paths, unused_list_1, unused_list_2, local_files, local_previews,
        official_categories, bone_categories, categories, brush_kinds, unused_list_3, user_categories,
        category_names;
    // Further own author ids (the machine identifier is always own).
    cName_list own_identifiers;

    text256 category_filter{};
    text256 new_category_name{};

    cBrush lathe_brush;
    cBrush tool_brush_12;
    cBrush tool_brush_13;
    cBrush tool_brush_14;
    cBrush tool_brush_15;

    uint8_t loaded = 0;
    uint8_t brushes_downloaded = 0;

    // The worker count the shell sets (1..4096), read by any thread. The
    // program's library receives it through the brush services it installs.
    std::atomic<uint32_t> worker_count{1};
    // The default brush file, relative to the program folder.
    text256 default_brush_file{"brushes/_default.obj"};

    // ---- brush actions: queries, the form clipboard, editor values (brush_library_queries.cpp)
    // True when the pointer points at an entry of the list.
    bool contains_brush(const cBrush* brush) const;
    // Removes every pointer that does not point into the list.
    void drop_missing_brushes(std::vector<cBrush*>& list) const;
    // The last brush (searching from the end) one of whose eight form meshes
    // holds the object's base mesh geometry (same faces and positions); null for none.
    cBrush* find_brush_using_mesh(const cScene_object* object);
    // Such a brush exists and is not own.
    bool is_foreign_brush_mesh(const cScene_object* object);
    // category_filter = the text, replaced by the first category name that is a prefix of it.
    void set_category_filter(const char* text);
    // set_category_filter while the shell's follow-the-brush option is on, else the filter is cleared.
    void set_category_filter_if_enabled(const char* text);
    void clear_category_filter();
    // The name, blanks and "-" made "_", becomes the name of the last brush of
    // the list and of g_current_brush; nothing for an empty name or, with
    // skip_generated, a name beginning with "mesh". Holds the write guard.
    void set_last_brush_name(const char* name, bool skip_generated);
    // A form placed as a section ("form as" 0).
    bool is_section_form(const cBrush_form& form) const;
    // The current form is a cloning form whose mesh has more vertices than its stamp budget.
    bool current_form_over_budget() const;
    // The selected form of g_current_brush, and of the list entry at current_index; null when there is none.
    cBrush_form* current_form();
    const cBrush_form* current_form() const;
    cBrush_form* current_record_form();
    // "save all changes in your brushes" (brush_actions.cpp).
    void save_all();

    // The brush editor's selected form (0..7) and its step bytes: move in
    // percent of a form unit, rotate in degrees.
    uint8_t selected_form = 0;
    uint8_t move_step = 10;
    uint8_t rotate_step = 45;
    // The tag chosen in the new-brush menu (empty: none).
    text256 new_brush_tag{};
    // The selection the library load restores and a deletion returns to.
    int saved_current_index = 0;
    // While set and a brush preview is still requested, cloning does nothing.
    uint8_t lock_while_previews_render = 1;
    // Turning objects into brushes: a kitbash (1) or stretch (0) form, the
    // source object deleted afterwards, the form turned to lie along X, the
    // form fitted and centred.
    uint8_t new_brush_kitbash = 1;
    uint8_t delete_source_object = 1;
    uint8_t auto_rotate = 0;
    uint8_t fit_and_center = 0;
    // The form clipboard ("copy" and "paste" of the brush editor), owned by a kind-1 brush.
    cBrush clipboard_brush{1};
    cBrush_form form_clipboard{&clipboard_brush};

    // ---- shared stroke values of the placement (placement.cpp) ----------------
    // Writers hold cBrush_write_guard; placement reads them only through a
    // cPlacement_snapshot (placement.h) taken with the brush copy.
    cStroke_options stroke_options;
    // The sample stroke of the brush previews: one sine wave 256 units long
    // with an amplitude of 16 (about 258 units of path), its channels one
    // hump from 0 at the ends to 1 in the middle.
    cPath preview_path = make_preview_path();
    // Drawn once per stroke, uniform in 0..1: the mesh variant and turn of
    // randomized forms.
    float stroke_seed = 0.0f;
    // stroke_seed = a uniform draw in 0..1.
    void draw_stroke_seed();
    // The path preview_path starts as.
    static cPath make_preview_path();

    // ---- storage (brush_storage.h, builtin_brushes.h) ---------------------------
    // The brush files of the brushes folder ("*.obj", any case).
    cName_list brush_files;
    // The list index of the built-in "Round", which the load selects (-1 before).
    int builtin_round_index = -1;
    // The load's progress: files scanned / files (0..1).
    float load_fraction = 0.0f;

    // ---- sculpt options (sculpt.cpp) ----------------------------------------------
    // "Auto-subdivide": quads that grew too large in a sculpt are subdivided (lowpoly only).
    uint8_t auto_subdivide = 0;
    // The eraser: 1 "sharp" (clean edges after erasing), 0 "old method".
    uint8_t sharp_eraser = 1;

    // ---- previews (preview_queue.cpp) --------------------------------------------
    // Queues the build of the brush's sample stroke for the preview thread:
    // nothing for a null or incomplete brush, one that is already queued, or
    // one that is neither a list entry nor g_current_brush. The queue entry
    // holds a copy of the brush, the placement values and the preview path
    // taken now (main thread), so the thread never reads the list.
    void queue_preview(cBrush* brush);
    // True while a build for the brush (as it is now) is queued or not yet taken back.
    bool preview_queued(const cBrush& brush) const;
    // A brush was selected: unless its preview is dirty, the 3D sample of
    // g_current_brush is rebuilt (radius 24, "Radius link" 3 on a copy);
    // the brush joins the last brushes (once, oldest dropped beyond the row).
    void note_recent_brush(cBrush* brush);
    // The 3D sample takes the mesh: a shape brush's is turned 180 degrees
    // about X and scaled to a height of 48, any other's turned 90 degrees.
    void set_sculpt_sample(const cMesh& mesh, const cBrush& brush);
    // While lock_while_previews_render is on: the index of the last brush
    // whose preview is requested; false when none is (or the option is off).
    bool last_queued_preview(int& index) const;

    // Set by the preview check when it started nothing and no preview is requested.
    uint8_t previews_settled = 0;
    cMesh sculpt_sample;
    cBox_bounds sculpt_sample_bounds{};
    // The last brushes picked, oldest first (pointers into brushes).
    std::vector<cBrush*> recent_brushes;
};

extern cBrush g_current_brush;
extern cBrush_library g_brush_library;
