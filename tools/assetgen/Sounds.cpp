/*
 * Synthesizes the sound effects and songs sample by sample and hands each one out as a job that
 * renders and saves a file only when it is called. Effects are mono buffers and songs are
 * interleaved stereo. Each generator keeps its filters, buffers and random source local, so what
 * it draws depends on its own seed and on the order of its draws. Sources are mixed at loose
 * levels and scaled at or near the end, so a new layer belongs before the normalizing step. Sounds
 * meant to repeat avoid tail fades and wrap or crossfade instead.
 */
#include "tools/assetgen/Sounds.h"

#include "tools/assetgen/Common.h"
#include "tools/assetgen/OggWriter.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr float SR = float(SAMPLE_RATE);

// Rounds to the nearest sample. Seconds must not be negative, because the result is unsigned.
size_t samples_for(float seconds) { return size_t(std::lround(seconds * SR)); }
// Amplitude ratio, not power: db(-20) is 0.1 and db(-6) is about 0.5.
float db(float decibels) { return std::pow(10.0f, decibels / 20.0f); }

// RBJ biquad, direct form I.
struct Biquad {
    // Coefficients already divided by a0. The defaults pass the input through unchanged.
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. This history ties a filter to one signal, fed once per
    // sample in order.
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // Any kind other than 0 or 1 gives the band filter. q must be above zero, and freq should stay
    // between zero and half the sample rate.
    static Biquad make(int kind, float freq, float q) {  // 0 low, 1 high, 2 band (0 dB peak)
        Biquad f;
        float w = TAU * freq / SR, cw = std::cos(w), alpha = std::sin(w) / (2.0f * q);
        float a0 = 1.0f + alpha;
        if (kind == 0) {
            f.b0 = (1 - cw) / 2 / a0, f.b1 = (1 - cw) / a0, f.b2 = f.b0;
        } else if (kind == 1) {
            f.b0 = (1 + cw) / 2 / a0, f.b1 = -(1 + cw) / a0, f.b2 = f.b0;
        } else {
            f.b0 = alpha / a0, f.b1 = 0, f.b2 = -alpha / a0;
        }
        // Dividing by a0 here, as for the b terms, spares the per-sample code a division.
        f.a1 = -2 * cw / a0, f.a2 = (1 - alpha) / a0;
        return f;
    }
    float operator()(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older slot is filled before the newer one is overwritten; swapping the order would
        // lose a sample of history.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Paul Kellet's economy pink filter.
struct Pink {
    // Three running low-pass states with different memory lengths; their sum approximates the pink
    // slope.
    float b0 = 0, b1 = 0, b2 = 0;
    float operator()(float white) {
        b0 = 0.99765f * b0 + white * 0.0990460f;
        b1 = 0.96300f * b1 + white * 0.2965164f;
        b2 = 0.57000f * b2 + white * 1.0526913f;
        // The 0.2 only tames the sum and does not bound it to 1: a constant input of 1 would
        // settle near 10.5. The final level has to be set by the caller.
        return (b0 + b1 + b2 + white * 0.1848f) * 0.2f;
    }
};

// Returns 0 for an empty or silent buffer, which normalize_peak relies on.
float peak_of(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

float rms_of(const std::vector<float>& s) {
    // Summed in double, since adding millions of small squares in float would lose precision.
    double sum = 0.0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.0f : float(std::sqrt(sum / double(s.size())));
}

void normalize_peak(std::vector<float>& s, float peak) {
    float p = peak_of(s);
    // Silence is left as it is; scaling it would divide by zero.
    if (p > 0.0f) {
        for (float& v : s) v *= peak / p;
    }
}

// Smooth limiter: scales to `rms`, then bends everything above `knee` under `ceiling`.
void normalize_rms_limited(std::vector<float>& s, float rms, float ceiling) {
    // Measured once, before any sample changes. Bending peaks afterwards only lowers the level, so
    // the final RMS can end a little under the target.
    float r = rms_of(s);
    if (r <= 0.0f) return;
    for (float& v : s) {
        v *= rms / r;
        float a = std::fabs(v), knee = ceiling * 0.6f;
        if (a > knee) {
            // The curve has slope 1 at the knee, so it joins the straight part without a corner.
            // With a ceiling of 0.355 the knee is 0.213, and a scaled sample of 0.5 comes out near
            // 0.350.
            a = knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
            v = std::copysign(a, v);
        }
    }
}

void fade_out_tail(std::vector<float>& s, int channels, float seconds) {
    // Works in frames so that all channels of a frame get the same gain. The min keeps a buffer
    // shorter than the fade from underflowing the start index.
    size_t frames = s.size() / size_t(channels), n = std::min(frames, samples_for(seconds));
    for (size_t i = 0; i < n; ++i) {
        // The squared gain starts at 1 and ends just above zero: for n = 4 the factors are 1,
        // 0.5625, 0.25 and 0.0625.
        float g = float(n - i) / float(n);
        for (int c = 0; c < channels; ++c) s[(frames - n + i) * size_t(channels) + size_t(c)] *= g * g;
    }
}

// A loop from a longer take: the first `overlap` seconds are crossfaded (equal power, the
// parts being uncorrelated) with what followed the end, so the last sample leads into the first.
std::vector<float> make_loop(const std::vector<float>& take, size_t length, size_t overlap) {
    // The take must hold at least length + overlap samples, and overlap must not exceed length.
    std::vector<float> out(take.begin(), take.begin() + long(length));
    for (size_t i = 0; i < overlap; ++i) {
        float w = float(i) / float(overlap);
        // At i = 0 the weights are 0 and 1, so the loop opens with take[length], the very sample
        // that followed its last one. By the end of the overlap the take's own opening has taken
        // over.
        out[i] = take[i] * std::sin(w * PI / 2) + take[length + i] * std::cos(w * PI / 2);
    }
    return out;
}

bool save(const std::string& relative, const std::vector<float>& samples, int channels) {
    return write_ogg(out_path(relative), samples, channels);
}

// ---------------------------------------------------------------- effects

std::vector<float> bell(float f0, float decay, float seconds, uint64_t seed) {
    // The three tables are read in parallel, one entry per partial. The last partial lies an
    // octave below f0 and rings longest.
    const float ratios[] = {1.0f, 2.0f, 2.7f, 3.8f, 5.2f, 0.5f};
    const float gains[] = {1.0f, 0.6f, 0.45f, 0.3f, 0.2f, 0.25f};
    const float decays[] = {1.0f, 0.7f, 0.55f, 0.4f, 0.3f, 1.4f};
    Rng rng(seed);
    std::vector<float> s(samples_for(seconds));
    float detune[6];
    // Drawn once per partial, so the mistuning stays fixed for the whole note: at most 1.6 Hz on
    // an 800 Hz partial.
    for (float& d : detune) d = rng.range(-0.002f, 0.002f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        float attack = std::min(1.0f, t / 0.002f);
        float v = 0.0f;
        for (int k = 0; k < 6; ++k) {
            float f = f0 * ratios[k] * (1.0f + detune[k]);
            // A slow beat between two close modes gives the bell its shimmer.
            float beat = 1.0f + 0.15f * std::sin(TAU * (1.3f + float(k)) * t);
            // Dividing by 3 makes `decay` the time in which the main partial falls to about 5
            // percent (e^-3). With decay 1.5 its time constant is 0.5 s.
            v += gains[k] * beat * std::exp(-t / (decay * decays[k] / 3.0f)) * std::sin(TAU * f * t);
        }
        // Strike transient.
        v += 0.3f * std::exp(-t / 0.004f) * rng.range(-1.0f, 1.0f);
        s[i] = v * attack;
    }
    // Fading first lets the peak be measured on the finished shape.
    fade_out_tail(s, 1, 0.15f);
    normalize_peak(s, db(-9.5f));
    return s;
}

std::vector<float> racecourse_ring() {
    // Electric bell: a striker hammering a gong at 22 Hz for 1.3 s, then the gong rings out.
    Rng rng(31);
    const float modes[] = {1180.0f, 1730.0f, 2360.0f, 2910.0f};
    std::vector<float> s(samples_for(1.6f));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        float strike_t = std::fmod(t, 1.0f / 22.0f);
        // Restarts at 1 with each strike and decays with a 12 ms time constant, well inside the 45
        // ms between strikes.
        float hammer = t < 1.3f ? std::exp(-strike_t / 0.012f) : 0.0f;
        // The gong never drops below 0.6 while the striker runs, and the release starts from that
        // same 0.6. By the end at 1.6 s it is down to about 0.008.
        float ring = t < 1.3f ? 0.6f + 0.4f * hammer : 0.6f * std::exp(-(t - 1.3f) / 0.07f);
        float v = 0.0f;
        for (int k = 0; k < 4; ++k) v += std::sin(TAU * modes[k] * t + float(k)) / float(k + 1);
        v = v * ring + (t < 1.3f ? 0.15f * hammer * rng.range(-1.0f, 1.0f) : 0.0f);
        s[i] = v * std::min(1.0f, t / 0.003f);
    }
    normalize_peak(s, db(-7.5f));
    return s;
}

std::vector<float> classic_ring() {
    // Two tones alternating at 15 Hz, like an old telephone bell.
    std::vector<float> s(samples_for(1.7f));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        // Each tone holds for half a cycle, 1/30 s, before the other takes over.
        bool high = std::fmod(t * 15.0f, 1.0f) < 0.5f;
        float env = t < 1.5f ? 1.0f : std::exp(-(t - 1.5f) / 0.05f);
        float f = high ? 1568.0f : 1245.0f;
        float v = std::sin(TAU * f * t) + 0.4f * std::sin(TAU * 2.76f * f * t);
        s[i] = v * env * std::min(1.0f, t / 0.003f);
    }
    normalize_peak(s, db(-7.5f));
    return s;
}

std::vector<float> gate_bang() {
    // Latch click at 0.85 s, the doors slam open at 1.0 s.
    Rng rng(47);
    std::vector<float> s(samples_for(2.0f));
    const float modes[] = {310.0f, 742.0f, 1133.0f, 1871.0f, 2630.0f};
    Biquad low = Biquad::make(0, 2500.0f, 0.7f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        float v = 0.0f;
        float tc = t - 0.85f;
        // The click is cut after 30 ms, when its 4 ms decay has left it below a thousandth.
        if (tc >= 0.0f && tc < 0.03f) {
            v += 0.5f * std::exp(-tc / 0.004f) * (rng.range(-1.0f, 1.0f) + std::sin(TAU * 3200.0f * tc));
        }
        float tb = t - 1.0f;
        if (tb >= 0.0f) {
            float burst = std::exp(-tb / 0.08f) * rng.range(-1.0f, 1.0f);
            float metal = 0.0f;
            // Higher modes die sooner: the time constant is 0.55 s for the lowest and 0.15 s for
            // the highest.
            for (int k = 0; k < 5; ++k) metal += std::sin(TAU * modes[k] * tb) * std::exp(-tb / (0.5f / float(k + 1) + 0.05f));
            float thump = std::sin(TAU * (60.0f + 60.0f * std::exp(-tb / 0.05f)) * tb) * std::exp(-tb / 0.12f);
            v += burst + 0.35f * metal + 0.8f * thump;
        }
        // Run on silent samples too, so the filter's history stays continuous up to the click and
        // the slam.
        s[i] = low(v);
    }
    normalize_peak(s, db(-4.0f));
    return s;
}

// Returns an unlevelled take, which callers must limit. `seconds` has to exceed 0.4, or the range
// of voice starts turns negative.
std::vector<float> crowd_take(float seconds, uint64_t seed) {
    // Many distant voices: pink noise in the voice band, plus vowel-like formant bursts of
    // individual voices, everything slowly breathing.
    Rng rng(seed);
    size_t n = samples_for(seconds);
    std::vector<float> s(n, 0.0f);
    Pink pink;
    Biquad hp = Biquad::make(1, 200.0f, 0.7f), lp = Biquad::make(0, 3000.0f, 0.7f);
    float m1 = rng.range(0, TAU), m2 = rng.range(0, TAU);
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / SR;
        // Two slow waves with random phases move the level between 0.6 and 1.4.
        float mod = 1.0f + 0.25f * std::sin(TAU * 0.31f * t + m1) + 0.15f * std::sin(TAU * 1.7f * t + m2);
        s[i] = lp(hp(pink(rng.range(-1.0f, 1.0f)))) * mod;
    }
    // Voices: each a band of noise at a vowel formant, a syllable envelope of 3-6 Hz.
    const float formants[] = {350, 500, 650, 800, 1100, 1500, 2200};
    // Density scales with length: a 24 s take gets 336 voices, a 17.5 s one 245.
    int voices = int(seconds * 14.0f);
    for (int v = 0; v < voices; ++v) {
        float start = rng.range(0.0f, seconds - 0.4f), len = rng.range(0.2f, 0.9f);
        float rate = rng.range(3.0f, 6.0f), gain = rng.range(0.3f, 1.0f);
        Biquad f1 = Biquad::make(2, formants[rng.index(7)], 6.0f);
        Biquad f2 = Biquad::make(2, formants[rng.index(7)] * 1.8f, 6.0f);
        // A voice may start 0.4 s before the end yet last up to 0.9 s, so its end is clipped to
        // the buffer.
        size_t a = samples_for(start), b = std::min(n, a + samples_for(len));
        for (size_t i = a; i < b; ++i) {
            float t = float(i - a) / SR;
            // Negative half-waves become silence, which leaves gaps between syllables.
            float syl = std::max(0.0f, std::sin(PI * rate * t));
            // Zero at both ends of the voice, so it enters and leaves without a click.
            float win = std::sin(PI * t / len);
            float w = rng.range(-1.0f, 1.0f);
            s[i] += gain * 0.9f * syl * win * (f1(w) + 0.5f * f2(w));
        }
    }
    return s;
}

std::vector<float> crowd_murmur() {
    const float loop = 16.0f, overlap = 1.5f;
    // The extra 1.5 s is material for the crossfade; the result is 16 s long.
    auto take = crowd_take(loop + overlap, 101);
    auto s = make_loop(take, samples_for(loop), samples_for(overlap));
    // Limiting after the loop is cut is harmless to the seam, because every sample is treated by
    // its own value alone.
    normalize_rms_limited(s, db(-22.0f), db(-9.5f));
    return s;
}

// The finish roar: its loudest moment is 9.5 s in, the code starts it that far before the post.
// A steady crowd is limited first and shaped afterwards, so the envelope alone sets the peak.
std::vector<float> crowd_roar() {
    const float seconds = 24.0f, peak_t = 9.5f;
    auto s = crowd_take(seconds, 202);
    Rng rng(203);
    for (int w = 0; w < 60; ++w) {  // cheers and whistles
        float start = rng.range(0.0f, seconds - 1.0f), len = rng.range(0.3f, 0.8f);
        float f = rng.range(1800.0f, 2800.0f), gain = rng.range(0.1f, 0.25f);
        size_t a = samples_for(start), b = std::min(s.size(), a + samples_for(len));
        for (size_t i = a; i < b; ++i) {
            float t = float(i - a) / SR;
            // The t squared term bends the pitch upward: after 0.8 s it is about 13 percent above
            // f.
            s[i] += gain * std::sin(PI * t / len) * std::sin(TAU * f * t * (1.0f + 0.08f * t));
        }
    }
    normalize_rms_limited(s, db(-13.0f), db(-9.0f));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        // Starts at 0.06 and grows slowly at first: halfway to the peak it is only about 0.27.
        float rise = 0.06f + 0.94f * std::pow(std::min(t / peak_t, 1.0f), 2.2f);
        float fall = t <= peak_t ? 1.0f : 0.75f + 0.25f * std::exp(-(t - peak_t) / 0.4f);
        // Starts at a factor of 1 two seconds after the peak, so the long fade joins the 0.75
        // plateau without a step.
        if (t > peak_t + 2.0f) fall *= std::exp(-(t - peak_t - 2.0f) / 4.0f);
        // Reaches 1 exactly at peak_t and settles at 0.8 elsewhere. Rise and fall are also 1
        // there, so only that moment passes the limited crowd at full level.
        float bump = 0.8f + 0.2f * std::exp(-0.5f * std::pow((t - peak_t) / 0.5f, 2.0f));
        s[i] *= (t <= peak_t ? rise : fall) * bump;
    }
    fade_out_tail(s, 1, 1.0f);
    return s;
}

// Gallop: 8 strides at 2.3 a second, rendered circularly so the loop has no seam; the file
// starts in the suspension after the leading foreleg.
std::vector<float> hooves() {
    const size_t stride = samples_for(1.0f / 2.3f);
    // The stride is rounded to whole samples first, so the loop is exactly eight equal strides.
    const size_t n = stride * 8;
    std::vector<float> s(n, 0.0f);
    Rng rng(404);
    // Footfalls as fractions of a stride. Nothing lands between 0.35 and 1.0, which is the
    // suspension.
    const float beats[] = {0.0f, 0.11f, 0.24f, 0.35f};
    const float horses[] = {0.0f, 0.17f, 0.58f};  // phase of each horse in the stride
    const float gains[] = {1.0f, 0.55f, 0.4f};
    const float start_phase = 0.65f;  // inside the lead horse's suspension
    for (int h = 0; h < 3; ++h) {
        for (int k = 0; k < 8; ++k) {
            for (float beat : beats) {
                // Can be negative: the lead horse's first beat lies near -0.65 stride and so
                // sounds near 7.35 in the loop.
                float phase = float(k) + beat + horses[h] - start_phase + rng.range(-0.01f, 0.01f);
                long at = long(std::lround(phase * float(stride)));
                float g = gains[h] * rng.range(0.8f, 1.0f);
                float f0 = rng.range(90.0f, 140.0f);
                // A new filter for each footfall, so no tail of an earlier one leaks in.
                Biquad dirt = Biquad::make(2, rng.range(900.0f, 1800.0f), 1.0f);
                size_t len = samples_for(0.09f);
                for (size_t i = 0; i < len; ++i) {
                    float t = float(i) / SR;
                    float f = f0 + 90.0f * std::exp(-t / 0.01f);
                    float thud = std::sin(TAU * f * t) * std::exp(-t / 0.02f);
                    float grit = dirt(rng.range(-1.0f, 1.0f)) * std::exp(-t / 0.03f) * 1.5f;
                    // C++ keeps the sign in %, hence the second step: with n = 100, an index of
                    // -30 becomes 70.
                    long idx = ((at + long(i)) % long(n) + long(n)) % long(n);
                    s[size_t(idx)] += g * (thud + grit);
                }
            }
        }
    }
    // No tail fade here, as it would leave a dip at the loop point.
    normalize_peak(s, db(-13.5f));
    return s;
}

std::vector<float> photo_flash() {
    Rng rng(505);
    std::vector<float> s(samples_for(0.7f));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        float v = 0.0f;
        for (float at : {0.0f, 0.045f}) {
            float tc = t - at;
            // Skipped before the click begins, where the exponential would be greater than 1.
            if (tc >= 0.0f) v += std::exp(-tc / 0.004f) * (rng.range(-1.0f, 1.0f) + std::sin(TAU * 4200.0f * tc));
        }
        // Flash recharge whine, rising 2 -> 7 kHz.
        float tw = t - 0.08f;
        if (tw >= 0.0f) {
            float f = 2000.0f + 5000.0f * std::min(1.0f, tw / 0.55f);
            v += 0.08f * std::sin(TAU * f * tw) * std::exp(-tw / 0.4f);
        }
        s[i] = v;
    }
    fade_out_tail(s, 1, 0.1f);
    normalize_peak(s, db(-7.5f));
    return s;
}

std::vector<float> click() {
    Rng rng(606);
    std::vector<float> s(samples_for(0.04f));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        // A decaying tone, plus noise on the first 44 samples that falls linearly to sharpen the
        // onset.
        s[i] = std::sin(TAU * 3000.0f * t) * std::exp(-t / 0.008f) +
               (i < 44 ? rng.range(-1.0f, 1.0f) * (1.0f - float(i) / 44.0f) : 0.0f);
    }
    fade_out_tail(s, 1, 0.01f);
    normalize_peak(s, db(-7.5f));
    return s;
}

std::vector<float> coin_click() {
    std::vector<float> s(samples_for(0.5f));
    const float modes[] = {2500.0f, 4300.0f, 6700.0f};
    const float gains[] = {1.0f, 0.7f, 0.45f};
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        float v = 0.0f;
        for (float at : {0.0f, 0.06f}) {
            float tc = t - at;
            if (tc < 0.0f) continue;
            // The second contact is half as loud. The exact float comparison holds because `at` is
            // the literal 0.0f itself.
            float g = at == 0.0f ? 1.0f : 0.5f;
            for (int k = 0; k < 3; ++k) v += g * gains[k] * std::sin(TAU * modes[k] * tc) * std::exp(-tc / (0.12f / float(k + 1)));
        }
        s[i] = v;
    }
    fade_out_tail(s, 1, 0.05f);
    normalize_peak(s, db(-7.5f));
    return s;
}

std::vector<float> stumble() {
    Rng rng(707);
    std::vector<float> s(samples_for(0.4f));
    Biquad lp = Biquad::make(0, 1200.0f, 0.7f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / SR;
        float thud = std::sin(TAU * (70.0f + 80.0f * std::exp(-t / 0.02f)) * t) * std::exp(-t / 0.07f);
        float scuff = 0.0f;
        for (float at : {0.06f, 0.15f, 0.22f}) {
            float tc = t - at;
            if (tc >= 0.0f) scuff += std::exp(-tc / 0.03f) * rng.range(-1.0f, 1.0f);
        }
        // Only the scuffs are low-passed; the thud is already low and goes in unfiltered.
        s[i] = thud + 0.6f * lp(scuff);
    }
    fade_out_tail(s, 1, 0.08f);
    normalize_peak(s, db(-7.5f));
    return s;
}

// ---------------------------------------------------------------- music

struct Song {
    float bpm;
    int bars;
    // Neither the list nor any chord may be empty. The first note of a chord also serves as the
    // bass root, and the pad panning allows at most four notes.
    std::vector<std::vector<int>> chords;  // MIDI notes, one chord per bar, cycled
    // Truncated to a whole number and spaced evenly over the beat.
    float swing_hats;                      // hats per beat
    int arp_per_beat;
    // Also decides whether the song gets an ending: when false, the last bar is replaced by a
    // closing chord and a 4 s tail.
    bool loop;
    uint64_t seed;
};

// Equal temperament around note 69 at 440 Hz; 12 less halves it, so note 57 is 220 Hz.
float midi_hz(float m) { return 440.0f * std::pow(2.0f, (m - 69.0f) / 12.0f); }

// Renders notes into a stereo buffer; with `wrap` every sample past the end lands at the
// start, so a looping song's reverb tails and last notes flow into its opening.
struct Mixer {
    // Interleaved left and right, so it must hold 2 * frames samples before anything is added.
    std::vector<float> buf;
    size_t frames;
    bool wrap;

    void add(size_t frame, float l, float r) {
        if (frame >= frames) {
            if (!wrap) return;
            // The remainder also handles a tail longer than the whole song.
            frame %= frames;
        }
        buf[2 * frame] += l;
        buf[2 * frame + 1] += r;
    }

    // One note: harmonics 1..h with 1/k^tilt, an attack/decay envelope.
    void note(float start, float len, float hz, float gain, float pan, int harmonics, float tilt,
              float attack, float release, float decay = 0.0f) {
        size_t a = samples_for(start), n = samples_for(len + release);
        // Equal-power panning: the squares of both gains add up to gain squared, and the centre
        // gets 0.707 on each side. pan must stay within -1 to 1, or a square root turns negative.
        float gl = gain * std::sqrt(0.5f * (1.0f - pan)), gr = gain * std::sqrt(0.5f * (1.0f + pan));
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / SR;
            float env = std::min(1.0f, t / attack);
            // A decay of 0 means the note holds its level until the release.
            if (decay > 0.0f) env *= std::exp(-t / decay);
            if (t > len) env *= std::max(0.0f, 1.0f - (t - len) / release);
            if (env <= 0.0f) continue;
            float v = 0.0f;
            for (int k = 1; k <= harmonics; ++k) {
                // Harmonics rise with k, so the first one over 12 kHz ends the sum. This keeps
                // high notes from growing harsh.
                if (hz * float(k) > 12000.0f) break;
                v += std::sin(TAU * hz * float(k) * t) / std::pow(float(k), tilt);
            }
            add(a + i, v * env * gl, v * env * gr);
        }
    }

    void kick(float start, float gain) {
        size_t a = samples_for(start), n = samples_for(0.25f);
        float phase = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / SR;
            // The phase is accumulated because the pitch slides from 160 towards 50 Hz; summing
            // small steps keeps the wave continuous.
            phase += TAU * (50.0f + 110.0f * std::exp(-t / 0.03f)) / SR;
            float v = gain * std::sin(phase) * std::exp(-t / 0.09f);
            add(a + i, v, v);
        }
    }

    // The generator is shared by reference, so each hit gets new noise, and adding or removing a
    // hit changes the noise of all later ones.
    void noise_hit(float start, float gain, float decay, float pan, Rng& rng, int kind, float freq) {
        // Five time constants, by which point the hit has fallen below 1 percent.
        size_t a = samples_for(start), n = samples_for(decay * 5.0f);
        Biquad f = Biquad::make(kind, freq, 0.8f);
        float gl = gain * std::sqrt(0.5f * (1.0f - pan)), gr = gain * std::sqrt(0.5f * (1.0f + pan));
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / SR;
            float v = f(rng.range(-1.0f, 1.0f)) * std::exp(-t / decay);
            add(a + i, v * gl, v * gr);
        }
    }
};

std::vector<float> render_song(const Song& song) {
    const float beat = 60.0f / song.bpm, bar = 4.0f * beat;
    const float body = bar * float(song.bars);
    const float tail = song.loop ? 0.0f : 4.0f;
    Mixer m;
    m.frames = samples_for(body + tail);
    m.buf.assign(m.frames * 2, 0.0f);
    m.wrap = song.loop;
    Rng rng(song.seed);
    // A song with an ending leaves its last bar free for the closing chord.
    const int last_bar = song.loop ? song.bars : song.bars - 1;
    for (int b = 0; b < last_bar; ++b) {
        const auto& chord = song.chords[size_t(b) % song.chords.size()];
        float t0 = float(b) * bar;
        bool sparse = !song.loop && b < 2;  // the song with an ending opens quietly
        // Pad: the whole chord, soft and wide.
        for (size_t k = 0; k < chord.size(); ++k) {
            m.note(t0, bar, midi_hz(float(chord[k])), 0.05f, (float(k) - 1.0f) * 0.5f, 6, 1.5f, 0.3f, 0.4f);
        }
        // Bass on the beats.
        for (int q = 0; q < 4; ++q) {
            m.note(t0 + float(q) * beat, beat * 0.8f, midi_hz(float(chord[0] - 12)), 0.16f, 0.0f, 4, 1.2f,
                   0.005f, 0.05f, 0.35f);
        }
        // Arpeggio.
        int steps = 4 * song.arp_per_beat;
        for (int q = 0; q < steps; ++q) {
            // Climbs the chord one octave up, then two, and repeats. Chord 57, 60, 64 gives 69,
            // 72, 76, 81, 84, 88, then 69 again.
            int note = chord[size_t(q) % chord.size()] + 12 * (1 + (q / int(chord.size())) % 2);
            m.note(t0 + float(q) * beat / float(song.arp_per_beat), beat / float(song.arp_per_beat),
                   midi_hz(float(note)), sparse ? 0.03f : 0.06f, (q % 2 ? 0.4f : -0.4f), 5, 1.0f, 0.003f, 0.08f, 0.18f);
        }
        // Must come after pad, bass and arpeggio, which the quiet bars still play.
        if (sparse) continue;
        // Drums.
        for (int q = 0; q < 4; ++q) {
            float tq = t0 + float(q) * beat;
            // Kick on the first and third beats, band-passed noise on the second and fourth.
            if (q % 2 == 0) m.kick(tq, 0.5f);
            if (q % 2 == 1) m.noise_hit(tq, 0.22f, 0.06f, 0.1f, rng, 2, 1800.0f);
            int hats = int(song.swing_hats);
            for (int h = 0; h < hats; ++h) {
                m.noise_hit(tq + float(h) * beat / float(hats), 0.08f, 0.015f, 0.3f, rng, 1, 7000.0f);
            }
        }
    }
    if (!song.loop) {
        // The ending: one long chord that fades to silence.
        const auto& chord = song.chords[0];
        float t0 = float(last_bar) * bar;
        m.kick(t0, 0.5f);
        for (size_t k = 0; k < chord.size(); ++k) {
            // Length plus the 0.9 s release ends 0.1 s before the buffer does, so the chord is
            // never cut off.
            m.note(t0, bar + tail - 1.0f, midi_hz(float(chord[k])), 0.08f, (float(k) - 1.0f) * 0.5f, 6, 1.5f,
                   0.01f, 0.9f, 1.6f);
            m.note(t0, bar, midi_hz(float(chord[k] + 12)), 0.05f, 0.0f, 4, 1.0f, 0.003f, 0.5f, 0.8f);
        }
        // Only for songs that end; on a loop it would open a gap at the seam.
        fade_out_tail(m.buf, 2, 2.0f);
    }
    // A short stereo echo for space (circular for loops).
    std::vector<float> dry = m.buf;
    // Three quarters of a beat, so the echo follows the tempo: about 0.47 s at 96 bpm.
    size_t delay = samples_for(beat * 0.75f);
    for (size_t i = 0; i < m.frames; ++i) {
        size_t j = i + delay;
        // With an ending, echoes past the last frame are dropped; a loop carries them to its
        // start.
        if (j >= m.frames && !song.loop) break;
        j %= m.frames;
        // The channels are crossed, so a sound on one side is answered from the other.
        m.buf[2 * j] += 0.25f * dry[2 * i + 1];
        m.buf[2 * j + 1] += 0.25f * dry[2 * i];
    }
    // Loud enough to sit near the other game music; the soft limiter is memoryless, so a
    // looping song's seam survives it.
    normalize_rms_limited(m.buf, db(-18.0f), db(-8.5f));
    return m.buf;
}

}  // namespace

// Building the list renders nothing; the work happens when a job's function runs, and its result
// is that of the save.
std::vector<Job> sound_jobs() {
    std::vector<Job> jobs;
    auto mono = [&jobs](std::string path, std::function<std::vector<float>()> make) {
        // Path and generator are captured by value because the job outlives this call.
        jobs.push_back({path, [path, make] { return save(path, make(), 1); }});
    };
    mono("Sonidos/campanada.ogg", [] { return bell(800.0f, 1.5f, 2.4f, 11); });
    mono("Sonidos/Campanada_Grave.ogg", [] { return bell(400.0f, 2.5f, 3.4f, 12); });
    mono("Sonidos/Timbre_Hipodromo.ogg", racecourse_ring);
    mono("Sonidos/Timbre_Clasico.ogg", classic_ring);
    mono("Sonidos/gatera.ogg", gate_bang);
    mono("Sonidos/publico_murmullo.ogg", crowd_murmur);
    mono("Sonidos/publico_llegada.ogg", crowd_roar);
    mono("Sonidos/cascos.ogg", hooves);
    mono("Sonidos/foto_flash.ogg", photo_flash);
    mono("Sonidos/clic.ogg", click);
    mono("Sonidos/Clic_Moneda.ogg", coin_click);
    mono("Sonidos/Tropezon.ogg", stumble);
    auto song = [&jobs](std::string path, Song s) {
        jobs.push_back({path, [path, s] { return save(path, render_song(s), 2); }});
    };
    // A calm loop in A minor, 90 s; a song with an ending in C; a lively race loop.
    song("Sonidos/Beneath_the_Bit.ogg",
         {96.0f, 36, {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}, 2.0f, 2, true, 901});
    // The ending reuses the first chord, so the song closes on the C chord it opened with. 27 bars
    // play before it, and the whole lasts about 65 s.
    song("Sonidos/Recta_Final.ogg",
         {110.0f, 28, {{48, 52, 55}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}, 2.0f, 2, false, 902});
    // 38 bars do not fill the four-chord cycle evenly: the last bar plays the second chord, then
    // the loop returns to the first.
    song("Sonidos/Musica_Carrera.ogg",
         {138.0f, 38, {{52, 55, 59}, {48, 52, 55}, {50, 54, 57}, {47, 50, 54}}, 4.0f, 4, true, 903});
    return jobs;
}

}  // namespace assetgen
