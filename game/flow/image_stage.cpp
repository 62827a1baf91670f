/*
 * Chooses between two ready-made sprites for each level-select picture when the scene starts,
 * reading the stage's saved key and copying the chosen source's sprite into the picture.
 */
#include "game/flow/image_stage.h"

#include <string>

#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "game/names.h"

namespace tamburo {

namespace {
constexpr std::size_t kStagePictures = 8;  // stages 2 to 9
}  // namespace

void ImageStage::reflect(Reflector& r) {
    r.field("newImage", newImage);
    r.field("images", images);
}

void ImageStage::start() {
    ProgressStore& store = engine().store();
    for (std::size_t i = 0; i < newImage.size() && i < kStagePictures; ++i) {
        const int stage = static_cast<int>(i) + 2;
        // Sources lie in pairs, unlocked first: picture 3 is stage 5, so it takes entry 6 when
        // "Stage5" is non-zero and entry 7 when it is 0.
        std::size_t source = store.get_int(names::stage_key(stage)) != 0 ? 2 * i : 2 * i + 1;
        // A picture without its source pair keeps what the scene gave it.
        if (source >= images.size()) continue;
        Image* picture = newImage[i].get();
        Image* from = images[source].get();
        if (!picture || !from) {
            error_once("the picture of stage " + std::to_string(stage) +
                       (picture ? " has no source image" : " is not set"));
            continue;
        }
        picture->sprite = from->sprite;
    }
}

}  // namespace tamburo
