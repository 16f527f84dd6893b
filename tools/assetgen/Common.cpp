/*
 * Makes repeatable noise, paints float RGBA pictures and writes the results to disk. Shapes and
 * text work out a coverage for each pixel and hand it to blend, which does the compositing and the
 * bounds check. Encoding turns the floats into bytes in memory, and write_file puts pictures, text
 * and copies on disk. The output root and the list of noted paths are shared by the whole process
 * and reset together, so the root has to be set before the first out_path call.
 */
#include "tools/assetgen/Common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_truetype.h>

namespace fs = std::filesystem;

namespace assetgen {

// The state only steps by a constant and the mixing works on a copy, so a seed fixes the whole
// sequence. The arithmetic relies on unsigned wrap-around.
uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The four uniforms have mean 2 and variance 4/12, so subtracting 2 and scaling by the square root
// of 3 gives mean 0 and variance 1. Results stay within about 3.46 of zero.
float Rng::gauss() {
    // Sum of four uniforms: close enough to normal and cheap, and the same everywhere.
    return (uniform() + uniform() + uniform() + uniform() - 2.0f) * 1.7320508f;
}

namespace {

// The rotations between coordinates make their order matter, so swapping x and y is not simply
// cancelled out. Negative coordinates convert to unsigned by wrapping, which is well defined.
uint32_t hash3(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= uint32_t(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE35u;
    h = (h << 17) | (h >> 15);
    h ^= uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Keeps the top 24 bits, which a float holds exactly, and maps them to [-1, 1): 0 gives -1 and
// 2^23 gives 0.
float lattice(int x, int y, int z, uint32_t seed) {
    return float(hash3(x, y, z, seed) >> 8) / float(1 << 24) * 2.0f - 1.0f;
}

// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
float fade(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float tile_noise(float u, float v, int period, uint32_t seed) {
    float x = u * float(period), y = v * float(period);
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = fade(x - fx), ty = fade(y - fy);
    // The % operator keeps the sign of its left side, hence the second step: with period 4, -1
    // becomes 3. The last cell's right corner, 4, becomes 0, which is what closes the tile. The
    // period must be above zero.
    auto wrap = [period](int i) { return ((i % period) + period) % period; };
    int x0 = wrap(ix), x1 = wrap(ix + 1), y0 = wrap(iy), y1 = wrap(iy + 1);
    float a = lattice(x0, y0, 0, seed), b = lattice(x1, y0, 0, seed);
    float c = lattice(x0, y1, 0, seed), d = lattice(x1, y1, 0, seed);
    return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
}

float tile_fbm(float u, float v, int period, int octaves, uint32_t seed, float persistence) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Doubling the period keeps it a whole number, so every octave still tiles; the seed
        // offset gives each its own lattice.
        sum += amp * tile_noise(u, v, period << o, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= persistence;
    }
    // Three octaves at persistence 0.5 weigh 1 + 0.5 + 0.25 = 1.75; dividing by that keeps the
    // range of a single noise. At least one octave is needed, or norm stays 0.
    return sum / norm;
}

float noise3(glm::vec3 p, uint32_t seed) {
    // Floor, not truncation: -0.25 belongs to cell -1 at 0.75, so the noise runs on smoothly
    // through zero.
    glm::vec3 f = glm::floor(p);
    glm::ivec3 i(f);
    glm::vec3 t = p - f;
    t = t * t * (3.0f - 2.0f * t);
    float c[2][2][2];
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) c[dz][dy][dx] = lattice(i.x + dx, i.y + dy, i.z + dz, seed);
    // Corners are indexed z, y, x. The blend goes along x first, then y, then z.
    float x00 = glm::mix(c[0][0][0], c[0][0][1], t.x), x10 = glm::mix(c[0][1][0], c[0][1][1], t.x);
    float x01 = glm::mix(c[1][0][0], c[1][0][1], t.x), x11 = glm::mix(c[1][1][0], c[1][1][1], t.x);
    return glm::mix(glm::mix(x00, x10, t.y), glm::mix(x01, x11, t.y), t.z);
}

// Takes the digits without a leading #; text that does not parse leaves v at 0, which is black.
// "ff8000" gives 1, 128/255 and 0.
glm::vec4 hex_color(const char* hex, float alpha) {
    unsigned v = 0;
    std::sscanf(hex, "%6x", &v);
    return {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f,
            alpha};
}

// ---------------------------------------------------------------- pictures

Picture::Picture(int width, int height, glm::vec4 fill)
    : w_(width), h_(height), px_(size_t(width) * size_t(height), fill) {}

glm::vec4 Picture::sample(float u, float v) const {
    // Texel centres sit at half positions: on a picture 4 wide, u = 0.5 gives x = 1.5, an even mix
    // of columns 1 and 2. The clamp stops the outer half texel from reading past the border.
    float x = std::clamp(u * float(w_) - 0.5f, 0.0f, float(w_ - 1));
    float y = std::clamp(v * float(h_) - 0.5f, 0.0f, float(h_ - 1));
    int x0 = int(x), y0 = int(y);
    int x1 = std::min(x0 + 1, w_ - 1), y1 = std::min(y0 + 1, h_ - 1);
    float tx = x - float(x0), ty = y - float(y0);
    return glm::mix(glm::mix(at(x0, y0), at(x1, y0), tx), glm::mix(at(x0, y1), at(x1, y1), tx), ty);
}

void Picture::blend(int x, int y, glm::vec4 c, float coverage) {
    // Shapes and glyphs may hang over the border; their outside pixels are dropped here.
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0.0f) {
        return;
    }
    glm::vec4& d = at(x, y);
    float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    float out_a = a + d.a * (1.0f - a);
    // Nothing visible on either side: keep the paint's colour at zero alpha and avoid dividing by
    // zero below.
    if (out_a <= 0.0f) {
        d = glm::vec4(glm::vec3(c), 0.0f);
        return;
    }
    // Colours are weighted by alpha and divided back to straight alpha. Half-opaque paint over a
    // half-opaque pixel gives alpha 0.75, with the paint making up two thirds of the colour.
    glm::vec3 rgb = (glm::vec3(c) * a + glm::vec3(d) * d.a * (1.0f - a)) / out_a;
    d = glm::vec4(rgb, out_a);
}

void Picture::fill_rect(float x0, float y0, float x1, float y1, glm::vec4 c) {
    int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(w_, int(std::ceil(x1))), iy1 = std::min(h_, int(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        // Coverage is the overlap of the pixel with the rectangle on each axis: from x0 = 2.25,
        // column 2 gets 0.75.
        float cy = std::min(float(y + 1), y1) - std::max(float(y), y0);
        for (int x = ix0; x < ix1; ++x) {
            float cx = std::min(float(x + 1), x1) - std::max(float(x), x0);
            blend(x, y, c, std::clamp(cx, 0.0f, 1.0f) * std::clamp(cy, 0.0f, 1.0f));
        }
    }
}

void Picture::fill_circle(float cx, float cy, float r, glm::vec4 c) { fill_ellipse(cx, cy, r, r, c); }

void Picture::fill_ellipse(float cx, float cy, float rx, float ry, glm::vec4 c) {
    int x0 = std::max(0, int(cx - rx - 1)), x1 = std::min(w_ - 1, int(cx + rx + 1));
    int y0 = std::max(0, int(cy - ry - 1)), y1 = std::min(h_ - 1, int(cy + ry + 1));
    // The smaller radius turns the normalised distance back into pixels, exactly so for a circle.
    // With radius 10, a centre 10.25 away has d = 0.25 and coverage 0.25. Both radii must be above
    // zero.
    float rm = std::min(rx, ry);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * rm;  // about pixels outside the edge
            blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
    }
}

void Picture::fill_polygon(const std::vector<glm::vec2>& pts, glm::vec4 c) {
    if (pts.size() < 3) {
        return;
    }
    glm::vec2 lo = pts[0], hi = pts[0];
    for (auto p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    int x0 = std::max(0, int(lo.x)), x1 = std::min(w_ - 1, int(hi.x) + 1);
    int y0 = std::max(0, int(lo.y)), y1 = std::min(h_ - 1, int(hi.y) + 1);
    auto inside = [&](float px, float py) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const glm::vec2 &a = pts[i], &b = pts[j];
            // Counts edges crossed by a ray to the right. Testing one end with > and comparing the
            // results counts a shared corner once and skips horizontal edges, so the division
            // never sees a zero height.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) {
                in = !in;
            }
        }
        return in;
    };
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f);
            // Twelve of the sixteen sample points inside give a coverage of 0.75.
            blend(x, y, c, float(hits) / 16.0f);
        }
    }
}

// ---------------------------------------------------------------- text

namespace {

// stb_truetype keeps a pointer into the bytes it was given, so data must live, unmoved, as long as
// info is used.
struct Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
};

const Font& font(bool condensed) {
    static std::once_flag once;
    static Font fonts[2];
    // Both faces load on the first request, even when several threads ask at once. A face that
    // cannot be read keeps ok false, and text then measures 0 and draws nothing.
    std::call_once(once, [] {
        for (int i = 0; i < 2; ++i) {
            std::ifstream in(font_file(i == 1), std::ios::binary);
            fonts[i].data.assign(std::istreambuf_iterator<char>(in), {});
            fonts[i].ok = !fonts[i].data.empty() &&
                          stbtt_InitFont(&fonts[i].info, fonts[i].data.data(), 0) != 0;
        }
    });
    return fonts[condensed ? 1 : 0];
}

std::vector<uint32_t> decode_utf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length and its low bits start the code point: ñ is C3 B1, so 3
        // shifted by 6 plus 0x31 is 0xF1. Input is taken to be valid UTF-8.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        uint32_t cp = n == 1 ? c : n == 2 ? (c & 31) : n == 3 ? (c & 15) : (c & 7);
        for (int k = 1; k < n && i + k < s.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 63);
        }
        out.push_back(cp);
        i += size_t(n);
    }
    return out;
}

}  // namespace

// Adds advances and kerning exactly as draw_text moves its pen. Change both together, or centred
// text drifts off its centre.
float Picture::text_width(const std::string& utf8, float size, bool condensed) {
    const Font& f = font(condensed);
    if (!f.ok) {
        return 0.0f;
    }
    float scale = stbtt_ScaleForMappingEmToPixels(&f.info, size);
    float x = 0.0f;
    auto cps = decode_utf8(utf8);
    for (size_t i = 0; i < cps.size(); ++i) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&f.info, int(cps[i]), &adv, &lsb);
        x += float(adv) * scale;
        if (i + 1 < cps.size()) {
            x += float(stbtt_GetCodepointKernAdvance(&f.info, int(cps[i]), int(cps[i + 1]))) * scale;
        }
    }
    return x;
}

float Picture::draw_text(const std::string& utf8, float x, float baseline, float size, glm::vec4 c,
                         bool condensed) {
    const Font& f = font(condensed);
    if (!f.ok) {
        return 0.0f;
    }
    float scale = stbtt_ScaleForMappingEmToPixels(&f.info, size);
    float pen = x;
    auto cps = decode_utf8(utf8);
    for (size_t i = 0; i < cps.size(); ++i) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&f.info, int(cps[i]), &adv, &lsb);
        // The fraction of the pen goes into the glyph's rendering and the whole part picks the
        // column: a pen at 10.3 draws from column 10 with a 0.3 shift. Without it letter gaps
        // would look uneven.
        float shift_x = pen - std::floor(pen);
        int bw = 0, bh = 0, xoff = 0, yoff = 0;
        unsigned char* bmp = stbtt_GetCodepointBitmapSubpixel(&f.info, scale, scale, shift_x, 0.0f,
                                                              int(cps[i]), &bw, &bh, &xoff, &yoff);
        // Blank glyphs such as the space have no bitmap but still move the pen.
        if (bmp) {
            int ox = int(std::floor(pen)) + xoff, oy = int(std::floor(baseline)) + yoff;
            for (int yy = 0; yy < bh; ++yy)
                for (int xx = 0; xx < bw; ++xx)
                    blend(ox + xx, oy + yy, c, float(bmp[yy * bw + xx]) / 255.0f);
            stbtt_FreeBitmap(bmp, nullptr);
        }
        pen += float(adv) * scale;
        if (i + 1 < cps.size()) {
            pen += float(stbtt_GetCodepointKernAdvance(&f.info, int(cps[i]), int(cps[i + 1]))) * scale;
        }
    }
    return pen - x;
}

void Picture::draw_text_centered(const std::string& utf8, float cx, float baseline, float size,
                                 glm::vec4 c, bool condensed) {
    draw_text(utf8, cx - 0.5f * text_width(utf8, size, condensed), baseline, size, c, condensed);
}

// ---------------------------------------------------------------- output

namespace {

// Rounds to the nearest step, so 0.5 becomes 128. With 3 channels the alpha is dropped, not
// blended in.
std::vector<uint8_t> to_bytes(const std::vector<glm::vec4>& px, int channels) {
    std::vector<uint8_t> out(px.size() * size_t(channels));
    for (size_t i = 0; i < px.size(); ++i) {
        for (int k = 0; k < channels; ++k) {
            out[i * size_t(channels) + size_t(k)] =
                uint8_t(std::lround(std::clamp(px[i][k], 0.0f, 1.0f) * 255.0f));
        }
    }
    return out;
}

// The image writer may deliver its output in several pieces, so each is appended to the vector
// behind context.
void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

std::vector<uint8_t> Picture::encode_png() const {
    std::vector<uint8_t> out;
    auto bytes = to_bytes(px_, 4);
    stbi_write_png_to_func(append_bytes, &out, w_, h_, 4, bytes.data(), w_ * 4);
    return out;
}

bool Picture::write_png(const std::string& path) const {
    auto png = encode_png();
    return !png.empty() && write_file(path, png.data(), png.size());
}

bool Picture::write_jpg(const std::string& path, int quality) const {
    std::vector<uint8_t> out;
    auto rgb = to_bytes(px_, 3);
    stbi_write_jpg_to_func(append_bytes, &out, w_, h_, 3, rgb.data(), quality);
    return !out.empty() && write_file(path, out.data(), out.size());
}

namespace {
std::mutex g_out_mutex;
std::vector<std::string> g_outputs;
std::string g_root = ".";
}  // namespace

bool write_file(const std::string& path, const void* data, size_t size) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
    }
    fs::path temp = target;
    // The temporary sits beside the target, so the rename stays within one folder.
    temp += ".part";
    {
        // The enclosing block closes the stream before the rename, so the data has left its buffer
        // by then.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(static_cast<const char*>(data), std::streamsize(size));
        if (!out) {
            return false;
        }
    }
    // The error code overload reports a failed rename through the return value instead of
    // throwing.
    fs::rename(temp, target, ec);
    return !ec;
}

bool write_text(const std::string& path, const std::string& text) {
    return write_file(path, text.data(), text.size());
}

bool copy_file(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
    // An empty source counts as a failure and leaves the target untouched.
    return !data.empty() && write_file(to, data.data(), data.size());
}

void note_output(const std::string& relative) {
    std::lock_guard lock(g_out_mutex);
    g_outputs.push_back(relative);
}

const std::vector<std::string>& outputs() { return g_outputs; }

// The path is noted when it is asked for, not when the file is written, so a second call for the
// same file lists it twice.
std::string out_path(const std::string& relative) {
    note_output(relative);
    return g_root + "/" + relative;
}

// Also forgets the paths noted so far, since they were relative to the previous root.
void set_output_root(const std::string& root) {
    std::lock_guard lock(g_out_mutex);
    g_root = root;
    g_outputs.clear();
}

const std::string& output_root() { return g_root; }

std::string font_file(bool condensed) {
    return condensed ? "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
                     : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

}  // namespace assetgen
