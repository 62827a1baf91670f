// The skin chosen in the shop shows on the hero: the model's coat is drawn in
// each skin's colour, and without a chosen skin in the model's own.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_file.h"
#include "engine/store/store.h"
#include "game/names.h"
#include "game/player/hero_skins.h"
#include "render_fixture.h"

namespace tamburo::test {
namespace {

class HeroSkinRenderTest : public RenderTest {
protected:
    // The hero's model 2.5 units ahead of the camera, its torso at the middle of the picture.
    Rgb torso_as_drawn() {
        scene = &engine.start_empty_scene();
        add_camera({0, 0.42f, -2.5f}, {0.2f, 0.4f, 0.8f, 1});
        Object* model = instantiate_prefab(*scene, "hero_model");
        EXPECT_NE(model, nullptr);
        if (model) model->set_euler_angles({0, 180, 0});  // facing the camera
        frames(1);
        draw();
        return pixel(kWidth / 2 + 13, kHeight / 2 - 4);  // the coat beside the pale belly
    }
};

int brightness(const Rgb& c) { return c.r + c.g + c.b; }

TEST_F(HeroSkinRenderTest, EachSkinDrawsTheCoatInItsOwnColour) {
    const Rgb own = torso_as_drawn();
    std::vector<Rgb> drawn;
    for (const HeroSkinLook& skin : hero_skins()) {
        SCOPED_TRACE(skin.picture);
        engine.store().set_string(names::key::Skin, skin.picture);
        drawn.push_back(torso_as_drawn());
    }
    // Lit, the coat is darker than its colour but keeps its order of brightness
    // and its hue: the ninja's is the darkest, the snow's the lightest, the
    // brown one redder than it is blue.
    const auto& skins = hero_skins();
    for (std::size_t i = 0; i < skins.size(); ++i) {
        if (skins[i].picture == "mouse_grey") {
            EXPECT_PRED3(near, drawn[i], own, 6) << "grey is the model's own coat";
        }
        if (skins[i].picture == "mouse_brown") {
            EXPECT_TRUE(drawn[i].r > drawn[i].g && drawn[i].g > drawn[i].b && drawn[i].r - drawn[i].b > 15) << drawn[i];
        }
        for (std::size_t j = 0; j < skins.size(); ++j) {
            if (i == j) continue;
            const float a = skins[i].fur.r + skins[i].fur.g + skins[i].fur.b;
            const float b = skins[j].fur.r + skins[j].fur.g + skins[j].fur.b;
            if (a + 0.2f < b) {
                EXPECT_LT(brightness(drawn[i]), brightness(drawn[j])) << skins[i].picture << " vs " << skins[j].picture;
            }
        }
    }
}

}  // namespace
}  // namespace tamburo::test
