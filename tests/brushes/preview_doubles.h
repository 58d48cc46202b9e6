#pragma once
// Test doubles of the brush previews: a renderer that records every render,
// tile and saved picture (handing out framebuffer handles and answering
// with configurable results), a shell that records drawing colours, panel
// rebuilds and redraws, and a fixture base that empties the library's list,
// the preview queue and the 3D sample and restores them after a case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brushes/brush_doubles.h"
#include "brushes/brush_library.h"
#include "brushes/brush_record_services.h"
#include "brushes/brush_shell_services.h"
#include "brushes/preview_queue.h"
#include "brushes/preview_renderer.h"
#include "foundation/colour.h"
#include "foundation/app_state_base.h"
#include "mesh/mesh.h"
#include "support/temp_folder.h"

// One quad whose corners lie on the unit axes of the XY plane: (1, 0, 0),
// (0, 1, 0), (-1, 0, 0), (0, -1, 0).
inline cMesh diamond_quad()
{
    cMesh m;
    cMesh_vertex v{};
    m.add_vertex(v.init_pos(cVec3{1.0f, 0.0f, 0.0f}));
    m.add_vertex(v.init_pos(cVec3{0.0f, 1.0f, 0.0f}));
    m.add_vertex(v.init_pos(cVec3{-1.0f, 0.0f, 0.0f}));
    m.add_vertex(v.init_pos(cVec3{0.0f, -1.0f, 0.0f}));
    m.quads = {0, 1, 2, 3};
    return m;
}

class cRecording_brush_renderer : public cBrush_preview_renderer {
public:
    struct cBrush_render {
        cBrush_render_setup setup;
        size_t sample_vertices;
        size_t overview_vertices;
        size_t overview_faces;
    };
    struct cForm_render {
        cForm_render_setup setup;
        cMesh mesh;
    };
    struct cTile {
        cFramebuffer_handle handle;
        int x, y, size;
    };
    struct cSaved {
        int x, y, size;
        std::string path;
    };

    cRecording_brush_renderer() { install_brush_preview_renderer(this); }
    ~cRecording_brush_renderer() override { install_brush_preview_renderer(nullptr); }

    void release_framebuffer(cFramebuffer_handle& handle) override
    {
        if (handle != 0) released.push_back(handle);
        handle = 0;
    }
    bool render_brush(const cBrush_render_setup& setup, const cMesh& sample, const cMesh& overview,
                      cFramebuffer_handle& stroke_fb, cFramebuffer_handle& forms_fb,
                      cFramebuffer_handle& tile_fb) override
    {
        brush_renders.push_back({setup, sample.vertex_count(), overview.vertex_count(), overview.face_count()});
        for (cFramebuffer_handle* h : {&stroke_fb, &forms_fb, &tile_fb})
            if (*h == 0) *h = ++last_handle;
        return brush_result;
    }
    bool render_form(const cForm_render_setup& setup, const cMesh& mesh, cFramebuffer_handle& fb) override
    {
        form_renders.push_back({setup, mesh});
        if (fb == 0) fb = ++last_handle;
        return form_result;
    }
    int window_width() override { return width; }
    void draw_tile(cFramebuffer_handle tile_fb, int x, int y, int size) override
    {
        tiles.push_back({tile_fb, x, y, size});
    }
    bool save_tile_tga(int x, int y, int size, const char* path) override
    {
        saved.push_back({x, y, size, path});
        return true;
    }

    bool brush_result = true;
    bool form_result = true;
    int width = 1280;
    cFramebuffer_handle last_handle = 100;
    std::vector<cBrush_render> brush_renders;
    std::vector<cForm_render> form_renders;
    std::vector<cTile> tiles;
    std::vector<cSaved> saved;
    std::vector<cFramebuffer_handle> released;
};

class cPreview_shell : public cBrush_shell_services {
public:
    cPreview_shell() { install_brush_shell_services(this); }
    ~cPreview_shell() override { install_brush_shell_services(nullptr); }
    float ui_unit() override { return unit; }
    void set_drawing_colours(const cColor_hsv& first, const cColor_hsv& second) override
    {
        colours.push_back(first);
        colours.push_back(second);
    }
    void rebuild_panels(uint32_t panels) override { rebuilt |= panels; }
    void redraw_now() override { ++redraws; }
    const cTexture* load_icon_image(const char* path) override
    {
        ++icon_loads;
        last_icon_path = path;
        return icon;
    }
    int last_brushes_capacity() override { return capacity; }
    void refill_last_brushes_row() override { ++row_refills; }

    float unit = 10.0f;
    std::vector<cColor_hsv> colours;
    uint32_t rebuilt = 0;
    int redraws = 0;
    int icon_loads = 0;
    std::string last_icon_path;
    const cTexture* icon = nullptr;
    int capacity = 8;
    int row_refills = 0;
};

// Empties the library's list, selection, queue and last brushes for a case
// and restores them after it; the program folder is a fresh one with
// "brushes/previews/".
class Preview_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_current = g_current_brush;
        text_copy(saved_base_folder, app_state_base().base_folder);
        text_copy(app_state_base().base_folder, folder.path().c_str());
        folder.make_folder("brushes");
        folder.make_folder("brushes/previews");
        g_brush_library.brushes.clear();
        g_brush_library.brushes.reserve(16);  // references from add_brush stay valid
        g_brush_library.recent_brushes.clear();
        g_brush_library.current_index = 0;
        g_brush_library.previews_settled = 0;
        clear_preview_queue();
    }
    void TearDown() override
    {
        set_preview_build_hook({});
        clear_preview_queue();
        g_brush_library.brushes.clear();
        g_brush_library.recent_brushes.clear();
        g_brush_library.current_index = 0;
        g_brush_library.previews_settled = 0;
        g_brush_library.lock_while_previews_render = 1;
        g_brush_library.selected_form = 0;
        g_current_brush = saved_current;
        text_copy(app_state_base().base_folder, saved_base_folder);
    }
    // A complete mesh brush drawing an 8-point circle section, in the list
    // (at most 16 per case keep earlier references valid).
    cBrush& add_brush(const char* name)
    {
        g_brush_library.brushes.emplace_back(1);
        cBrush& b = g_brush_library.brushes.back();
        text_copy(b.name, name);
        return b;
    }

    cTemp_folder folder;
    text256 saved_base_folder{};
    cFixed_brush_record_services services;
    cRecording_brush_renderer renderer;
    cPreview_shell shell;
    cBrush saved_current;
};
