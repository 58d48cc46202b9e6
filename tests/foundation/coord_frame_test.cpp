#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "foundation/coord_frame.h"

namespace {

void expect_near(const cVec3& got, const cVec3& want, float tol)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

#define EXPECT_VEC_NEAR(got, want, tol)          \
    do {                                         \
        SCOPED_TRACE(#got);                      \
        expect_near((got), (want), (tol));       \
    } while (0)

bool same_bits(const cCoord_frame& a, const cCoord_frame& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

float axis_length(const cVec3& origin, const cVec3& end) { return vec3_distance(origin, end); }

// Unit axes perpendicular to each other, with X = Z x Y (left-handed triple).
void expect_orthonormal_left_handed(const cCoord_frame& f, float tol)
{
    cVec3 x = f.x_axis(1.0f), y = f.y_axis(1.0f), z = f.z_axis(1.0f);
    EXPECT_NEAR(x.dot(y), 0.0f, tol);
    EXPECT_NEAR(y.dot(z), 0.0f, tol);
    EXPECT_NEAR(z.dot(x), 0.0f, tol);
    EXPECT_NEAR(vec3_cross(z, y).dot(x), 1.0f, tol);
}

// A few frames with perpendicular axes in general positions.
cCoord_frame turned_frame(int which)
{
    cCoord_frame f;
    switch (which) {
    case 0: f.set_at_point({3.0f, -2.0f, 7.0f}); break;
    case 1: f.set_look_at({1.0f, 2.0f, 3.0f}, {-4.0f, 6.0f, 0.5f}); break;
    case 2:
        f.set_at_point({-10.0f, 5.0f, 1.0f});
        f.rotate_own_axes(30.0f, -45.0f, 120.0f);
        break;
    default:
        f.set_look_at({0.0f, -600.0f, 80.0f}, {0.0f, 0.0f, 30.0f});
        f.rotate_own_axes(-170.0f, 10.0f, 75.0f);
        break;
    }
    return f;
}

} // namespace

TEST(coord_frame, default_frame_has_x_along_world_minus_x)
{
    cCoord_frame f;
    EXPECT_EQ(f.origin, (cVec3{0, 0, 0}));
    EXPECT_EQ(f.z_end, (cVec3{0, 0, 1}));
    EXPECT_EQ(f.y_end, (cVec3{0, 1, 0}));
    EXPECT_EQ(f.x_end, (cVec3{-1, 0, 0}));

    f.set_at_point({1, 2, 3});
    EXPECT_EQ(f.origin, (cVec3{1, 2, 3}));
    EXPECT_EQ(f.z_end, (cVec3{1, 2, 4}));
    EXPECT_EQ(f.y_end, (cVec3{1, 3, 3}));
    EXPECT_EQ(f.x_end, (cVec3{0, 2, 3}));

    // The recomputed x end of the default points is the default x end.
    cCoord_frame g;
    g.x_end = {5, 5, 5};
    g.update_x_end();
    EXPECT_EQ(g.x_end, (cVec3{-1, 0, 0}));
}

TEST(coord_frame, set_from_points_derives_a_unit_x_end)
{
    cCoord_frame f;
    f.set_from_points({1, 1, 1}, {1, 1, 4}, {1, 6, 1});
    EXPECT_EQ(f.x_end, (cVec3{0, 1, 1}));
    EXPECT_VEC_NEAR(f.y_axis(2.0f), (cVec3{0, 2, 0}), 0.0f);
    EXPECT_VEC_NEAR(f.z_axis(0.5f), (cVec3{0, 0, 0.5f}), 0.0f);

    // A y end on the Z line gives no X: x end = origin and a zero X axis.
    f.set_from_points({1, 2, 3}, {1, 2, 5}, {1, 2, 9});
    EXPECT_EQ(f.x_end, f.origin);
    EXPECT_EQ(f.x_axis(10.0f), (cVec3{0, 0, 0}));
}

TEST(coord_frame, look_at_points_z_at_the_target_and_y_up)
{
    cCoord_frame f;
    f.set_look_at({0, 0, 0}, {0, 10, 0});
    EXPECT_EQ(f.origin, (cVec3{0, 0, 0}));
    EXPECT_EQ(f.z_end, (cVec3{0, 10, 0}));
    EXPECT_EQ(f.y_end, (cVec3{0, 0, 1}));
    EXPECT_EQ(f.x_end, (cVec3{1, 0, 0}));

    f.set_look_at({0, 0, 0}, {10, 0, 0});
    EXPECT_VEC_NEAR(f.x_end, (cVec3{0, -1, 0}), 1e-7f);
    EXPECT_VEC_NEAR(f.y_end, (cVec3{0, 0, 1}), 1e-7f);

    // A tilted view: Y is one unit long, perpendicular to Z and leans up.
    const cVec3 eye{2, 3, 4}, target{5, 3, 8};
    f.set_look_at(eye, target);
    EXPECT_EQ(f.z_end, target);
    EXPECT_NEAR(axis_length(f.origin, f.y_end), 1.0f, 1e-6f);
    EXPECT_NEAR(axis_length(f.origin, f.x_end), 1.0f, 1e-6f);
    EXPECT_VEC_NEAR(f.y_axis(1.0f), (cVec3{-0.8f, 0, 0.6f}), 1e-6f);
    expect_orthonormal_left_handed(f, 1e-6f);

    // Straight above or below the eye, X and Y collapse onto the origin.
    for (const cVec3 t : {cVec3{1, 1, 9}, cVec3{1, 1, -5}}) {
        f.set_look_at({1, 1, 1}, t);
        EXPECT_EQ(f.x_end, f.origin);
        EXPECT_EQ(f.y_end, f.origin);
        EXPECT_EQ(f.z_end, t);
    }
}

TEST(coord_frame, moved_copy_and_orientation_keep_the_axes)
{
    cCoord_frame src = turned_frame(2);
    cCoord_frame f;
    f.set_moved_copy(src, {1, 1, 1});
    EXPECT_EQ(f.origin, (cVec3{1, 1, 1}));
    EXPECT_VEC_NEAR(f.z_end - f.origin, src.z_end - src.origin, 1e-4f);
    EXPECT_VEC_NEAR(f.y_end - f.origin, src.y_end - src.origin, 1e-4f);
    // The x end is recomputed: unit length, wherever the source had it.
    src.x_end = src.origin;
    f.set_moved_copy(src, {1, 1, 1});
    EXPECT_NEAR(axis_length(f.origin, f.x_end), 1.0f, 1e-6f);
    EXPECT_VEC_NEAR(f.x_axis(1.0f), turned_frame(2).x_axis(1.0f), 1e-5f);

    // The orientation comes from the other frame, the origin stays.
    cCoord_frame g;
    g.set_at_point({5, 5, 5});
    const cCoord_frame other = turned_frame(1);
    g.set_orientation_from(other);
    EXPECT_EQ(g.origin, (cVec3{5, 5, 5}));
    EXPECT_VEC_NEAR(g.z_end - g.origin, other.z_end - other.origin, 1e-5f);
    EXPECT_VEC_NEAR(g.y_end - g.origin, other.y_end - other.origin, 1e-5f);
    EXPECT_VEC_NEAR(g.x_end - g.origin, other.x_end - other.origin, 1e-5f);
}

TEST(coord_frame, to_local_of_a_default_frame_flips_x)
{
    cCoord_frame f;
    f.set_at_point({1, 1, 1});
    EXPECT_VEC_NEAR(f.to_local({3, 4, 5}), (cVec3{-2, 3, 4}), 1e-6f);
    cVec3 p{0, 0, 0};
    f.add_local_offset(p, {1, 2, 3});
    EXPECT_EQ(p, (cVec3{-1, 2, 3}));
}

TEST(coord_frame, to_local_inverts_add_local_offset_for_perpendicular_frames)
{
    const cVec3 offsets[] = {{0, 0, 0}, {1, 2, 3}, {-7.5f, 0.25f, 12}, {100, -50, 3}};
    for (int which = 0; which < 4; ++which) {
        const cCoord_frame f = turned_frame(which);
        expect_orthonormal_left_handed(f, 1e-4f);
        for (const cVec3& off : offsets) {
            SCOPED_TRACE(testing::Message() << "frame " << which << " offset " << off.x << "," << off.y << ","
                                            << off.z);
            cVec3 p = f.origin;
            f.add_local_offset(p, off);
            EXPECT_VEC_NEAR(f.to_local(p), off, 2e-4f);
        }
    }
}

TEST(coord_frame, to_local_of_a_skewed_frame_measures_heights_over_the_axis_planes)
{
    // Y leans 45 degrees towards Z. A point at the y end has no height over
    // the X-Y plane; its Y coordinate is its height over the X-Z plane seen
    // along the unit Y axis.
    cCoord_frame f;
    f.set_from_points({0, 0, 0}, {0, 0, 1}, {0, 1, 1});
    EXPECT_VEC_NEAR(f.x_end, (cVec3{-1, 0, 0}), 1e-7f);
    EXPECT_VEC_NEAR(f.to_local({0, 1, 1}), (cVec3{0, 0.70710677f, 0}), 1e-6f);
    EXPECT_VEC_NEAR(f.to_local({0, 0, 2}), (cVec3{0, 0, 1}), 1e-6f); // not the oblique 2
    EXPECT_VEC_NEAR(f.to_local({-3, 0, 0}), (cVec3{3, 0, 0}), 1e-6f);
}

TEST(coord_frame, local_frame_to_world_maps_all_four_points)
{
    cCoord_frame f;
    f.set_at_point({10, 0, 0});
    cCoord_frame local;
    local.set_at_point({1, 2, 3});
    local.x_end = {7, 7, 7}; // carried as a point, not recomputed
    const cCoord_frame w = f.local_frame_to_world(local, 2.0f);
    EXPECT_EQ(w.origin, (cVec3{8, 4, 6}));
    EXPECT_EQ(w.z_end, (cVec3{8, 4, 8}));
    EXPECT_EQ(w.y_end, (cVec3{8, 6, 6}));
    EXPECT_EQ(w.x_end, (cVec3{-4, 14, 14}));
}

TEST(coord_frame, translations_move_all_four_points)
{
    cCoord_frame f;
    f.translate({1, 2, 3});
    EXPECT_EQ(f.origin, (cVec3{1, 2, 3}));
    EXPECT_EQ(f.x_end, (cVec3{0, 2, 3}));
    f.move_origin_to({0, 0, 0});
    EXPECT_TRUE(same_bits(f, cCoord_frame()));
    // The frame's own X is world -X.
    f.move_local({1, 0, 2});
    EXPECT_EQ(f.origin, (cVec3{-1, 0, 2}));
    EXPECT_EQ(f.z_end, (cVec3{-1, 0, 3}));

    cCoord_frame view;
    view.set_look_at({0, 0, 0}, {0, 10, 0}); // X = +x, Y = +z, Z = +y
    cCoord_frame g;
    g.move_in_frame({1, 2, 3}, view);
    EXPECT_EQ(g.origin, (cVec3{1, 3, 2}));
    EXPECT_EQ(g.x_end, (cVec3{0, 3, 2}));

    // Moving by its own point is safe.
    g.translate(g.origin);
    EXPECT_EQ(g.origin, (cVec3{2, 6, 4}));
    EXPECT_EQ(g.z_end, (cVec3{2, 6, 5}));
}

TEST(coord_frame, rotate_about_line_by_zero_changes_nothing_and_by_a_full_turn_leaves_50_unit_axes)
{
    const cCoord_frame start = turned_frame(1);
    cCoord_frame f = start;
    f.rotate_about_line({0, 0, 0}, {1, 1, 0}, 0.0f);
    EXPECT_TRUE(same_bits(f, start));

    f.rotate_about_line({0, 0, 0}, {1, 1, 0}, 360.0f);
    EXPECT_VEC_NEAR(f.origin, start.origin, 1e-5f);
    EXPECT_NEAR(axis_length(f.origin, f.x_end), 50.0f, 1e-4f);
    EXPECT_NEAR(axis_length(f.origin, f.y_end), 50.0f, 1e-4f);
    EXPECT_NEAR(axis_length(f.origin, f.z_end), 50.0f, 1e-4f);
    EXPECT_VEC_NEAR(f.z_axis(1.0f), start.z_axis(1.0f), 1e-5f);
    EXPECT_VEC_NEAR(f.y_axis(1.0f), start.y_axis(1.0f), 1e-5f);
    EXPECT_VEC_NEAR(f.x_axis(1.0f), start.x_axis(1.0f), 1e-5f);
}

TEST(coord_frame, rotate_about_line_turns_right_handed_about_the_line)
{
    cCoord_frame f;
    f.set_at_point({1, 0, 0});
    f.rotate_about_line({0, 0, 0}, {0, 0, 1}, 90.0f);
    EXPECT_VEC_NEAR(f.origin, (cVec3{0, 1, 0}), 1e-6f);
    EXPECT_VEC_NEAR(f.x_end, (cVec3{0, -49, 0}), 1e-4f);
    EXPECT_VEC_NEAR(f.y_end, (cVec3{-50, 1, 0}), 1e-4f);
    EXPECT_VEC_NEAR(f.z_end, (cVec3{0, 1, 50}), 1e-4f);

    // The line may be given by the frame's own points.
    cCoord_frame g;
    g.rotate_about_line(g.origin, g.x_end, 90.0f);
    EXPECT_VEC_NEAR(g.y_axis(1.0f), (cVec3{0, 0, -1}), 1e-6f);
    EXPECT_VEC_NEAR(g.z_axis(1.0f), (cVec3{0, 1, 0}), 1e-6f);
    EXPECT_VEC_NEAR(g.x_axis(1.0f), (cVec3{-1, 0, 0}), 1e-6f);

    // A line of zero length defines no rotation.
    cCoord_frame h = turned_frame(0);
    const cCoord_frame before = h;
    h.rotate_about_line({4, 4, 4}, {4, 4, 4}, 135.0f);
    EXPECT_TRUE(same_bits(h, before));
}

TEST(coord_frame, rotate_own_axes_keeps_the_axes_perpendicular_and_right_angled)
{
    struct Case {
        float ax, ay, az;
    };
    const Case cases[] = {{90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {33, -71, 12}, {179, 181, -359}, {0.001f, 45, 720}};
    for (int which = 0; which < 4; ++which) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "frame " << which << " angles " << c.ax << "," << c.ay << "," << c.az);
            cCoord_frame f = turned_frame(which);
            const cVec3 origin = f.origin;
            f.rotate_own_axes(c.ax, c.ay, c.az);
            EXPECT_VEC_NEAR(f.origin, origin, 1e-5f); // turning about lines through the origin
            expect_orthonormal_left_handed(f, 1e-4f);
            EXPECT_NEAR(axis_length(f.origin, f.x_end), 50.0f, 1e-3f);
            EXPECT_NEAR(axis_length(f.origin, f.y_end), 50.0f, 1e-3f);
            EXPECT_NEAR(axis_length(f.origin, f.z_end), 50.0f, 1e-3f);
        }
    }
}

TEST(coord_frame, rotate_own_axes_uses_the_axes_left_by_each_step)
{
    // About X by 90 (X is world -X, so Y goes down), then about the new Y
    // (world -Z) by 90.
    cCoord_frame f;
    f.rotate_own_axes(90.0f, 90.0f, 0.0f);
    EXPECT_VEC_NEAR(f.y_axis(1.0f), (cVec3{0, 0, -1}), 1e-6f);
    EXPECT_VEC_NEAR(f.x_axis(1.0f), (cVec3{0, 1, 0}), 1e-6f);
    EXPECT_VEC_NEAR(f.z_axis(1.0f), (cVec3{1, 0, 0}), 1e-6f);

    const cCoord_frame start = turned_frame(3);
    cCoord_frame a = start, b = start;
    a.rotate_own_axes(10, 20, 30);
    b.rotate_own_axes_vec({10, 20, 30});
    EXPECT_TRUE(same_bits(a, b));
    const cCoord_frame c = start.rotated_copy(10, 20, 30);
    EXPECT_TRUE(same_bits(a, c));
    EXPECT_TRUE(same_bits(start, turned_frame(3)));
}

TEST(coord_frame, rotate_about_frame_axes_turns_z_then_x_then_y_of_the_other_frame)
{
    const cCoord_frame other;
    cCoord_frame f;
    f.rotate_about_frame_axes({90, 0, 90}, other);
    EXPECT_VEC_NEAR(f.x_axis(1.0f), (cVec3{0, 0, 1}), 1e-6f);
    EXPECT_VEC_NEAR(f.y_axis(1.0f), (cVec3{-1, 0, 0}), 1e-6f);
    EXPECT_VEC_NEAR(f.z_axis(1.0f), (cVec3{0, 1, 0}), 1e-6f);

    // Lines through the other frame's origin, not this one's.
    cCoord_frame pivot;
    pivot.set_at_point({10, 0, 0});
    cCoord_frame g;
    g.rotate_about_frame_axes({0, 0, 180}, pivot);
    EXPECT_VEC_NEAR(g.origin, (cVec3{20, 0, 0}), 1e-5f);
    EXPECT_VEC_NEAR(g.x_axis(1.0f), (cVec3{1, 0, 0}), 1e-6f);
    EXPECT_VEC_NEAR(g.y_axis(1.0f), (cVec3{0, -1, 0}), 1e-6f);

    // Given itself, the frame turns about its lines as they were at the call.
    cCoord_frame h = turned_frame(2);
    const cCoord_frame lines = h;
    cCoord_frame expected = h;
    expected.rotate_about_frame_axes({20, 30, 40}, lines);
    h.rotate_about_frame_axes({20, 30, 40}, h);
    EXPECT_TRUE(same_bits(h, expected));
}

TEST(coord_frame, euler_rotations_keep_origin_and_axis_lengths)
{
    cCoord_frame f;
    f.set_at_point({5, 5, 5});
    f.rotate_axes_euler(0, 0, 90);
    EXPECT_EQ(f.origin, (cVec3{5, 5, 5}));
    EXPECT_VEC_NEAR(f.x_end, (cVec3{5, 4, 5}), 1e-6f);
    EXPECT_VEC_NEAR(f.y_end, (cVec3{4, 5, 5}), 1e-6f);
    EXPECT_VEC_NEAR(f.z_end, (cVec3{5, 5, 6}), 1e-6f);

    // Z first, then X: the x end ends up on world -Z.
    cCoord_frame g;
    g.rotate_axes_euler(90, 0, 90);
    EXPECT_VEC_NEAR(g.x_end, (cVec3{0, 0, -1}), 1e-6f);
    EXPECT_VEC_NEAR(g.y_end, (cVec3{-1, 0, 0}), 1e-6f);
    EXPECT_VEC_NEAR(g.z_end, (cVec3{0, -1, 0}), 1e-6f);

    cCoord_frame h;
    h.set_at_point({1, 0, 0});
    h.rotate_euler_about_world_origin({0, 0, 90});
    EXPECT_VEC_NEAR(h.origin, (cVec3{0, 1, 0}), 1e-6f);
    EXPECT_VEC_NEAR(h.x_end, (cVec3{0, 0, 0}), 1e-6f);
    EXPECT_VEC_NEAR(h.z_end, (cVec3{0, 1, 1}), 1e-6f);
    EXPECT_VEC_NEAR(h.y_end, (cVec3{-1, 1, 0}), 1e-6f);
}

TEST(coord_frame, euler_rotations_by_angles_that_are_no_quarter_turns)
{
    // (30, 45, 60): about z by 60, then x by 30, then y by 45. The default
    // x end (-1, 0, 0) goes to (-1/2, -sqrt 3 / 2, 0), then to (-1/2, -3/4,
    // -sqrt 3 / 4), then to ((-1/2 - sqrt 3 / 4), .., (1/2 - sqrt 3 / 4)) / sqrt 2.
    cCoord_frame f;
    f.set_at_point({5, 5, 5});
    f.rotate_axes_euler(30, 45, 60);
    EXPECT_EQ(f.origin, (cVec3{5, 5, 5}));
    EXPECT_VEC_NEAR(f.x_end - f.origin, (cVec3{-0.6597396f, -0.75f, 0.0473672f}), 2e-6f);
    EXPECT_VEC_NEAR(f.y_end - f.origin, (cVec3{-0.4355957f, 0.4330127f, 0.7891491f}), 2e-6f);
    EXPECT_VEC_NEAR(f.z_end - f.origin, (cVec3{0.6123724f, -0.5f, 0.6123724f}), 2e-6f);

    // About the world origin all four points turn: (1, 2, 3) goes to
    // (1.6256654, 0.1160254, 3.3680484), its z end (1, 2, 4) to
    // (2.2380379, -0.3839746, 3.9804208).
    cCoord_frame g;
    g.set_at_point({1, 2, 3});
    g.rotate_euler_about_world_origin({30, 45, 60});
    EXPECT_VEC_NEAR(g.origin, (cVec3{1.6256654f, 0.1160254f, 3.3680484f}), 2e-6f);
    EXPECT_VEC_NEAR(g.z_end, (cVec3{2.2380379f, -0.3839746f, 3.9804208f}), 2e-6f);
    EXPECT_VEC_NEAR(g.x_end - g.origin, (cVec3{-0.6597396f, -0.75f, 0.0473672f}), 2e-6f);

    // About the frame's own axis lines, X (world -x) by 30 first: (1, 2, 3)
    // goes to (1, 3.2320508, 1.5980762), about Y by 45 to (1.8371173,
    // 3.2320508, 0.4229037), about Z by 60 to (-1.8804795, 3.2070157, ..).
    cCoord_frame h;
    cVec3 p{1, 2, 3};
    h.rotate_point_about_axes(p, {30, 45, 60});
    EXPECT_VEC_NEAR(p, (cVec3{-1.8804795f, 3.2070157f, 0.4229037f}), 2e-6f);

    // About its own axes, each as the step before left it: X by 30 gives Y
    // (0, sqrt 3 / 2, -1/2) and Z (0, 1/2, sqrt 3 / 2); Y by 45 turns Z to
    // (sqrt 2 / 2, sqrt 2 / 4, sqrt 6 / 4), which Z by 60 keeps. Axes end
    // 50 units out.
    cCoord_frame k;
    k.rotate_own_axes(30, 45, 60);
    EXPECT_VEC_NEAR(k.x_end, (cVec3{-0.3535534f, -0.5732233f, 0.7391989f}) * 50.0f, 1e-4f);
    EXPECT_VEC_NEAR(k.y_end, (cVec3{-0.6123724f, 0.7391989f, 0.2803301f}) * 50.0f, 1e-4f);
    EXPECT_VEC_NEAR(k.z_end, (cVec3{0.7071068f, 0.3535534f, 0.6123724f}) * 50.0f, 1e-4f);
}

TEST(coord_frame, rotate_point_about_axes_turns_about_x_then_y_then_z)
{
    cCoord_frame f;
    f.set_at_point({1, 0, 0});
    struct Case {
        cVec3 angles, want;
    };
    const Case cases[] = {
        {{0, 0, 90}, {0, 0, 0}},
        {{90, 0, 0}, {1, 0, -1}},
        {{90, 0, 90}, {1, 0, -1}}, // X first: the point is then on the Z line
        {{0, 90, 0}, {1, 1, 0}},   // on the Y line already
        {{0, 180, 0}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angles.x << "," << c.angles.y << "," << c.angles.z);
        cVec3 p{1, 1, 0};
        f.rotate_point_about_axes(p, c.angles);
        EXPECT_VEC_NEAR(p, c.want, 1e-6f);
    }
    cVec3 p{0.1f, 0.7f, -3.3f};
    const cVec3 keep = p;
    turned_frame(2).rotate_point_about_axes(p, {0, 0, 0});
    EXPECT_EQ(p, keep);
}

TEST(coord_frame, orbit_turns_the_eye_about_the_target_and_keeps_the_distance)
{
    cCoord_frame cam;
    cam.set_look_at({0, -10, 0}, {0, 0, 0});
    cCoord_frame f = cam;
    f.orbit_about_z_end(90.0f, 0.0f);
    EXPECT_VEC_NEAR(f.origin, (cVec3{10, 0, 0}), 1e-5f);
    EXPECT_EQ(f.z_end, (cVec3{0, 0, 0}));

    f = cam;
    f.orbit_about_z_end(0.0f, 90.0f); // about X = +x through the target: the eye goes down
    EXPECT_VEC_NEAR(f.origin, (cVec3{0, 0, -10}), 1e-5f);
    EXPECT_VEC_NEAR(f.y_axis(1.0f), (cVec3{0, -1, 0}), 1e-5f);

    struct Case {
        float yaw, pitch;
    };
    const Case cases[] = {{30, 20}, {-75, -40}, {200, 89}, {1, -1}};
    cCoord_frame g;
    g.set_look_at({0, 600, 80}, {0, 0, 30});
    const float distance = vec3_distance(g.origin, g.z_end);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << "," << c.pitch);
        const cVec3 target = g.z_end;
        g.orbit_about_z_end(c.yaw, c.pitch);
        EXPECT_EQ(g.z_end, target);
        EXPECT_NEAR(vec3_distance(g.origin, g.z_end), distance, 1e-2f);
        EXPECT_NEAR(vec3_distance(g.origin, g.y_end), 1.0f, 1e-3f);
        // One-unit axes 600 units out keep about four decimals.
        expect_orthonormal_left_handed(g, 5e-4f);
    }
}

TEST(coord_frame, orbit_by_zero_angles_only_recomputes_the_x_end)
{
    // The default camera: the up point is not perpendicular to the view.
    cCoord_frame f;
    f.set_from_points({0, 600, 80}, {0, 0, 30}, {0, 600, 81});
    const cCoord_frame before = f;
    f.x_end = {1, 2, 3};
    f.orbit_about_z_end(0.0f, 0.0f);
    EXPECT_TRUE(same_bits(f, before));

    // Also for a turned frame, where a rotation by 0 would round.
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        cCoord_frame g = turned_frame(which);
        g.update_x_end();
        const cCoord_frame start = g;
        g.orbit_about_z_end(0.0f, 0.0f);
        EXPECT_TRUE(same_bits(g, start));
    }
}

TEST(coord_frame, align_z_to_turns_z_onto_the_direction)
{
    const cVec3 directions[] = {{1, 0, 0}, {0, 5, 0}, {1, 1, 1}, {-0.3f, 0.2f, -0.9f}, {0, 0, -1}};
    for (int which = 0; which < 4; ++which) {
        for (const cVec3& d : directions) {
            SCOPED_TRACE(testing::Message() << "frame " << which << " direction " << d.x << "," << d.y << "," << d.z);
            cCoord_frame f = turned_frame(which);
            const cVec3 origin = f.origin;
            f.align_z_to(d);
            EXPECT_VEC_NEAR(f.z_axis(1.0f), vec3_unit(d), 1e-3f);
            EXPECT_VEC_NEAR(f.origin, origin, 1e-4f);
            EXPECT_NEAR(axis_length(f.origin, f.z_end), 50.0f, 1e-3f);
            expect_orthonormal_left_handed(f, 2e-4f);
        }
    }
}

TEST(coord_frame, align_z_to_nearly_opposite_direction_still_lands_on_it)
{
    // Close to opposite, the cross product of Z and the direction is as small
    // as its rounding error; its direction must not steer the half turn.
    for (int which = 0; which < 3; ++which) {
        const cCoord_frame start = turned_frame(which);
        const cVec3 z = start.z_axis(1.0f);
        const cVec3 side = vec3_unit(vec3_cross(z, cVec3{0.3f, 0.5f, 0.7f}));
        for (const float eps : {1e-3f, 3e-4f, 1e-4f, 1e-5f, 1e-6f, 3e-7f, 0.0f}) {
            SCOPED_TRACE(testing::Message() << "frame " << which << " eps " << eps);
            const cVec3 d = -z + side * eps;
            cCoord_frame f = start;
            f.align_z_to(d);
            EXPECT_VEC_NEAR(f.z_axis(1.0f), vec3_unit(d), 1e-3f);
            expect_orthonormal_left_handed(f, 1e-4f);
            const cCoord_frame c = start.aligned_z_copy(d);
            EXPECT_VEC_NEAR(c.z_axis(1.0f), vec3_unit(d), 1e-3f);
        }
    }
}

TEST(coord_frame, align_z_to_opposite_direction_turns_half_way_about_its_own_x)
{
    cCoord_frame f;
    f.align_z_to({0, 0, -3});
    EXPECT_VEC_NEAR(f.z_axis(1.0f), (cVec3{0, 0, -1}), 1e-6f);
    EXPECT_VEC_NEAR(f.x_axis(1.0f), (cVec3{-1, 0, 0}), 1e-6f);
    EXPECT_VEC_NEAR(f.y_axis(1.0f), (cVec3{0, -1, 0}), 1e-6f);

    // Already aligned, or no direction at all: nothing moves.
    const cCoord_frame start = turned_frame(0);
    for (const cVec3 d : {cVec3{0, 0, 2}, cVec3{0, 0, 0}}) {
        cCoord_frame g = start;
        g.align_z_to(d);
        EXPECT_TRUE(same_bits(g, start));
    }
}

TEST(coord_frame, aligned_z_copy_keeps_axis_lengths)
{
    cCoord_frame f;
    f.set_at_point({1, 2, 3});
    const cCoord_frame start = f;
    const cCoord_frame c = f.aligned_z_copy({0, -2, 0});
    EXPECT_TRUE(same_bits(f, start));
    EXPECT_VEC_NEAR(c.origin, f.origin, 1e-6f);
    EXPECT_VEC_NEAR(c.z_end - c.origin, (cVec3{0, -1, 0}), 1e-6f);
    EXPECT_VEC_NEAR(c.y_end - c.origin, (cVec3{0, 0, 1}), 1e-6f);
    EXPECT_VEC_NEAR(c.x_end - c.origin, (cVec3{-1, 0, 0}), 1e-6f); // turned with the others

    const cCoord_frame down = f.aligned_z_copy({0, 0, -1});
    EXPECT_VEC_NEAR(down.z_end - down.origin, (cVec3{0, 0, -1}), 1e-6f);
    EXPECT_VEC_NEAR(down.x_end - down.origin, (cVec3{-1, 0, 0}), 1e-6f);
    EXPECT_TRUE(same_bits(f.aligned_z_copy({0, 0, 7}), f));
}

TEST(coord_frame, rebuilt_unit_keeps_origin_and_orientation)
{
    // The default frame needs no twist: unit axes, bit for bit.
    cCoord_frame plain;
    plain.set_at_point({4, 5, 6});
    EXPECT_TRUE(same_bits(plain.rebuilt_unit(), plain));

    cCoord_frame frames[7] = {turned_frame(1), turned_frame(2), turned_frame(3), {}, {}, {}, {}};
    frames[3].rotate_axes_euler(0, 0, 30);  // twist only, one way
    frames[4].rotate_axes_euler(0, 0, -30); // and the other
    frames[5].rotate_own_axes(180, 0, 20);  // Z down, within rounding
    frames[6].set_from_points({0, 0, 0}, {0, 0, -1}, {0, 1, 0}); // Z exactly down, X = +x
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const cCoord_frame& f = frames[i];
        const cCoord_frame r = f.rebuilt_unit();
        EXPECT_EQ(r.origin, f.origin);
        EXPECT_VEC_NEAR(r.z_axis(1.0f), f.z_axis(1.0f), 1e-4f);
        EXPECT_VEC_NEAR(r.y_axis(1.0f), f.y_axis(1.0f), 1e-4f);
        EXPECT_VEC_NEAR(r.x_axis(1.0f), f.x_axis(1.0f), 1e-4f);
        expect_orthonormal_left_handed(r, 1e-4f);
    }

    // Only a tilt, no twist: unit axes.
    cCoord_frame tilted;
    tilted.set_from_points({1, 2, 3}, {1, 3, 3}, {1, 2, 2});
    ASSERT_EQ(tilted.x_end, (cVec3{0, 2, 3}));
    const cCoord_frame r = tilted.rebuilt_unit();
    EXPECT_NEAR(axis_length(r.origin, r.z_end), 1.0f, 1e-6f);
    EXPECT_NEAR(axis_length(r.origin, r.y_end), 1.0f, 1e-6f);
    EXPECT_VEC_NEAR(r.z_axis(1.0f), (cVec3{0, 1, 0}), 1e-6f);
    EXPECT_VEC_NEAR(r.y_axis(1.0f), (cVec3{0, 0, -1}), 1e-6f);
    EXPECT_EQ(r.x_end, tilted.x_end);

    // A twist leaves 50-unit axes.
    const cCoord_frame twisted = frames[3].rebuilt_unit();
    EXPECT_NEAR(axis_length(twisted.origin, twisted.x_end), 50.0f, 1e-4f);
}

TEST(coord_frame, euler_angles_remap_the_measured_angles)
{
    struct Case {
        const char* what;
        cVec3 z_end, y_end;
        float want, tol;
        int component;
    };
    // Y turned by t degrees from world +y towards +z, Z perpendicular to it
    // with a positive world y (so no sign flip); the measured ax is t.
    auto z_of = [](double t) {
        double r = t * 3.14159265358979 / 180.0;
        return cVec3{0, static_cast<float>(std::sin(r)), static_cast<float>(-std::cos(r))};
    };
    auto y_of = [](double t) {
        double r = t * 3.14159265358979 / 180.0;
        return cVec3{0, static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r))};
    };
    const Case cases[] = {
        {"y tilted 90 towards -z", {0, 1, 0}, {0, 0, -1}, 90.0f, 1e-4f, 0},
        {"y tilted 90 towards +z", {0, -1, 0}, {0, 0, 1}, -90.0f, 1e-4f, 0},
        {"y tilted 4.70682", z_of(4.70682), y_of(4.70682), 0.0f, 1e-4f, 0},
        // Measured as exactly 175.29318f: remapped to 180, reduced to 0.
        {"y tilted 175.29318", {0, 0.0820575804f, 0.996627569f}, {0, -0.996627569f, 0.0820575804f}, 0.0f, 1e-5f, 0},
        {"y tilted 175.28", z_of(175.28), y_of(175.28), 179.98609f, 1e-3f, 0},
        {"y tilted 175.31", z_of(175.31), y_of(175.31), 0.01775f, 1e-3f, 0},
        {"y tilted 135", z_of(135), y_of(135), 137.48328f, 1e-3f, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        cCoord_frame f;
        f.set_from_points({0, 0, 0}, k.z_end, k.y_end);
        const cVec3 e = f.euler_angles();
        const float got = k.component == 0 ? e.x : (k.component == 1 ? e.y : e.z);
        EXPECT_NEAR(got, k.want, k.tol);
        EXPECT_FALSE(std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z));
    }
}

TEST(coord_frame, euler_angles_of_turned_frames)
{
    // The default frame measures 0 everywhere, which the remap shifts.
    const cVec3 e0 = cCoord_frame().euler_angles();
    EXPECT_NEAR(e0.x, -4.96656f, 1e-4f);
    EXPECT_NEAR(e0.y, -4.96656f, 1e-4f);
    EXPECT_NEAR(e0.z, -4.96656f, 1e-4f);

    struct Case {
        float turn_z;
        float want_z;
    };
    // az is negated when X has a positive world y: turning by a positive
    // angle sends X = -x towards -y.
    const Case cases[] = {{90, 90}, {-90, -90}, {4.70682f, 0}, {45, 42.5167f}, {-135, -137.4833f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn_z);
        cCoord_frame f;
        f.rotate_axes_euler(0, 0, c.turn_z);
        EXPECT_NEAR(f.euler_angles().z, c.want_z, 2e-3f);
    }

    // Y along world X has no y-z part and X along world Y no x-z part: those
    // measure as 0 (a number, not NaN).
    cCoord_frame g;
    g.set_from_points({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    ASSERT_EQ(g.x_end, (cVec3{0, 1, 0}));
    const cVec3 e = g.euler_angles();
    EXPECT_NEAR(e.x, -4.96656f, 1e-4f);
    EXPECT_NEAR(e.y, -4.96656f, 1e-4f);
    EXPECT_NEAR(e.z, -90.0f, 1e-4f);

    // ay: X tipped towards world -z is negated.
    cCoord_frame h;
    h.rotate_axes_euler(0, 90, 0); // about world y: X = -x goes to +z
    EXPECT_NEAR(h.euler_angles().y, 90.0f, 2e-3f);
    h.set_identity();
    h.rotate_axes_euler(0, -90, 0);
    EXPECT_NEAR(h.euler_angles().y, -90.0f, 2e-3f);

    // About x by 30: Y measures 30, remapped to (30 - 9.41364) x 180 /
    // 170.58636 + 4.966563 = 26.68896 and negated, as Z now has a negative
    // world y. X stays -x: ay and az measure 0.
    cCoord_frame k;
    k.rotate_axes_euler(30, 0, 0);
    const cVec3 ek = k.euler_angles();
    EXPECT_NEAR(ek.x, -26.68896f, 2e-3f);
    EXPECT_NEAR(ek.y, -4.96656f, 2e-3f);
    EXPECT_NEAR(ek.z, -4.96656f, 2e-3f);

    // (30, 45, 60): Y = (-0.4355957, 0.4330127, 0.7891491) measures 61.24606
    // against +y in the y-z plane, X = (-0.6597396, -0.75, 0.0473672)
    // measures 4.10661 in the x-z plane and 48.66344 in the x-y plane.
    // Remapped: 61.24606 -> 59.65930, negated (Z's world y is -1/2);
    // 4.10661 -> -0.63334, kept (X's world z is positive); 48.66344 ->
    // 46.38232, kept (X's world y is negative).
    cCoord_frame m;
    m.rotate_axes_euler(30, 45, 60);
    const cVec3 em = m.euler_angles();
    EXPECT_NEAR(em.x, -59.65930f, 2e-3f);
    EXPECT_NEAR(em.y, -0.63334f, 2e-3f);
    EXPECT_NEAR(em.z, 46.38232f, 2e-3f);
}

TEST(coord_frame, scale_point_in_scales_local_coordinates)
{
    cCoord_frame f;
    f.set_at_point({1, 1, 1});
    cVec3 p{2, 2, 2}; // local (-1, 1, 1)
    f.scale_point_in(p, {2, 3, 4});
    EXPECT_VEC_NEAR(p, (cVec3{3, 4, 5}), 1e-6f);

    // In a turned frame, scaling by 1 along two axes keeps those coordinates.
    const cCoord_frame t = turned_frame(2);
    cVec3 q = t.origin;
    t.add_local_offset(q, {2, -3, 5});
    t.scale_point_in(q, {1, 1, -2});
    EXPECT_VEC_NEAR(t.to_local(q), (cVec3{2, -3, -10}), 1e-4f);
}

TEST(coord_frame, scale_frame_in_by_one_is_bit_identical)
{
    const cCoord_frame s = turned_frame(3);
    cCoord_frame other = turned_frame(2);
    const cCoord_frame before = other;
    // Precondition: a real pass with unit factors would round at least one point.
    cVec3 probe = other.z_end;
    s.scale_point_in(probe, {1, 1, 1});
    ASSERT_FALSE(probe == other.z_end);

    s.scale_frame_in(other, {1, 1, 1});
    EXPECT_TRUE(same_bits(other, before));

    s.scale_frame_in(other, {2, 2, 2});
    EXPECT_FALSE(same_bits(other, before));

    // Scaling a frame in itself.
    cCoord_frame self;
    self.set_at_point({1, 1, 1});
    self.scale_frame_in(self, {2, 3, 4});
    EXPECT_VEC_NEAR(self.origin, (cVec3{1, 1, 1}), 0.0f);
    EXPECT_VEC_NEAR(self.z_end, (cVec3{1, 1, 5}), 1e-6f);
    EXPECT_VEC_NEAR(self.y_end, (cVec3{1, 4, 1}), 1e-6f);
    EXPECT_VEC_NEAR(self.x_end, (cVec3{-1, 1, 1}), 1e-6f);
}

TEST(coord_frame, lerp_blends_point_for_point)
{
    const cCoord_frame a = turned_frame(1), b = turned_frame(2);
    EXPECT_TRUE(same_bits(a.lerp(b, 0.0f), a));
    EXPECT_TRUE(same_bits(a.lerp(b, 1.0f), b));

    cCoord_frame p, q;
    p.set_at_point({0, 0, 0});
    q.set_at_point({2, 4, 6});
    q.x_end = {10, 10, 10};
    const cCoord_frame m = p.lerp(q, 0.5f);
    EXPECT_EQ(m.origin, (cVec3{1, 2, 3}));
    EXPECT_EQ(m.z_end, (cVec3{1, 2, 4}));
    EXPECT_EQ(m.x_end, (cVec3{4.5f, 5, 5})); // interpolated, not recomputed
}
