// Tells the player, on screen and in their language, when their progress
// cannot be kept: once when the save can only be read (a read-only folder, or
// another copy of the game already playing from it), once each time saving
// starts to fail (a full disk), once when it works again, and once when the
// save is deleted under the running game.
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
const PlayerText kInUse{"Tamburo is already running with this save: progress made here will not be saved",
                        "Tamburo sudah berjalan dengan simpanan ini: kemajuan di sini tidak akan disimpan"};
const PlayerText kGone{"The save was deleted while playing: progress from now on will not be saved",
                       "Simpanan terhapus saat bermain: kemajuan mulai sekarang tidak akan disimpan"};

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
        case ProgressStore::Saving::in_use:
            ShowPlayerMessage(engine, kInUse, kWarningSeconds);
            break;
        case ProgressStore::Saving::gone:
            ShowPlayerMessage(engine, kGone, kWarningSeconds);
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
