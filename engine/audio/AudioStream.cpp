/*
 * Holds a whole compressed sound in memory and hands out decoders that read from it. Loading picks
 * the format from the leading bytes, never from the file name, and opens one throwaway decoder to
 * learn the channels, rate and length. Playback then calls open_decoder(), which opens a new
 * decoder over the same bytes each time.
 */
#include "engine/audio/AudioStream.h"

#include "engine/core/Log.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr const char* TAG = "Audio";

bool is_ogg(const std::vector<std::uint8_t>& b) {
    return b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0;
}

// Accepts a leading ID3 tag or a bare frame sync, which is eleven set bits: 0xFF, then a byte
// whose top three bits are set, so FF FB passes.
bool is_mp3(const std::vector<std::uint8_t>& b) {
    if (b.size() >= 3 && std::memcmp(b.data(), "ID3", 3) == 0) {
        return true;
    }
    return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
}

}  // namespace

// In seconds: 88200 frames at 44100 Hz give 2.0. The cast keeps the fraction that integer division
// would drop.
double AudioStream::length() const {
    return sample_rate_ > 0 ? static_cast<double>(length_frames_) / sample_rate_ : 0.0;
}

std::shared_ptr<AudioStream> AudioStream::load_file(const std::string& path, bool quiet) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (!quiet) {
            log_warn(TAG, "cannot open sound " + path + ", the player stays silent");
        }
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // An empty file matches neither signature, so it fails here like a corrupt one.
    auto stream = from_bytes(std::move(bytes), path, quiet);
    if (stream) {
        stream->set_resource_path(path);
    }
    return stream;
}

std::shared_ptr<AudioStream> AudioStream::from_bytes(std::vector<std::uint8_t> bytes,
                                                     std::string_view label, bool quiet) {
    std::shared_ptr<AudioStream> stream(new AudioStream());
    std::unique_ptr<AudioDecoder> probe;
    if (is_ogg(bytes)) {
        stream->format_ = AudioFormat::OggVorbis;
        probe = audio_detail::open_vorbis(bytes.data(), bytes.size(), &stream->channels_,
                                          &stream->sample_rate_, &stream->length_frames_);
    } else if (is_mp3(bytes)) {
        stream->format_ = AudioFormat::Mp3;
        probe = audio_detail::open_mp3(bytes.data(), bytes.size(), &stream->channels_,
                                       &stream->sample_rate_, &stream->length_frames_);
    }
    // Unrecognised data leaves probe null, and more than two channels or an unknown length is
    // refused too.
    const bool usable = probe && stream->channels_ >= 1 && stream->channels_ <= 2 &&
                        stream->sample_rate_ > 0 && stream->length_frames_ > 0;
    if (!usable) {
        if (quiet) {
            return nullptr;
        }
        log_warn(TAG, "cannot decode sound " + std::string(label) +
                          " (not Ogg Vorbis or MP3, or corrupt), the player stays silent");
        return nullptr;
    }
    // The decoders point into the vector's buffer, which a move keeps in place.
    stream->bytes_ = std::move(bytes);
    return stream;
}

// Each decoder keeps its own position but reads this stream's bytes, so the stream must outlive
// it. A channel count or rate that differs from the one found at load gives null.
std::unique_ptr<AudioDecoder> AudioStream::open_decoder() const {
    int channels = 0;
    int rate = 0;
    std::int64_t length = 0;
    std::unique_ptr<AudioDecoder> decoder =
        format_ == AudioFormat::OggVorbis
            ? audio_detail::open_vorbis(bytes_.data(), bytes_.size(), &channels, &rate, &length)
            : audio_detail::open_mp3(bytes_.data(), bytes_.size(), &channels, &rate, &length);
    if (decoder && (channels != channels_ || rate != sample_rate_)) {
        return nullptr;
    }
    return decoder;
}

}  // namespace engine
