#pragma once
// Test doubles and builders of the placement tests:
// - cDrawing_colour_services: a fixed drawing colour for the "Fill" modifier;
// - cMoved_workplane_services: the shell's workplane frame at a given point;
// - straight_path: n evenly spaced points along +X from a start, channels finished;
// - quads_mesh: k separate unit quads in the XY plane (4 k vertices).
#include <cstdint>

#include "brushes/brush_shell_services.h"
#include "foundation/path.h"
#include "mesh/mesh.h"
#include "modifiers/modifier_services.h"

class cDrawing_colour_services : public cModifier_services {
public:
    explicit cDrawing_colour_services(const cColor_hsv& c) : colour(c) { install_modifier_services(this); }
    ~cDrawing_colour_services() override { install_modifier_services(nullptr); }
    cColor_hsv drawing_colour() override { return colour; }
    cColor_hsv colour;
};

class cMoved_workplane_services : public cBrush_shell_services {
public:
    explicit cMoved_workplane_services(const cVec3& origin)
    {
        frame.set_at_point(origin);
        install_brush_shell_services(this);
    }
    ~cMoved_workplane_services() override { install_brush_shell_services(nullptr); }
    cCoord_frame workplane_frame() override { return frame; }
    cCoord_frame frame;
};

inline cPath straight_path(const cVec3& start, float length, int points)
{
    cPath path;
    for (int i = 0; i < points; ++i)
        path.append_position({start.x + length * static_cast<float>(i) / static_cast<float>(points - 1), start.y,
                              start.z});
    path.update_channels(0.0f, false);
    return path;
}

inline cMesh quads_mesh(int k)
{
    cMesh m;
    for (int q = 0; q < k; ++q) {
        const float x = 2.0f * static_cast<float>(q);
        const uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (const cVec3& p : {cVec3{x, 0, 0}, cVec3{x + 1, 0, 0}, cVec3{x + 1, 1, 0}, cVec3{x, 1, 0}}) {
            cMesh_vertex v;
            v.init_pos_normal(p, {0, 0, 1});
            m.vertices.push_back(v);
        }
        m.quads.insert(m.quads.end(), {first, first + 1, first + 2, first + 3});
    }
    return m;
}
