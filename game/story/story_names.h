#pragma once
// The animator parameters that the story script sets on its cast (all bool).
namespace tamburo::names::story {

// The mouse
inline constexpr const char* walk = "walk";
inline constexpr const char* backWards = "backWards";
inline constexpr const char* jump = "jump";
inline constexpr const char* jump1 = "jump1";
// The four animals
inline constexpr const char* fall = "fall";
inline constexpr const char* fall2 = "fall2";
inline constexpr const char* talk2 = "talk2";  // Jasper only

}  // namespace tamburo::names::story
