#pragma once
// cBox_bounds, the axis-aligned box of the whole system (min then max), with
// no empty state: a box always starts from a point. cPoint_list, the guide
// points drawn and dragged points snap to. Two small direction functions.
#include <vector>

#include "foundation/vec3.h"

struct cBox_bounds {
    cVec3 min;
    cVec3 max;

    void set_point(const cVec3& p);
    void set_from_two(const cVec3& a, const cVec3& b);
    void set_from_four(const cVec3& a, const cVec3& b, const cVec3& c, const cVec3& d);
    void add_point(const cVec3& p);
    void add_cube(const cVec3& p, float h);
    void grow(float m);
    void offset(float dx, float dy, float dz);
    void scale_about_centre(float k);
    cVec3 centre() const;
    cVec3 bottom_centre() const;
    cVec3 size() const;
    float diagonal() const;
    float half_diagonal() const;
    float largest_side() const;
    bool contains(const cBox_bounds& other, bool inclusive) const;
    // A box around the eight corners projected to window coordinates (main thread).
    cBox_bounds screen_bounds() const;
    // Draws the box as eight corner brackets in the theme's box-outline colour (GL, main thread).
    void draw_corners() const;
};
static_assert(sizeof(cBox_bounds) == 24 && std::is_trivial_v<cBox_bounds>);

// False only when b lies strictly inside one of six slabs beyond a's faces.
bool boxes_overlap(const cBox_bounds& a, const cBox_bounds& b);

class cPoint_list {
public:
    int count() const { return static_cast<int>(points.size()); }
    void clear() { points.clear(); }
    // Appends p unless a listed point has exactly the same coordinates.
    void add_unique(const cVec3& p);
    // Snaps p's coordinates to those of the listed points (each axis at most
    // twice); returns the number of listed points.
    int snap(cVec3& p, bool soft) const;
    // A smoother list: for lists of more than two points P0 .. Pn-1, each Pi
    // (i <= n - 3) followed by Pi + a (Pi+1 - Pi) + b |Pi+1 - Pi| unit(Pi+1 - Pi+2),
    // then Pn-1 (2n - 3 points); shorter lists are copied.
    cPoint_list insert_points(float a, float b) const;

    std::vector<cVec3> points;
};

// Guide lines from each listed point to the box walls facing away from the camera (GL).
void draw_points_projected_on_box(const cPoint_list& points, bool grey, const cBox_bounds& box);

// Cosine of the angle between a and b; 0 when either is zero.
float vec3_cos_between(const cVec3& a, const cVec3& b);
// (0,0,1) turned about world X by -a degrees, then about world Z by -b degrees.
cVec3 direction_from_angles(float a, float b);
