#pragma once
// Scalar helpers shared by geometry, grids, sliders and paths: degree sine
// and cosine, range mapping, cell indices, step snapping and a bell curve.
// All are pure and cheap; they are used inside parallel mesh loops.
#include <cmath>
#include <cstdint>

// Pi as the float used in every degree conversion of the system.
constexpr float k_pi_f = 3.1415927f;
// Degrees per radian and radians per degree as the system spells them.
constexpr float k_deg_per_rad = 57.295776f;
constexpr float k_rad_per_deg = 0.017453292f;
// The smallest normal float; stands in for a divisor of exactly zero.
constexpr float k_tiny_divisor = 1.17549435e-38f;
// The largest float (FLT_MAX), the open end of many parameter ranges, and
// half of it, the end of the ranges whose values are multiplied or added.
constexpr float k_largest_float = 3.4028235e38f;
constexpr float k_largest_factor = 1.7014117e38f;

// cos(angle * pi / 180): the product is formed in float, the cosine in double.
inline float cos_deg(float angle) { return static_cast<float>(std::cos(static_cast<double>(angle * k_pi_f / 180.0f))); }
inline float sin_deg(float angle) { return static_cast<float>(std::sin(static_cast<double>(angle * k_pi_f / 180.0f))); }

// True when trunc(v) is a 32-bit integer (false for NaN and +-inf): the
// test that makes converting v to an int defined.
inline bool truncates_to_int32(float v) { return v >= -2147483648.0f && v < 2147483648.0f; }
// v truncated toward zero to a 32-bit integer, with the result x86-64's
// truncating conversion gives where trunc(v) is no such integer: NaN, +-inf
// and every |v| >= 2^31 give INT32_MIN (0x80000000). Defined for every v,
// unlike a plain cast. The value hashes behind file names and sort numbers
// take truncate_to_int32(value * 16), the value in whole sixteenths: the
// values reach the files as "%g" text (six digits), and for values under a
// few thousand that rounding is far below 1/16, so a value read back keeps
// its sixteenths unless it sits within that rounding of a step.
inline int32_t truncate_to_int32(float v) { return truncates_to_int32(v) ? static_cast<int32_t>(v) : INT32_MIN; }

// x^n by repeated squaring; 1 for n <= 0.
double pow_int(double x, int n);
// n! as an exact integer product for n in 0..12; n below 0 gives 1 and n
// above 12 (which does not fit) gives 12!.
int factorial(int n);
// exp(-(x - mean)^2 / (2 sigma^2)): 1 at the mean.
float gaussian(float x, float mean, float sigma);
// |t - 0.5| * 2: 0 in the middle of 0..1, 1 at both ends.
float distance_from_middle(float t);
// (v - a) / (b - a) * (d - c) + c, without clamping.
float remap_range(float v, float a, float b, float c, float d);
// The cell of v when lo..hi is cut into n equal cells. With clamp, values
// below the range give 0 and above it n - 1 (+-inf included); a NaN gives 0;
// without clamp a position outside the int range gives 0.
int cell_index(float v, float lo, float hi, int n, bool clamp);
// The lower edge of v's cell; lo when hi = lo.
float cell_start(float v, float lo, float hi, int n);
// The multiple of step nearest to v, the one nearer zero on a tie; v when step is 0.
float snap_to_step(float v, float step);
// As snap_to_step, but a non-zero value within one step of zero snaps to +-step.
float snap_to_step_min(float v, float step);
// Side of a regular n-gon with circumradius r.
float polygon_side_length(float r, int n);
// x * sqrt(2), the root rounded to float.
float times_sqrt2(float x);
