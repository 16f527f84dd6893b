/*
 * Both functions walk the bytes and share one helper that capitalises a letter and reports how
 * many bytes it used, so a two-byte letter is never split.
 */
#include "menus/TextoUtf8.h"

namespace zrv {

namespace {

// Upper-cases the letter starting at texto[i] into `out`; returns the bytes it took.
std::size_t mayuscula_en(std::string_view texto, std::size_t i, std::string& out) {
    const auto c = static_cast<unsigned char>(texto[i]);
    if (c >= 'a' && c <= 'z') {
        out.push_back(static_cast<char>(c - 32));
        return 1;
    }
    // Latin-1 lower-case letters U+00E0..U+00FE (not U+00F7, the division sign) are C3 A0..BE.
    if (c == 0xC3 && i + 1 < texto.size()) {
        const auto d = static_cast<unsigned char>(texto[i + 1]);
        out.push_back(static_cast<char>(c));
        // Capitals sit 0x20 below their small letters: ñ, C3 B1, becomes Ñ, C3 91. Other second
        // bytes are copied as they are.
        out.push_back(static_cast<char>(d >= 0xA0 && d <= 0xBE && d != 0xB7 ? d - 0x20 : d));
        return 2;
    }
    // Any other byte passes through unchanged, so longer characters come out whole, byte by byte.
    out.push_back(static_cast<char>(c));
    return 1;
}

}  // namespace

std::string mayusculas_utf8(std::string_view texto) {
    std::string out;
    out.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        i += mayuscula_en(texto, i, out);
    }
    return out;
}

std::string titulo_utf8(std::string_view texto) {
    std::string out;
    out.reserve(texto.size());
    bool inicio = true;
    for (std::size_t i = 0; i < texto.size();) {
        const char c = texto[i];
        if (c == ' ' || c == '-') {
            out.push_back(c);
            inicio = true;
            ++i;
            continue;
        }
        if (inicio) {
            i += mayuscula_en(texto, i, out);
            inicio = false;
        } else {
            // Later letters keep their case: "ALAZÁN" is not lowered.
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

}  // namespace zrv
