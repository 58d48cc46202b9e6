#include "foundation/scalar.h"

#include <climits>

double pow_int(double x, int n)
{
    double result = 1.0;
    double base = x;
    while (n > 0) {
        if (n & 1) result *= base;
        base *= base;
        n >>= 1;
    }
    return result;
}

int factorial(int n)
{
    // An exact product: the gamma function in floating point can land one
    // below the integer (479001599 for 12!) and truncation would keep that.
    int result = 1;
    for (int i = 2; i <= n && i <= 12; ++i) result *= i;
    return result;
}

float gaussian(float x, float mean, float sigma)
{
    float d = x - mean;
    return static_cast<float>(std::exp(static_cast<double>(-(d * d) / (2.0f * sigma * sigma))));
}

float distance_from_middle(float t) { return std::fabs(t - 0.5f) * 2.0f; }

float remap_range(float v, float a, float b, float c, float d) { return (v - a) / (b - a) * (d - c) + c; }

int cell_index(float v, float lo, float hi, int n, bool clamp)
{
    float t = (v - lo) / (hi - lo) / (1.0f / static_cast<float>(n));
    if (std::isnan(t)) return 0;
    if (clamp) {
        if (t < 0.0f) return 0;
        if (t > static_cast<float>(n - 1)) return n - 1;
        return static_cast<int>(t);
    }
    // Outside the int range the conversion is undefined; such a value has no cell.
    if (!truncates_to_int32(t)) return 0;
    return static_cast<int>(t);
}

float cell_start(float v, float lo, float hi, int n)
{
    if (hi == lo) return lo;
    float t = (v - lo) / (hi - lo) / (1.0f / static_cast<float>(n));
    return lo + std::trunc(t) * ((hi - lo) / static_cast<float>(n));
}

float snap_to_step(float v, float step)
{
    if (step == 0.0f) return v;
    step = std::fabs(step);
    float k = std::trunc(v / step);
    float near_zero = k * step;
    float away = v >= 0.0f ? (k + 1.0f) * step : (k - 1.0f) * step;
    return std::fabs(v - near_zero) <= std::fabs(away - v) ? near_zero : away;
}

float snap_to_step_min(float v, float step)
{
    if (step == 0.0f) return v;
    float s = std::fabs(step);
    if (v > 0.0f && v <= s) return s;
    if (v < 0.0f && v >= -s) return -s;
    return snap_to_step(v, s);
}

float polygon_side_length(float r, int n)
{
    float angle = 360.0f / static_cast<float>(n) * 0.5f;
    return 2.0f * r * sin_deg(angle);
}

float times_sqrt2(float x) { return x * static_cast<float>(std::sqrt(2.0)); }
