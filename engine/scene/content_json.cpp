#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "engine/scene/content_json_internal.h"

namespace tamburo {

using json = nlohmann::json;

namespace {

// Deeper nesting goes to the general parser, which keeps its own stack.
constexpr int kMaxDepth = 256;
// A number longer than this (a decimal with forty digits, say) goes to the general parser.
constexpr std::size_t kMaxNumberLength = 64;
// Whole numbers of up to this many digits cannot overflow 64 bits.
constexpr std::size_t kMaxWholeDigits = 18;

class PlainReader {
public:
    explicit PlainReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    bool document(json& out) {
        skip_space();
        if (!value(out, 0)) return false;
        skip_space();
        return at_ == end_;
    }

private:
    const char* at_;
    const char* end_;

    void skip_space() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    bool take(char c) {
        skip_space();
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }

    bool word(const char* w, std::size_t n) {
        if (static_cast<std::size_t>(end_ - at_) < n || std::memcmp(at_, w, n) != 0) return false;
        at_ += n;
        return true;
    }

    // Every branch assigns `out` whole: a key met twice keeps its last value, as with the general parser.
    bool value(json& out, int depth) {
        if (at_ == end_) return false;
        switch (*at_) {
            case '{':
                return object(out, depth + 1);
            case '[':
                return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!word("true", 4)) return false;
                out = true;
                return true;
            case 'f':
                if (!word("false", 5)) return false;
                out = false;
                return true;
            case 'n':
                if (!word("null", 4)) return false;
                out = nullptr;
                return true;
            default:
                return number(out);
        }
    }

    bool object(json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++at_;  // '{'
        out = json::object();
        auto& members = out.get_ref<json::object_t&>();
        skip_space();
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            skip_space();
            std::string key;
            if (at_ == end_ || *at_ != '"' || !string(key) || !take(':')) return false;
            skip_space();
            if (!value(members.try_emplace(std::move(key)).first->second, depth)) return false;
            skip_space();
            if (at_ == end_) return false;
            const char c = *at_++;
            if (c == '}') return true;
            if (c != ',') return false;
        }
    }

    bool array(json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++at_;  // '['
        out = json::array();
        auto& items = out.get_ref<json::array_t&>();
        skip_space();
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            skip_space();
            items.emplace_back();
            if (!value(items.back(), depth)) return false;
            skip_space();
            if (at_ == end_) return false;
            const char c = *at_++;
            if (c == ']') return true;
            if (c != ',') return false;
        }
    }

    // ASCII text and the short escapes; a \u escape or a byte past ASCII goes to the general parser.
    bool string(std::string& out) {
        ++at_;  // '"'
        const char* run = at_;
        for (;;) {
            if (at_ == end_) return false;
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                out.append(run, at_);
                ++at_;
                return true;
            }
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                ++at_;
                continue;
            }
            out.append(run, at_);
            if (++at_ == end_) return false;
            switch (*at_) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    return false;
            }
            run = ++at_;
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // A decimal of at most 15 significant digits and a power of ten up to 22
    // either way: its digits and the power are both exact doubles, so one
    // multiplication or division rounds it once, correctly, to what strtod
    // gives (the usual fast path of decimal reading). False for any other.
    static bool exact_decimal(const char* start, const char* end, bool negative, json& out) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        std::uint64_t digits = 0;
        int significant = 0, power = 0;
        const char* p = start + (negative ? 1 : 0);
        bool fraction = false;
        for (; p != end && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                fraction = true;
                continue;
            }
            if (digits != 0 || *p != '0') ++significant;
            if (significant > 15) return false;
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            if (fraction) --power;
        }
        if (p != end) {  // the exponent
            ++p;
            const bool down = *p == '-';
            if (*p == '+' || *p == '-') ++p;
            int e = 0;
            for (; p != end; ++p) {
                e = e * 10 + (*p - '0');
                if (e > 400) return false;
            }
            power += down ? -e : e;
        }
        if (power < -22 || power > 22) return false;
        double v = static_cast<double>(digits);
        v = power < 0 ? v / kPowers[-power] : v * kPowers[power];
        out = negative ? -v : v;
        return true;
    }

    // JSON's number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?. Whole numbers
    // become unsigned, or signed when negative, decimals doubles: the general
    // parser's kinds.
    bool number(json& out) {
        const char* start = at_;
        const char* p = at_;
        const bool negative = p != end_ && *p == '-';
        if (negative) ++p;
        if (p == end_ || !digit(*p)) return false;
        if (*p == '0') {
            ++p;
        } else {
            while (p != end_ && digit(*p)) ++p;
        }
        const char* whole_end = p;
        bool decimal = false;
        const char* point = nullptr;
        if (p != end_ && *p == '.') {
            decimal = true;
            point = p++;
            if (p == end_ || !digit(*p)) return false;
            while (p != end_ && digit(*p)) ++p;
        }
        if (p != end_ && (*p == 'e' || *p == 'E')) {
            decimal = true;
            ++p;
            if (p != end_ && (*p == '+' || *p == '-')) ++p;
            if (p == end_ || !digit(*p)) return false;
            while (p != end_ && digit(*p)) ++p;
        }
        // "01", "1x": not the end of a number; the general parser says why.
        if (p != end_ && (digit(*p) || *p == '.' || *p == 'e' || *p == 'E' || *p == '+' || *p == '-')) return false;
        at_ = p;
        if (!decimal) {
            const char* digits = start + (negative ? 1 : 0);
            if (static_cast<std::size_t>(whole_end - digits) > kMaxWholeDigits) return false;
            std::uint64_t v = 0;
            for (const char* d = digits; d != whole_end; ++d) v = v * 10 + static_cast<std::uint64_t>(*d - '0');
            if (negative)
                out = -static_cast<std::int64_t>(v);
            else
                out = v;
            return true;
        }
        if (exact_decimal(start, p, negative, out)) return true;
        const auto length = static_cast<std::size_t>(p - start);
        if (length > kMaxNumberLength) return false;
        // strtod, as the general parser uses, with the decimal point of the locale it reads by.
        char text[kMaxNumberLength + 1];
        std::memcpy(text, start, length);
        text[length] = '\0';
        if (point) {
            const std::lconv* loc = std::localeconv();
            text[point - start] = loc && loc->decimal_point && *loc->decimal_point ? *loc->decimal_point : '.';
        }
        char* stop = nullptr;
        const double d = std::strtod(text, &stop);
        if (stop != text + length || !std::isfinite(d)) return false;  // 1e400: the general parser's error
        out = d;
        return true;
    }
};

}  // namespace

bool read_plain_json(std::string_view text, json& out) { return PlainReader(text).document(out); }

json parse_content_json(std::string_view text) {
    json out;
    if (read_plain_json(text, out)) return out;
    return json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace tamburo
