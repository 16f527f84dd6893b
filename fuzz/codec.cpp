// The network codec: whatever a peer sends is decoded or refused, and what decodes re-encodes
// to the same bytes.
#include "engine/core/Log.h"
#include "engine/net/VariantCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<engine::Variant> v = engine::VariantCodec::decode(bytes);
    if (v) {
        std::optional<std::string> again = engine::VariantCodec::encode(*v);
        if (!again || *again != bytes) {
            std::abort();  // a message the decoder takes must be one the encoder makes
        }
    }
    return 0;
}
