// Which camera shows and which is the main one: liveness, priority, the
// "MainCamera" tag, and the scene's tree order on ties (not the order in
// which the cameras came live).
#include "engine/scene/camera.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

namespace tamburo::test {
namespace {

class CameraTest : public EngineTest {
protected:
    Camera* camera(const char* name, float priority = 0, Object* parent = nullptr) {
        auto* c = scene->create(name, parent)->add_component<Camera>();
        // The camera came live in add_component, before this line, so the priority has to be read
        // when the showing camera is asked for.
        c->priority = priority;
        return c;
    }
};

TEST_F(CameraTest, TheShowingCameraIsTheLiveOneOfHighestPriorityAndTheEarliestInTheTreeOnTies) {
    EXPECT_EQ(Camera::showing(*scene), nullptr);
    Camera* a = camera("A");
    Object* rig = scene->create("Rig");
    // B hangs under Rig, which was created after A, so A is the earlier in the tree while both
    // have priority 0.
    Camera* b = camera("B", 0, rig);
    EXPECT_EQ(Camera::showing(*scene), a);
    b->priority = 1;
    EXPECT_EQ(Camera::showing(*scene), b);
    rig->set_active(false);
    EXPECT_EQ(Camera::showing(*scene), a) << "a camera under a switched-off parent does not show";
    rig->set_active(true);
    // All priorities are equal again, which leaves the choice to the tree order alone.
    b->priority = 0;
    Camera* late = camera("Late");
    late->object().set_as_first_sibling();
    EXPECT_EQ(Camera::showing(*scene), late) << "first in the tree, though it came live last";
    late->set_enabled(false);
    EXPECT_EQ(Camera::showing(*scene), a);
    a->object().destroy();
    // Destruction takes effect at the end of a frame.
    frames(1);
    EXPECT_EQ(Camera::showing(*scene), b);
}

TEST_F(CameraTest, TheMainCameraIsTheEarliestLiveOneTaggedMainCameraElseTheShowingOne) {
    Camera* shown = camera("Shown", 5);
    Camera* tagged = camera("Tagged");
    EXPECT_EQ(Camera::main(*scene), shown) << "no camera is tagged";
    tagged->object().tag = "MainCamera";
    EXPECT_EQ(Camera::main(*scene), tagged) << "the tag is read when asked";
    Object* rig = scene->create("Rig");
    Camera* earlier = camera("Earlier", 0, rig);
    earlier->object().tag = "MainCamera";
    // Both tagged cameras are live now. Rig is still the last root, so the one under it comes
    // second.
    EXPECT_EQ(Camera::main(*scene), tagged);
    rig->set_as_first_sibling();
    EXPECT_EQ(Camera::main(*scene), earlier) << "first in the tree, though it came live last";
    rig->set_active(false);
    EXPECT_EQ(Camera::main(*scene), tagged);
    tagged->object().destroy();
    // With Tagged gone and Rig still off, no live camera carries the tag, and the choice falls
    // back to the showing one.
    frames(1);
    EXPECT_EQ(Camera::main(*scene), shown);
}

}  // namespace
}  // namespace tamburo::test
