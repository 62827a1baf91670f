/*
 * Looks for a live network interface, lists sprite images on disk, forwards pause changes and
 * plays adverts by script. A scripted advert is queued by show() and its callback runs from
 * tick(), not inside show(). In card mode the same calls go on to a CardAdverts, which is ticked
 * from its creation onwards.
 */
#include "engine/platform/platform.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <filesystem>

#include "engine/platform/test_adverts.h"

namespace tamburo {

bool Network::online() const {
    if (forced_) return *forced_;
    // Real check: some interface other than loopback is up.
    ifaddrs* list = nullptr;
    // A failed query counts as offline; the list is freed only after a successful one.
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        // Up and with a carrier: an unplugged cable or a dropped link does not count.
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up;
}

const char* to_string(AdResult r) {
    switch (r) {
        case AdResult::failed:
            return "failed";
        case AdResult::skipped:
            return "skipped";
        case AdResult::finished:
            return "finished";
    }
    return "failed";
}

ScriptedAdverts::ScriptedAdverts() = default;
ScriptedAdverts::~ScriptedAdverts() = default;

void ScriptedAdverts::show_cards(std::function<double()> clock) {
    // Only the first call's clock is used: later calls keep the existing cards, so a running
    // countdown goes on. Initializing here with the stored id makes the cards ready even when they
    // are asked for after initialize().
    answer_ = Answer::card;
    if (!cards_) cards_ = std::make_unique<CardAdverts>(std::move(clock));
    cards_->initialize(game_id_, true);
}

AdvertOverlayState* ScriptedAdverts::card() { return cards_ ? cards_->card() : nullptr; }

void ScriptedAdverts::initialize(const std::string& game_id, bool test_mode) {
    game_id_ = game_id;
    ++initialize_count_;
    if (cards_) cards_->initialize(game_id, test_mode);
}

bool ScriptedAdverts::is_ready(const std::string& placement) const {
    // Relies on show_cards() having created cards_, so card mode has to be entered through it.
    if (answer_ == Answer::card) return cards_->is_ready(placement);
    return answer_ != Answer::unready;
}

void ScriptedAdverts::show(const std::string& placement, std::function<void(AdResult)> on_result) {
    shown_.push_back(placement);
    if (answer_ == Answer::card) {
        // The card tells the trace itself, once it is on screen (not when another covers it).
        cards_->on_shown = on_shown;
        cards_->show(placement, std::move(on_result));
        return;
    }
    if (on_shown) on_shown(placement);
    AdResult r = AdResult::failed;
    switch (answer_) {
        case Answer::finished:
            r = AdResult::finished;
            break;
        case Answer::skipped:
            r = AdResult::skipped;
            break;
        case Answer::failed:
        case Answer::unready:
        case Answer::card:
            r = AdResult::failed;
            break;
    }
    // With 0 frames left, the next tick() counts down to -1 and delivers the result.
    pending_.push_back({std::move(on_result), r, 0});
}

void ScriptedAdverts::show(const std::string& placement) {
    shown_.push_back(placement);
    if (answer_ == Answer::card) {
        // Copied at each show, so a listener set after show_cards() is heard too.
        cards_->on_shown = on_shown;
        cards_->show(placement);
        return;
    }
    if (on_shown) on_shown(placement);
}

void ScriptedAdverts::set_banner_position_bottom_center() {
    banner_bottom_center_ = true;
    if (cards_) cards_->set_banner_position_bottom_center();
}

void ScriptedAdverts::tick() {
    std::vector<Pending> due;
    for (auto& p : pending_)
        if (--p.frames_left < 0) due.push_back(std::move(p));
    // The moved-from entries still hold their negative count, which finds them here. They must be
    // gone before the callbacks run, since a callback may call show() and add to pending_.
    std::erase_if(pending_, [](const Pending& p) { return p.frames_left < 0; });
    for (auto& p : due)
        if (p.callback) p.callback(p.result);
    // A card keeps its countdown and its result even after the script answers otherwise.
    if (cards_) cards_->tick();
}

std::vector<std::string> Resources::sprite_paths(const std::string& folder) const {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    fs::path dir = fs::path(content_dir_) / "sprites" / folder;
    // A folder that cannot be opened sets ec and yields no entries, hence an empty list.
    for (auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        auto ext = e.path().extension().string();
        if (ext != ".png" && ext != ".jpg") continue;
        out.push_back("sprites/" + folder + "/" + e.path().filename().string());
    }
    // Directory order is unspecified. This is plain string order: "Game_10.png" comes before
    // "Game_2.png".
    std::sort(out.begin(), out.end());
    return out;
}

void Application::set_paused(bool p) {
    if (p == paused_) return;
    // Stored before the call, so a handler that asks paused() sees the new state.
    paused_ = p;
    if (on_pause) on_pause(p);
}

}  // namespace tamburo
