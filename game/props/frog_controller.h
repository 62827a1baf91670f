#pragma once
// Plays a frog model's actions from UI buttons: each action switches root
// motion, removes one old guts object and fires its animator trigger; the
// smashed frog spreads a clone of the guts template 0.1 s later. The skin
// setters give the body mesh one of six looks.
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/mesh_renderer.h"

namespace tamburo {

class FrogController : public Behaviour {
    TAMBURO_COMPONENT(FrogController)
public:
    Handle<Object> frog{"frog"};            // the frog model; its animator plays the actions
    Handle<Object> frogsBody{"frogsBody"};  // the body mesh that wears the skins
    // The six skins: the body's material colour.
    Color blue, balckOnRedSpot, orangeBlackBlue, redGreenBlack, yellow, yellowOnBlack;
    Handle<Object> guts{"guts"};  // template of the guts effect, cloned at the frog's placement

    // Button actions.
    void Idle();
    void Jump();
    void Crawl();
    void Tongue();
    void Swim();
    void Smashed();  // also spreads the guts
    void TurnLeft();
    void TurnRight();
    void Guts();  // spreads the guts 0.1 s later
    void Blue();
    void BalckOnRedSpot();
    void OrangeBlackBlue();
    void RedGreenBlack();
    void Yellow();
    void YellowOnBlack();

    void reflect(Reflector& r) override;

protected:
    void awake() override;

private:
    Handle<MeshRenderer> skinnedMeshRenderer{"skinnedMeshRenderer"};  // frogsBody's, taken when created
    Handle<Animator> anim{"anim"};                                    // frog's, taken when created
    Handle<Object> gutsEx{"gutsEx"};                                  // the guts found by the last clean-up
    bool smashed = false;                                             // guts are out; written, not read

    void Action(bool rootMotion, const char* trigger);
    void SpreadGuts();
    void RootMotion(bool on);
    void DestroyGuts();
    void Skin(const Color& material);
};

}  // namespace tamburo
