// The quick reader of content JSON: every file the game ships is read by it,
// and every text, plain or not, well formed or not, gives exactly what the
// general parser gives (the same kinds of numbers, the same failures).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/content_json_internal.h"

namespace tamburo {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Equal down to the kind of every value (1, 1u and 1.0 differ; so do 0.0 and -0.0).
bool same(const json& a, const json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case json::value_t::object: {
            if (a.size() != b.size()) return false;
            for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
                if (ia.key() != ib.key() || !same(*ia, *ib)) return false;
            return true;
        }
        case json::value_t::array: {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!same(a[i], b[i])) return false;
            return true;
        }
        case json::value_t::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case json::value_t::discarded:  // not JSON, both; discarded values never compare equal
            return true;
        default:
            return a == b;
    }
}

// What the general parser makes of the text, failures included.
json general(const std::string& text) { return json::parse(text, nullptr, false); }

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ContentJson, EveryShippedFileIsReadDirectlyAsTheGeneralParserReadsIt) {
    int files = 0;
    for (const char* folder : {"scenes", "prefabs", "animators", "samples"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(TAMBURO_CONTENT_DIR) / folder)) {
            if (entry.path().extension() != ".json") continue;
            SCOPED_TRACE(entry.path().string());
            const std::string text = read(entry.path());
            json plain;
            ASSERT_TRUE(read_plain_json(text, plain)) << "a shipped file left to the slow parser";
            EXPECT_TRUE(same(plain, general(text)));
            ++files;
        }
    EXPECT_GT(files, 40);
}

TEST(ContentJson, EveryTextGivesWhatTheGeneralParserGives) {
    const struct {
        std::string text;
        bool plain;  // read directly (else left to the general parser)
    } cases[] = {
        // Values of every kind, and the kinds of numbers.
        {R"({"a": 1, "b": -1, "c": 1.5, "d": -0, "e": -0.0, "f": 0, "g": 1e3, "h": 2E-2, "i": 1.25e+2})", true},
        {R"([true, false, null, "", "text", [], {}, [[1], {"x": [2]}]])", true},
        {R"({"max": 999999999999999999, "min": -999999999999999999})", true},
        {" \t\r\n{ \"spaced\" : [ 1 , 2 ] } \n", true},
        {R"({"esc": "\" \\ \/ \b \f \n \r \t"})", true},
        {R"({"twice": 1, "twice": [2]})", true},  // the last one counts
        {R"("a bare string")", true},
        {"42", true},
        {"0.1000000000000000055511151231257827", true},
        {"2.2250738585072011e-308", true},
        {"4.9e-324", true},
        {"1e-400", true},  // below the smallest double: zero, as strtod gives
        // Left to the general parser, which reads them.
        {"9999999999999999999", false},
        {"18446744073709551616", false},
        {"-9223372036854775809", false},
        {R"({"u": "\u00e9\ud83d\ude00"})", false},
        {"{\"utf8\": \"caf\xc3\xa9\"}", false},
        {"\xef\xbb\xbf{\"bom\": 1}", false},
        {"1.00000000000000000000000000000000000000000000000000000000000000000001", false},
        // Not JSON: both fail.
        {"", false},
        {"   ", false},
        {"{", false},
        {"[1, 2,]", false},
        {R"({"a": 1,})", false},
        {R"({"a" 1})", false},
        {R"({a: 1})", false},
        {"01", false},
        {"-", false},
        {"1.", false},
        {".5", false},
        {"1e", false},
        {"+1", false},
        {"1e400", false},
        {"-1e400", false},
        {"tru", false},
        {"nul", false},
        {"[1] [2]", false},
        {"{} x", false},
        {"// comment\n{}", false},
        {"\"tab\tinside\"", false},
        {"\"bad \\x escape\"", false},
        {"\"open", false},
        {std::string("[\"nul\0byte\"]", 12), false},
        {"{\"utf8\": \"\xff\xfe\"}", false},
        {"NaN", false},
        {"Infinity", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string& text = c.text;
        json plain;
        EXPECT_EQ(read_plain_json(text, plain), c.plain);
        EXPECT_TRUE(same(parse_content_json(text), general(text)));
    }
}

// Decimals of every length and power, inside and outside the reader's exact
// fast path: each is the double the general parser (strtod) makes of it.
TEST(ContentJson, DecimalsAreTheDoublesTheGeneralParserMakes) {
    std::mt19937_64 random(35);
    for (int n = 0; n < 20000; ++n) {
        std::string digits = std::to_string(random() % 1000000000000000000ull);
        digits.resize(1 + random() % digits.size());
        const std::size_t point = random() % (digits.size() + 1);
        std::string text = (n % 2 ? "-" : "") + digits.substr(0, std::max<std::size_t>(point, 1));
        if (point < digits.size() && point > 0) text += "." + digits.substr(point);
        if (n % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        if (text.find_first_of(".e") == std::string::npos) text += ".0";
        SCOPED_TRACE(text);
        json plain;
        ASSERT_TRUE(read_plain_json(text, plain));
        ASSERT_TRUE(same(plain, general(text)));
    }
}

TEST(ContentJson, DeepNestingIsLeftToTheGeneralParser) {
    for (int depth : {255, 256, 257, 5000}) {
        SCOPED_TRACE(depth);
        const std::string text =
            std::string(static_cast<std::size_t>(depth), '[') + "1" + std::string(static_cast<std::size_t>(depth), ']');
        json plain;
        EXPECT_EQ(read_plain_json(text, plain), depth <= 256);
        EXPECT_TRUE(same(parse_content_json(text), general(text)));
    }
}

// A shipped scene with bytes changed, cut or doubled at seeded places: whatever
// the result, the reader agrees with the general parser.
TEST(ContentJson, DamagedFilesGiveWhatTheGeneralParserGives) {
    const std::string original = read(fs::path(TAMBURO_CONTENT_DIR) / "scenes" / "Game_1.json");
    ASSERT_FALSE(original.empty());
    std::mt19937 random(35);
    const std::string alphabet = "{}[]\":,.-+eE0123456789 \\\nunlltrfas/\x01\x80";
    int plain_reads = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text = original;
        std::uniform_int_distribution<std::size_t> place(0, text.size() - 1);
        switch (round % 3) {
            case 0:
                for (int n = 0; n < 1 + round % 4; ++n) text[place(random)] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                text.resize(place(random));
                break;
            default: {
                const std::size_t at = place(random);
                text.insert(at, text.substr(at, random() % 40));
            }
        }
        SCOPED_TRACE("round " + std::to_string(round));
        json plain;
        plain_reads += read_plain_json(text, plain);
        ASSERT_TRUE(same(parse_content_json(text), general(text)));
    }
    EXPECT_GT(plain_reads, 0);  // some damage still leaves JSON (a changed digit, a changed letter)
}

}  // namespace
}  // namespace tamburo
