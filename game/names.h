#pragma once
// Every saved key, scene name, tag and object name that the game compares,
// searches for or writes, in one place. Code uses these, never repeated literals.

namespace tamburo::names {

// --- saved keys ---------------------------------------------------------------
namespace key {
inline constexpr const char* life = "life";                  // int: lives
inline constexpr const char* myBurger = "myBurger";          // int: burgers owned
inline constexpr const char* getBurger = "getBurger";        // int: burgers of the last finished stage
inline constexpr const char* checkpoint = "checkpoint";      // int: 1 once the checkpoint barrel was reached
inline constexpr const char* gameOver = "gameOver";          // int: advert-reward flag of the game-over rules
inline constexpr const char* NameScene = "NameScene";        // string: the scene the loading screen loads next
inline constexpr const char* healthBoss = "healthBoss";      // float: boss health fraction, 1 = full
inline constexpr const char* musicVolume = "musicVolume";    // float: volume 0..1 of music and effects
inline constexpr const char* language = "language";          // int: 0 English, 1 Indonesian
inline constexpr const char* videoReward = "videoReward";    // float: menu videos watched and not yet spent
inline constexpr const char* PlayGame = "PlayGame";          // int: 1 once the menu has started once
inline constexpr const char* dialog = "dialog";              // string: text set of the two-page dialog board
inline constexpr const char* dialogLength = "dialogLength";  // int: lines of the two-page dialog board
// "Stage2".."Stage9": 1 when that stage is unlocked.
inline constexpr const char* Stage2 = "Stage2";
inline constexpr const char* Stage3 = "Stage3";
inline constexpr const char* Stage4 = "Stage4";
inline constexpr const char* Stage5 = "Stage5";
inline constexpr const char* Stage6 = "Stage6";
inline constexpr const char* Stage7 = "Stage7";
inline constexpr const char* Stage8 = "Stage8";
inline constexpr const char* Stage9 = "Stage9";
// Hidden life pickups: absent = never visited, 0 = still there, 1 = taken for good.
inline constexpr const char* Stage1_Life1 = "Stage1_Life1";
inline constexpr const char* Stage2_Life1 = "Stage2_Life1";
inline constexpr const char* Stage5_Life1 = "Stage5_Life1";
inline constexpr const char* Stage6_Life1 = "Stage6_Life1";
inline constexpr const char* Stage6_Life2 = "Stage6_Life2";
// The hero's skin: the name of its shop picture ("mouse_ninja"); absent = the model's own coat.
inline constexpr const char* Skin = "Skin";
// "SkinOwned_<picture>": 1 once that skin is bought.
inline constexpr const char* SkinOwnedPrefix = "SkinOwned_";
}  // namespace key

// --- scenes ---------------------------------------------------------------------
namespace scene {
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* LoadScenes = "LoadScenes";
inline constexpr const char* Game_1 = "Game_1";
inline constexpr const char* Game_2 = "Game_2";
inline constexpr const char* Game_3 = "Game_3";
inline constexpr const char* Game_4 = "Game_4";
inline constexpr const char* Game_5 = "Game_5";
inline constexpr const char* Game_6 = "Game_6";
inline constexpr const char* Game_7 = "Game_7";
inline constexpr const char* Game_8 = "Game_8";
inline constexpr const char* Game_9 = "Game_9";
inline constexpr const char* LearnSkill = "LearnSkill";
inline constexpr const char* GameBonus = "GameBonus";
inline constexpr const char* TamburoStory = "TamburoStory";
}  // namespace scene

// --- tags -------------------------------------------------------------------------
namespace tag {
inline constexpr const char* Player = "Player";
inline constexpr const char* monster = "monster";
inline constexpr const char* monster1 = "monster1";
inline constexpr const char* monster2 = "monster2";
inline constexpr const char* boss_frog = "boss_frog";
inline constexpr const char* trap = "trap";
inline constexpr const char* wall = "wall";
inline constexpr const char* fall = "fall";
inline constexpr const char* eat = "eat";
inline constexpr const char* life = "life";
inline constexpr const char* look = "look";
inline constexpr const char* barrel = "barrel";
inline constexpr const char* barrel_01 = "barrel_01";
inline constexpr const char* barrel_02 = "barrel_02";
inline constexpr const char* barrel_checkpoint = "barrel_checkpoint";
inline constexpr const char* Finish = "Finish";
inline constexpr const char* particleMagic = "particleMagic";
inline constexpr const char* BarrelParent = "BarrelParent";
inline constexpr const char* flower = "flower";
inline constexpr const char* monster_parent = "monster_parent";
inline constexpr const char* box_item = "box_item";
inline constexpr const char* eatV = "eatV";
inline constexpr const char* obstacle = "obstacle";
inline constexpr const char* break_ = "break";  // "break" is a C++ keyword
inline constexpr const char* SoundActive = "SoundActive";
inline constexpr const char* dinding = "dinding";
inline constexpr const char* road = "road";
inline constexpr const char* water = "water";
inline constexpr const char* BoomParticle1 = "BoomParticle1";
inline constexpr const char* Guts = "Guts";
// The engine's own tag for the main camera.
inline constexpr const char* MainCamera = "MainCamera";
}  // namespace tag

// --- object names -----------------------------------------------------------------
namespace object {
inline constexpr const char* Player = "Player";
inline constexpr const char* MagicPlayer = "MagicPlayer";
inline constexpr const char* MousePlayer = "MousePlayer";
inline constexpr const char* wolf_02 = "wolf_02";
inline constexpr const char* FireSmall = "Fire Small";
inline constexpr const char* BarrelObstacles = "BarrelObstacles";
inline constexpr const char* BarrelBreak = "BarrelBreak";
inline constexpr const char* Hambuger_Eat_Follow = "Hambuger_Eat_Follow";
inline constexpr const char* TargetAttack = "TargetAttack";
inline constexpr const char* monster1_4 = "monster1 (4)";
inline constexpr const char* Heli_1 = "Heli_1";
inline constexpr const char* MouseLife_new = "MouseLife_new";
inline constexpr const char* MouseLife_new1 = "MouseLife_new1";
}  // namespace object

// --- animator parameters of the hero ----------------------------------------------
namespace param {
inline constexpr const char* speed = "speed";        // float: 0 idle, 0.5 walk, 1 run
inline constexpr const char* boolJump = "boolJump";  // bool: the 0.8 s after a first jump
inline constexpr const char* attack = "attack";      // bool: the 1.5 s of an attack
inline constexpr const char* dead = "dead";          // bool: the hero has died
inline constexpr const char* jump = "jump";          // trigger: first jump
inline constexpr const char* roll = "roll";          // trigger: roll jump
inline constexpr const char* fallWall = "fallWall";  // trigger: wall, trap or fall zone touched
inline constexpr const char* fall = "fall";          // trigger: fall zone entered, fell below the stage
inline constexpr const char* death = "death";        // trigger: killed by a monster, a trap or magic
}  // namespace param

// The key that a stage's number unlocks ("Stage2" for 2), or nullptr outside 2..9.
const char* stage_key(int stage);

}  // namespace tamburo::names
