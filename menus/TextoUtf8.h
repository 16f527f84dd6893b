// Upper case and title case of UTF-8 text that know the Spanish letters (á é í ó ú ü ñ), which
// the C library's toupper breaks byte by byte.
#pragma once

#include <string>
#include <string_view>

namespace zrv {

std::string mayusculas_utf8(std::string_view texto);
// The first letter of every word in capitals ("alazán tostado" -> "Alazán Tostado").
std::string titulo_utf8(std::string_view texto);

}  // namespace zrv
