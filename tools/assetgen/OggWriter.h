// Ogg Vorbis output for the synthesized sounds. The stream serial comes from the file name,
// so the same samples always give the same bytes.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

constexpr int SAMPLE_RATE = 44100;

// `samples` interleaved, `channels` 1 or 2, values in [-1, 1].
bool write_ogg(const std::string& path, const std::vector<float>& samples, int channels,
               float quality = 0.4f);

}  // namespace assetgen
