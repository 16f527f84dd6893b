// UTF-8 helpers for the texts the UI shows: decoding into code points for the font, and the
// Unicode-aware upper, lower and title case the menus use for capitalised texts
// ("alazán tostado" -> "ALAZÁN TOSTADO"). Pure functions; no locale is consulted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

constexpr char32_t REPLACEMENT_CHAR = 0xFFFD;

// Decodes one code point starting at `pos` and advances `pos`. Malformed or truncated
// sequences, overlong forms and surrogates give U+FFFD and advance by one byte.
char32_t utf8_next(std::string_view text, std::size_t& pos);
std::u32string utf8_decode(std::string_view text);         // whole text, malformed bytes as U+FFFD
void utf8_append(std::string& out, char32_t cp);           // invalid code points as U+FFFD
std::string utf8_encode(std::u32string_view text);
std::size_t utf8_length(std::string_view text);            // code points
std::string utf8_substr(std::string_view text, std::size_t first_cp, std::size_t count_cp);
std::size_t utf8_offset(std::string_view text, std::size_t cp_index);  // byte offset, clamped

// Simple case mapping over Latin (Basic, Latin-1, Extended-A), Greek and Cyrillic; other
// code points are returned unchanged.
char32_t to_upper(char32_t cp);
char32_t to_lower(char32_t cp);
bool is_letter(char32_t cp);  // letters the case tables know, plus anything above U+00FF

std::string to_upper(std::string_view utf8);  // ß becomes "SS"
std::string to_lower(std::string_view utf8);
// First letter of every word upper, the rest lower; words are runs of letters, digits and
// apostrophes ("alazán tostado" -> "Alazán Tostado").
std::string to_title(std::string_view utf8);

// The text without the blanks and control characters (bytes up to 0x20) at either end, as typed
// fields are read.
std::string strip_edges(std::string_view text);

}  // namespace engine::ui
