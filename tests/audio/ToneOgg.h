// Small Ogg Vorbis files made on the spot for the audio suites: a steady sine of known length,
// so a test knows what a listener should hear and when it should end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct Tone {
    double frequency = 440.0;  // Hz
    double seconds = 1.0;
    int rate = 44100;
    int channels = 1;
    float amplitude = 0.25f;  // peak, of full scale
};

std::vector<std::uint8_t> encode_ogg_tone(const Tone& tone);
bool write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace test
