// Ogg Vorbis sounds: the stream is checked on load, then a decoder reads it to the end and seeks
// about.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::play_sound(data, size, "fuzz.ogg");
    return 0;
}
