#pragma once
// A facial-expression driver: thirteen expression weights (m_afraid ..
// m_twelve) written every frame into the blend shapes of one or more meshes,
// through the records in `shapes`. Mesh 0 is the main mesh; the meshes after
// it may look their shape index up in remappedIndexes (-1 skips a record
// there). A record whose index is out of range for the weights, the remap list
// or the mesh is skipped.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"

namespace tamburo {

// One expression: its name, its index into the weights and (by default) into
// the mesh's blend shapes, and a value that only Set changes.
struct BlendShape {
    std::string shapeName;
    int shapeIndex = 0;
    float shapeValue = 0;

    BlendShape() = default;
    BlendShape(std::string name, int index, float value)
        : shapeName(std::move(name)), shapeIndex(index), shapeValue(value) {}
    // Sets shapeValue and logs "Set <value> on <shapeName>".
    void Set(float value);

    void reflect(Reflector& r);
};

class BlendShapeDriver : public Behaviour {
    TAMBURO_COMPONENT(BlendShapeDriver)
public:
    static constexpr int kExpressions = 13;

    std::vector<Handle<BlendShapes>> meshes;  // the meshes to drive; 0 is the main mesh
    BlendShape Afraid{"Afraid", 0, 0}, Angry{"Angry", 1, 0}, Blink_Half{"Blink_Half", 2, 0}, Blink{"Blink", 3, 0},
        Concerned{"Concerned", 4, 0}, Confused{"Confused", 5, 0}, Excited{"Excited", 6, 0}, Focused{"Focused", 7, 0},
        Happy{"Happy", 8, 0}, Sad{"Sad", 9, 0}, Satisfied{"Satisfied", 10, 0}, Surprised{"Surprised", 11, 0},
        Twelve{"Twelve", 12, 0};
    bool submeshesUseRemappedIndexes = false;  // meshes after the first use remappedIndexes
    bool isFrog = false;                       // not used
    std::vector<BlendShape> shapes;            // the records applied every frame
    std::vector<int> remappedIndexes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The expression weights (0..100), in the order of the records above.
    float m_afraid = 0, m_angry = 0, m_blink_half = 0, m_blink = 0, m_concerned = 0, m_confused = 0, m_excited = 0,
          m_focused = 0, m_happy = 0, m_sad = 0, m_satisfied = 0, m_surprised = 0, m_twelve = 0;
    float m_thirteen = 0;  // not used

    // A new list of the thirteen weights, m_afraid .. m_twelve.
    std::vector<float> values() const;
    // Their field names, for tools.
    std::vector<std::string> valueNames() const;
    // As a fresh behaviour in an editor: no meshes, and the thirteen records in order.
    void Reset();

    void reflect(Reflector& r) override;

protected:
    void update() override;
};

}  // namespace tamburo
