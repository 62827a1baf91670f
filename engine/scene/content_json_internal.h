#pragma once
// The JSON of content files (scenes, prefabs), read quickly. The files the
// game ships keep to a plain part of JSON: ASCII text, the short escapes
// (\" \\ \/ \b \f \n \r \t), whole numbers of up to 18 digits and decimal
// numbers. A direct reader takes that part in a fraction of the general
// parser's time (the general one was half of a stage's load). Anything else,
// and any fault, goes to the general parser, so every text gives the value,
// or the failure, that it always gave.
#include <nlohmann/json.hpp>
#include <string_view>

namespace tamburo {

// What nlohmann::json::parse(text, nullptr, false) gives: the value, or a
// discarded value when the text is not JSON.
nlohmann::json parse_content_json(std::string_view text);

// The direct reader alone: false where it leaves the text to the general
// parser (`out` is then left in no particular state).
bool read_plain_json(std::string_view text, nlohmann::json& out);

}  // namespace tamburo
