// MP3 through mpg123, reading from memory, with sample-accurate seeking and gapless length.
#include "engine/audio/AudioStream.h"
#include "engine/audio/MemoryReader.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace engine::audio_detail {

namespace {

ssize_t mem_read(void* source, void* out, size_t bytes) {
    return static_cast<ssize_t>(static_cast<MemoryReader*>(source)->read(out, bytes));
}

off_t mem_seek(void* source, off_t offset, int whence) {
    return static_cast<off_t>(static_cast<MemoryReader*>(source)->seek(offset, whence));
}

class Mp3Decoder final : public AudioDecoder {
public:
    Mp3Decoder(const std::uint8_t* data, std::size_t size) { memory_ = {data, size, 0}; }
    ~Mp3Decoder() override {
        if (handle_ != nullptr) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    bool open(int* channels, int* rate, std::int64_t* length) {
        static std::once_flag once;
        std::call_once(once, [] { mpg123_init(); });
        int error = MPG123_OK;
        handle_ = mpg123_new(nullptr, &error);
        if (handle_ == nullptr) {
            return false;
        }
        // One fixed format per file. A "Frankenstein" stream, whose MPEG headers change layer,
        // rate or channels part-way, makes libmpg123 resize its buffers mid-stream; with a
        // crafted file that wrote into freed heap memory (caught under the fuzzer as a
        // corrupted heap when the handle was deleted). We never want such streams: refuse
        // the change and end the stream there.
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_NO_FRANKENSTEIN, 0.0);
        if (mpg123_replace_reader_handle(handle_, mem_read, mem_seek, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle_, &memory_) != MPG123_OK) {
            return false;
        }
        long file_rate = 0;
        int file_channels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle_, &file_rate, &file_channels, &encoding) != MPG123_OK) {
            return false;
        }
        // Fix the output to the file's own format in signed 16 bits.
        mpg123_format_none(handle_);
        if (mpg123_format(handle_, file_rate, file_channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
            return false;
        }
        mpg123_scan(handle_);
        const off_t total = mpg123_length(handle_);
        channels_ = file_channels;
        *channels = file_channels;
        *rate = static_cast<int>(file_rate);
        *length = total > 0 ? static_cast<std::int64_t>(total) : 0;
        return true;
    }

    int read(std::int16_t* out, int max_frames) override {
        int frames = 0;
        while (frames < max_frames) {
            size_t done = 0;
            const size_t bytes = static_cast<size_t>(max_frames - frames) * channels_ * 2;
            const int r = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out + frames * channels_),
                                      bytes, &done);
            frames += static_cast<int>(done / (channels_ * 2));
            if (r == MPG123_NEW_FORMAT) {
                continue;  // the format was fixed at open; this only announces it
            }
            if (r != MPG123_OK || done == 0) {
                break;
            }
        }
        return frames;
    }

    bool seek(std::int64_t frame) override {
        return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
    }

private:
    MemoryReader memory_;
    mpg123_handle* handle_ = nullptr;
    int channels_ = 1;
};

}  // namespace

std::unique_ptr<AudioDecoder> open_mp3(const std::uint8_t* data, std::size_t size, int* channels,
                                       int* rate, std::int64_t* length) {
    auto decoder = std::make_unique<Mp3Decoder>(data, size);
    if (!decoder->open(channels, rate, length)) {
        return nullptr;
    }
    return decoder;
}

}  // namespace engine::audio_detail
