// What the fuzz targets share: a scratch folder of their own (removed at exit) where a target
// that reads through a file writes each input first, and the ways an input becomes a remote
// call's arguments or a sound.
#pragma once

#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"
#include "engine/core/Variant.h"
#include "engine/net/VariantCodec.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz {

inline const std::string& scratch() {
    struct Folder {
        std::string path;
        Folder() {
            path = (std::filesystem::temp_directory_path() / ("zrv_fuzz_" + std::to_string(::getpid()))).string();
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Writes the input to scratch()/name and returns the full path.
inline std::string as_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = scratch() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
    return path;
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A property every accepted input must have; a broken one is a finding.
inline void require(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

// The input as the arguments of a remote call: the array the network layer hands a procedure,
// or nothing when it does not decode to one.
inline std::optional<engine::Array> call_arguments(const std::uint8_t* data, std::size_t size) {
    std::optional<engine::Variant> v =
        engine::VariantCodec::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!v || v->type() != engine::Variant::Type::Array) {
        return std::nullopt;
    }
    return v->as_array();
}

// A sound file named `name` (its extension picks the decoder): checked on load, then read to the
// end and sought about.
inline void play_sound(const std::uint8_t* data, std::size_t size, const char* name) {
    static const bool quiet = [] {
        engine::set_log_sink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    auto stream = engine::AudioStream::from_bytes(std::vector<std::uint8_t>(data, data + size), name, true);
    if (!stream) {
        return;
    }
    auto decoder = stream->open_decoder();
    if (!decoder) {
        return;
    }
    std::vector<std::int16_t> pcm(4096 * 2);
    for (int i = 0; i < 64 && decoder->read(pcm.data(), 4096) > 0; ++i) {
    }
    decoder->seek(stream->length_frames() / 2);
    decoder->read(pcm.data(), 4096);
    decoder->seek(0);
    decoder->read(pcm.data(), 4096);
}

}  // namespace fuzz
