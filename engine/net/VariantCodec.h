// The one binary form of engine::Variant that network messages use (LAN and room transports).
// Little-endian, one type byte per value. The decoder trusts nothing: it checks every type
// byte, length and count against the bytes that are actually left, caps nesting, refuses
// non-finite numbers, duplicate keys and trailing bytes, so a hostile message costs at most
// its own size in memory and gives an error, never a crash.
#pragma once

#include "engine/core/Variant.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class VariantCodec {
public:
    static constexpr int MAX_DEPTH = 32;                    // nested arrays/dictionaries
    static constexpr size_t MAX_MESSAGE = 4 * 1024 * 1024;  // bytes, encoded

    // Appends the encoding of p_value to r_out. Fails (leaving r_out as it was) for object
    // references, non-finite numbers, too deep nesting or an oversized result.
    static bool encode(const Variant& p_value, std::string& r_out);
    static std::optional<std::string> encode(const Variant& p_value);

    // Decodes exactly one value filling the whole of p_data; on failure returns nothing and
    // tells why in r_error (when given).
    static std::optional<Variant> decode(std::string_view p_data, std::string* r_error = nullptr);
};

}  // namespace engine
