/*
 * Computes an MD5 digest with one OpenSSL call and spells it as 32 hex digits; an empty result
 * means the digest call failed.
 */
#include "engine/os/Hash.h"

#include <openssl/evp.h>

namespace engine {

std::string md5_hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        return {};
    }
    static const char* const HEX = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High four bits first, so byte 0xA3 becomes "a3".
        out.push_back(HEX[digest[i] >> 4]);
        out.push_back(HEX[digest[i] & 0x0F]);
    }
    return out;
}

}  // namespace engine
