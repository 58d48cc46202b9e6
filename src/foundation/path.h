#pragma once
// Stroke paths. A stroke is recorded as a cPath: an ordered list of
// cPath_point samples, each with a coordinate frame, ten float input
// channels and a placement weight. A cMulti_path holds the stroke line and
// its symmetric copies, or the splines of a generated object; every mesh
// carries one. Paths are plain values without locks: a thread works on its
// own copy.
//
// Frames of appended points look back along the path: the origin is the
// sample position and z_end lies exactly at the previous point (the Z axis is
// as long as the segment); Y is the unit direction nearest to world up and
// X = Z x Y points to the left of travel. The first point looks toward the
// point extrapolated before the start.
//
// Operations that build a new path return it and leave the source unchanged.
// New paths start with flag 0 and take tag and radius from their source
// unless an operation says otherwise.
#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/box_bounds.h"
#include "foundation/colour.h"
#include "foundation/coord_frame.h"
#include "foundation/name_list.h"

// The ten input channels of a path point, in index order. The UI names are
// "const", "speed", "angle", "..." (pen pressure), "len+", "len-", "0101..",
// "mid", "noise" and "rand".
enum class ePath_channel : int {
    const_ = 0,   // always 1, so a link to it leaves a value unchanged
    speed = 1,    // drawing speed from the stroke input; 1 by default
    angle = 2,    // straightness: cos(turn / 2) over a window of 2 x radius, smoothed
    pressure = 3, // pen pressure from the stroke input; 1 by default; drawn as opacity
    len_plus = 4, // distance along the path / length
    len_minus = 5,// 1 - len_plus
    parity = 6,   // point index & 1
    mid = 7,      // 0 at both ends, 1 in the middle of the length
    noise = 8,    // uniform in [0, 1], drawn when the point is made
    rand = 9,     // one value per stroke from the random table
};
constexpr int k_path_channel_count = 10;

// Fills the list with the ten UI names in index order.
void path_channel_names(cName_list& list);
// True for len_plus, len_minus and mid, whose values depend on the whole length.
bool path_channel_is_length_based(int channel);

// The number of finished strokes; the stroke state adds 1 per stroke. Read
// without a lock as the index of the "rand" channel's table entry.
extern std::atomic<int32_t> g_finished_stroke_count;

// The program's table of 128 x 128 random floats uniform in [0, 1], filled
// once. The entry at (index + offset) wrapped into the table, so any index
// (a wrapped stroke counter too) stays inside it. Any thread.
float random_table_value(int32_t index, int32_t offset);

struct cPath_point {
    cCoord_frame frame;
    float channels[k_path_channel_count];
    float weight;

    // The default point: default frame, all channels 1, a fresh noise, weight 1.
    cPath_point() { set_default(); }
    // A point whose channels are all 1 without a noise draw, for code that
    // fills every channel itself (interpolation, resampling): it keeps the
    // shared random engine out of inner loops.
    struct no_draw_t {};
    explicit cPath_point(no_draw_t) : weight(1.0f)
    {
        for (float& c : channels) c = 1.0f;
    }

    float& channel(ePath_channel c) { return channels[static_cast<int>(c)]; }
    float channel(ePath_channel c) const { return channels[static_cast<int>(c)]; }
    const cVec3& position() const { return frame.origin; }

    cPath_point& set_default();
    // Default axes at p, channels as set_channels(1, false), weight 1.
    cPath_point& set_at_position(const cVec3& p);
    // The given frame, channels as set_channels(1, false), weight 1.
    cPath_point& set_from_frame(const cCoord_frame& f);
    // Channels and weight of the template, frame set_look_at(position, target).
    cPath_point& set_facing(const cVec3& position, const cVec3& target, const cPath_point& templ);
    // All channels = v, then a fresh noise, then const = 1 unless keep_const.
    void set_channels(float v, bool keep_const);
    // Copies the frame, the channels and the weight of another point.
    cPath_point& assign(const cPath_point& other);
    // A copy whose ten channels are multiplied by k.
    cPath_point scaled_channels(float k) const;
};

class cPath {
public:
    cPath() = default;
    cPath(const cPath&) = default;
    cPath& operator=(const cPath&) = default;
    // Takes the other path's flag, tag, points and radius; the other is left empty.
    cPath(cPath&& other) noexcept;
    cPath& operator=(cPath&& other) noexcept;

    int count() const { return static_cast<int>(points.size()); }
    bool empty() const { return points.empty(); }

    // ---- records and channels ----
    void push_point(const cPath_point& point, bool keep_frame);
    void append_position(const cVec3& p);
    void close(int i);
    void update_frame(int i);
    void update_frames(bool skip_channels);
    cVec3 point_before_start() const;
    cPath_point last_point() const;
    float length() const;
    void update_channels(float new_radius = 0.0f, bool partial = false);
    void weight_by_channel(ePath_channel c);
    void average_weights();

    // ---- lookup by parameter (fractional point index), distance and fraction ----
    float param_at_distance(float d) const;
    float param_at_fraction(float f) const;
    cCoord_frame frame_at_param(float p) const;
    cPath_point point_at_param(float p, float limit) const;
    cPath_point point_at_fraction(float f) const;
    float nearest_param(const cVec3& q) const;

    // ---- building new paths ----
    cPath sub_path(float d0, float d1, bool refill) const;
    cPath sub_path_scaled(float d0, float d1, float k, bool refill) const;
    cPath sub_path_fraction(float f0, float f1, bool refill) const;
    cPath resample(float spacing, bool dense, float threshold, int divisions) const;
    cPath resample_count(int n) const;
    cPath resample_to_count(int n) const;
    cPath simplify_by_angle(float threshold, bool refresh) const;
    cPath without_repeats() const;
    cPath cut_corners_once(float amount, int mode) const;
    void cut_corners(float amount, int times, int mode);
    void extend_or_trim(float target_length);

    // ---- curves ----
    cPath to_bezier(float step) const;
    cPath refined_by_insertion(float a, float b) const;
    cPoint_list axis_tips(int axis) const;
    void snap_segment_angles(const cVec3& direction, float step);

    // ---- averages, blends and transforms ----
    cCoord_frame mean_frame() const;
    cPath_point mean_point(bool with_frame) const;
    cVec3 chord() const;
    bool runs_against(const cVec3& d) const;
    bool runs_against_box() const;
    cPath blended(const cPath& other, float t) const;
    void translate(const cVec3& d);
    void move_local_each(const cVec3& v);
    void jitter(float a);
    cPath twisted_copy(float angle) const;
    cPath twisted_about(const cPath& other, float angle) const;
    void scale_in_frame(const cVec3& factors, const cCoord_frame& frame);

    // ---- shapes ----
    cPath& set_between_frames(const cCoord_frame& a, const cCoord_frame& b, int n);
    cPath& set_from_frames(const std::vector<cCoord_frame>& frames);
    void append_sample_curve(float w, float ry, float rz, float cx, float cy, float cz);
    // corner_starts, when given, receives the index in `points` of the first
    // point of each corner arc, in the order drawn (right top, left top, left
    // bottom, right bottom); a straight side runs from the point before one
    // of them (or before the closing copy) to it.
    void append_rounded_rect(float cx, float cy, float z, float w, float h, float r, int segments, bool close,
                             int* corner_starts = nullptr);
    void append_rounded_rect_in_frame(const cCoord_frame& frame, float cx, float cy, float z, float w, float h,
                                      float r, int segments, bool close);
    void append_rounded_quad(const cVec3& p0, const cVec3& p1, const cVec3& p2, const cVec3& p3, float r,
                             int segments, bool close);
    void append_rounded_quad_offset(const cVec3& p0, const cVec3& p1, const cVec3& p2, const cVec3& p3, float grow,
                                    float lift, float r, int segments, bool close);
    int ceil_xy();

    // ---- drawing (GL, main thread) ----
    void draw(const cColor_rgba& colour, bool pressure_alpha) const;

    uint8_t flag = 0;
    int32_t tag = 0;
    std::vector<cPath_point> points;
    float radius = 0.0f;
};

class cMulti_path {
public:
    int count() const { return static_cast<int>(paths.size()); }
    bool empty() const { return paths.empty(); }

    void clear();
    // Appends copies of all paths of other; a path whose copy cannot get
    // memory is skipped and the rest still copied. Returns the number skipped.
    int append_all(const cMulti_path& other);
    void set_tags(int32_t t);
    void reverse_order();
    long long total_points() const;
    int max_points() const;
    float mean_radius() const;

    cMulti_path resampled_to_count(int n) const;
    cMulti_path to_bezier() const;
    cMulti_path refine(bool closed) const;
    cPath cross_path(float t, float factor, bool closed) const;
    cMulti_path refine_across(bool closed) const;
    void refine_times(bool closed, int times, bool across);
    void cross_paths(cMulti_path& out);
    cPath mean_path() const;
    static cMulti_path radial_copies(const cPath& path, const cCoord_frame& frame, int n);
    void mirror_in_frame(const cCoord_frame& frame, bool drop_back);

    int draw(const cColor_rgba& colour, bool pressure_alpha) const;

    std::vector<cPath> paths;
};
