// The one binary form of engine::Variant that network messages use (LAN and room transports).
// Little-endian, one type byte per value. The decoder trusts nothing: it checks every type
// byte, length and count against the bytes that are actually left, caps nesting, entries per
// container and values per message, refuses non-finite numbers, container keys, duplicate keys
// (found by hashing) and trailing bytes. Its cost is linear in the message, and a hostile
// message costs a bounded amount of memory and gives an error, never a crash or a stall.
// The encoder keeps to the same limits, so whatever it produces the other side accepts.
#pragma once

#include "engine/core/Variant.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class VariantCodec {
public:
    static constexpr int MAX_DEPTH = 32;  // nested arrays/dictionaries
    // Bytes, encoded. Positions, race configuration and silks take a few KiB at most.
    static constexpr size_t MAX_MESSAGE = 64 * 1024;
    static constexpr size_t MAX_VALUES = 4096;   // in one message, keys and nested values included
    static constexpr size_t MAX_ENTRIES = 1024;  // elements of one array, entries of one dictionary

    // Appends the encoding of p_value to r_out. Fails (leaving r_out as it was) for object
    // references, non-finite numbers, arrays or dictionaries as keys, or anything past the
    // limits above.
    static bool encode(const Variant& p_value, std::string& r_out);
    static std::optional<std::string> encode(const Variant& p_value);

    // Decodes exactly one value filling the whole of p_data; on failure returns nothing and
    // tells why in r_error (when given).
    static std::optional<Variant> decode(std::string_view p_data, std::string* r_error = nullptr);
};

}  // namespace engine
