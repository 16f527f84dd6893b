// An encoded file held in memory, read and sought the way the decoders' callbacks ask.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine::audio_detail {

struct MemoryReader {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;

    std::size_t read(void* out, std::size_t bytes) {
        const std::size_t n = std::min(bytes, size - pos);
        std::memcpy(out, data + pos, n);
        pos += n;
        return n;
    }
    // The new position, or -1 (nothing moved) when it would leave the file.
    std::int64_t seek(std::int64_t offset, int whence) {
        std::int64_t base = 0;
        if (whence == SEEK_CUR) {
            base = static_cast<std::int64_t>(pos);
        } else if (whence == SEEK_END) {
            base = static_cast<std::int64_t>(size);
        }
        const std::int64_t to = base + offset;
        if (to < 0 || to > static_cast<std::int64_t>(size)) {
            return -1;
        }
        pos = static_cast<std::size_t>(to);
        return to;
    }
};

}  // namespace engine::audio_detail
