/*
 * Converts between UTF-8 and code points and changes letter case on top of that. Everything that
 * walks UTF-8 by code point goes through utf8_next, which advances at least one byte per call, so
 * the loops end on malformed input too. The string versions of the case functions decode, map and
 * re-encode one code point at a time. Offsets are in bytes while indices and counts are in code
 * points, and the two must not be mixed.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {

bool in(char32_t cp, char32_t lo, char32_t hi) { return cp >= lo && cp <= hi; }

// Ranges where upper and lower case alternate: `upper_even` tells whether the even code
// point of each pair is the capital.
struct PairRange {
    char32_t first, last;
    bool upper_even;
};
// U+0130, U+0131, U+0178 and U+017F are left out because their partners are not adjacent; the
// switches in to_upper and to_lower handle them.
constexpr PairRange PAIR_RANGES[] = {
    {0x0100, 0x012F, true}, {0x0132, 0x0137, true}, {0x0139, 0x0148, false},
    {0x014A, 0x0177, true}, {0x0179, 0x017E, false}, {0x0460, 0x0481, true},
    {0x048A, 0x04BF, true},
};

const PairRange* pair_range(char32_t cp) {
    for (const PairRange& r : PAIR_RANGES) {
        if (in(cp, r.first, r.last)) {
            return &r;
        }
    }
    return nullptr;
}

// The apostrophes, plain and typographic, keep "don't" one word, so to_title gives "Don't" and not
// "Don'T".
bool is_word_char(char32_t cp) {
    return is_letter(cp) || in(cp, '0', '9') || cp == '\'' || cp == 0x2019;
}

}  // namespace

// Needs pos < text.size(), since the first byte is read unchecked. On failure only one byte is
// skipped, so a valid character right after a broken lead byte is still found.
char32_t utf8_next(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    // Smallest value that needs this sequence length; anything below it is an overlong form and is
    // refused after decoding.
    char32_t min_cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min_cp = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min_cp = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min_cp = 0x10000;
    } else {
        ++pos;
        return REPLACEMENT_CHAR;
    }
    // The last continuation byte sits at pos + extra and must lie inside the text. For the two
    // bytes C3 A9 at pos 0, extra is 1 and 1 < 2 passes; C3 alone fails.
    if (pos + extra >= text.size()) {
        ++pos;
        return REPLACEMENT_CHAR;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return REPLACEMENT_CHAR;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min_cp || cp > 0x10FFFF || in(cp, 0xD800, 0xDFFF)) {
        ++pos;
        return REPLACEMENT_CHAR;
    }
    pos += extra + 1;
    return cp;
}

std::u32string utf8_decode(std::string_view text) {
    std::u32string out;
    // Each code point uses at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        out.push_back(utf8_next(text, pos));
    }
    return out;
}

void utf8_append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || in(cp, 0xD800, 0xDFFF)) {
        cp = REPLACEMENT_CHAR;
    }
    // The lead byte carries the high bits and each following byte six more: U+00E9 gives C3 (C0 |
    // 3) and A9 (80 | 29).
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string utf8_encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        utf8_append(out, cp);
    }
    return out;
}

std::size_t utf8_length(std::string_view text) {
    std::size_t n = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        utf8_next(text, pos);
        ++n;
    }
    return n;
}

std::size_t utf8_offset(std::string_view text, std::size_t cp_index) {
    std::size_t pos = 0;
    // An index past the end stops at text.size(), which keeps the substr call in utf8_substr in
    // range.
    for (std::size_t i = 0; i < cp_index && pos < text.size(); ++i) {
        utf8_next(text, pos);
    }
    return pos;
}

std::string utf8_substr(std::string_view text, std::size_t first_cp, std::size_t count_cp) {
    const std::size_t begin = utf8_offset(text, first_cp);
    // The second offset is counted from begin, so begin is added back. For "añb" with first 1 and
    // count 1, begin is 1 and end is 3, the two bytes of ñ.
    const std::size_t end = begin + utf8_offset(text.substr(begin), count_cp);
    return std::string(text.substr(begin, end - begin));
}

char32_t to_upper(char32_t cp) {
    if (in(cp, 'a', 'z')) {
        return cp - 0x20;
    }
    if (cp < 0x80) {
        return cp;
    }
    if (in(cp, 0xE0, 0xFE) && cp != 0xF7) {
        return cp - 0x20;
    }
    // These come before the ranges because plain arithmetic would go wrong: 0xFF - 0x20 is ß, and
    // final sigma 0x3C2 - 0x20 is the unassigned 0x3A2.
    switch (cp) {
        case 0xB5: return 0x39C;
        case 0xFF: return 0x178;
        case 0x131: return 'I';
        case 0x17F: return 'S';
        case 0x3C2: return 0x3A3;
        case 0x3AC: return 0x386;
        case 0x3CC: return 0x38C;
        default: break;
    }
    if (const PairRange* r = pair_range(cp)) {
        const bool even = (cp % 2) == 0;
        // In the range from 0x139 the odd code point is the capital: 0x13A is even, upper_even is
        // false, so the result is 0x139, while 0x139 itself stays.
        return even == r->upper_even ? cp : cp - 1;  // the capital comes first in each pair
    }
    if (in(cp, 0x3B1, 0x3C9)) {
        return cp - 0x20;
    }
    if (in(cp, 0x3AD, 0x3AF)) {
        return cp - 0x25;
    }
    if (in(cp, 0x3CD, 0x3CE)) {
        return cp - 0x3F;
    }
    if (in(cp, 0x430, 0x44F)) {
        return cp - 0x20;
    }
    if (in(cp, 0x450, 0x45F)) {
        return cp - 0x50;
    }
    return cp;
}

char32_t to_lower(char32_t cp) {
    if (in(cp, 'A', 'Z')) {
        return cp + 0x20;
    }
    if (cp < 0x80) {
        return cp;
    }
    if (in(cp, 0xC0, 0xDE) && cp != 0xD7) {
        return cp + 0x20;
    }
    switch (cp) {
        case 0x178: return 0xFF;
        case 0x130: return 'i';
        case 0x386: return 0x3AC;
        case 0x38C: return 0x3CC;
        default: break;
    }
    if (const PairRange* r = pair_range(cp)) {
        const bool even = (cp % 2) == 0;
        return even == r->upper_even ? cp + 1 : cp;
    }
    if (in(cp, 0x391, 0x3A9) && cp != 0x3A2) {
        // 0x3A2 is excluded above because no letter is assigned there.
        return cp + 0x20;
    }
    if (in(cp, 0x388, 0x38A)) {
        return cp + 0x25;
    }
    if (in(cp, 0x38E, 0x38F)) {
        return cp + 0x3F;
    }
    if (in(cp, 0x410, 0x42F)) {
        return cp + 0x20;
    }
    if (in(cp, 0x400, 0x40F)) {
        return cp + 0x50;
    }
    return cp;
}

bool is_letter(char32_t cp) {
    if (in(cp, 'a', 'z') || in(cp, 'A', 'Z')) {
        return true;
    }
    if (cp < 0xC0) {
        return cp == 0xAA || cp == 0xB5 || cp == 0xBA;
    }
    if (cp == 0xD7 || cp == 0xF7) {
        return false;
    }
    // Above Latin-1 we treat everything but general punctuation and symbols as letters.
    return !in(cp, 0x2000, 0x2BFF) && !in(cp, 0x3000, 0x303F);
}

std::string to_upper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = utf8_next(utf8, pos);
        // The capital takes two letters, which the single code point to_upper cannot return.
        if (cp == 0xDF) {
            out += "SS";
        } else {
            utf8_append(out, to_upper(cp));
        }
    }
    return out;
}

std::string to_lower(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        utf8_append(out, to_lower(utf8_next(utf8, pos)));
    }
    return out;
}

std::string to_title(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    bool start_of_word = true;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = utf8_next(utf8, pos);
        if (!is_word_char(cp)) {
            start_of_word = true;
            utf8_append(out, cp);
            continue;
        }
        // Any word character uses up the start, digits included, so "3RD" becomes "3rd".
        utf8_append(out, start_of_word ? to_upper(cp) : to_lower(cp));
        start_of_word = false;
    }
    return out;
}

std::string strip_edges(std::string_view text) {
    // The cast matters where char is signed: bytes of multi-byte characters would be negative and
    // count as blank.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

}  // namespace engine::ui
