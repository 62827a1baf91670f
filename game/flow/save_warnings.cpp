// Tells the player, on screen and in their language, when their progress
// cannot be kept: once when the save can only be read (a read-only folder),
// once each time saving starts to fail (a full disk), and once when it works again.
#include "engine/core/game_services.h"
#include "engine/store/store.h"
#include "game/text/player_message.h"

namespace tamburo {

namespace {

// Long enough to be read on the way into the menu.
constexpr float kWarningSeconds = 6.0f;

const PlayerText kReadOnly{"Progress will not be saved: the save folder cannot be written",
                           "Kemajuan tidak akan disimpan: folder penyimpanan tidak dapat ditulis"};
const PlayerText kFailing{"Progress cannot be saved right now: the disk may be full",
                          "Kemajuan tidak dapat disimpan saat ini: disk mungkin penuh"};
const PlayerText kSavedAgain{"Progress is being saved again", "Kemajuan kembali disimpan"};

void tell(GameServices& engine, ProgressStore::Saving saving) {
    switch (saving) {
        case ProgressStore::Saving::read_only:
            ShowPlayerMessage(engine, kReadOnly, kWarningSeconds);
            break;
        case ProgressStore::Saving::failing:
            ShowPlayerMessage(engine, kFailing, kWarningSeconds);
            break;
        case ProgressStore::Saving::saved:
            ShowPlayerMessage(engine, kSavedAgain);
            break;
    }
}

const bool kRegistered = GameServices::add_creation_hook([](GameServices& engine) {
    ProgressStore& store = engine.store();
    if (store.saving() != ProgressStore::Saving::saved) tell(engine, store.saving());
    store.on_saving = [&engine](ProgressStore::Saving saving) { tell(engine, saving); };
});

}  // namespace

}  // namespace tamburo
