#pragma once
// Platform services: network reachability, adverts, sprite resources and the
// application itself. Each has a real desktop form and a scripted one for
// headless runs and tests.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamburo {

class Network {
public:
    // Whether the device can reach the internet now.
    bool online() const;
    // Forces online (true) or offline (false); nullopt goes back to the real check.
    void force(std::optional<bool> state) { forced_ = state; }
    std::optional<bool> forced() const { return forced_; }

private:
    std::optional<bool> forced_;
};

enum class AdResult { failed, skipped, finished };
const char* to_string(AdResult r);

class AdvertOverlayState;
class CardAdverts;

// The advertising service. Results arrive later, on the main thread, from tick().
class Adverts {
public:
    virtual ~Adverts() = default;
    virtual void initialize(const std::string& game_id, bool test_mode) = 0;
    virtual bool is_ready(const std::string& placement) const = 0;
    virtual void show(const std::string& placement, std::function<void(AdResult)> on_result) = 0;
    // Banner placements: shown, no result.
    virtual void show(const std::string& placement) = 0;
    virtual void set_banner_position_bottom_center() = 0;
    // Once a frame: delivers results of adverts that have ended.
    virtual void tick() = 0;
    // The test card on screen (engine/platform/test_adverts.h), which takes the
    // keys while it shows; nullptr when none does.
    virtual AdvertOverlayState* card() { return nullptr; }

    std::function<void(const std::string& placement)> on_shown;  // the trace listens
};

// Answers as a script says: every shown advert ends one frame later with the
// scripted result; "unready" makes every placement not ready; "card" shows the
// desktop's test card instead (show_cards), which stays until keys end it.
class ScriptedAdverts : public Adverts {
public:
    ScriptedAdverts();
    ~ScriptedAdverts() override;
    enum class Answer { finished, skipped, failed, unready, card };
    // For `card`, show_cards() instead.
    void set_answer(Answer a) { answer_ = a; }
    Answer answer() const { return answer_; }
    // From now on adverts are test cards whose countdown runs on `clock` (seconds).
    void show_cards(std::function<double()> clock);

    void initialize(const std::string& game_id, bool test_mode) override;
    bool is_ready(const std::string& placement) const override;
    void show(const std::string& placement, std::function<void(AdResult)> on_result) override;
    void show(const std::string& placement) override;
    void set_banner_position_bottom_center() override;
    void tick() override;
    AdvertOverlayState* card() override;

    int initialize_count() const { return initialize_count_; }
    const std::string& game_id() const { return game_id_; }
    const std::vector<std::string>& shown() const { return shown_; }
    bool banner_bottom_center() const { return banner_bottom_center_; }

private:
    struct Pending {
        std::function<void(AdResult)> callback;
        AdResult result;
        int frames_left;
    };
    Answer answer_ = Answer::finished;
    std::unique_ptr<CardAdverts> cards_;  // once a script asked for cards
    std::vector<Pending> pending_;
    std::vector<std::string> shown_;
    std::string game_id_;
    int initialize_count_ = 0;
    bool banner_bottom_center_ = false;
};

// Sprite folders under content/sprites/<folder>/, listed in a stable (sorted) order.
class Resources {
public:
    explicit Resources(std::string content_dir) : content_dir_(std::move(content_dir)) {}
    // Paths relative to content/ ("sprites/Levels/Game_1.png"), sorted by file name.
    std::vector<std::string> sprite_paths(const std::string& folder) const;

private:
    std::string content_dir_;
};

// The application: quit and pause / resume as the operating system sends them.
class Application {
public:
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    bool paused() const { return paused_; }
    // Sets the paused state; the engine forwards changes to the scene's pause handlers.
    void set_paused(bool p);
    std::function<void(bool)> on_pause;

private:
    bool quit_requested_ = false;
    bool paused_ = false;
};

}  // namespace tamburo
