// Ogg Vorbis through libvorbisfile, reading from memory.
#include "engine/audio/AudioStream.h"
#include "engine/audio/MemoryReader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace engine::audio_detail {

namespace {

// Follows the fread() convention: the result counts whole items, not bytes. The size check avoids
// a division by zero.
std::size_t mem_read(void* out, std::size_t size, std::size_t count, void* source) {
    const std::size_t n = static_cast<MemoryReader*>(source)->read(out, size * count);
    return size == 0 ? 0 : n / size;
}

// libvorbisfile expects 0 or -1 here as from fseek(), so the new position is reduced to success or
// failure.
int mem_seek(void* source, ogg_int64_t offset, int whence) {
    return static_cast<MemoryReader*>(source)->seek(offset, whence) < 0 ? -1 : 0;
}

long mem_tell(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->pos); }

// file_ holds a pointer to memory_ once opened, so the object must stay at one address;
// open_vorbis() creates it on the heap and hands out only the pointer.
class VorbisDecoder final : public AudioDecoder {
public:
    VorbisDecoder(const std::uint8_t* data, std::size_t size) { memory_ = {data, size, 0}; }
    ~VorbisDecoder() override {
        if (open_) {
            ov_clear(&file_);
        }
    }

    bool open(int* channels, int* rate, std::int64_t* length) {
        // There is no close callback because the bytes belong to the stream, not to the decoder.
        const ov_callbacks callbacks{mem_read, mem_seek, nullptr, mem_tell};
        if (ov_open_callbacks(&memory_, &file_, nullptr, 0, callbacks) != 0) {
            return false;
        }
        // Set before the format checks, so a file refused below is still cleared by the
        // destructor.
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        if (info == nullptr) {
            return false;
        }
        // Chained files whose links change format cannot be fed to one voice.
        for (int link = 1; link < ov_streams(&file_); ++link) {
            const vorbis_info* other = ov_info(&file_, link);
            if (other == nullptr || other->channels != info->channels || other->rate != info->rate) {
                return false;
            }
        }
        channels_ = info->channels;
        *channels = info->channels;
        *rate = static_cast<int>(info->rate);
        // With -1 this is the sum over all links; an error code is negative and becomes length 0.
        const ogg_int64_t total = ov_pcm_total(&file_, -1);
        *length = total > 0 ? total : 0;
        return true;
    }

    // ov_read() may return less than asked for, so this loops until the buffer is full.
    // AudioStreamPlayer::fill() takes a short result as the end of the stream.
    int read(std::int16_t* out, int max_frames) override {
        int frames = 0;
        int errors = 0;
        while (frames < max_frames) {
            int section = 0;
            // For stereo with 1000 of 1024 frames done, 24 * 2 * 2 = 96 bytes are still wanted.
            const int bytes_wanted = (max_frames - frames) * channels_ * 2;
            const long got = ov_read(&file_, reinterpret_cast<char*>(out + frames * channels_),
                                     bytes_wanted, 0, 2, 1, &section);
            if (got == 0) {
                break;
            }
            if (got < 0) {
                // A damaged page: skip it, but give up on a stream that is damaged throughout.
                if (++errors > 8) {
                    break;
                }
                continue;
            }
            frames += static_cast<int>(got / (channels_ * 2));
        }
        return frames;
    }

    bool seek(std::int64_t frame) override { return ov_pcm_seek(&file_, frame) == 0; }

private:
    MemoryReader memory_;
    OggVorbis_File file_{};
    bool open_ = false;
    int channels_ = 1;
};

}  // namespace

std::unique_ptr<AudioDecoder> open_vorbis(const std::uint8_t* data, std::size_t size, int* channels,
                                          int* rate, std::int64_t* length) {
    auto decoder = std::make_unique<VorbisDecoder>(data, size);
    if (!decoder->open(channels, rate, length)) {
        return nullptr;
    }
    return decoder;
}

}  // namespace engine::audio_detail
