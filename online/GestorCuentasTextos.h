// The account window's texts in Spanish, English and Portuguese, and the choice of language.
// Every key exists in the three languages; the account manager and its window look texts up by
// key, and a key missing from the table shows the key itself.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zrv {

struct TextoCuenta {
    const char* clave;
    const char* es;
    const char* en;
    const char* pt;
};

// The whole table, in a fixed order (36 keys).
std::span<const TextoCuenta> textos_cuenta();

// "es", "en" or "pt": the forced code when it is not empty, else the locale; its first two
// letters in lower case, English for any other language.
std::string elegir_idioma(std::string_view forzado, std::string_view locale);

// The text of `clave` in `idioma` ("es", "en", "pt"), or the key itself when it is unknown.
std::string texto_cuenta(std::string_view idioma, std::string_view clave);

// The "largo" text with the shortest and longest lengths in place of its two %d.
std::string texto_largo(std::string_view idioma, int minimo, int maximo);

}  // namespace zrv
