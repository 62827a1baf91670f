/*
 * Copies a set of named expression weights into mesh blend shapes once a frame. The m_ fields are
 * the input, the records in shapes say which weight goes to which slot, and update joins the two
 * for each mesh. The records' own shapeValue plays no part in that.
 */
#include "game/props/blend_shape_driver.h"

#include <string>

#include "engine/core/log.h"
#include "game/flow/main_menu.h"

namespace tamburo {

// Changes only this record: update takes its weights from the driver's m_ fields, so a call here
// does not move a mesh.
void BlendShape::Set(float value) {
    shapeValue = value;
    Log::info("Set " + default_float_text(value) + " on " + shapeName);
}

void BlendShape::reflect(Reflector& r) {
    r.field("shapeName", shapeName);
    r.field("shapeIndex", shapeIndex);
    r.field("shapeValue", shapeValue);
}

void BlendShapeDriver::reflect(Reflector& r) {
    r.field("meshes", meshes);
    r.field("submeshesUseRemappedIndexes", submeshesUseRemappedIndexes);
    r.field("isFrog", isFrog);
    r.field("shapes", shapes);
    r.field("remappedIndexes", remappedIndexes);
    r.field("m_afraid", m_afraid);
    r.field("m_angry", m_angry);
    r.field("m_blink_half", m_blink_half);
    r.field("m_blink", m_blink);
    r.field("m_concerned", m_concerned);
    r.field("m_confused", m_confused);
    r.field("m_excited", m_excited);
    r.field("m_focused", m_focused);
    r.field("m_happy", m_happy);
    r.field("m_sad", m_sad);
    r.field("m_satisfied", m_satisfied);
    r.field("m_surprised", m_surprised);
    r.field("m_twelve", m_twelve);
    r.field("m_thirteen", m_thirteen);
    r.op("Reset", &BlendShapeDriver::Reset);
}

// The position in this list is what a record's shapeIndex refers to, so the order must stay in
// step with the records and with valueNames. Index 3, for example, is m_blink.
std::vector<float> BlendShapeDriver::values() const {
    return {m_afraid,  m_angry, m_blink_half, m_blink,     m_concerned, m_confused, m_excited,
            m_focused, m_happy, m_sad,        m_satisfied, m_surprised, m_twelve};
}

std::vector<std::string> BlendShapeDriver::valueNames() const {
    return {"m_afraid",  "m_angry", "m_blink_half", "m_blink",     "m_concerned", "m_confused", "m_excited",
            "m_focused", "m_happy", "m_sad",        "m_satisfied", "m_surprised", "m_twelve"};
}

void BlendShapeDriver::Reset() {
    meshes.clear();
    // The list holds copies, so a later change to a named record such as Happy does not reach
    // shapes until the next Reset.
    shapes = {Afraid,  Angry, Blink_Half, Blink,     Concerned, Confused, Excited,
              Focused, Happy, Sad,        Satisfied, Surprised, Twelve};
}

void BlendShapeDriver::update() {
    // Read once for the whole frame, so that all meshes get the same expression.
    const std::vector<float> weights = values();
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        BlendShapes* mesh = meshes[m].get();
        if (!mesh) {
            warn_once("meshes entry " + std::to_string(m) + " is not set; it is skipped");
            continue;
        }
        const bool remapped = m > 0 && submeshesUseRemappedIndexes;
        for (const BlendShape& s : shapes) {
            // A record out of range for the weights or the remap list is skipped, as one out of range for the mesh.
            if (s.shapeIndex < 0 || s.shapeIndex >= static_cast<int>(weights.size())) {
                warn_once("the record \"" + s.shapeName + "\" has shape index " + std::to_string(s.shapeIndex) +
                          ", outside the 13 weights; it is skipped");
                continue;
            }
            int target = s.shapeIndex;
            if (remapped) {
                if (s.shapeIndex >= static_cast<int>(remappedIndexes.size())) {
                    warn_once("remappedIndexes has no entry " + std::to_string(s.shapeIndex) + "; \"" + s.shapeName +
                              "\" is skipped on the meshes after the first");
                    continue;
                }
                // Only the destination changes. With remappedIndexes[3] = 7, m_blink goes to slot
                // 7 on the later meshes and still to slot 3 on mesh 0.
                target = remappedIndexes[s.shapeIndex];
            }
            // No warning here, because -1 is a normal way to leave an expression out of a mesh.
            if (target < 0 || target >= mesh->count()) continue;
            mesh->set_weight(target, weights[s.shapeIndex]);
        }
    }
}

}  // namespace tamburo
