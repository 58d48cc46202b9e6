#pragma once
// What the main UI object asks of panels and subsystems that come later than
// it: the elements of the layers list and the brush library (which scene
// object a layer item shows, which brush a preset tile shows), the scene and
// brush commands a drop carries out, the help panel's builder, the hint bar
// and the info overlay, the workplane-by-points mode and the plant
// generator's countdown. One replaceable table with quiet defaults (no
// object, no brush, nothing done, nothing drawn); each later part installs
// its own answers, tests install fakes. Main thread only.
class ui_element;
class cScene_object;

class cMain_ui_services {
public:
    virtual ~cMain_ui_services() = default;

    // ---- elements of later panels ----
    // The scene object a layer item shows (null: none).
    virtual cScene_object* layer_object(const ui_element* layer_item) { return (void)layer_item, nullptr; }
    // The index in the brush library of the brush a preset tile shows (-1: none).
    virtual int preset_brush_index(const ui_element* preset) { return (void)preset, -1; }
    // The brush group of a brush add-buttons element.
    virtual int add_buttons_group(const ui_element* add_buttons) { return (void)add_buttons, 0; }

    // ---- commands a drop carries out ----
    // Merges the object's children into its mesh; false when it could not.
    virtual bool merge_object_subs(cScene_object* object) { return (void)object, false; }
    // Makes brushes of the current object in the group.
    virtual void make_brushes_from_object(int group) { (void)group; }
    // The current object becomes the selected form of the current brush.
    virtual void object_to_brush_form() {}
    // Moves the current brush into the named category (sculpting categories refused).
    virtual void move_brush_to_category(const char* category) { (void)category; }
    // The current brush's selected form dropped into the scene as a new
    // object, which is returned (null: none).
    virtual cScene_object* drop_edited_form_to_scene() { return nullptr; }
    // Completes a brush of which only the header was read, then drops its
    // first form into the scene.
    virtual void drop_preset_form_to_scene(int brush_index) { (void)brush_index; }

    // ---- builders of the main window's later panels, in the order start-up calls them ----
    virtual void build_drawing_settings_panel() {}  // with its symmetry and workplane menus
    virtual void build_preferences_tabs() {}        // with the preference pages
    virtual void build_palette_panel() {}
    virtual void build_top_menu() {}                // menu and tool strips, Record, File, Render, alpha exporter
    virtual void wire_brush_panels() {}             // the brush library and brush editor panels
    virtual void build_lathe_panel() {}
    virtual void build_bone_tool_panels() {}
    virtual void setup_transform_panel() {}
    virtual void build_plant_panel() {}
    virtual void build_mesh_variants_panel() {}
    virtual void build_building_section_list() {}
    virtual void build_layers_panel() {}
    virtual void build_help_panel() {}  // its content depends on the window size
    // The brush library's row of recently used presets, for a new column width.
    virtual void rebuild_recent_brushes_row() {}
    // The selected entry of the add-modifier catalogue of sculpt brushes or of the others.
    virtual uint8_t brush_catalogue_selection(bool sculpt) { return (void)sculpt, 0; }
    // Quick actions may act on the current object (the predicate of the quick actions panel).
    virtual bool quick_action_target_32k() { return false; }

    // ---- later panels and overlays ----
    virtual void draw_hint_bar() {}
    virtual void draw_info_overlay() {}
    // The workplane-by-points mode is on; switching it off empties its points.
    virtual bool workplane_by_points_mode() { return false; }
    virtual void end_workplane_by_points_mode() {}
    // The plant generator's countdown: a generation step is pending while it is not 0.
    virtual int plant_countdown() { return 0; }
};

// nullptr restores the quiet defaults.
void install_main_ui_services(cMain_ui_services* services);
cMain_ui_services& main_ui_services();
