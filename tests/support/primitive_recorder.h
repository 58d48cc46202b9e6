#pragma once
// A recording GL table for overlay drawing, installed for its lifetime: every
// immediate-mode run with each vertex's position, the colour and texture
// coordinate in force at that vertex, and the line width at the start of the
// run; the switches, line widths and lighting as they change. With
// forward_to_gl it also passes every call on to the real GL (GL tests).
#include <GL/gl.h>

#include <set>
#include <vector>

#include "mesh/mesh_gl.h"

struct cPrimitive_vertex {
    cVec3 position;
    cColor_rgba colour;
    float u, v;
};

struct cPrimitive_run {
    uint32_t mode;
    float line_width;  // at begin
    std::vector<cPrimitive_vertex> vertices;
};

class cPrimitive_recorder : public cMesh_gl {
public:
    explicit cPrimitive_recorder(bool forward_to_gl = false) : forward_(forward_to_gl) { install_mesh_gl(this); }
    ~cPrimitive_recorder() override { install_mesh_gl(nullptr); }

    std::vector<cPrimitive_run> runs;
    std::vector<cPrimitive_vertex> loose;  // vertices outside any run
    std::vector<float> line_widths;       // every width set, in order
    cColor_rgba colour{255, 255, 255, 255};
    float line_width = 1.0f;
    bool lighting = false;
    int smooth_styles = 0;  // line_style_smooth calls
    int plain_styles = 0;   // line_style_plain calls
    std::set<uint32_t> enabled;

    void begin(uint32_t mode) override
    {
        runs.push_back({mode, line_width, {}});
        open_ = true;
        if (forward_) cMesh_gl::begin(mode);
    }
    void end() override
    {
        open_ = false;
        if (forward_) cMesh_gl::end();
    }
    void vertex(const cVec3& p) override
    {
        (open_ ? runs.back().vertices : loose).push_back({p, colour, u_, v_});
        if (forward_) cMesh_gl::vertex(p);
    }
    void tex_coord(float u, float v) override
    {
        u_ = u;
        v_ = v;
        if (forward_) cMesh_gl::tex_coord(u, v);
    }
    void normal(const cVec3& n) override
    {
        if (forward_) cMesh_gl::normal(n);
    }
    void set_colour(const cColor_rgba& c) override
    {
        colour = c;
        if (forward_) cMesh_gl::set_colour(c);
    }
    void set_line_width(float width) override
    {
        line_width = width;
        line_widths.push_back(width);
        if (forward_) cMesh_gl::set_line_width(width);
    }
    void set_point_size(float size) override
    {
        if (forward_) cMesh_gl::set_point_size(size);
    }
    void enable(uint32_t cap) override
    {
        enabled.insert(cap);
        if (forward_) cMesh_gl::enable(cap);
    }
    void disable(uint32_t cap) override
    {
        enabled.erase(cap);
        if (forward_) cMesh_gl::disable(cap);
    }
    bool is_enabled(uint32_t cap) override { return forward_ ? cMesh_gl::is_enabled(cap) : enabled.count(cap) != 0; }
    bool lighting_enabled() override { return forward_ ? cMesh_gl::lighting_enabled() : lighting; }
    void set_lighting(bool on) override
    {
        lighting = on;
        if (forward_) cMesh_gl::set_lighting(on);
    }
    void line_style_smooth() override
    {
        ++smooth_styles;
        if (forward_) cMesh_gl::line_style_smooth();
    }
    void line_style_plain() override
    {
        ++plain_styles;
        if (forward_) cMesh_gl::line_style_plain();
    }
    // Texture binds are kept, never passed on without a context.
    void bind_texture(uint32_t target, uint32_t name) override
    {
        texture_binds.push_back(name);
        if (forward_) cMesh_gl::bind_texture(target, name);
    }
    std::vector<uint32_t> texture_binds;

    // The number of vertices recorded inside runs.
    int vertex_count() const
    {
        int n = 0;
        for (const cPrimitive_run& r : runs) n += static_cast<int>(r.vertices.size());
        return n;
    }

private:
    bool forward_;
    bool open_ = false;
    float u_ = 0.0f, v_ = 0.0f;
};
