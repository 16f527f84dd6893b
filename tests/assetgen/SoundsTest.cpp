// The sounds the game plays by path: lengths, channel layout, loudness limits, loop seams and
// the finish roar's climax, decoded with vorbisfile as the game decodes them.
#include "tests/assetgen/AssetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace assetgen_test;

namespace {

// Full scale 1.0 gives 0 dB and 0.5 gives about -6 dB. The floor of 1e-9 turns silence into -180
// dB instead of minus infinity.
float dbfs(float v) { return 20.0f * std::log10(std::max(v, 1e-9f)); }

// Largest magnitude over all channels together. No samples give 0.
float peak(const Pcm& p) {
    float m = 0.0f;
    for (float v : p.samples) m = std::max(m, std::fabs(v));
    return m;
}

// Root mean square over all channels of a range of frames. A range running past the end is cut
// short and the divisor counts only samples read, so missing frames do not lower the result. An
// empty range gives 0.
float rms(const Pcm& p, size_t from_frame, size_t frames) {
    double s = 0.0;
    size_t n = 0;
    for (size_t f = from_frame; f < std::min(p.frames(), from_frame + frames); ++f) {
        for (int c = 0; c < p.channels; ++c) {
            // Samples are interleaved by channel: in stereo, frame 10 channel 1 is sample 21.
            double v = p.samples[f * size_t(p.channels) + size_t(c)];
            s += v * v;
            ++n;
        }
    }
    return n ? float(std::sqrt(s / double(n))) : 0.0f;
}

// What one sound must satisfy. Lengths are in seconds, the peak limit is in dB below full scale,
// and loops also enters the sound in the seam test.
struct SoundCase {
    const char* path;
    int channels;
    float min_s, max_s;
    float max_peak_db;
    bool loops;
};

const SoundCase kSounds[] = {
    {"Sonidos/campanada.ogg", 1, 1.2f, 2.5f, -8.0f, false},
    {"Sonidos/Campanada_Grave.ogg", 1, 2.0f, 4.0f, -8.0f, false},
    {"Sonidos/Timbre_Hipodromo.ogg", 1, 1.1f, 1.8f, -5.0f, false},
    {"Sonidos/Timbre_Clasico.ogg", 1, 1.3f, 2.0f, -5.0f, false},
    {"Sonidos/gatera.ogg", 1, 1.5f, 2.5f, -3.0f, false},
    {"Sonidos/publico_murmullo.ogg", 1, 10.0f, 20.0f, -8.0f, true},
    {"Sonidos/publico_llegada.ogg", 1, 22.0f, 30.0f, -6.0f, false},
    {"Sonidos/cascos.ogg", 1, 3.0f, 5.0f, -12.0f, true},
    {"Sonidos/foto_flash.ogg", 1, 0.1f, 0.99f, -5.0f, false},
    {"Sonidos/clic.ogg", 1, 0.02f, 0.06f, -5.0f, false},
    {"Sonidos/Clic_Moneda.ogg", 1, 0.3f, 0.6f, -5.0f, false},
    {"Sonidos/Tropezon.ogg", 1, 0.2f, 0.5f, -5.0f, false},
    {"Sonidos/Beneath_the_Bit.ogg", 2, 60.0f, 120.0f, -7.0f, true},
    {"Sonidos/Recta_Final.ogg", 2, 30.0f, 90.0f, -7.0f, false},
    {"Sonidos/Musica_Carrera.ogg", 2, 60.0f, 180.0f, -7.0f, true},
};

// GoogleTest finds this through the argument's namespace, so it must stay beside SoundCase.
// Failures then show the path instead of raw bytes.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.path; }

class Sound : public ::testing::TestWithParam<SoundCase> {};
// A second fixture lets the seam test run over its own, shorter list.
class LoopingSound : public ::testing::TestWithParam<SoundCase> {};

std::vector<SoundCase> looping() {
    std::vector<SoundCase> out;
    for (const auto& c : kSounds) {
        if (c.loops) out.push_back(c);
    }
    return out;
}

// Test names may not contain slashes or dots, so "Sonidos/clic.ogg" becomes "clic". Names must
// stay unique within a suite, so two files may not differ only by extension.
std::string case_name(const ::testing::TestParamInfo<SoundCase>& info) {
    std::string name = info.param.path;
    name = name.substr(name.find('/') + 1);
    return name.substr(0, name.find('.'));
}

}  // namespace

TEST_P(Sound, HasTheLengthLayoutAndHeadroomThePlayersAssume) {
    const SoundCase& c = GetParam();
    Pcm p;
    // Stops here on failure, since every later check reads the decoded samples.
    ASSERT_TRUE(decode_ogg(asset(c.path), p)) << c.path;
    EXPECT_EQ(p.rate, 44100);
    EXPECT_EQ(p.channels, c.channels);
    EXPECT_GE(p.seconds(), c.min_s);
    EXPECT_LE(p.seconds(), c.max_s);
    float pk = dbfs(peak(p));
    EXPECT_LE(pk, c.max_peak_db);
    // The lower bound catches a file that meets the peak limit only because it holds next to
    // nothing.
    EXPECT_GE(pk, -30.0f) << "nearly silent";
    if (!c.loops) {
        // Effects start at once: energy within the first 20 ms (the roar starts quiet by design).
        if (std::string(c.path).find("llegada") == std::string::npos &&
            std::string(c.path).find("gatera") == std::string::npos &&
            std::string(c.path).find("Recta") == std::string::npos) {
            // 882 frames are 20 ms at 44100 Hz, and 0.01 is -40 dB.
            EXPECT_GT(rms(p, 0, 882), 0.01f) << c.path;
        }
    }
}

TEST_P(LoopingSound, JoinsWithoutAClick) {
    const SoundCase& c = GetParam();
    Pcm p;
    ASSERT_TRUE(decode_ogg(asset(c.path), p));
    // The step from the last frame to the first must look like any other step in the file.
    size_t n = p.frames(), ch = size_t(p.channels);
    double typical = 0.0;
    float largest = 0.0f;
    for (size_t f = 1; f < n; ++f) {
        for (size_t k = 0; k < ch; ++k) {
            // Compares each channel with itself one frame earlier. Neighbouring samples in a
            // stereo file belong to different channels.
            float d = std::fabs(p.samples[f * ch + k] - p.samples[(f - 1) * ch + k]);
            typical += d;
            largest = std::max(largest, d);
        }
    }
    // n frames have n - 1 steps per channel.
    typical /= double((n - 1) * ch);
    for (size_t k = 0; k < ch; ++k) {
        float seam = std::fabs(p.samples[k] - p.samples[(n - 1) * ch + k]);
        // The looser of two limits applies. With a mean step of 0.01 and a largest step of 0.2
        // they are 0.06 and 0.1, so the seam may jump by 0.1.
        EXPECT_LE(seam, std::max(float(6.0 * typical), 0.5f * largest)) << c.path;
    }
    // And the loudness either side of the seam matches.
    float tail = rms(p, n - 44100, 44100), head = rms(p, 0, 44100);
    // One second on each side is compared, and 6 dB is about a factor of two in amplitude.
    EXPECT_NEAR(dbfs(head), dbfs(tail), 6.0f) << c.path;
}

INSTANTIATE_TEST_SUITE_P(Sonidos, Sound, ::testing::ValuesIn(kSounds), case_name);
INSTANTIATE_TEST_SUITE_P(Sonidos, LoopingSound, ::testing::ValuesIn(looping()), case_name);

TEST(Roar, IsLoudestNineAndAHalfSecondsIn) {
    Pcm p;
    ASSERT_TRUE(decode_ogg(asset("Sonidos/publico_llegada.ogg"), p));
    const size_t window = 22050, hop = 2205;  // 0.5 s windows every 50 ms
    float best = -1.0f;
    size_t best_at = 0;
    // Only full windows are measured. Adding on the left avoids an unsigned subtraction that would
    // wrap for a short file.
    for (size_t f = 0; f + window <= p.frames(); f += hop) {
        float r = rms(p, f, window);
        // Records the window's middle, not its start, and keeps the earliest of equal windows. The
        // window starting at hop 185, frame 407925, is centred on frame 418950, exactly 9.5 s.
        if (r > best) best = r, best_at = f + window / 2;
    }
    EXPECT_NEAR(float(best_at) / 44100.0f, 9.5f, 0.25f);
    // A crescendo: the opening is much quieter than the climax.
    EXPECT_LT(dbfs(rms(p, 0, 44100)), dbfs(best) - 10.0f);
}

TEST(Murmur, SitsAroundMinus22Rms) {
    Pcm p;
    ASSERT_TRUE(decode_ogg(asset("Sonidos/publico_murmullo.ogg"), p));
    // The tolerance admits an RMS from about 0.063 to 0.1.
    EXPECT_NEAR(dbfs(rms(p, 0, p.frames())), -22.0f, 2.0f);
}

TEST(Hooves, LoopHoldsWholeStridesAndStartsInAGap) {
    Pcm p;
    ASSERT_TRUE(decode_ogg(asset("Sonidos/cascos.ogg"), p));
    // The stride rate sets the loop length: a whole number of strides near 2.3 a second.
    float strides = p.seconds() * 2.3f;
    // Ten strides last about 4.35 s and pass, while a 4 s loop holds 9.2 strides and fails. The
    // tolerance of 0.05 strides is about 22 ms.
    EXPECT_NEAR(strides, std::round(strides), 0.05f);
    // Quiet moments between footfalls: some 20 ms windows well below the loudest one.
    float loud = 0.0f, quiet = 1.0f;
    // Windows overlap by half, so a short gap is not missed by falling across a window boundary.
    for (size_t f = 0; f + 882 <= p.frames(); f += 441) {
        float r = rms(p, f, 882);
        loud = std::max(loud, r), quiet = std::min(quiet, r);
    }
    // 12 dB below means about a quarter of the amplitude.
    EXPECT_LT(dbfs(quiet), dbfs(loud) - 12.0f);
}

TEST(Songs, SitNearTheLoudnessOfGameMusic) {
    for (const char* path : {"Sonidos/Beneath_the_Bit.ogg", "Sonidos/Recta_Final.ogg", "Sonidos/Musica_Carrera.ogg"}) {
        Pcm p;
        ASSERT_TRUE(decode_ogg(asset(path), p)) << path;
        float level = dbfs(rms(p, 0, p.frames()));
        EXPECT_GT(level, -22.0f) << path;
        EXPECT_LT(level, -14.0f) << path;
    }
}

TEST(Songs, TheOneWithAnEndingFadesToSilence) {
    Pcm p;
    ASSERT_TRUE(decode_ogg(asset("Sonidos/Recta_Final.ogg"), p));
    // The last 4410 frames are the final 0.1 s, which must stay under about -50 dB.
    EXPECT_LT(rms(p, p.frames() - 4410, 4410), 0.003f);
    // One second from the middle must be clearly audible, so a file that is silent throughout
    // cannot pass as a fade.
    EXPECT_GT(rms(p, p.frames() / 2, 44100), 0.03f);
}
