#pragma once
// Vector and rotation maths with the game's conventions:
//  - y is up, +z is forward, +x is right (left-handed, as the stage numbers assume);
//  - angles are in degrees;
//  - a rotation built from Euler angles (x, y, z) turns about z first, then x, then y
//    (q = qy * qx * qz);
//  - rounding to the nearest integer sends halves to the even neighbour.
#include <cmath>

namespace tamburo {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqr_length() const { return x * x + y * y + z * z; }
    // Unit vector; the zero vector (and anything shorter than 1e-5) gives zero.
    Vec3 normalized() const;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Component-wise product (scales).
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float distance(Vec3 a, Vec3 b);
Vec3 lerp(Vec3 a, Vec3 b, float t);  // t clamped to 0..1
// Moves from current towards target by at most max_delta; never overshoots.
// A max_delta of zero or less leaves current where it is (same for the overloads below).
// In the header: the straight move of every prop that follows something, every frame.
inline Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
    const Vec3 d = target - current;
    const float dist = d.length();
    if (max_delta <= 0) return current;
    if (dist <= max_delta || dist == 0) return target;
    return current + d * (max_delta / dist);
}
// Unsigned angle between two vectors in degrees (0..180); 0 when either is zero.
float angle(Vec3 from, Vec3 to);
// Angle from `from` to `to` in degrees (-180..180), signed by the turn about `axis`.
float signed_angle(Vec3 from, Vec3 to, Vec3 axis);
bool is_finite(Vec3 v);

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    // Euler angles in degrees, applied about z, then x, then y.
    static Quat euler(float x_deg, float y_deg, float z_deg);
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    static Quat angle_axis(float deg, Vec3 axis);
    // The rotation whose +z points along forward and whose +y is as close to up as possible.
    // A zero forward gives the identity. When forward is parallel to up the roll is taken
    // from the smallest turn of +z onto forward (from_to).
    static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());
    // The rotation that turns direction `from` onto direction `to`.
    static Quat from_to(Vec3 from, Vec3 to);

    // Euler angles in degrees, each in [0, 360), inverse of euler().
    Vec3 euler_angles() const;
    Quat normalized() const;
    Quat inverse() const;
    Quat operator*(Quat o) const;
    Vec3 operator*(Vec3 v) const;  // rotates v
    constexpr bool operator==(const Quat&) const = default;
};

// The parts of Quat::look_rotation, for it alone.
namespace detail {

// Below this squared length a direction to look along is no direction.
constexpr float kMinLookSqr = 1e-10f;
// Directions longer than 1e8 (this squared) are looked along through the basis:
// the upright rotation's scale would overflow a float from about 3e9 on.
constexpr float kUprightMaxSqr = 1e16f;

// Looking along (fx, fy, fz) with the world's up, as every prop, enemy and
// camera that turns to something does, every frame. Without roll that is a turn
// about y (the heading) after one about x (the pitch): with c and s the cosine
// and sine of each half angle, q = (cy sx, sy cx, -sy sx, cy cx). Each half
// angle comes straight from the direction: a vector (c, s) of length n makes an
// angle whose half lies along (n + c, s), or just as well along (s, n - c),
// which does not cancel when c is near -n. The heading's vector is (fz, fx), of
// the level length h; the pitch's is (h, -fy), of the full length l, and its
// l + h never cancels. So, unscaled, (cy, sy) is (h + fz, fx) ahead and
// (|fx|, +-(h - fz)) behind, and (cx, sx) is (l + h, -fy); their squared lengths
// are 2 h (h + |fz|) and 2 l (l + h), so one square root and one division scale
// the product: half the work of the basis, and a shorter wait on it.
inline Quat upright_look_rotation(float fx, float fy, float fz, float fl, float level) {
    const float h = std::sqrt(level), l = std::sqrt(fl);
    const float m = h + std::fabs(fz), b = l + h;
    // The heading's pair, its cosine kept >= 0 so that w is.
    const bool ahead = fz >= 0;
    const float cy = ahead ? m : std::fabs(fx);
    const float sy = ahead ? fx : std::copysign(m, fx);
    const float k = 0.5f / std::sqrt((h * m) * (l * b));
    return {cy * -fy * k, sy * b * k, sy * fy * k, cy * b * k};
}

Quat basis_look_rotation(Vec3 forward, Vec3 up);

}  // namespace detail

// In the header: every prop, enemy and camera that turns to something does this every frame.
inline Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    if (up == Vec3::up()) {
        // The same tests as the basis makes (for this up its side vector's length
        // is the level length): a direction too short, or one along up, goes there.
        const float fx = forward.x, fy = forward.y, fz = forward.z;
        const float fl = fx * fx + fy * fy + fz * fz;
        const float level = fx * fx + fz * fz;
        if (fl > detail::kMinLookSqr && level > detail::kMinLookSqr * fl && fl < detail::kUprightMaxSqr)
            return detail::upright_look_rotation(fx, fy, fz, fl, level);
    }
    return detail::basis_look_rotation(forward, up);
}

float dot(Quat a, Quat b);
// Angle in degrees between two rotations (0..180).
float angle(Quat a, Quat b);
// Spherical interpolation along the shorter arc; t clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
// Turns from `from` towards `to` by at most max_degrees; never overshoots.
Quat rotate_towards(Quat from, Quat to, float max_degrees);
bool is_finite(Quat q);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

float clamp(float v, float lo, float hi);
float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped to 0..1
float move_towards(float current, float target, float max_delta);
// Difference between two angles in degrees, in (-180, 180].
float delta_angle(float current, float target);
// Nearest integer; x.5 goes to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int round_to_int(float v);
// a + b, held at the ends of int's range instead of wrapping round (saved counts).
int add_clamped(int a, int b);
// a - b, held the same way (a life taken from the lowest count stays there).
int subtract_clamped(int a, int b);
bool approximately(float a, float b);

}  // namespace tamburo
