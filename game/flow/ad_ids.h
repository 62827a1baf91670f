#pragma once
// Advertising settings shared by the classes that talk to the ad service:
// the game identifier, test mode and the placement names.

namespace tamburo::ads {

// The ad-service game identifier (seven decimal digits). A setting: the scene
// may give `googlePlayID` another value; this is the built-in default.
inline constexpr const char* kGameId = "3512345";
// Adverts are always requested in test mode.
inline constexpr bool kTestMode = true;

// --- placements -------------------------------------------------------------
inline constexpr const char* rewardedVideo = "rewardedVideo";
inline constexpr const char* video = "video";
inline constexpr const char* Video = "Video";
inline constexpr const char* Android_Interstitial = "Android_Interstitial";
inline constexpr const char* Banner_Android = "Banner_Android";

}  // namespace tamburo::ads
