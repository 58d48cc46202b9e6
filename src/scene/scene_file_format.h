#pragma once
// The format settings of the scene and brush-library files (OBJ text with
// the system's records on "#" lines) and the busy byte of file work. The
// scene document holds one cLoader_settings (g_scene.loader); the file
// panel binds its switches to the fields, and its preset buttons call
// set_loader_preset. The writer and the reader read the fields as they
// stand; a file's "#Loader_settings" line replaces swap_yz and unit_scale.
#include <atomic>
#include <cstdint>

struct cLoader_settings {
    uint8_t swap_yz = 1;                 // exchange y and z (and reverse the winding) in mesh blocks
    float unit_scale = 1.0f;             // positions divided by it when written, multiplied when read
    uint8_t create_mtl = 0;              // "mtllib"/"usemtl" references and the MTL file
    uint8_t auto_smooth = 0;             // foreign files without smoothing groups: split normals at 30 degrees
    uint8_t import_smoothing_groups = 1; // foreign files: smoothing groups become separate parts
    uint8_t modifier_settings = 1;       // the file panel's "modificators settings" switch (read by no file code)
    uint8_t write_vertex_colors = 1;     // write the vertex-colour block
    uint8_t write_object_records = 1;    // write the object records (ids, parents, flags, stacks, voxels)
    uint8_t colors_as_texture = 1;       // bake vertex colours into a per-object atlas texture
    uint8_t texture_format = 2;          // baked textures: 0 TGA ".tga", 1 JPG ".jpg", 2 PNG ".png"
};

// The six import presets of the file panel ("default", "3ds max ",
// "zbrush", "modo", "unreal engine", "blender"): rows 0..5 set swap_yz,
// unit_scale, auto_smooth and modifier_settings together; any other number
// changes nothing. Row 0 is also applied by every brush save and load.
enum eLoader_preset : int32_t {
    loader_preset_default = 0,
    loader_preset_3ds_max = 1,
    loader_preset_zbrush = 2,
    loader_preset_modo = 3,
    loader_preset_unreal_engine = 4,
    loader_preset_blender = 5,
};
void set_loader_preset(cLoader_settings& settings, int32_t preset);

// 1 while a scene or brush file is read or written; the message list holds
// the ageing of its messages meanwhile. Main thread writes, any thread reads.
extern std::atomic<uint8_t> g_file_busy;
