#include "engine/core/math.h"

#include <algorithm>
#include <climits>

namespace tamburo {

namespace {

// Below this length a direction is treated as "no direction" (flattening a camera that
// looks straight down leaves float noise, and that must not become a unit vector).
constexpr double kMinDirLength = 1e-5;

struct Mat3 {
    // m[row][col]; the columns are the images of +x, +y and +z.
    double m[3][3];
};

Mat3 to_matrix(Quat q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
             {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
             {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

// Wraps degrees into [0, 360).
float wrap360(double deg) {
    double d = std::fmod(deg, 360.0);
    if (d < 0) d += 360.0;
    float f = float(d);
    if (f >= 360.0f) f = 0.0f;  // a tiny negative can round up to 360
    return f;
}

}  // namespace

// ---------------------------------------------------------------- Vec3

Vec3 Vec3::normalized() const {
    const double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (!(len > kMinDirLength)) return zero();
    return {float(x / len), float(y / len), float(z / len)};
}

float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    return a + (b - a) * t;
}

float angle(Vec3 from, Vec3 to) {
    const double ax = from.x, ay = from.y, az = from.z;
    const double bx = to.x, by = to.y, bz = to.z;
    if (ax * ax + ay * ay + az * az == 0 || bx * bx + by * by + bz * bz == 0) return 0;
    // atan2 stays accurate for nearly parallel vectors, where acos(dot) does not.
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    const double s = std::sqrt(cx * cx + cy * cy + cz * cz);
    const double c = ax * bx + ay * by + az * bz;
    return float(std::atan2(s, c) * (180.0 / 3.14159265358979323846));
}

float signed_angle(Vec3 from, Vec3 to, Vec3 axis) {
    const float a = angle(from, to);
    return dot(axis, cross(from, to)) < 0 ? -a : a;
}

bool is_finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// ---------------------------------------------------------------- Quat

Quat Quat::angle_axis(float deg, Vec3 axis) {
    const Vec3 n = axis.normalized();
    if (n == Vec3::zero()) return identity();
    const double half = double(deg) * (3.14159265358979323846 / 360.0);
    const double s = std::sin(half);
    return {float(n.x * s), float(n.y * s), float(n.z * s), float(std::cos(half))};
}

Quat Quat::euler(float x_deg, float y_deg, float z_deg) {
    const Quat qx = angle_axis(x_deg, Vec3::right());
    const Quat qy = angle_axis(y_deg, Vec3::up());
    const Quat qz = angle_axis(z_deg, Vec3::forward());
    return qy * qx * qz;
}

// Any up: the basis (side, up, forward) and the quaternion read off it.
Quat detail::basis_look_rotation(Vec3 forward, Vec3 up) {
    // The side axis is cross(up, forward) scaled to unit length, which is the same
    // as crossing with the unit forward, so both lengths are taken at once; the
    // quaternion is then read straight off the basis, which is unit to float
    // precision, and so is the quaternion: no normalising after. Written out in
    // plain floats, so that nothing waits on a trip through memory.
    constexpr float kMinSqr = detail::kMinLookSqr;
    const float fx = forward.x, fy = forward.y, fz = forward.z;
    const float sx = up.y * fz - up.z * fy, sy = up.z * fx - up.x * fz, sz = up.x * fy - up.y * fx;
    const float fl = fx * fx + fy * fy + fz * fz;
    const float sl = sx * sx + sy * sy + sz * sz;
    if (!(fl > kMinSqr)) return Quat::identity();
    const float kf = 1 / std::sqrt(fl);
    const float f0 = fx * kf, f1 = fy * kf, f2 = fz * kf;
    if (!(sl > kMinSqr * fl)) {
        // Looking along up (or up is zero): no roll can be read from up, so take the
        // smallest turn from +z. Looking straight down this keeps +y pointing along +z.
        return Quat::from_to(Vec3::forward(), {f0, f1, f2});
    }
    const float ks = 1 / std::sqrt(sl);
    const float r0 = sx * ks, r1 = sy * ks, r2 = sz * ks;
    // The up axis of the basis, cross(f, r).
    const float u0 = f1 * r2 - f2 * r1, u1 = f2 * r0 - f0 * r2, u2 = f0 * r1 - f1 * r0;
    // The quaternion of the basis (r, u, f), from its largest component: with
    // s = 2 sqrt(t), that component is s / 4 and the others are differences or sums
    // of the basis over s, written 0.5 sqrt(t) and ... * (0.5 / sqrt(t)) (a factor of
    // two is exact: the same numbers, one step sooner).
    const float trace = r0 + u1 + f2;
    if (trace > 0) {
        const float h = std::sqrt(trace + 1.0f), k = 0.5f / h;
        return {(u2 - f1) * k, (f0 - r2) * k, (r1 - u0) * k, 0.5f * h};
    }
    if (r0 > u1 && r0 > f2) {
        const float h = std::sqrt(1.0f + r0 - u1 - f2), k = 0.5f / h;
        return {0.5f * h, (u0 + r1) * k, (f0 + r2) * k, (u2 - f1) * k};
    }
    if (u1 > f2) {
        const float h = std::sqrt(1.0f + u1 - r0 - f2), k = 0.5f / h;
        return {(u0 + r1) * k, 0.5f * h, (f1 + u2) * k, (f0 - r2) * k};
    }
    const float h = std::sqrt(1.0f + f2 - r0 - u1), k = 0.5f / h;
    return {(f0 + r2) * k, (f1 + u2) * k, 0.5f * h, (r1 - u0) * k};
}

Quat Quat::from_to(Vec3 from, Vec3 to) {
    const Vec3 a = from.normalized();
    const Vec3 b = to.normalized();
    if (a == Vec3::zero() || b == Vec3::zero()) return identity();
    const float d = dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis perpendicular to `from`.
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.sqr_length() < 1e-6f) axis = cross(Vec3::up(), a);
        return angle_axis(180.0f, axis);
    }
    const Vec3 c = cross(a, b);
    return Quat(c.x, c.y, c.z, 1.0f + d).normalized();
}

Vec3 Quat::euler_angles() const {
    const Quat q = normalized();
    const Mat3 r = to_matrix(q);
    const auto& m = r.m;
    constexpr double k = 180.0 / 3.14159265358979323846;
    // For R = Ry * Rx * Rz: m12 = -sin x, (m10, m11) = cos x * (sin z, cos z),
    // (m02, m22) = cos x * (sin y, cos y).
    const double cos_x = std::sqrt(m[1][0] * m[1][0] + m[1][1] * m[1][1]);
    const double x = std::atan2(-m[1][2], cos_x);
    double y, z;
    if (cos_x > 1e-6) {
        y = std::atan2(m[0][2], m[2][2]);
        z = std::atan2(m[1][0], m[1][1]);
    } else {
        // Pitched straight up or down: y and z turn about the same line, so put it all in y.
        y = std::atan2(-m[2][0], m[0][0]);
        z = 0;
    }
    return {wrap360(x * k), wrap360(y * k), wrap360(z * k)};
}

Quat Quat::normalized() const {
    const double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (!(len > 1e-12)) return identity();
    return {float(x / len), float(y / len), float(z / len), float(w / len)};
}

Quat Quat::inverse() const {
    const float n = x * x + y * y + z * z + w * w;
    if (n == 0) return identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    // q v q* expanded: v + w t + u x t, with u the vector part and t = 2 (u x v).
    const Vec3 u(x, y, z);
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float angle(Quat a, Quat b) {
    // Angle of the relative turn a^-1 * b, read with atan2 so small angles stay exact.
    const Quat r = a.normalized().inverse() * b.normalized();
    const double v = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
    return float(2.0 * std::atan2(v, std::fabs(double(r.w))) * (180.0 / 3.14159265358979323846));
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    a = a.normalized();
    b = b.normalized();
    double d = dot(a, b);
    if (d < 0) {  // q and -q are the same rotation; go the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    double wa, wb;
    if (d > 0.9995) {
        wa = 1.0 - t;
        wb = t;
    } else {
        const double theta = std::acos(std::min(d, 1.0));
        const double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quat(float(wa * a.x + wb * b.x), float(wa * a.y + wb * b.y), float(wa * a.z + wb * b.z),
                float(wa * a.w + wb * b.w))
        .normalized();
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
    if (max_degrees <= 0) return from;
    const float total = angle(from, to);
    if (total <= max_degrees) return to;
    return slerp(from, to, max_degrees / total);
}

bool is_finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// ---------------------------------------------------------------- scalars

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float move_towards(float current, float target, float max_delta) {
    if (max_delta <= 0) return current;
    if (std::fabs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}

float delta_angle(float current, float target) {
    double d = std::fmod(double(target) - double(current), 360.0);
    if (d <= -180.0)
        d += 360.0;
    else if (d > 180.0)
        d -= 360.0;
    return float(d);
}

int add_clamped(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int subtract_clamped(int a, int b) {
    const long long difference = static_cast<long long>(a) - b;
    return static_cast<int>(
        std::clamp<long long>(difference, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int round_to_int(float v) {
    if (std::isnan(v)) return 0;
    // In double, v - floor(v) is exact for every float, so halves are found exactly.
    const double d = v;
    const double f = std::floor(d);
    const double frac = d - f;
    double r = f;
    if (frac > 0.5)
        r = f + 1;
    else if (frac == 0.5)
        r = std::fmod(f, 2.0) == 0 ? f : f + 1;
    if (r >= double(INT_MAX)) return INT_MAX;
    if (r <= double(INT_MIN)) return INT_MIN;
    return int(r);
}

bool approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= std::max(1e-6f * scale, 1e-5f);
}

}  // namespace tamburo
