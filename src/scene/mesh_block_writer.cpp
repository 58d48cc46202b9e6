// One mesh block of a scene file: positions, texture coordinates, normals,
// faces and vertex colours, and in atlas mode the baked colour texture with
// its MTL file.
//
// The mesh is only read. Faces that a reader could not use (a removed
// corner, -1, or fewer than three distinct corners) are skipped as they are
// written, and with swap_yz the winding is reversed in the face lines only;
// the face count and the atlas layout count the faces written. Changing the
// mesh here would shift the face indices the undo history holds.
//
// Atlas: Q written faces in a J x J grid of cells (J = floor(sqrt(Q)) + 1),
// a 2J x 2J image, each face owning a 2 x 2 block of texels and writing four
// "vt" lines, one per texel. Each texel takes the colour of the corner whose
// face-line entry refers to it, so the texture shows every corner's colour
// where that corner samples it. The texture and its MTL file are written
// under temporary names and renamed by the scene file's commit.
#include <cmath>

#include "foundation/files.h"
#include "foundation/image_rgba.h"
#include "foundation/log.h"
#include "foundation/progress.h"
#include "foundation/text.h"
#include "mesh/mesh.h"
#include "mesh/mesh_utilities.h"
#include "scene/scene_document.h"
#include "scene/scene_file_writer.h"
#include "scene/scene_services.h"

namespace {

// "# " + n + the text: the count line that closes each part of a block.
void put_count_line(cScene_file_out& out, size_t n, const char* text)
{
    std::string line = "# ";
    append_int(line, static_cast<long long>(n));
    line += text;
    out.put(line);
}

constexpr int k_stage_count = 5;
constexpr size_t k_progress_every = 16384;

void progress(const char* text, int stage, size_t done, size_t total)
{
    if (done % k_progress_every == 0)
        report_progress(text, static_cast<double>(total), static_cast<double>(done), 0, stage, k_stage_count);
}

// A NaN position, normal or texture coordinate is written as 0.
double nan_as_zero(float x) { return std::isnan(x) ? 0.0 : x; }

// The part after the last "/".
std::string_view file_name_of(std::string_view path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A face the block writes: every corner names a vertex, three distinct.
bool face_written(const uint32_t* q, size_t vertex_count)
{
    return quad_corners_below(q, vertex_count) && !quad_indices_degenerate(q[0], q[1], q[2], q[3]);
}

// The face's corners in the order the face line lists them.
void written_corners(const uint32_t* q, bool reverse, uint32_t c[4])
{
    for (int k = 0; k < 4; ++k) c[k] = reverse ? q[3 - k] : q[k];
}

// The atlas texel slot that written corner k refers to.
int slot_of_corner(int k) { return (k + 2) & 3; }

void append_xyz(std::string& line, const cVec3& p, float scale, bool swap)
{
    const double x = nan_as_zero(p.x) / scale, y = nan_as_zero(p.y) / scale, z = nan_as_zero(p.z) / scale;
    append_g(line, x);
    line += ' ';
    append_g(line, swap ? z : y);
    line += ' ';
    append_g(line, swap ? y : z);
    line += '\n';
}

struct cBlock {
    cBlock(const cMesh& m, const cLoader_settings& s) : mesh(m), settings(s) {}
    const cMesh& mesh;
    const cLoader_settings& settings;
    size_t n = 0;        // vertices
    size_t written = 0;  // faces written
    bool swap = false;
    bool atlas = false;
    bool mtl = false;
    std::string texture_path;
    std::string material;
};

void write_positions(cScene_file_out& out, const cBlock& b)
{
    out.put("# Vertex coordinates (x,y,z[,w])\n");
    std::string line;
    const float scale = b.settings.unit_scale;
    for (size_t i = 0; i < b.n; ++i) {
        progress("Saving :  vertex coords", 1, i, b.n);
        line = "v ";
        append_xyz(line, b.mesh.vertices[i].position, scale, b.swap);
        out.put(line);
    }
    put_count_line(out, b.n, " vertices\n\n");
}

void append_uv(std::string& line, double u, double v)
{
    line += "vt ";
    append_g(line, u);
    line += ' ';
    append_g(line, v);
    line += '\n';
}

// The atlas "vt" lines and the texture; false when the image or the MTL file
// could not be written.
bool write_atlas(cScene_file_out& out, const cBlock& b)
{
    const size_t q_count = b.written;
    const size_t j = static_cast<size_t>(std::floor(std::sqrt(static_cast<double>(q_count)))) + 1;
    const double cell = 1.0 / static_cast<double>(j);
    const double half = 0.5 / static_cast<double>(j), inset = 0.25 / static_cast<double>(j);
    const int32_t side = static_cast<int32_t>(2 * j);
    cImage_rgba image(side);

    const size_t face_count = b.mesh.face_count();
    const uint32_t* quads = b.mesh.quads.data();
    std::string line;
    size_t q = 0;
    for (size_t f = 0; f < face_count; ++f) {
        const uint32_t* quad = quads + 4 * f;
        if (!face_written(quad, b.n)) continue;
        progress("Saving :  texture coords", 2, q, q_count);
        const double a = static_cast<double>(q % j) * cell + inset;
        const double c = static_cast<double>(q / j) * cell + inset;
        const double slot_uv[4][2] = {{a + half, c}, {a, c}, {a, c + half}, {a + half, c + half}};
        uint32_t corners[4];
        written_corners(quad, b.swap, corners);
        uint32_t slot_colour[4];
        for (int k = 0; k < 4; ++k) slot_colour[slot_of_corner(k)] = b.mesh.vertices[corners[k]].colour.to_word();
        line.clear();
        for (int s = 0; s < 4; ++s) {
            const double u = slot_uv[s][0], v = slot_uv[s][1];
            append_uv(line, u, v);
            const int32_t row = static_cast<int32_t>(std::floor(side * (1.0 - v)));
            const int32_t col = static_cast<int32_t>(std::floor(side * u));
            *image.pixel_clamped(row, col) = slot_colour[s];
        }
        out.put(line);
        ++q;
    }
    put_count_line(out, 4 * q_count, " texture coords\n\n");

    std::vector<cColor_rgba> pixels;
    pixels.reserve(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (const auto& row : image.rows)
        for (uint32_t p : row) pixels.push_back(cColor_rgba::from_word(p));
    cAtomic_file& texture = out.add_side_file(b.texture_path, false);
    if (!texture.ok() || !save_pixels_square_image(pixels, texture.temp_path().c_str(), b.settings.texture_format)) {
        log_value("Atlas texture not saved", b.texture_path.c_str(), "");
        return false;
    }
    if (b.mtl) {
        const cLight_values light = scene_render_services().light_values();
        const std::string mtl_path = replace_extension(b.texture_path, ".mtl");
        if (!write_mtl(out, mtl_path, b.material, file_name_of(b.texture_path), light.shininess, light.specular,
                       light.diffuse))
            return false;
    }
    return true;
}

void write_texture_coords(cScene_file_out& out, const cBlock& b)
{
    std::string line;
    for (size_t i = 0; i < b.n; ++i) {
        progress("Saving :  texture coords", 2, i, b.n);
        const cMesh_vertex& v = b.mesh.vertices[i];
        line.clear();
        append_uv(line, nan_as_zero(v.uv[0]), nan_as_zero(v.uv[1]));
        out.put(line);
    }
    put_count_line(out, b.n, " texture coords\n\n");
}

void write_normals(cScene_file_out& out, const cBlock& b)
{
    out.put("# Normals (x,y,z)\n");
    std::string line;
    for (size_t i = 0; i < b.n; ++i) {
        progress("Saving :  vertex normals", 3, i, b.n);
        line = "vn ";
        append_xyz(line, b.mesh.vertices[i].normal, 1.0f, b.swap);
        out.put(line);
    }
    put_count_line(out, b.n, " vertex normals\n\n");
}

void append_corner(std::string& line, long long v, long long t)
{
    line += ' ';
    append_int(line, v);
    line += '/';
    append_int(line, t);
    line += '/';
    append_int(line, v);
}

void write_faces(cScene_file_out& out, const cBlock& b, std::string_view name)
{
    out.put("# Faces (v1/vt1/vn1 v2/vt2/vn2 ... )\n");
    std::string line;
    if (b.written > 0) {
        line = "g ";
        line += name;
        line += '\n';
        if (b.mtl) {
            line += "usemtl ";
            line += b.material;
            line += '\n';
        }
        line += "s 1\n";
        out.put(line);
    }
    const long long o = out.vertex_offset, w = out.texture_offset;
    const size_t face_count = b.mesh.face_count();
    const uint32_t* quads = b.mesh.quads.data();
    size_t q = 0;
    for (size_t f = 0; f < face_count; ++f) {
        const uint32_t* quad = quads + 4 * f;
        if (!face_written(quad, b.n)) continue;
        progress("Saving :  faces", 4, q, b.written);
        uint32_t c[4];
        written_corners(quad, b.swap, c);
        line.assign(1, 'f');
        for (int k = 0; k < 4; ++k) {
            // A repeated corner (a triangle stored as a quad) is left out.
            if ((k >= 1 && c[k] == c[0]) || (k >= 2 && c[k] == c[1]) || (k == 3 && c[3] == c[2])) continue;
            const long long v = static_cast<long long>(c[k]) + o + 1;
            const long long t = b.atlas ? w + 4 * static_cast<long long>(q) + 1 + slot_of_corner(k)
                                        : static_cast<long long>(c[k]) + w + 1;
            append_corner(line, v, t);
        }
        line += '\n';
        out.put(line);
        ++q;
    }
    put_count_line(out, b.written, " faces\n\n");
}

void write_colours(cScene_file_out& out, const cBlock& b)
{
    out.put("# Vertex colors (RGBA)\n");
    std::string line;
    for (size_t i = 0; i < b.n; ++i) {
        progress("Saving :  colors", 5, i, b.n);
        const cColor_rgba c = b.mesh.vertices[i].colour;
        line = "#v_clr ";
        for (uint8_t byte : {c.r, c.g, c.b, c.a}) {
            append_int(line, byte);
            line += ' ';
        }
        line += '\n';
        out.put(line);
    }
    put_count_line(out, b.n, " colors \n\n");
}

} // namespace

bool write_obj_mesh(cScene_file_out& out, const cMesh* mesh, std::string_view name, std::string_view texture_path)
{
    if (!mesh) return false;
    cBlock b{*mesh, g_scene.loader};
    b.n = mesh->vertex_count();
    b.swap = b.settings.swap_yz != 0;
    const size_t face_count = mesh->face_count();
    for (size_t f = 0; f < face_count; ++f)
        if (face_written(mesh->quads.data() + 4 * f, b.n)) ++b.written;
    const bool coloured = b.n > 0 && !mesh->has_default_colour();
    b.atlas = coloured && b.settings.colors_as_texture && !texture_path.empty();
    if (b.atlas) {
        b.texture_path = replace_extension(texture_path, texture_extension(b.settings.texture_format));
        b.material = std::string(name) + "_mat";
        b.mtl = b.settings.create_mtl != 0;
    }

    std::string line;
    if (b.mtl) {
        line = "mtllib ";
        line += file_name_of(replace_extension(b.texture_path, ".mtl"));
        line += "\n\n";
    }
    line += "# ";
    line.append(75, '=');
    line += "\n# object ";
    line += name;
    line += "\n\n";
    out.put(line);

    bool side_files_ok = true;
    if (b.n > 0) {
        write_positions(out, b);
        out.put("# Texture coordinates (u, v [,w])\n");
        if (b.atlas)
            side_files_ok = write_atlas(out, b);
        else
            write_texture_coords(out, b);
        write_normals(out, b);
    }
    write_faces(out, b, name);
    if (b.n > 0 && b.settings.write_vertex_colors && coloured) write_colours(out, b);

    out.vertex_offset += static_cast<int64_t>(b.n);
    out.texture_offset += b.atlas ? static_cast<int64_t>(4 * b.written) : static_cast<int64_t>(b.n);
    if (!side_files_ok) out.fail();
    return side_files_ok;
}

const char* texture_extension(int format)
{
    switch (format) {
    case k_image_format_tga: return ".tga";
    case k_image_format_jpg: return ".jpg";
    default: return ".png";
    }
}

std::string replace_extension(std::string_view path, const char* ext)
{
    std::string out(path);
    if (out.size() > 4 && out[out.size() - 4] == '.') out.resize(out.size() - 4);
    out += ext;
    return out;
}

bool write_mtl(cScene_file_out& out, const std::string& mtl_path, std::string_view material,
               std::string_view texture_file, float shininess, float specular, float diffuse)
{
    std::string text = "newmtl ";
    text += material;
    text += "\nNs ";
    append_g(text, static_cast<double>(shininess) * 100.0 / 128.0);
    text += "\nKd ";
    for (int k = 0; k < 3; ++k) {
        if (k) text += ' ';
        append_g(text, diffuse);
    }
    text += "\nKs ";
    for (int k = 0; k < 3; ++k) {
        if (k) text += ' ';
        append_g(text, specular);
    }
    text += "\nmap_Kd ";
    text += texture_file;
    text += '\n';
    cAtomic_file& file = out.add_side_file(mtl_path, true);
    if (!file.ok() || !file.write(text.data(), text.size()) || !file.finish()) {
        log_value("MTL file not saved", mtl_path.c_str(), "");
        return false;
    }
    return true;
}
