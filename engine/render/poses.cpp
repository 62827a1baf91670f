/*
 * Computes how a model and its parts are moved, turned and scaled at time t of a pose, by formula
 * and without stored animation. pose_kind and part_from_name turn names into enums; model_pose
 * then gives the offset of the whole model and part_pose that of one part. Both share torso, which
 * model_pose applies only when there is no body part and part_pose applies to the body. Nothing is
 * kept between calls, so the same arguments give the same pose.
 */
#include "engine/render/poses.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace tamburo {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, and a plain char can be negative
    // for bytes above 127, hence the inner cast.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool has(const std::string& s, std::string_view word) { return s.find(word) != std::string::npos; }

// 0 at the start, 1 after `seconds`, easing out.
float ease(float t, float seconds) {
    // Clamping holds the result at 1 once the time is up. Halfway gives 1 - 0.5 * 0.5 = 0.75, fast
    // at first and slow at the end. seconds must not be 0.
    const float x = std::clamp(t / seconds, 0.0f, 1.0f);
    return 1 - (1 - x) * (1 - x);
}

// Starts at 0 and swings between -1 and 1.
float wave(float t, float hertz) { return std::sin(2 * kPi * hertz * t); }

Quat about_x(float deg) { return Quat::angle_axis(deg, Vec3::right()); }
Quat about_y(float deg) { return Quat::angle_axis(deg, Vec3::up()); }
Quat about_z(float deg) { return Quat::angle_axis(deg, Vec3::forward()); }

// Step rates (strides per second) and swing angles of the moving poses.
constexpr float kWalkHz = 1.6f, kWalkSwing = 28;
constexpr float kRunHz = 2.4f, kRunSwing = 48;

// The bob, lean and breath: whichever carries them (the body, else the whole model).
PoseOffset torso(PoseKind pose, float t, Vec3 bottom, float height) {
    PoseOffset o;
    // With the pivot at the bottom, the breath stretches the height by up to 2.5% while the lower
    // end stays put.
    o.pivot = bottom;
    switch (pose) {
        case PoseKind::idle:
            o.scale = {1, 1 + 0.025f * wave(t, 0.45f), 1};
            break;
        case PoseKind::walk:
            // The absolute value folds the lower half of the sine upwards and so doubles its rate:
            // 0.8 Hz gives 1.6 bobs a second, one per stride, and the offset never goes below 0.
            o.offset = {0, 0.035f * height * std::fabs(wave(t, kWalkHz / 2)), 0};
            o.rotation = about_x(4);
            break;
        case PoseKind::run:
            o.offset = {0, 0.06f * height * std::fabs(wave(t, kRunHz / 2)), 0};
            o.rotation = about_x(14);
            break;
        default:
            break;
    }
    return o;
}

}  // namespace

PoseKind pose_kind(std::string_view pose_name) {
    const std::string p = lower(pose_name);
    // The first match wins, so the order matters: "FallWall" must meet the tumble test before the
    // one for "fall", and "JumpKick" is an attack, not a jump. An empty name, or one with none of
    // these words, gives idle.
    if (has(p, "death") || has(p, "dead") || has(p, "die")) return PoseKind::death;
    if (has(p, "fallwall") || has(p, "tumble") || has(p, "stun")) return PoseKind::tumble;
    if (has(p, "roll")) return PoseKind::roll;
    if (has(p, "attack") || has(p, "kick") || has(p, "punch") || has(p, "strike")) return PoseKind::attack;
    if (has(p, "fall")) return PoseKind::fall;
    if (has(p, "jump") || has(p, "hop") || has(p, "leap")) return PoseKind::jump;
    if (has(p, "run") || has(p, "rush") || has(p, "chase")) return PoseKind::run;
    if (has(p, "walk") || has(p, "swim") || has(p, "fly") || has(p, "move")) return PoseKind::walk;
    return PoseKind::idle;
}

Part part_from_name(std::string_view object_name) {
    // With case and separators gone, "Left_Arm", "left arm" and "LeftArm" all become "leftarm".
    // The whole name must then match, so "LeftArm2" is no part.
    std::string n;
    for (char c : lower(object_name))
        if (c != '_' && c != ' ' && c != '-') n += c;
    struct Entry {
        const char* a;
        const char* b;
        Part part;
    };
    // Either order reads: "LeftArm" and "ArmLeft"; hands swing as arms do.
    static constexpr Entry kNames[] = {{"body", "body", Part::body},
                                       {"tail", "tail", Part::tail},
                                       {"leftarm", "armleft", Part::left_arm},
                                       {"lefthand", "handleft", Part::left_arm},
                                       {"rightarm", "armright", Part::right_arm},
                                       {"righthand", "handright", Part::right_arm},
                                       {"leftleg", "legleft", Part::left_leg},
                                       {"rightleg", "legright", Part::right_leg},
                                       {"leftfoot", "footleft", Part::left_foot},
                                       {"rightfoot", "footright", Part::right_foot}};
    for (const auto& e : kNames)
        if (n == e.a || n == e.b) return e.part;
    return Part::none;
}

PoseOffset model_pose(PoseKind pose, float t, Vec3 min, Vec3 max, bool has_body) {
    const Vec3 centre = (min + max) * 0.5f;
    const Vec3 bottom{centre.x, min.y, centre.z};
    const float height = max.y - min.y;
    PoseOffset o;
    o.pivot = centre;
    switch (pose) {
        case PoseKind::idle:
        case PoseKind::walk:
        case PoseKind::run:
            // With a body, part_pose applies torso to that part instead; doing both would double
            // the bob and lean.
            if (!has_body) return torso(pose, t, bottom, height);
            break;
        case PoseKind::jump: {
            // Stretched upwards on the way up.
            const float k = ease(t, 0.15f);
            // Stretching from the bottom keeps the lower end in place. After 0.15 s the model is
            // 1.1 times as tall and 0.94 times as wide, and it stays so.
            o.pivot = bottom;
            o.scale = {1 - 0.06f * k, 1 + 0.1f * k, 1 - 0.06f * k};
            break;
        }
        case PoseKind::fall:
            // Rocks between 4 and 16 degrees.
            o.rotation = about_x(10 + 6 * wave(t, 1.5f));
            break;
        case PoseKind::roll:
            // Two turns a second, with the angle kept below 360: at 0.75 s, 540 becomes 180.
            o.rotation = about_x(std::fmod(720 * t, 360.0f));
            break;
        case PoseKind::attack:
            // One full turn that slows towards its end and finishes facing the way it began, as
            // 360 degrees equals 0.
            o.rotation = about_y(360 * ease(t, 0.45f));
            break;
        case PoseKind::tumble:
            // Knocked over backwards once, then swaying, dazed.
            if (t < 0.6f)
                o.rotation = about_x(-360 * ease(t, 0.6f));
            else
                o.rotation = about_z(7 * wave(t, 1.2f));
            break;
        case PoseKind::death: {
            // Falls over onto its left side, pivoting on its feet; lifted so that it lies on the ground.
            const float k = ease(t, 0.4f);
            o.pivot = bottom;
            o.rotation = about_z(90 * k);
            // Lying on its side, the model reaches half its width below the pivot, so it rises by
            // that much: 0.5 for a model 1 wide. The same k drives turn and lift.
            o.offset = {0, (centre.x - min.x) * k, 0};
            break;
        }
    }
    return o;
}

// Pivots are relative to the part's middle, so -half_height is its bottom and half_height its top.
// Body, tail, feet and unnamed parts return early, which leaves only arms and legs for the switch
// at the end.
PoseOffset part_pose(PoseKind pose, Part part, float t, float half_height, float model_height) {
    PoseOffset o;
    if (part == Part::none) return o;
    if (part == Part::body) return torso(pose, t, {0, -half_height, 0}, model_height);
    if (part == Part::tail) {
        // Swings up to 22 degrees to each side whatever the pose, faster in a run.
        o.rotation = about_y(22 * wave(t, pose == PoseKind::run ? 3.0f : 1.2f));
        return o;
    }
    const bool left = part == Part::left_arm || part == Part::left_leg || part == Part::left_foot;
    const bool arm = part == Part::left_arm || part == Part::right_arm;
    const float side = left ? 1.0f : -1.0f;
    const bool moving = pose == PoseKind::walk || pose == PoseKind::run;
    const bool run = pose == PoseKind::run;
    const float hz = (run ? kRunHz : kWalkHz) / 2;  // a stride with each foot per cycle
    if (part == Part::left_foot || part == Part::right_foot) {
        // Feet step: forward and back, lifted on the way forward.
        if (moving) {
            // The right foot is half a cycle behind the left. Its place follows the sine, which
            // grows just while the cosine is positive, and that is when the foot is lifted. For a
            // model 2 high, a walk moves it 0.24 each way and lifts it by up to 0.14.
            const float phase = 2 * kPi * hz * t + (left ? 0 : kPi);
            const float stride = (run ? 0.2f : 0.12f) * model_height;
            o.offset = {0, std::max(0.0f, std::cos(phase)) * 0.07f * model_height, stride * std::sin(phase)};
        } else if (pose == PoseKind::jump || pose == PoseKind::roll) {
            // A fixed stance without easing, the two feet set apart in z.
            o.offset = {0, 0.06f * model_height, left ? 0.04f * model_height : -0.03f * model_height};
        } else if (pose == PoseKind::attack && !left) {
            // Only the right foot moves, over the same 0.15 s as the kicking right leg below.
            o.offset = {0, 0.3f * model_height * ease(t, 0.15f), 0.25f * model_height * ease(t, 0.15f)};
        }
        return o;
    }
    // Arms and legs hang from their top end.
    o.pivot = {0, half_height, 0};
    switch (pose) {
        case PoseKind::idle:
            // side mirrors the angle between left and right; its size drifts between 2 and 6
            // degrees at the rate of the breath in torso.
            if (arm) o.rotation = about_z(side * -(4 + 2 * wave(t, 0.45f)));
            break;
        case PoseKind::walk:
        case PoseKind::run: {
            const float swing = (run ? kRunSwing : kWalkSwing) * wave(t, hz);
            // A leg and the arm on the other side swing together.
            o.rotation = about_x(side * (arm ? -0.8f * swing : swing));
            break;
        }
        case PoseKind::jump:
            // The arms ease to 120 degrees in 0.15 s, as long as the model's stretch takes; the
            // legs take their split at once.
            if (arm)
                o.rotation = about_z(side * -120 * ease(t, 0.15f));
            else
                o.rotation = about_x(left ? -35 : 20);
            break;
        case PoseKind::fall:
        case PoseKind::tumble:
            // The arms flail between 80 and 140 degrees three times a second, while the legs swing
            // up to 20 degrees in opposite directions.
            if (arm)
                o.rotation = about_z(side * -(110 + 30 * wave(t, 3)));
            else
                o.rotation = about_x(side * 20 * wave(t, 2));
            break;
        case PoseKind::roll:
            o.rotation = about_x(-70);
            break;  // tucked in
        case PoseKind::attack: {
            // A flying kick with the right leg, the left arm thrown forward.
            const float k = ease(t, 0.15f);
            if (part == Part::right_leg)
                o.rotation = about_x(-85 * k);
            else if (part == Part::left_arm)
                o.rotation = about_x(-80 * k);
            else if (part == Part::right_arm)
                o.rotation = about_x(35 * k);
            else
                o.rotation = about_x(15 * k);
            break;
        }
        case PoseKind::death:
            // The arms take this angle at once; the legs get no rotation, only the pivot set
            // above.
            if (arm) o.rotation = about_z(side * -60);
            break;
    }
    return o;
}

}  // namespace tamburo
