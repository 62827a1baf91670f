#pragma once
// The story's camera register and timer. It holds the camera objects of the
// later shots, which the director, the spheres and the helicopter sequence
// switch through `current`; in "TamburoStory" it hides the next-story button
// for the first 5 s and returns to "MainMenu" 75 s after the scene loaded.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class Button;

class CameraFocus : public Behaviour {
    TAMBURO_COMPONENT(CameraFocus)
    TAMBURO_CURRENT(CameraFocus)
public:
    Handle<Object> camera3{"camera3"};
    Handle<Object> camera4{"camera4"};  // not switched by the script
    Handle<Object> camera5{"camera5"};
    Handle<Object> camera6{"camera6"};
    Handle<Object> camera7{"camera7"};
    Handle<Object> camera8{"camera8"};
    Handle<Object> camera9{"camera9"};
    Handle<Object> cameraHelicopter2{"cameraHelicopter2"};  // follows the helicopter's flight
    Handle<Object> cameraHelicopter1{"cameraHelicopter1"};  // not switched by the script
    Handle<Button> nextStory{"nextStory"};

    static constexpr float kButtonDelay = 5;  // seconds of scaled time before the button shows

    // The next-story button's action: "MainMenu" at once.
    void ToMainMenu();
    // Seconds of the story left, as last counted (0 before the first frame).
    float time_left() const { return time; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    Sequence ShowNextStory();
    float time = 0;
    float timeLeft = 75;
};

}  // namespace tamburo
