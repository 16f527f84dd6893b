// Shared pieces of the asset generator: a deterministic random generator, RGBA pictures with
// the few drawing operations the pictures need, and file output that never leaves a half
// written file behind. Everything here is reproducible bit for bit from the same inputs.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr float PI = 3.14159265358979f;
constexpr float TAU = 2.0f * PI;

// splitmix64: tiny, fast and identical on every platform (std distributions are not).
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    float uniform() { return float(next() >> 40) / float(1 << 24); }  // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int index(int n) { return int(next() % uint64_t(n)); }
    float gauss();

private:
    uint64_t state_;
};

// Value noise on a periodic lattice; `period` cells across the unit square, so sampling
// (u, v) in [0, 1) gives a seamless tile.
float tile_noise(float u, float v, int period, uint32_t seed);
float tile_fbm(float u, float v, int period, int octaves, uint32_t seed, float persistence = 0.5f);
float noise3(glm::vec3 p, uint32_t seed);  // smooth value noise in 3D, about [-1, 1]

glm::vec4 hex_color(const char* hex, float alpha = 1.0f);  // "rrggbb" -> 0..1 components

// A picture with float channels (0..1, straight alpha) for painting, written as 8-bit.
class Picture {
public:
    Picture(int width, int height, glm::vec4 fill = glm::vec4(0.0f));

    int width() const { return w_; }
    int height() const { return h_; }
    glm::vec4& at(int x, int y) { return px_[size_t(y) * w_ + x]; }
    const glm::vec4& at(int x, int y) const { return px_[size_t(y) * w_ + x]; }
    glm::vec4 sample(float u, float v) const;  // bilinear, clamped

    void fill_rect(float x0, float y0, float x1, float y1, glm::vec4 c);
    void fill_circle(float cx, float cy, float r, glm::vec4 c);  // anti-aliased edge
    void fill_ellipse(float cx, float cy, float rx, float ry, glm::vec4 c);
    void fill_polygon(const std::vector<glm::vec2>& pts, glm::vec4 c);  // even-odd, 4x4 samples
    void blend(int x, int y, glm::vec4 c, float coverage);              // "over" with coverage
    // Text in DejaVu Sans Bold, `size` pixels high, its baseline at y, left at x; returns the
    // advance. Coverage only: callers pick colour and outline.
    float draw_text(const std::string& utf8, float x, float baseline, float size, glm::vec4 c,
                    bool condensed = false);
    static float text_width(const std::string& utf8, float size, bool condensed = false);
    void draw_text_centered(const std::string& utf8, float cx, float baseline, float size,
                            glm::vec4 c, bool condensed = false);

    bool write_png(const std::string& path) const;
    bool write_jpg(const std::string& path, int quality = 90) const;
    std::vector<uint8_t> encode_png() const;

private:
    int w_, h_;
    std::vector<glm::vec4> px_;
};

// Creates parent folders, writes to a temporary name and renames over the target.
bool write_file(const std::string& path, const void* data, size_t size);
bool write_text(const std::string& path, const std::string& text);
bool copy_file(const std::string& from, const std::string& to);

// Every path written, relative to the output root (in completion order; the manifest sorts it).
void note_output(const std::string& relative);
const std::vector<std::string>& outputs();

std::string out_path(const std::string& relative);  // root + "/" + relative, and noted
void set_output_root(const std::string& root);
const std::string& output_root();

// Font files the generator reads (from fonts-dejavu-core).
std::string font_file(bool condensed);

}  // namespace assetgen
