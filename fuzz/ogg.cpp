// Sounds: the stream is checked on load, then a decoder reads it to the end and seeks about.
#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::set_log_sink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    auto stream = engine::AudioStream::from_bytes(std::vector<std::uint8_t>(data, data + size), "fuzz.ogg", true);
    if (!stream) {
        return 0;
    }
    auto decoder = stream->open_decoder();
    if (!decoder) {
        return 0;
    }
    std::vector<std::int16_t> pcm(4096 * 2);
    for (int i = 0; i < 64 && decoder->read(pcm.data(), 4096) > 0; ++i) {
    }
    decoder->seek(stream->length_frames() / 2);
    decoder->read(pcm.data(), 4096);
    decoder->seek(0);
    decoder->read(pcm.data(), 4096);
    return 0;
}
