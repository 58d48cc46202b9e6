/*
 * Keeps a box as its min and max corners and derives centre, size and the rest from them on
 * demand. A set method must give the box its first point before add_point, and whatever builds on
 * it, can extend it. Overlap is decided through the strict form of contains. The point list pulls
 * coordinates towards nearby guides, within a reach that follows the current view scale.
 */
#include "foundation/box_bounds.h"

#include "foundation/services.h"

namespace {

// A NaN b fails the comparison and a is returned, so adding a NaN coordinate leaves the box's
// bound as it was.
float min_f(float a, float b) { return b < a ? b : a; }
float max_f(float a, float b) { return b > a ? b : a; }

} // namespace

void cBox_bounds::set_point(const cVec3& p)
{
    min = p;
    max = p;
}

void cBox_bounds::set_from_two(const cVec3& a, const cVec3& b)
{
    min = {min_f(a.x, b.x), min_f(a.y, b.y), min_f(a.z, b.z)};
    max = {max_f(a.x, b.x), max_f(a.y, b.y), max_f(a.z, b.z)};
}

void cBox_bounds::set_from_four(const cVec3& a, const cVec3& b, const cVec3& c, const cVec3& d)
{
    set_from_two(a, b);
    add_point(c);
    add_point(d);
}

void cBox_bounds::add_point(const cVec3& p)
{
    min = {min_f(min.x, p.x), min_f(min.y, p.y), min_f(min.z, p.z)};
    max = {max_f(max.x, p.x), max_f(max.y, p.y), max_f(max.z, p.z)};
}

void cBox_bounds::add_cube(const cVec3& p, float h)
{
    // The cube's eight corners p +- (h, h, h) reach no further than its two
    // extreme corners, whatever the sign of h.
    add_point({p.x - h, p.y - h, p.z - h});
    add_point({p.x + h, p.y + h, p.z + h});
}

// A negative m shrinks the box; past half a side, min ends up above max, since nothing here
// reorders them.
void cBox_bounds::grow(float m)
{
    min = {min.x - m, min.y - m, min.z - m};
    max = {max.x + m, max.y + m, max.z + m};
}

void cBox_bounds::offset(float dx, float dy, float dz)
{
    min = {min.x + dx, min.y + dy, min.z + dz};
    max = {max.x + dx, max.y + dy, max.z + dz};
}

void cBox_bounds::scale_about_centre(float k)
{
    // Both are taken before min changes. k applies to the full size on each side of the centre:
    // 0.5 keeps the box, while k = 1 turns 0..2 (centre 1, size 2) into -1..3.
    cVec3 s = size();
    cVec3 c = centre();
    min = c - s * k;
    max = c + s * k;
}

cVec3 cBox_bounds::centre() const { return {(min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f, (min.z + max.z) / 2.0f}; }

cVec3 cBox_bounds::bottom_centre() const { return {(min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f, min.z}; }

cVec3 cBox_bounds::size() const { return max - min; }

float cBox_bounds::diagonal() const { return vec3_distance(min, max); }

float cBox_bounds::half_diagonal() const { return diagonal() / 2.0f; }

float cBox_bounds::largest_side() const
{
    cVec3 s = size();
    return max_f(s.x, max_f(s.y, s.z));
}

bool cBox_bounds::contains(const cBox_bounds& o, bool inclusive) const
{
    if (inclusive)
        return o.min.x >= min.x && o.min.y >= min.y && o.min.z >= min.z && o.max.x <= max.x && o.max.y <= max.y &&
               o.max.z <= max.z;
    return o.min.x > min.x && o.min.y > min.y && o.min.z > min.z && o.max.x < max.x && o.max.y < max.y &&
           o.max.z < max.z;
}

cBox_bounds cBox_bounds::screen_bounds() const
{
    cBox_bounds out;
    for (int i = 0; i < 8; ++i) {
        cVec3 corner{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
        cVec3 s;
        corner.project_to_screen(s);
        // out starts uninitialised, so the first corner has to set it rather than extend it.
        if (i == 0)
            out.set_point(s);
        else
            out.add_point(s);
    }
    return out;
}

bool boxes_overlap(const cBox_bounds& a, const cBox_bounds& b)
{
    // b is tested against six slabs beyond a's faces, each bounded by +-1024
    // on the axes it does not cut; strictly inside any slab means apart.
    constexpr float L = 1024.0f;
    const cBox_bounds slabs[6] = {
        {{-L, -L, -L}, {a.min.x, L, L}}, {{a.max.x, -L, -L}, {L, L, L}},
        {{-L, -L, -L}, {L, a.min.y, L}}, {{-L, a.max.y, -L}, {L, L, L}},
        {{-L, -L, -L}, {L, L, a.min.z}}, {{-L, -L, a.max.z}, {L, L, L}},
    };
    for (const cBox_bounds& s : slabs)
        if (s.contains(b, false)) return false;
    // Boxes that merely share a face reach this line, because the slab test is strict.
    return true;
}

void cPoint_list::add_unique(const cVec3& p)
{
    for (const cVec3& q : points)
        if (q == p) return;
    points.push_back(p);
}

int cPoint_list::snap(cVec3& p, bool soft) const
{
    if (points.empty()) return 0;
    // The reach: 0.08 x 0.3 screen units at the workplane, in world units.
    float reach = view_services().view_scale() * 0.08f * 0.3f;
    float* axes[3] = {&p.x, &p.y, &p.z};
    int snaps[3] = {0, 0, 0};
    for (const cVec3& g : points) {
        const float guide[3] = {g.x, g.y, g.z};
        for (int k = 0; k < 3; ++k) {
            // Later guides are measured from the already moved coordinate, so list order matters.
            // With reach 0.1, a hard snap takes 0 to a guide at 0.09 and then on to one at 0.18;
            // the limit of two stops longer chains.
            if (snaps[k] >= 2) continue;
            float& v = *axes[k];
            float dist = std::fabs(guide[k] - v);
            if (!(dist < reach)) continue;
            ++snaps[k];
            if (!soft) {
                v = guide[k];
            } else {
                // The closer the guide, the stronger its pull.
                float f = std::fabs(v - guide[k]) / reach;
                f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
                // At half the reach f is 0.5, and the coordinate moves halfway to the guide.
                v = f * v + (1.0f - f) * guide[k];
            }
        }
    }
    return count();
}

float vec3_cos_between(const cVec3& a, const cVec3& b) { return vec3_dot(vec3_unit(a), vec3_unit(b)); }

cVec3 direction_from_angles(float a, float b)
{
    cVec3 v{0.0f, 0.0f, 1.0f};
    // The X turn has to come first: a turn about Z leaves (0,0,1) where it is.
    v.rotate_euler({-a, 0.0f, 0.0f});
    v.rotate_euler({0.0f, 0.0f, -b});
    v.normalize();
    return v;
}
