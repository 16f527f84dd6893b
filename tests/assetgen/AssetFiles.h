// Reading the generated asset tree in contract tests, with the same libraries the game uses.
#pragma once

#include <string>
#include <vector>

namespace assetgen_test {

// The build tree's generated assets (the build runs the generator before the tests).
std::string asset_root();
std::string asset(const std::string& relative);

struct Pcm {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
    float seconds() const { return rate ? float(frames()) / float(rate) : 0.0f; }
};
bool decode_ogg(const std::string& file, Pcm& out);

std::vector<unsigned char> read_bytes(const std::string& file);

}  // namespace assetgen_test
