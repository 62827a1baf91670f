/*
 * Pins the engine's vector, quaternion and scalar maths to results worked by hand, in degrees,
 * with +x right, +y up and +z forward. Tables of cases feed many of the tests, and a trace or
 * message names the row that failed. Vectors are compared component by component and rotations by
 * the angle between them, so the helpers lean on angle() and delta_angle(), which have tests of
 * their own further down; if those fail, other failures say little. The look rotation is also held
 * against a second construction kept here, by angle or bit for bit. The tests share no mutable
 * state and can run in any order.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace tamburo {
namespace {

// An absolute tolerance, suited to the small vectors used here, a few units long. Much longer
// vectors would need a larger one, as float steps grow with the value.
constexpr float kTol = 1e-4f;

::testing::AssertionResult near(Vec3 a, Vec3 b, float tol = kTol) {
    // Compared per component, not by distance. A NaN makes its comparison false, so it ends in the
    // failure branch instead of passing unnoticed.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// Same rotation (q and -q count as equal).
::testing::AssertionResult same_rotation(Quat a, Quat b, float tol_deg = 1e-2f) {
    // The result is in degrees and ignores the sign of either quaternion. A NaN angle fails the
    // test below, since NaN <= tol_deg is false.
    const float d = angle(a, b);
    if (d <= tol_deg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << d << " degrees";
}

// Angles equal modulo 360.
bool same_angle(float a, float b, float tol = 1e-2f) { return std::fabs(delta_angle(a, b)) <= tol; }

// ------------------------------------------------------------------ conventions

struct TurnCase {
    // Degrees about x, y and z. The turn is applied to in, which should land on out.
    Vec3 euler;
    Vec3 in;
    Vec3 out;
};

// For {90, 90, 0} on forward, the pitch sends it down and the yaw then leaves down where it is.
// With the yaw first, forward would go right, and the pitch about x would leave it there.
TEST(MathConventions, EulerTurnsAxesTheGameWay) {
    const std::vector<TurnCase> cases = {
        {{90, 0, 0}, Vec3::forward(), Vec3::down()},   // pitching +90 points forward down
        {{0, 90, 0}, Vec3::forward(), Vec3::right()},  // yawing +90 turns forward right
        {{0, 0, 90}, Vec3::right(), Vec3::up()},       // rolling +90 lifts right to up
        {{-90, 0, 0}, Vec3::forward(), Vec3::up()},
        {{0, -90, 0}, Vec3::forward(), Vec3::left()},
        {{0, 180, 0}, Vec3::forward(), Vec3::back()},
        {{90, 0, 0}, Vec3::up(), Vec3::forward()},
        // Order z, then x, then y; each of these lands elsewhere under any other order.
        {{90, 90, 0}, Vec3::forward(), Vec3::down()},
        {{0, 90, 90}, Vec3::right(), Vec3::up()},
        {{90, 0, 90}, Vec3::right(), Vec3::forward()},
        {{90, 90, 90}, Vec3::right(), Vec3::right()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        EXPECT_TRUE(near(Quat::euler(c.euler) * c.in, c.out));
    }
}

// Ties three ways of naming a turn to one sign convention: axis and angle, Euler angles and
// signed_angle(). Changing the sign in just one of them breaks this test.
TEST(MathConventions, AngleAxisMatchesEulerAndSignedAngle) {
    EXPECT_TRUE(near(Quat::angle_axis(90, Vec3::up()) * Vec3::forward(), Vec3::right()));
    EXPECT_TRUE(near(Quat::angle_axis(90, Vec3::right()) * Vec3::forward(), Vec3::down()));
    // A non-unit axis is the same axis.
    EXPECT_TRUE(same_rotation(Quat::angle_axis(37, {0, 5, 0}), Quat::euler(0, 37, 0)));
    // A zero axis names no direction, so the angle is ignored and the result is no turn at all.
    EXPECT_TRUE(same_rotation(Quat::angle_axis(50, Vec3::zero()), Quat::identity()));
    // A positive turn about an axis reads back as a positive signed angle about it.
    const Vec3 axis = Vec3(1, 2, -0.5f).normalized();
    const Vec3 v(0.3f, -1, 2);
    // Taking away the part along the axis leaves the part of v that really turns by 40 degrees;
    // the angle between the full vectors would be smaller. Turning about the axis does not change
    // dot(v, axis), so one product serves both sides.
    EXPECT_NEAR(signed_angle(v - axis * dot(v, axis), Quat::angle_axis(40, axis) * v - axis * dot(v, axis), axis), 40,
                1e-3f);
}

// Both turns mix several axes, so swapped operands would give a different vector. Code that chains
// parent and child rotations depends on this order.
TEST(MathConventions, QuatProductAppliesRightOperandFirst) {
    const Quat a = Quat::euler(20, 130, -40);
    const Quat b = Quat::euler(-70, 15, 200);
    const Vec3 v(0.5f, -2, 3);
    EXPECT_TRUE(near((a * b) * v, a * (b * v)));
    // The inverse has to undo the turn on a vector as well as cancel in a product, which the next
    // check covers.
    EXPECT_TRUE(near(a.inverse() * (a * v), v));
    EXPECT_TRUE(same_rotation(a * a.inverse(), Quat::identity()));
    // Rotation keeps lengths.
    EXPECT_NEAR((a * v).length(), v.length(), kTol);
}

// ------------------------------------------------------------------ Euler angles

TEST(MathEuler, RoundTripsThroughEulerAngles) {
    struct Case {
        Vec3 in;
        Vec3 expected;  // as euler_angles() should report it, each in [0, 360)
    };
    // Inputs outside one turn must wrap: 720 + 15 comes back as 15, and -360 - 15 as 345. The yaw
    // of -0.0001 probes the open upper end of the range, because adding 360 to a still smaller
    // negative float can round to exactly 360.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 0, 0}, {30, 0, 0}},
        {{0, 45, 0}, {0, 45, 0}},
        {{0, 0, 60}, {0, 0, 60}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, 10, 0}, {330, 10, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{45, 200, 300}, {45, 200, 300}},
        {{80, 359, 1}, {80, 359, 1}},
        {{300, 120, 250}, {300, 120, 250}},
        {{0, 720 + 15, -360 - 15}, {0, 15, 345}},
        {{0, -0.0001f, 0}, {0, 359.9999f, 0}},
        {{89.5f, 10, 20}, {89.5f, 10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        const Quat q = Quat::euler(c.in);
        const Vec3 e = q.euler_angles();
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        // Compared modulo 360, since an expected 0 may come back as 359.999 after rounding. The
        // range checks above still reject a plain 360.
        EXPECT_TRUE(same_angle(e.x, c.expected.x)) << e.x;
        EXPECT_TRUE(same_angle(e.y, c.expected.y)) << e.y;
        EXPECT_TRUE(same_angle(e.z, c.expected.z)) << e.z;
        // Catches angles that each look right within tolerance but do not rebuild the same turn
        // together.
        EXPECT_TRUE(same_rotation(Quat::euler(e), q));
    }
}

// A pitch of 120 with yaw 30 is the same turn as pitch 60, yaw 210, roll 180, so the input triple
// cannot be expected back. At a pitch of 90 or -90, yaw and roll turn about the same line, and
// many pairs fit.
TEST(MathEuler, PitchBeyondNinetyAndStraightUpOrDownStillRoundTrip) {
    // Several angle triples name these rotations; only the rotation has to survive.
    const std::vector<Vec3> cases = {
        {90, 0, 0},   {90, 30, 40}, {-90, 10, 0},   {270, 0, 75},
        {120, 30, 0}, {180, 0, 0},  {135, 270, 45}, {-100, 50, -20},
    };
    for (const auto& in : cases) {
        SCOPED_TRACE(::testing::Message() << "euler(" << in.x << ", " << in.y << ", " << in.z << ")");
        const Quat q = Quat::euler(in);
        const Vec3 e = q.euler_angles();
        // At a pitch of 90, an arcsine taken of a value rounded just past 1 would give NaN.
        EXPECT_TRUE(is_finite(e));
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        // Reported pitch stays within -90..90 (as 270..360 and 0..90).
        EXPECT_TRUE(e.x <= 90.01f || e.x >= 269.99f) << e.x;
        EXPECT_TRUE(same_rotation(Quat::euler(e), q));
    }
}

// ------------------------------------------------------------------ look rotation

TEST(MathLookRotation, GameCameraLooksDownAtTheHeroFromBehind) {
    // Only target - cam enters the look rotation, and it is (0, -2.7, -3.5) at both places. The
    // second position shows that where the hero stands makes no difference.
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(4, 1.5f, -7)}) {
        SCOPED_TRACE(::testing::Message() << "hero at (" << p.x << ", " << p.y << ", " << p.z << ")");
        const Vec3 cam = p + Vec3(0, 3, 3.5f);
        const Vec3 target = p + Vec3(0, 0.3f, 0);
        const Quat cam_rot = Quat::look_rotation(target - cam);

        const Vec3 forward = cam_rot * Vec3::forward();
        EXPECT_TRUE(near(forward, (target - cam).normalized()));
        EXPECT_LT(forward.z, 0);
        EXPECT_LT(forward.y, 0);
        EXPECT_GT((cam_rot * Vec3::up()).y, 0);  // not upside down

        // Joystick pushed straight up: move along the camera forward, flattened.
        Vec3 flat = forward;
        // Dropping y leaves a vector shorter than 1, so it has to be normalized again or the speed
        // would depend on the camera's pitch. Here (0, -0.61, -0.79) becomes (0, 0, -1).
        flat.y = 0;
        flat = flat.normalized();
        EXPECT_LT(flat.z, 0);
        EXPECT_TRUE(near(flat, Vec3::back()));
        const Vec3 hero_after = p + flat * 0.5f;
        // Brought to the hero's height so that only ground distance counts. The hero starts 3.5
        // from the camera and is 4 away after the half unit step.
        Vec3 cam_flat = cam;
        cam_flat.y = hero_after.y;
        EXPECT_GT(distance(hero_after, cam_flat), distance(Vec3(p.x, hero_after.y, p.z), cam_flat));

        // Joystick pushed right: the camera's right, which faces -x when looking along -z.
        Vec3 right = cam_rot * Vec3::right();
        right.y = 0;
        EXPECT_TRUE(near(right.normalized(), Vec3::left()));
    }
}

TEST(MathLookRotation, ForwardGoesToForwardAndUpStaysUp) {
    // None of these is exactly along up, so a level right axis exists for each. {0.1f, 5, 0} comes
    // close, and several are not unit length.
    const std::vector<Vec3> dirs = {
        {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {1, 1, 1}, {-2, -3, 0.5f}, {0.1f, 5, 0},
    };
    for (Vec3 d : dirs) {
        SCOPED_TRACE(::testing::Message() << "forward (" << d.x << ", " << d.y << ", " << d.z << ")");
        const Quat q = Quat::look_rotation(d);
        const Vec3 f = q * Vec3::forward();
        const Vec3 u = q * Vec3::up();
        const Vec3 r = q * Vec3::right();
        EXPECT_TRUE(near(f, d.normalized()));
        // No roll: right is level and up leans upwards.
        EXPECT_NEAR(r.y, 0, kTol);
        EXPECT_GT(u.y, 0);
        EXPECT_NEAR(u.length(), 1, kTol);
    }
    // A custom up is honoured: lying on the side, looking along +z with up = +x.
    const Quat side = Quat::look_rotation(Vec3::forward(), Vec3::right());
    // Roll is free once forward is fixed, and up is what settles it. Both axes are checked because
    // a turn that honours only one of them would be wrong.
    EXPECT_TRUE(near(side * Vec3::up(), Vec3::right()));
    EXPECT_TRUE(near(side * Vec3::forward(), Vec3::forward()));
    EXPECT_TRUE(same_rotation(Quat::look_rotation({1, 0, 0}), Quat::euler(0, 90, 0)));
}

TEST(MathLookRotation, DegenerateInputsStayFinite) {
    EXPECT_TRUE(same_rotation(Quat::look_rotation(Vec3::zero()), Quat::identity()));
    struct Case {
        Vec3 forward, up;
    };
    // Each pair has a zero up or an up parallel or opposite to forward, so their cross product is
    // zero and gives no side axis. The roll is then not settled by the input, and the loop asks
    // only for a finite unit turn that still faces forward.
    const std::vector<Case> cases = {
        {Vec3::up(), Vec3::up()},   {Vec3::down(), Vec3::up()},      {{0, 7, 0}, Vec3::up()},
        {{0, -0.5f, 0}, {0, 3, 0}}, {Vec3::forward(), Vec3::zero()}, {Vec3::right(), Vec3::left()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z << ")");
        const Quat q = Quat::look_rotation(c.forward, c.up);
        // An assertion, so a NaN stops the test here instead of repeating itself in the checks
        // below.
        ASSERT_TRUE(is_finite(q));
        EXPECT_NEAR(std::sqrt(dot(q, q)), 1, kTol);
        EXPECT_TRUE(near(q * Vec3::forward(), c.forward.normalized()));
    }
    // Looking straight down keeps the top of the view towards +z (a top-down camera).
    EXPECT_TRUE(near(Quat::look_rotation(Vec3::down()) * Vec3::up(), Vec3::forward()));
}

// The look rotation as a basis built with vectors and read off with the textbook
// trace formula: what the game's turning props and cameras were first given.
Quat look_rotation_by_basis(Vec3 forward, Vec3 up) {
    // A squared length, so a forward of 1e-5 or shorter counts as no direction.
    constexpr float kMinSqr = 1e-10f;
    const Vec3 side = cross(up, forward);
    const float fl = forward.sqr_length();
    const float sl = side.sqr_length();
    // Written as not greater, rather than less or equal, so that a NaN length also returns the
    // identity.
    if (!(fl > kMinSqr)) return Quat::identity();
    // From here on the order of the arithmetic matters. Some tests compare the result bit for bit,
    // and an equivalent formula that rounds differently would fail them.
    const Vec3 f = forward * (1 / std::sqrt(fl));
    // Scaled by fl so that the length of forward cancels out. With a unit up the test is whether
    // the squared sine of the angle between them exceeds 1e-10; {1e-7, 1, -1e-7} gives about 2e-14
    // and takes the fallback, which turns forward onto f without regard to up.
    if (!(sl > kMinSqr * fl)) return Quat::from_to(Vec3::forward(), f);
    const Vec3 r = side * (1 / std::sqrt(sl));
    // Unit length already, as f and r are perpendicular unit vectors. The operand order gives up:
    // forward crossed with right is +y.
    const Vec3 u = cross(f, r);
    // r, u and f are the columns of the rotation matrix, and its trace equals 4w² - 1.
    const float trace = r.x + u.y + f.z;
    if (trace > 0) {
        // Here s is 4w. Looking along +x gives r = (0, 0, -1), u = (0, 1, 0) and f = (1, 0, 0), so
        // the trace is 1, s is about 2.83, and both y and w come out at 0.707: a yaw of 90.
        const float s = std::sqrt(trace + 1.0f) * 2, k = 1 / s;
        return {(u.z - f.y) * k, (f.x - r.z) * k, (r.y - u.x) * k, 0.25f * s};
    }
    // With w small, dividing by it would magnify rounding errors. The largest diagonal entry picks
    // the largest of x, y and z to divide by instead, and s is four times that component.
    if (r.x > u.y && r.x > f.z) {
        const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2, k = 1 / s;
        return {0.25f * s, (u.x + r.y) * k, (f.x + r.z) * k, (u.z - f.y) * k};
    }
    // Looking straight back lands here: r.x and f.z are -1 and u.y is 1, so s is 4, y is 1 and w
    // is 0, a half turn about up.
    if (u.y > f.z) {
        const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2, k = 1 / s;
        return {(u.x + r.y) * k, 0.25f * s, (f.y + u.z) * k, (f.x - r.z) * k};
    }
    const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2, k = 1 / s;
    return {(f.x + r.z) * k, (f.y + u.z) * k, 0.25f * s, (r.y - u.x) * k};
}

// Stricter than comparing values: 0 and -0 differ, and so do q and -q although they are the same
// rotation.
bool same_bits(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// With the world's up the look rotation is built from the heading and the pitch,
// not from a basis: the same turn to float precision, and the same bits wherever
// it hands over to the basis (no direction, along up, far too long).
TEST(MathLookRotation, UprightTurnIsTheBasisTurn) {
    struct Case {
        const char* what;
        Vec3 forward;
        bool basis_bits;  // handed to the basis: the very same bits
    };
    // The rows lie on both sides of each handover. Lengths of about 5e-5 and 7.6e7 still take the
    // upright path, while about 5e-6 and 3.7e9 go to the basis. The rows around straight back sit
    // where the heading jumps between 180 and -180.
    const std::vector<Case> cases = {
        {"ahead", {0, 0, 1}, false},
        {"back", {0, 0, -1}, false},
        {"back, a hair to the right", {1e-6f, 0, -1}, false},
        {"back, a hair to the left", {-1e-6f, 0, -1}, false},
        {"back, minus zero across", {-0.0f, 0.5f, -2}, false},
        {"right", {1, 0, 0}, false},
        {"left and down", {-3, -2, 0.5f}, false},
        {"back left, up", {-1, 1.5f, -1}, false},
        {"back right, down", {2, -0.25f, -3}, false},
        {"steeply up", {1e-3f, 1, -1e-3f}, false},
        {"all but straight down", {-4e-5f, -1, 3e-5f}, false},
        {"tiny", {3e-5f, -2e-5f, -4e-5f}, false},
        {"a long way", {7e7f, 1e6f, -3e7f}, false},
        {"straight up", {0, 1, 0}, true},
        {"straight down", {0, -5, 0}, true},
        {"up, within float noise", {1e-7f, 1, -1e-7f}, true},
        {"zero", {0, 0, 0}, true},
        {"shorter than a direction", {2e-6f, 0, -5e-6f}, true},
        {"past the upright range", {3e9f, -1e9f, 2e9f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Quat q = Quat::look_rotation(c.forward);
        const Quat basis = look_rotation_by_basis(c.forward, Vec3::up());
        ASSERT_TRUE(is_finite(q));
        // Matching bits settle these rows. The checks further down would not even hold for the
        // zero row, where the identity still faces forward but the normalized input is zero.
        if (c.basis_bits) {
            EXPECT_TRUE(same_bits(q, basis));
            continue;
        }
        // Compared as rotations because the signs may differ. A hair to the left of straight back,
        // the basis gives a w of about -5e-7, while the upright path must keep w at zero or above.
        EXPECT_TRUE(same_rotation(q, basis, 1e-3f));
        EXPECT_NEAR(std::sqrt(dot(q, q)), 1, 1e-6f);
        EXPECT_TRUE(near(q * Vec3::forward(), c.forward.normalized(), 1e-6f));
        EXPECT_NEAR((q * Vec3::right()).y, 0, 1e-6f);  // no roll
        EXPECT_GE(q.w, 0);
    }
}

// Any other up still gets the very bits of the basis construction; the world's
// up gets the same turn to float precision, over directions with coordinates
// zero, minus zero or tiny.
TEST(MathLookRotation, EveryUpTurnsAsTheBasisDoes) {
    // A fixed seed, so a failure comes back on the next run with the same standard library.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-3, 3);
    std::uniform_int_distribution<int> kind(0, 9);
    auto pick = [&] {
        // Drawn before the kind is known, so each call takes a coordinate even when it returns a
        // zero. Three kinds in ten replace or shrink it.
        const float v = coordinate(random);
        switch (kind(random)) {
            case 0:
                return 0.0f;
            case 1:
                return -0.0f;
            case 2:
                return v * 1e-4f;
            default:
                return v;
        }
    };
    for (int i = 0; i < 200000; ++i) {
        // Braces evaluate their items from left to right, so x, y and z draw in a fixed order;
        // function arguments would not promise that. About one forward in 125 has zero in all
        // three places and tests the identity path.
        const Vec3 forward{pick(), pick(), pick()};
        Vec3 up = i % 3 ? Vec3{pick(), pick(), pick()} : Vec3::up();
        // Overrides the choice above, so at i = 33 up is parallel to forward and not the world's
        // up. This keeps the fallback for a missing side axis in play.
        if (i % 11 == 0) up = forward * 2;
        const Quat q = Quat::look_rotation(forward, up), basis = look_rotation_by_basis(forward, up);
        // Asks for the value of up, not for i % 3, because the line above may have replaced it.
        if (up == Vec3::up()) {
            ASSERT_TRUE(same_rotation(q, basis, 1e-3f))
                << "forward (" << forward.x << ", " << forward.y << ", " << forward.z << ")";
            continue;
        }
        ASSERT_TRUE(same_bits(q, basis)) << "forward (" << forward.x << ", " << forward.y << ", " << forward.z
                                         << "), up (" << up.x << ", " << up.y << ", " << up.z << ")";
    }
}

TEST(MathFromTo, TurnsOneDirectionOntoAnother) {
    struct Case {
        Vec3 from, to;
    };
    // Opposite directions have no cross product to serve as an axis, and any perpendicular axis
    // gives a valid half turn. The checks therefore look at where from lands and how far it
    // turned, not at a particular quaternion.
    const std::vector<Case> cases = {
        {Vec3::forward(), Vec3::right()}, {Vec3::forward(), Vec3::back()}, {Vec3::up(), Vec3::down()},
        {Vec3::right(), Vec3::left()},    {{1, 2, 3}, {1, 2, 3}},          {{1, 2, 3}, {-2, -4, -6}},
        {{0.3f, -1, 2}, {5, 0.1f, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from (" << c.from.x << ", " << c.from.y << ", " << c.from.z << ") to ("
                                          << c.to.x << ", " << c.to.y << ", " << c.to.z << ")");
        const Quat q = Quat::from_to(c.from, c.to);
        ASSERT_TRUE(is_finite(q));
        EXPECT_TRUE(near(q * c.from.normalized(), c.to.normalized()));
        // The smallest such turn: exactly the angle between them.
        EXPECT_NEAR(angle(Quat::identity(), q), angle(c.from, c.to), 1e-2f);
    }
    // A zero vector has no direction to turn from, so nothing turns.
    EXPECT_TRUE(same_rotation(Quat::from_to(Vec3::zero(), Vec3::up()), Quat::identity()));
}

// ------------------------------------------------------------------ interpolation

TEST(MathSlerp, MidpointsEndpointsAndClamping) {
    const Quat a = Quat::identity();
    const Quat b = Quat::euler(0, 90, 0);
    EXPECT_TRUE(same_rotation(slerp(a, b, 0.5f), Quat::euler(0, 45, 0)));
    EXPECT_TRUE(same_rotation(slerp(a, b, 0.25f), Quat::euler(0, 22.5f, 0)));
    EXPECT_TRUE(same_rotation(slerp(a, b, 0), a));
    EXPECT_TRUE(same_rotation(slerp(a, b, 1), b));
    // Without clamping, t = -1 would carry on to a yaw of -90 and t = 2 to 180.
    EXPECT_TRUE(same_rotation(slerp(a, b, -1), a));
    EXPECT_TRUE(same_rotation(slerp(a, b, 2), b));

    const Quat c = Quat::euler(30, -60, 10);
    const Quat d = Quat::euler(-20, 100, 45);
    const Quat mid = slerp(c, d, 0.5f);
    // No hand-worked midpoint is needed: being half the full angle from both ends puts mid on the
    // shortest arc, right in its middle.
    EXPECT_NEAR(angle(c, mid), angle(c, d) / 2, 1e-2f);
    EXPECT_NEAR(angle(mid, d), angle(c, d) / 2, 1e-2f);

    // Nearly equal rotations stay finite and unit.
    const Quat e = slerp(b, Quat::euler(0, 90.001f, 0), 0.5f);
    // The ends are only 0.001 degrees apart, where weights divided by the sine of the angle
    // between them come close to 0 / 0.
    EXPECT_TRUE(is_finite(e));
    EXPECT_NEAR(std::sqrt(dot(e, e)), 1, kTol);
}

TEST(MathSlerp, TakesTheShorterArc) {
    // 10 and 350 degrees are 20 apart through 0, not 340 through 180.
    EXPECT_TRUE(same_rotation(slerp(Quat::euler(0, 10, 0), Quat::euler(0, 350, 0), 0.5f), Quat::identity()));
    // Negating a quaternion does not change the rotation, nor the path.
    const Quat a = Quat::euler(0, 20, 0);
    const Quat b = Quat::euler(0, 120, 0);
    // The same rotation with every sign flipped. Blending towards it without first matching signs
    // would go the long way round, 260 degrees instead of 100.
    const Quat neg_b(-b.x, -b.y, -b.z, -b.w);
    for (float t : {0.1f, 0.5f, 0.9f}) {
        EXPECT_TRUE(same_rotation(slerp(a, neg_b, t), slerp(a, b, t)));
        EXPECT_TRUE(same_rotation(slerp(a, neg_b, t), Quat::euler(0, 20 + 100 * t, 0)));
    }
}

// A negative step counts as zero and does not turn away from the target; a step past the remaining
// angle ends on the target.
TEST(MathRotateTowards, StepsWithoutOvershooting) {
    const Quat from = Quat::euler(0, 0, 0);
    const Quat to = Quat::euler(0, 90, 0);
    struct Case {
        float step, expected_yaw;
    };
    const std::vector<Case> cases = {
        {0, 0}, {-5, 0}, {10, 10}, {45, 45}, {89.9f, 89.9f}, {90, 90}, {200, 90}, {1e6f, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step);
        const Quat r = rotate_towards(from, to, c.step);
        EXPECT_TRUE(same_rotation(r, Quat::euler(0, c.expected_yaw, 0)));
        EXPECT_LE(angle(from, r), std::max(c.step, 0.0f) + 1e-2f);
    }
    // Repeated frames converge on the target and then stay there.
    Quat q = Quat::euler(10, 200, -30);
    const Quat goal = Quat::euler(-40, 20, 15);
    float last = angle(q, goal);
    // Two rotations are at most 180 degrees apart, so 24 steps of 7.5 are enough and the remaining
    // frames show that the result stays put. The small slack below allows for rounding once it has
    // arrived.
    for (int i = 0; i < 100; ++i) {
        q = rotate_towards(q, goal, 7.5f);
        const float now = angle(q, goal);
        EXPECT_LE(now, last + 1e-3f);
        last = now;
    }
    EXPECT_TRUE(same_rotation(q, goal));
}

TEST(MathMoveTowards, VectorsAndScalarsNeverOvershoot) {
    const Vec3 a(0, 0, 0);
    const Vec3 b(3, 0, 4);  // 5 away
    EXPECT_TRUE(near(move_towards(a, b, 1), {0.6f, 0, 0.8f}));
    EXPECT_TRUE(near(move_towards(a, b, 5), b));
    EXPECT_TRUE(near(move_towards(a, b, 50), b));
    EXPECT_TRUE(near(move_towards(a, b, 0), a));
    // Already there, so the distance is zero and must not be divided by.
    EXPECT_TRUE(near(move_towards(b, b, 1), b));
    Vec3 p = a;
    for (int i = 0; i < 20; ++i) {
        p = move_towards(p, b, 0.7f);
        EXPECT_LE(distance(a, p), 5 + kTol);
    }
    // Exact equality, not near(): the last step has to return the target itself. Five units at 0.7
    // a step take eight steps, and the other twelve must not move it.
    EXPECT_EQ(p, b);

    struct Case {
        float current, target, step, expected;
    };
    // The last row has a negative step, which holds the current value instead of moving away.
    const std::vector<Case> cases = {
        {0, 10, 3, 3},   {0, 10, 30, 10}, {10, 0, 3, 7}, {10, 0, 30, 0},
        {-2, -5, 1, -3}, {4, 4, 1, 4},    {1, 2, 0, 1},  {1, 2, -1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(move_towards(c.current, c.target, c.step), c.expected, kTol)
            << c.current << " -> " << c.target << " by " << c.step;
    }
}

// Without the clamp, t = 3 would carry 2 to 4 on to 8.
TEST(MathLerp, ClampsT) {
    EXPECT_NEAR(lerp(2.0f, 4.0f, 0.5f), 3, kTol);
    EXPECT_NEAR(lerp(2.0f, 4.0f, -1.0f), 2, kTol);
    EXPECT_NEAR(lerp(2.0f, 4.0f, 3.0f), 4, kTol);
    EXPECT_TRUE(near(lerp(Vec3(0, 0, 0), Vec3(2, -4, 6), 0.25f), {0.5f, -1, 1.5f}));
    EXPECT_TRUE(near(lerp(Vec3(0, 0, 0), Vec3(2, -4, 6), 7.0f), {2, -4, 6}));
    EXPECT_TRUE(near(lerp(Vec3(0, 0, 0), Vec3(2, -4, 6), -7.0f), {0, 0, 0}));
}

// ------------------------------------------------------------------ vectors and angles

TEST(MathVectors, NormalizedAndAngles) {
    // Compared exactly, since callers can then test for no direction without a tolerance.
    EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
    EXPECT_TRUE(near(Vec3(0, 0, -8).normalized(), Vec3::back()));
    EXPECT_NEAR(Vec3(1, -2, 3).normalized().length(), 1, kTol);
    // Float noise left after flattening a straight-down view is no direction at all.
    EXPECT_EQ(Vec3(1e-7f, 0, -1e-7f).normalized(), Vec3::zero());

    struct Case {
        Vec3 from, to;
        float degrees;
    };
    // A zero vector is given an angle of 0 by convention. In the last row the cosine is only about
    // 5e-7 below 1, some eight float steps, so an arccosine in float would be too coarse to rely
    // on.
    const std::vector<Case> cases = {
        {Vec3::forward(), Vec3::forward(), 0},
        {Vec3::forward(), Vec3::right(), 90},
        {Vec3::forward(), Vec3::back(), 180},
        {{1, 1, 0}, {1, 0, 0}, 45},
        {{2, 0, 0}, {0, 0, 5}, 90},
        {Vec3::zero(), Vec3::up(), 0},
        {{1, 0, 0}, {1, 0.001f, 0}, 0.0572958f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(angle(c.from, c.to), c.degrees, 1e-3f)
            << "(" << c.from.x << ", " << c.from.y << ", " << c.from.z << ") to (" << c.to.x << ", " << c.to.y << ", "
            << c.to.z << ")";
    }
}

TEST(MathVectors, SignedAngleAboutUp) {
    struct Case {
        Vec3 from, to;
        float degrees;
    };
    // Looking down from above with +z forward: turning right (towards +x) is positive.
    const std::vector<Case> cases = {
        {Vec3::forward(), Vec3::right(), 90},  {Vec3::forward(), Vec3::left(), -90},
        {Vec3::right(), Vec3::back(), 90},     {Vec3::forward(), {1, 0, 1}, 45},
        {Vec3::forward(), {-1, 0, 1}, -45},    {Vec3::forward(), {-1, 0, -1}, -135},
        {Vec3::forward(), Vec3::forward(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(signed_angle(c.from, c.to, Vec3::up()), c.degrees, 1e-3f)
            << "(" << c.from.x << ", " << c.from.y << ", " << c.from.z << ") to (" << c.to.x << ", " << c.to.y << ", "
            << c.to.z << ")";
        // Seen from the other side of the plane, the same turn runs the other way, so the sign
        // must flip and the size must not.
        EXPECT_NEAR(signed_angle(c.from, c.to, Vec3::down()), -c.degrees, 1e-3f);
    }
    // Agrees with yawing by euler().
    EXPECT_NEAR(signed_angle(Vec3::forward(), Quat::euler(0, 70, 0) * Vec3::forward(), Vec3::up()), 70, 1e-3f);
    // Half a turn is the same either way round, so only its size is checked.
    EXPECT_NEAR(std::fabs(signed_angle(Vec3::forward(), Vec3::back(), Vec3::up())), 180, 1e-3f);
}

TEST(MathVectors, FiniteChecks) {
    EXPECT_TRUE(is_finite(Vec3(1, 2, 3)));
    EXPECT_FALSE(is_finite(Vec3(1, NAN, 3)));
    EXPECT_FALSE(is_finite(Vec3(INFINITY, 0, 0)));
    EXPECT_TRUE(is_finite(Quat::identity()));
    EXPECT_FALSE(is_finite(Quat(0, 0, NAN, 1)));
}

TEST(MathQuat, AngleBetweenRotations) {
    EXPECT_NEAR(angle(Quat::identity(), Quat::euler(0, 90, 0)), 90, 1e-3f);
    EXPECT_NEAR(angle(Quat::euler(0, 350, 0), Quat::euler(0, 10, 0)), 20, 1e-3f);
    EXPECT_NEAR(angle(Quat::identity(), Quat::euler(180, 0, 0)), 180, 1e-3f);
    const Quat q = Quat::euler(12, 34, 56);
    EXPECT_NEAR(angle(q, Quat(-q.x, -q.y, -q.z, -q.w)), 0, 1e-3f);
    // So small a turn lowers the dot product of the two quaternions by only about 1e-7, one or two
    // float steps. The axis is not unit length either.
    EXPECT_NEAR(angle(q, q * Quat::angle_axis(0.05f, {1, 1, 0})), 0.05f, 1e-3f);
}

// ------------------------------------------------------------------ scalars

TEST(MathScalars, AddClampedHoldsAtTheEndsOfTheRange) {
    // Adding 3 to kMax - 1 directly would overflow an int, which is undefined, so the sum has to
    // stop at the end instead. Opposite extremes do fit and must give the plain sum, -1.
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        int a, b, expected;
    } cases[] = {{2, 3, 5}, {kMax - 1, 3, kMax}, {kMax, kMax, kMax}, {kMin + 1, -3, kMin}, {kMax, kMin, -1}};
    for (const auto& c : cases) EXPECT_EQ(add_clamped(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(MathScalars, RoundToIntSendsHalvesToEven) {
    struct Case {
        float v;
        int expected;
    };
    // 0.49999997f is the float just below one half. Adding 0.5 to it in float rounds up to 1, so
    // rounding by floor(v + 0.5) would return 1 here. 1000000.5f is held exactly and goes to its
    // even neighbour.
    const std::vector<Case> cases = {
        {2.5f, 2},        {3.5f, 4},         {-2.5f, -2},           {-3.5f, -4},  {0.5f, 0}, {-0.5f, 0}, {1.5f, 2},
        {1.49f, 1},       {1.51f, 2},        {-1.49f, -1},          {-1.51f, -2}, {0.0f, 0}, {7.0f, 7},  {-7.0f, -7},
        {0.49999997f, 0}, {-0.49999997f, 0}, {1000000.5f, 1000000},
    };
    for (const auto& c : cases) EXPECT_EQ(round_to_int(c.v), c.expected) << c.v;
}

TEST(MathScalars, DeltaAngleIsShortestSignedTurn) {
    struct Case {
        float current, target, expected;
    };
    // Half a turn is reported as +180 from either side, so 180 to 0 gives 180 and not -180.
    // Several turns are removed at once: 1000 to 0 is -1000, and three full turns added make 80.
    const std::vector<Case> cases = {
        {0, 90, 90},      {90, 0, -90},   {350, 10, 20},   {10, 350, -20}, {0, 180, 180},
        {180, 0, 180},    {0, -180, 180}, {0, 540, 180},   {0, 360, 0},    {0, 720, 0},
        {-170, 170, -20}, {0, 181, -179}, {0, -179, -179}, {45, 45, 0},    {1000, 0, 80},
    };
    for (const auto& c : cases) {
        const float d = delta_angle(c.current, c.target);
        EXPECT_NEAR(d, c.expected, 1e-3f) << c.current << " -> " << c.target;
        // The range is open at -180 and closed at 180, which gives each turn exactly one value.
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

TEST(MathScalars, ClampAndApproximately) {
    EXPECT_EQ(clamp(5, 0, 3), 3);
    EXPECT_EQ(clamp(-5, 0, 3), 0);
    EXPECT_EQ(clamp(2, 0, 3), 2);
    EXPECT_EQ(clamp01(1.5f), 1);
    EXPECT_EQ(clamp01(-0.5f), 0);
    EXPECT_TRUE(approximately(0.1f + 0.2f, 0.3f));
    // The tolerance grows with the values: half a unit is nothing at a million, yet 0.001 still
    // counts as different from zero below.
    EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(approximately(1.0f, 1.01f));
    EXPECT_FALSE(approximately(0.0f, 0.001f));
}

}  // namespace
}  // namespace tamburo
