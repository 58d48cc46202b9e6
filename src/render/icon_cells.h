#pragma once
// The cells of the icon sheet "data/icons.png": 16 x 16 cells of 128 pixels.
// This one table says which picture sits in which cell. tools/make_icons
// draws every row of it into the sheet and the texture store hands the cells
// out by the same rows, so a new icon is a new enumerator, a new row and its
// drawing in make_icons.
#include <cstddef>
#include <cstdint>

constexpr int k_icon_grid = 16;       // cells per side of the sheet
constexpr int k_icon_cell_pixels = 128;

enum class eIcon : int32_t {
    wide_key_cap,
    key_cap,
    mouse_left,
    mouse_middle,
    mouse_right,
    human_figure,
    arrow_right,
    arrow_down,
    arrow_up,
    arrow_left,
    edge_arrow_left,
    edge_arrow_right,
    edge_arrow_up,
    edge_arrow_down,
    mouse,
    generic_icon,
    category_marker,
    // The drag-value buttons, one per drag kind 1..6, the brush-library
    // button's empty slot, and one modifier sprite per modifier category
    // (create, clone, mesh, transform, color, deform, uv map, voxel, select,
    // spline).
    drag_orbit,
    drag_zoom,
    drag_pan,
    drag_move_xy,
    drag_move_z,
    drag_rotate,
    brush_library,
    modifier_create,
    modifier_clone,
    modifier_mesh,
    modifier_transform,
    modifier_color,
    modifier_deform,
    modifier_uv_map,
    modifier_voxel,
    modifier_select,
    modifier_spline,
    // Picture tiles: the load action shown over a tile, the clear corner button.
    tile_action,
    tile_corner,
    // Clearing and swapping width with height.
    clear,
    transpose,
    count
};

struct cIcon_cell_place {
    eIcon icon;
    int32_t row;     // 1-based
    int32_t column;  // 1-based
    const char* name;
};

// In enumerator order: k_icon_cells[int(icon)].icon == icon.
constexpr cIcon_cell_place k_icon_cells[] = {
    {eIcon::wide_key_cap, 1, 1, "wide key cap"},
    {eIcon::key_cap, 1, 2, "key cap"},
    {eIcon::mouse_left, 1, 3, "left mouse button"},
    {eIcon::mouse_middle, 1, 4, "middle mouse button"},
    {eIcon::mouse_right, 1, 5, "right mouse button"},
    {eIcon::human_figure, 2, 1, "human figure"},
    {eIcon::arrow_right, 3, 1, "right arrow"},
    {eIcon::arrow_down, 3, 2, "down arrow"},
    {eIcon::arrow_up, 3, 3, "up arrow"},
    {eIcon::arrow_left, 3, 4, "left arrow"},
    {eIcon::edge_arrow_left, 4, 1, "edge-drag arrow left"},
    {eIcon::edge_arrow_right, 4, 2, "edge-drag arrow right"},
    {eIcon::edge_arrow_up, 4, 3, "edge-drag arrow up"},
    {eIcon::edge_arrow_down, 4, 4, "edge-drag arrow down"},
    {eIcon::mouse, 1, 6, "mouse"},
    {eIcon::generic_icon, 1, 7, "generic icon"},
    {eIcon::category_marker, 2, 2, "category marker"},
    {eIcon::drag_orbit, 9, 1, "camera orbit"},
    {eIcon::drag_zoom, 9, 2, "camera zoom"},
    {eIcon::drag_pan, 9, 3, "camera pan"},
    {eIcon::drag_move_xy, 9, 4, "workplane move xy"},
    {eIcon::drag_move_z, 9, 5, "workplane move z"},
    {eIcon::drag_rotate, 9, 6, "workplane rotate"},
    {eIcon::brush_library, 9, 7, "brush library"},
    {eIcon::modifier_create, 10, 1, "create modifiers"},
    {eIcon::modifier_clone, 10, 2, "clone modifiers"},
    {eIcon::modifier_mesh, 10, 3, "mesh modifiers"},
    {eIcon::modifier_transform, 10, 4, "transform modifiers"},
    {eIcon::modifier_color, 10, 5, "color modifiers"},
    {eIcon::modifier_deform, 10, 6, "deform modifiers"},
    {eIcon::modifier_uv_map, 10, 7, "uv map modifiers"},
    {eIcon::modifier_voxel, 10, 8, "voxel modifiers"},
    {eIcon::modifier_select, 10, 9, "select modifiers"},
    {eIcon::modifier_spline, 10, 10, "spline modifiers"},
    {eIcon::tile_action, 16, 1, "picture tile action"},
    {eIcon::tile_corner, 16, 2, "picture tile corner"},
    {eIcon::clear, 16, 3, "clear"},
    {eIcon::transpose, 16, 4, "transpose"},
};
static_assert(sizeof(k_icon_cells) / sizeof(k_icon_cells[0]) == static_cast<size_t>(eIcon::count));

constexpr bool icon_cells_well_formed()
{
    for (size_t i = 0; i < sizeof(k_icon_cells) / sizeof(k_icon_cells[0]); ++i) {
        const cIcon_cell_place& c = k_icon_cells[i];
        if (static_cast<size_t>(c.icon) != i || c.row < 1 || c.row > k_icon_grid || c.column < 1 ||
            c.column > k_icon_grid)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (k_icon_cells[j].row == c.row && k_icon_cells[j].column == c.column) return false;
    }
    return true;
}
static_assert(icon_cells_well_formed(), "icon rows in enumerator order, inside the sheet, one icon a cell");

constexpr const cIcon_cell_place& icon_place(eIcon icon) { return k_icon_cells[static_cast<int>(icon)]; }
