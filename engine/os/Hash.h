// Digests of texts, as lowercase hexadecimal (OpenSSL).
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string md5_hex(std::string_view text);

}  // namespace engine
