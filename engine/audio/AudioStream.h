// A sound resource: the encoded bytes of one Ogg Vorbis or MP3 file, checked once when it is
// loaded, shared by every player that uses it through the resource cache. It holds no playback
// state at all (no loop flag, no position): each player opens its own decoder on it, so two
// players of one stream never disturb each other.
#pragma once

#include "engine/resources/Resource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads 16-bit interleaved PCM from one stream, at the stream's own rate and channel count.
class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;

    virtual int read(std::int16_t* out, int max_frames) = 0;  // frames read; 0 at the end
    virtual bool seek(std::int64_t frame) = 0;                // false when the stream refuses
};

enum class AudioFormat { OggVorbis, Mp3 };

class AudioStream : public Resource {
public:
    // Loads and checks a file; null (and one log line unless `quiet`) when it is missing or does
    // not decode. The resource importer is quiet: the loader writes the one line itself.
    static std::shared_ptr<AudioStream> load_file(const std::string& path, bool quiet = false);
    // The same from bytes already in memory; `label` names them in the log line.
    static std::shared_ptr<AudioStream> from_bytes(std::vector<std::uint8_t> bytes,
                                                   std::string_view label, bool quiet = false);

    AudioFormat format() const { return format_; }
    int channels() const { return channels_; }                 // 1 or 2
    int sample_rate() const { return sample_rate_; }           // Hz
    std::int64_t length_frames() const { return length_frames_; }
    double length() const;                                     // s
    
    std::unique_ptr<AudioDecoder> open_decoder() const;  // null only if the bytes changed meaning

private:
    AudioStream() = default;

    AudioFormat format_ = AudioFormat::OggVorbis;
    int channels_ = 0;
    int sample_rate_ = 0;
    std::int64_t length_frames_ = 0;
    std::vector<std::uint8_t> bytes_;
};

namespace audio_detail {
// Decoders over a byte span that outlives them (the stream's bytes).
std::unique_ptr<AudioDecoder> open_vorbis(const std::uint8_t* data, std::size_t size, int* channels,
                                          int* rate, std::int64_t* length);
std::unique_ptr<AudioDecoder> open_mp3(const std::uint8_t* data, std::size_t size, int* channels,
                                       int* rate, std::int64_t* length);
}  // namespace audio_detail

}  // namespace engine
