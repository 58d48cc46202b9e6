// Ready-made paths: interpolations between frames, paths from frame lists,
// the brush preview's sample stroke, rounded rectangles and rounded
// quadrilaterals. Every point is appended with append_position unless said
// otherwise, so shapes carry frames that look back along them and default
// channels.
#include <algorithm>
#include <cmath>

#include "foundation/path.h"
#include "foundation/scalar.h"

namespace {

// The angle step of a rounded corner: 90 / k degrees with k = segments + 1
// steps per corner, or one step for a negative count. k is formed in float so
// that the largest int count does not overflow.
float corner_step(int segments)
{
    float k = segments < 0 ? 1.0f : static_cast<float>(segments) + 1.0f;
    return 90.0f / k;
}

// Appends one arc around centre, from a0 up to and including a1, the angle
// accumulated in float (float error may overshoot the end and drop its
// point). An angle that no longer grows by the step (a step far below the
// float spacing near the angle) ends the arc instead of appending forever.
void append_arc(cPath& path, const cVec3& centre, float rho, float a0, float a1, float step)
{
    for (float a = a0; a <= a1;) {
        path.append_position({centre.x + rho * cos_deg(a), centre.y + rho * sin_deg(a), centre.z});
        float next = a + step;
        if (!(next > a)) break;
        a = next;
    }
}

} // namespace

cPath& cPath::set_between_frames(const cCoord_frame& a, const cCoord_frame& b, int n)
{
    flag = 0;
    tag = 0;
    radius = 0.0f;
    points.clear();
    if (n <= 0) return *this;
    points.reserve(static_cast<size_t>(n));
    cPath_point point(cPath_point::no_draw_t{});
    if (n == 1) {
        points.push_back(point.set_from_frame(a.lerp(b, 0.5f)));
        return *this;
    }
    const float last = static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i) points.push_back(point.set_from_frame(a.lerp(b, static_cast<float>(i) / last)));
    return *this;
}

cPath& cPath::set_from_frames(const std::vector<cCoord_frame>& frames)
{
    flag = 0;
    tag = 0;
    radius = 0.0f;
    points.clear();
    points.reserve(frames.size());
    cPath_point point(cPath_point::no_draw_t{});
    for (const cCoord_frame& f : frames) points.push_back(point.set_from_frame(f));
    return *this;
}

void cPath::append_sample_curve(float w, float ry, float rz, float cx, float cy, float cz)
{
    points.reserve(points.size() + 36);
    for (int j = 0; j < 36; ++j) {
        float theta = 10.0f * static_cast<float>(j);
        append_position({cx - w / 2.0f + w * theta / 360.0f, cy + ry * sin_deg(theta), cz - rz * cos_deg(theta)});
    }
    // Channels over the whole path: one hump, 0 at the start, 1 in the middle.
    const float n = static_cast<float>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        float s = sin_deg(180.0f * static_cast<float>(i) / n);
        points[i].set_channels(s * s, false);
    }
}

void cPath::append_rounded_rect(float cx, float cy, float z, float w, float h, float r, int segments, bool close,
                                int* corner_starts)
{
    const int start = count();
    const float step = corner_step(segments);
    const float rho = std::min(std::min(w, h) / 2.0f, r);
    const float hx = (w - 2.0f * rho) / 2.0f;
    const float hy = (h - 2.0f * rho) / 2.0f;
    const float right = cx + hx, left = cx - hx, top = cy + hy, bottom = cy - hy;
    const cVec3 centres[4] = {{right, top, z}, {left, top, z}, {left, bottom, z}, {right, bottom, z}};
    for (int c = 0; c < 4; ++c) {
        if (corner_starts) corner_starts[c] = count();
        const float a0 = 90.0f * static_cast<float>(c);
        append_arc(*this, centres[c], rho, a0, a0 + 90.0f, step);
    }
    if (close) this->close(start);
}

void cPath::append_rounded_rect_in_frame(const cCoord_frame& frame, float cx, float cy, float z, float w, float h,
                                         float r, int segments, bool close)
{
    const size_t start = points.size();
    append_rounded_rect(cx, cy, z, w, h, r, segments, close);
    for (size_t i = start; i < points.size(); ++i) points[i].frame = frame.local_frame_to_world(points[i].frame, 1.0f);
}

void cPath::append_rounded_quad(const cVec3& p0, const cVec3& p1, const cVec3& p2, const cVec3& p3, float r,
                                int segments, bool close)
{
    const int start = count();
    const cVec3 corners[4] = {p0, p1, p2, p3};
    float shortest = vec3_distance(p0, p1);
    shortest = std::min(shortest, vec3_distance(p1, p2));
    shortest = std::min(shortest, vec3_distance(p2, p3));
    shortest = std::min(shortest, vec3_distance(p3, p0));
    const float rho = std::min(shortest / 2.0f, r);
    const float step = corner_step(segments);
    // Each arc centre lies rho along both edges of its corner; the arcs stay
    // horizontal at the centre's height whatever the quad's orientation.
    for (int c = 0; c < 4; ++c) {
        const cVec3& p = corners[c];
        const cVec3& next = corners[(c + 1) & 3];
        const cVec3& prev = corners[(c + 3) & 3];
        cVec3 centre = p + vec3_unit(next - p) * rho + vec3_unit(prev - p) * rho;
        float a0 = 90.0f * static_cast<float>(c);
        append_arc(*this, centre, rho, a0, a0 + 90.0f, step);
    }
    if (close) this->close(start);
}

void cPath::append_rounded_quad_offset(const cVec3& p0, const cVec3& p1, const cVec3& p2, const cVec3& p3,
                                       float grow, float lift, float r, int segments, bool close)
{
    const cVec3 corners[4] = {p0, p1, p2, p3};
    cVec3 moved[4] = {p0, p1, p2, p3};
    for (int c = 0; c < 4; ++c) {
        const cVec3& p = corners[c];
        if (grow != 0.0f) {
            // Outward along both edges: away from the previous corner and
            // away from the next one.
            const cVec3& next = corners[(c + 1) & 3];
            const cVec3& prev = corners[(c + 3) & 3];
            moved[c] = p + vec3_unit(p - prev) * grow - vec3_unit(next - p) * grow;
        }
        if (lift != 0.0f) moved[c].z += lift;
    }
    append_rounded_quad(moved[0], moved[1], moved[2], moved[3], r, segments, close);
}

int cPath::ceil_xy()
{
    for (cPath_point& p : points) {
        p.frame.origin.x = std::ceil(p.frame.origin.x);
        p.frame.origin.y = std::ceil(p.frame.origin.y);
    }
    return count();
}
