/*
 * Finds generated assets under one root, which the environment can override, and reads them either
 * as raw bytes or as decoded Ogg Vorbis samples.
 */
#include "tests/assetgen/AssetFiles.h"

#include <vorbis/vorbisfile.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace assetgen_test {

std::string asset_root() {
    if (const char* env = std::getenv("ZRV_ASSET_ROOT")) {
        return env;
    }
    return ZRV_ASSET_BUILD_DIR;
}

std::string asset(const std::string& relative) { return asset_root() + "/" + relative; }

bool decode_ogg(const std::string& file, Pcm& out) {
    OggVorbis_File vf;
    if (ov_fopen(file.c_str(), &vf) != 0) {
        return false;
    }
    vorbis_info* info = ov_info(&vf, -1);
    out.channels = info->channels;
    out.rate = int(info->rate);
    out.samples.clear();
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        // Zero means the end of the stream and a negative value an error. Both end the loop, and
        // what was decoded until then stays in out.
        if (n <= 0) {
            break;
        }
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
        }
    }
    ov_clear(&vf);
    return true;
}

std::vector<unsigned char> read_bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that can't be opened yields an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace assetgen_test
