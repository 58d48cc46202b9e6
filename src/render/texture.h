#pragma once
// Textures: a GL texture together with the image's RGBA pixels in memory
// (top row first), and the store g_texture_store that owns every image the
// program shows: UI sheets, matcaps, reference images, user textures, the
// background sphere image. Decoding through stb_image after a size check
// (untrusted files: matcaps are downloaded). Main thread only; workers only
// read texture pointers and the current matcap index.
#include <cstdint>

#include "foundation/colour.h"
#include "foundation/coord_frame.h"
#include "foundation/name_list.h"
#include "foundation/text.h"
#include "render/icon_cells.h"
#include "mesh/mesh_gl.h"

struct cTexture_image {
    // Owned, allocated with malloc (the decoder's allocator), freed with
    // free: 4 bytes a pixel, top row first.
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t gl_id = 0;
};

class cTexture {
public:
    cTexture();
    // Takes only the other's wrap mode.
    cTexture(const cTexture& other);
    cTexture& operator=(const cTexture&) = delete;
    ~cTexture();

    int32_t wrap_mode = 2;  // 0 border, 1 edge, 2 repeat, 3 mirrored repeat
    cTexture_image* image = nullptr;  // owned, always present
    uint8_t blend_mode = 0;  // 0 follows "color blending", 1 always, 2 never

    // Decodes the file into pixels (RGBA) and uploads it as a new GL texture
    // with mipmaps. Refuses images above k_texture_max_pixels or the
    // decoder's side limit before decoding ("Image too large: <w> x <h>");
    // a side above the GL limit keeps the full pixel copy and uploads a copy
    // halved until it fits. Errors are posted for 9 s. True with a GL name.
    bool load_file(const char* path, uint8_t blend);
    // Frees the pixels, deletes the GL texture and starts a new empty image.
    void release_image();
    void begin_draw(const cColor_rgba& colour);
    void end_draw();
    void draw_image(float x, float y, float w, float h, const cColor_rgba& colour);
    void draw_sprite_cell(float x0, float y0, float x1, float y1, int32_t grid, int32_t row, int32_t column,
                          const cColor_rgba& colour);
    void draw_region(float ax, float ay, float aw, float ah, float x, float y, float w, float h,
                     const cColor_rgba& colour);
    void draw_halo(float x, float y, float w, float h, const cColor_rgba& colour, float blur);
    void draw_on_frame(const cCoord_frame& frame, float a, float b, float offset_x, float offset_y, float scale_x,
                       float scale_y, const cColor_rgba& colour);
    float aspect() const;
    float width_factor() const;
    float height_factor() const;
    void apply_wrap_mode() const;
    const uint32_t* pixel_mirrored(int32_t x, int32_t y) const;
    bool empty() const { return image == nullptr || image->width == 0 || image->height == 0; }
};

struct cTexture_slot {
    cTexture texture;
    text256 path = {};
    text256 name = {};
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float zoom = 0.0f;
};

struct cSprite_cell {
    cTexture* texture = nullptr;  // not owned
    int32_t grid = 1;
    int32_t row = 1;     // 1-based
    int32_t column = 1;  // 1-based
    void draw(float x0, float y0, float x1, float y1, const cColor_rgba& colour) const;
    void draw_on_frame(const cCoord_frame& frame, float size, const cColor_rgba& colour) const;
};

constexpr int k_matcap_slots = 48;
constexpr int k_reference_images = 7;
constexpr int k_user_textures = 15;

class cTexture_store {
public:
    cTexture* current_texture = nullptr;
    int32_t matcaps_version = 0;
    int32_t matcaps_server_version = 0;
    cTexture_slot matcaps[k_matcap_slots];
    cSprite_cell matcap_cells[k_matcap_slots];
    int32_t current_matcap = 0;
    cTexture logo;
    cSprite_cell logo_cell;
    cTexture_slot reference_images[k_reference_images];
    cTexture_slot user_textures[k_user_textures];
    cTexture_slot* pending_slot = nullptr;
    cTexture pen_info;
    cSprite_cell pen_info_cell;
    cTexture view_box;
    cSprite_cell view_box_cells[6];
    cTexture_slot background;
    cTexture big_menu;
    cSprite_cell big_menu_cells[8];
    cTexture uv_checker;
    cTexture icons;
    // Cells of the icon sheet named by the icon cell table (icon_cells.h).
    cSprite_cell hint_icons[5];  // wide key cap, key cap, left, middle, right mouse button
    cSprite_cell human_figure_cell;
    // The section-header, menu and number-field arrows.
    cSprite_cell arrow_right_cell;
    cSprite_cell arrow_down_cell;
    cSprite_cell arrow_up_cell;
    cSprite_cell arrow_left_cell;
    cSprite_cell edge_arrow_cells[4];  // the panel edge handles: left, right, up, down
    cSprite_cell mouse_cell;           // the plain mouse of the scroll hints
    cSprite_cell generic_icon_cell;    // any mouse button without an icon of its own
    cSprite_cell category_marker_cell;
    // The faint picture behind the welcome screen, one cell.
    cTexture welcome_background;
    cSprite_cell welcome_background_cell;
};
extern cTexture_store g_texture_store;

// Images above this many pixels are refused before decoding (64 Mpixel).
constexpr int64_t k_texture_max_pixels = int64_t{1} << 26;

// The GL side of textures: uploads and deletions, replaceable so that the
// headless tests load and draw images without a context. The default calls
// GL (main thread, current context); installing nullptr restores it.
class cTexture_gl {
public:
    virtual ~cTexture_gl() = default;
    // The largest texture side the GL accepts (GL_MAX_TEXTURE_SIZE, lowered
    // to g_gl_context.max_texture_size when that is set and smaller).
    virtual int max_texture_size();
    // A new texture of the RGBA pixels (rows top first) with mipmaps; 0 when
    // the GL refused it.
    virtual uint32_t upload_rgba(const uint8_t* pixels, int32_t width, int32_t height);
    virtual void delete_texture(uint32_t name);
};
void install_texture_gl(cTexture_gl* gl);
cTexture_gl& texture_gl();

// The mesh-drawing GL table of the renderer: the defaults of cMesh_gl with
// the texture's GL name and wrap mode read from cTexture.
class cRender_mesh_gl : public cMesh_gl {
public:
    uint32_t texture_name(const cTexture* texture) override;
    void apply_wrap_mode(const cTexture* texture) override;
};

// Fills the matcap slots for the first frame: the first min(count, 48)
// names of the list are tried in order, each loaded from folder + name
// (folder ends with "/"); a file that loads into an image fills the next
// slot and gets its path, a file that fails or is refused takes no slot.
// Reports progress per file. Returns the number of slots filled. Main thread.
int load_matcap_slots(const char* folder, const cName_list& names);

// Loads the UI images of the "data" folder (start-up).
void load_ui_textures();
// The open-file dialog for the pending user-texture slot ("Please Select a File").
bool choose_texture_file();
void apply_current_texture_to_object();
// An icon cell of the 16 x 16 sheet "data/icons.png" (row, column 1-based).
cSprite_cell icon_cell(int32_t row, int32_t column);
// The cell of the icon sheet that the icon cell table gives the icon.
cSprite_cell icon_cell(eIcon icon);
// Points every cell of the store at its sheet (grids and positions); part of
// load_ui_textures, and all a test needs to use the cells without files.
void set_texture_store_cells();
