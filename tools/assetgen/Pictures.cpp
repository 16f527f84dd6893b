// Every picture the game loads by path: the gate's atlas, banner and door leaf, the hoardings,
// the crowd sheet, the logos, the horse and rider textures, coat grain and the turf pictures.
#include "tools/assetgen/Generator.h"

#include "tools/assetgen/Common.h"
#include "tools/assetgen/Pictures.h"

#include <nlohmann/json.hpp>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace assetgen {

namespace {

// CLEAR keeps white in its colour channels, so filtering across the edge of a white shape does not
// pull in a dark fringe.
const glm::vec4 WHITE(1.0f), CLEAR(1.0f, 1.0f, 1.0f, 0.0f);

// Hue is in turns and wraps, so 1.25 equals 0.25. For h 0.6, s 0.75, v 0.85: c is 0.6375, x is
// 0.255, m is 0.2125 and the sector is 3, giving the blue (0.2125, 0.4675, 0.85).
glm::vec4 hsv(float h, float s, float v, float a = 1.0f) {
    h = h - std::floor(h);
    float c = v * s, x = c * (1.0f - std::fabs(std::fmod(h * 6.0f, 2.0f) - 1.0f)), m = v - c;
    glm::vec3 rgb;
    int i = int(h * 6.0f) % 6;
    rgb = i == 0 ? glm::vec3(c, x, 0) : i == 1 ? glm::vec3(x, c, 0) : i == 2 ? glm::vec3(0, c, x)
        : i == 3 ? glm::vec3(0, x, c) : i == 4 ? glm::vec3(x, 0, c) : glm::vec3(c, 0, x);
    return glm::vec4(rgb + m, a);
}

// Crisp alpha for pictures the game cuts at 0.5.
void harden_alpha(Picture& p) {
    // Only alpha changes. Run it after the last drawing call, or later shapes would bring soft
    // edges back.
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) p.at(x, y).a = p.at(x, y).a >= 0.5f ? 1.0f : 0.0f;
}

// Anisotropic periodic value noise: `pu` cells across, `pv` down.
float aniso_noise(float u, float v, int pu, int pv, uint32_t seed) {
    float x = u * float(pu), y = v * float(pv);
    float fx = std::floor(x), fy = std::floor(y);
    auto h = [seed](int i, int j) {
        // The unsigned products wrap on overflow, which is well defined, so a lattice point and
        // seed give the same value on every run. The low 24 bits are then scaled to [-1, 1].
        uint32_t k = uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u ^ seed * 83492791u;
        k ^= k >> 13;
        k *= 0x5bd1e995u;
        k ^= k >> 15;
        return float(k & 0xFFFFFF) / float(0xFFFFFF) * 2.0f - 1.0f;
    };
    // Cell indices wrap into range even when negative: with pu 16, -1 becomes 15. The neighbour of
    // cell 15 is cell 0, so the right edge blends into the left one and the noise tiles without a
    // seam.
    int i0 = ((int(fx) % pu) + pu) % pu, j0 = ((int(fy) % pv) + pv) % pv;
    int i1 = (i0 + 1) % pu, j1 = (j0 + 1) % pv;
    float tx = x - fx, ty = y - fy;
    // Smoothstep weights have zero slope at the cell borders, which hides the creases that plain
    // linear blending would show.
    tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
    return glm::mix(glm::mix(h(i0, j0), h(i1, j0), tx), glm::mix(h(i0, j1), h(i1, j1), tx), ty);
}

float hair(float u, float v, uint32_t seed) {
    // Fine strands along u, broken up by a coarser variation.
    return 0.55f * aniso_noise(u, v, 16, 256, seed) + 0.3f * aniso_noise(u, v, 32, 512, seed + 1) +
           0.15f * aniso_noise(u, v, 4, 16, seed + 2);
}

// Heights are sampled once at pixel centres into a buffer, then sloped by central differences. The
// result tiles only if `height` itself repeats over 0..1 in both directions.
Picture normal_map_from(int size, const std::function<float(float, float)>& height, float strength) {
    std::vector<float> h(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            h[size_t(y) * size + x] = height((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
    Picture p(size, size);
    // Adding size before the modulo lets x or y be -1 at the border and read the opposite edge.
    auto H = [&](int x, int y) { return h[size_t((y + size) % size) * size + size_t((x + size) % size)]; };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (H(x + 1, y) - H(x - 1, y)) * 0.5f * strength;
            float dy = (H(x, y - 1) - H(x, y + 1)) * 0.5f * strength;  // green points up the picture
            // A flat area gives (0, 0, 1), stored as (0.5, 0.5, 1). Where the height rises to the
            // right, dx is positive and red drops below 0.5.
            glm::vec3 n = glm::normalize(glm::vec3(-dx, -dy, 1.0f));
            p.at(x, y) = glm::vec4(n * 0.5f + 0.5f, 1.0f);
        }
    }
    return p;
}

// ---------------------------------------------------------------- the gate

bool gate_numbers() {
    // A 4x4 atlas of 256 pixel cells, filled row by row: cell 0 holds 1 and cell 9, in the third
    // row and second column, holds 10. Code that picks a number must use number - 1 as the cell.
    Picture p(1024, 1024, CLEAR);
    for (int cell = 0; cell < 16; ++cell) {
        float x0 = float(cell % 4) * 256.0f, y0 = float(cell / 4) * 256.0f;
        // The last cell is solid white rather than a 16, so it can serve as a plain opaque area in
        // the same atlas.
        if (cell == 15) {
            p.fill_rect(x0, y0, x0 + 256.0f, y0 + 256.0f, WHITE);
            continue;
        }
        std::string label = std::to_string(cell + 1);
        // Two digits get a smaller size to fit the cell. The baseline is pushed below the middle
        // by 0.36 of the size, about 79 pixels for 220, so the digits look centred in height.
        float size = label.size() > 1 ? 190.0f : 220.0f;
        p.draw_text_centered(label, x0 + 128.0f, y0 + 128.0f + size * 0.36f, size, WHITE, label.size() > 1);
    }
    harden_alpha(p);
    return p.write_png(out_path("Aparato_Numeros.png"));
}

// Six points in order round the board. Each end runs from corners 40 pixels in to a tip 4 pixels
// from the picture's side at half height; the 20 pixel margin above and below keeps the outline
// off the border.
std::vector<glm::vec2> banner_outline(float w, float h) {
    // A board with notched swallow-tail ends.
    return {{40, 20}, {w - 40, 20}, {w - 4, h * 0.5f}, {w - 40, h - 20}, {40, h - 20}, {4, h * 0.5f}};
}

bool gate_banner() {
    // Shape and lettering go to separate files of the same size, so they line up when laid over
    // each other with the same UVs. If the shape fails to write, the text is not attempted.
    const int w = 2048, h = 300;
    Picture shape(w, h, CLEAR);
    shape.fill_polygon(banner_outline(float(w), float(h)), WHITE);
    harden_alpha(shape);
    Picture text(w, h, CLEAR);
    text.draw_text_centered("ONDAVEREL", float(w) * 0.5f, 215.0f, 190.0f, WHITE);
    harden_alpha(text);
    return shape.write_png(out_path("Aparato_Cartel_Forma.png")) &&
           text.write_png(out_path("Aparato_Cartel_Texto.png"));
}

bool gate_door() {
    // One leaf, hinge on the left: a grille of bars over an opaque panel.
    const int w = 128, h = 512;
    // Whatever is not painted stays transparent, so the gaps between the bars in the upper half
    // are see-through while the lower half is solid.
    Picture p(w, h, CLEAR);
    p.fill_rect(0, 0, 14, float(h), WHITE);               // hinge stile
    p.fill_rect(float(w) - 10, 0, float(w), float(h), WHITE);  // closing stile
    p.fill_rect(0, 0, float(w), 12, WHITE);               // top rail
    for (int i = 1; i < 6; ++i) {
        // The two stiles take 14 and 10 pixels, leaving 104 to share among six gaps. Bar centres
        // fall at about 31, 49, 66, 83 and 101, each bar 8 pixels wide.
        float x = 14.0f + float(i) * (float(w) - 24.0f) / 6.0f;
        p.fill_rect(x - 4, 0, x + 4, float(h) * 0.5f, WHITE);
    }
    p.fill_rect(0, float(h) * 0.25f - 5, float(w), float(h) * 0.25f + 5, WHITE);
    glm::vec4 grey(0.82f, 0.82f, 0.82f, 1.0f);
    p.fill_rect(0, float(h) * 0.5f, float(w), float(h), WHITE);
    // Drawn after the white lower half, which would otherwise cover it. It spans x 22..110 and y
    // 274..494.
    p.fill_rect(22, float(h) * 0.5f + 18, float(w) - 18, float(h) - 18, grey);  // sunk panel
    harden_alpha(p);
    return p.write_png(out_path("Aparato_Puerta.png"));
}

// ---------------------------------------------------------------- boards and logos

struct Sponsor {
    // The entries are filled by position, so the field order here must match the table below. The
    // last three are hex colours without a leading #.
    const char* name;
    const char* tag;
    const char* back;
    const char* ink;
    const char* accent;
};

// The table has nine entries, matching the nine jobs made in picture_jobs; hoarding does not check
// its index, so change both together.
const Sponsor kSponsors[9] = {
    {"ONDAVEREL", "CARRERAS DE CABALLOS", "0b3d91", "ffffff", "f5c400"},
    {"CAFÉ MORENO", "EL SABOR DE LA LLEGADA", "d62828", "fff3d6", "3b1f0e"},
    {"AVENA ORO", "ENERGÍA PARA CAMPEONES", "f7b801", "3d2b00", "7a1f00"},
    {"BANCO PAMPA", "SU DINERO AL GALOPE", "00804a", "ffffff", "b8f2c9"},
    {"HERRAJES DURO", "DESDE 1921", "1b1b1b", "ff7b00", "ffffff"},
    {"SEGUROS FARO", "LO CUIDAMOS EN CADA CURVA", "00a6d6", "ffffff", "003049"},
    {"TV RIVERA", "TODAS LAS CARRERAS EN VIVO", "7b2cbf", "ffffff", "ffd60a"},
    {"CERVEZA ALBA", "FRÍA COMO LA MAÑANA", "ffffff", "c1121f", "0a9396"},
    {"MOTOS VEGA", "VELOCIDAD SIN LÍMITES", "ff006e", "ffffff", "ffbe0b"},
};

// Paints one board, index 0..8, with layers that cover each other in order: ground, motif, border
// bands, lettering, then the number plate. File and plate number are index + 1, so index 0 gives
// Valla_01.png.
bool hoarding(int index) {
    const Sponsor& s = kSponsors[index];
    const int w = 1024, h = 256;
    Picture p(w, h, hex_color(s.back));
    glm::vec4 accent = hex_color(s.accent), ink = hex_color(s.ink);
    // Each board gets its own motif, so the order of the cycle shows in a screenshot.
    switch (index % 3) {
    // The motifs repeat every three boards: indices 0, 3 and 6 get this strip, 1, 4 and 7 the
    // slanted bars, 2, 5 and 8 the disc.
    case 0: p.fill_rect(0, float(h) - 40, float(w), float(h) - 24, accent); break;
    case 1:
        // Each bar leans left by 130 pixels from top to bottom. The first ends at x -130..-100,
        // outside the picture, so this relies on fill_polygon clipping.
        for (int k = 0; k < 6; ++k) p.fill_polygon({{float(k) * 60.0f, 0}, {float(k) * 60.0f + 30, 0}, {float(k) * 60.0f - 100, float(h)}, {float(k) * 60.0f - 130, float(h)}}, accent);
        break;
    default: p.fill_circle(float(w) - 120, float(h) * 0.5f, 90, accent); break;
    }
    p.fill_rect(0, 0, float(w), 10, ink);
    p.fill_rect(0, float(h) - 10, float(w), float(h), ink);
    // The name shrinks in steps of 4 until it is at most 804 pixels wide. Centred at x 472, its
    // left end then stays at 70 or beyond, where the number plate ends.
    float size = 120.0f;
    while (Picture::text_width(s.name, size) > float(w) - 220.0f) size -= 4.0f;
    p.draw_text_centered(s.name, float(w) * 0.5f - 40.0f, 140.0f, size, ink);
    p.draw_text_centered(s.tag, float(w) * 0.5f - 40.0f, 205.0f, 40.0f, ink, true);
    char number[16];
    std::snprintf(number, sizeof number, "%02d", index + 1);
    p.fill_rect(12, 18, 70, 62, ink);
    p.draw_text(number, 20.0f, 54.0f, 34.0f, hex_color(s.back));
    // Forces the whole board opaque, whatever alpha the drawing left at soft edges.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.at(x, y).a = 1.0f;
    char path[32];
    std::snprintf(path, sizeof path, "Vallas/Valla_%02d.png", index + 1);
    return p.write_png(out_path(path));
}

// The points are offsets from `c` in units of `s`, with y growing downwards, so the ears are at
// about -0.66 and the cut of the neck at 0.62. They run round the outline in order, which the
// polygon fill needs.
std::vector<glm::vec2> horse_head(glm::vec2 c, float s) {
    // A horse's head in profile facing left: ears, brow, nose, jaw and neck.
    const float pts[][2] = {{0.10f, -0.62f}, {0.02f, -0.40f}, {-0.18f, -0.30f}, {-0.42f, -0.05f},
                            {-0.58f, 0.18f}, {-0.55f, 0.30f}, {-0.40f, 0.34f}, {-0.22f, 0.22f},
                            {-0.05f, 0.20f}, {0.05f, 0.40f}, {0.10f, 0.62f}, {0.46f, 0.62f},
                            {0.40f, 0.20f}, {0.30f, -0.25f}, {0.22f, -0.45f}, {0.26f, -0.66f},
                            {0.16f, -0.50f}};
    std::vector<glm::vec2> out;
    for (auto& q : pts) out.push_back(c + s * glm::vec2(q[0], q[1]));
    return out;
}

// Builds the coin from discs painted large to small, each covering the middle of the one before:
// dark rim, metal band, a thin half-dark groove, then the face.
Picture coin(int size, glm::vec4 metal, glm::vec4 dark, bool transparent_ground) {
    // The transparent ground carries the metal's colour, so filtered edges do not turn black.
    Picture p(size, size, transparent_ground ? glm::vec4(glm::vec3(metal), 0.0f) : dark);
    float c = float(size) * 0.5f;
    p.fill_circle(c, c, c * 0.998f, dark);
    p.fill_circle(c, c, c * 0.94f, metal);
    p.fill_circle(c, c, c * 0.80f, glm::mix(metal, dark, 0.25f));
    p.fill_circle(c, c, c * 0.76f, metal);
    // Light from the upper left.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            glm::vec2 d = (glm::vec2(x, y) - c) / c;
            if (glm::length(d) < 0.76f) {
                // Brightens the face towards the upper left: at d = (-0.5, -0.5) the factor is
                // 1.126, at (0.5, 0.5) it is 0.874. This runs before the head and letters are
                // drawn, so those keep a flat dark colour.
                float shade = 1.0f + 0.18f * (-d.x - d.y) * 0.7f;
                glm::vec4& px = p.at(x, y);
                px = glm::vec4(glm::clamp(glm::vec3(px) * shade, 0.0f, 1.0f), px.a);
            }
        }
    // For a 256 pixel coin the head is centred at y 118 and the neck ends near 193, above the
    // lettering's baseline at 215.
    p.fill_polygon(horse_head({c, c * 0.92f}, c * 0.95f), dark);
    p.draw_text_centered("ZRV", c, c * 1.68f, c * 0.26f, dark);
    return p;
}

bool logos() {
    // Both coins share one drawing routine and differ only in their two colours.
    glm::vec4 gold = hex_color("e8b923"), gold_dark = hex_color("7a5200");
    glm::vec4 silver = hex_color("d9dde3"), silver_dark = hex_color("4a525c");
    Picture turf = coin(256, gold, gold_dark, true);
    Picture sand = coin(256, silver, silver_dark, true);
    // The title logo: lettering on a horseshoe, transparent around it.
    Picture title(512, 512, glm::vec4(1, 1, 1, 0));
    title.fill_circle(256, 230, 200, hex_color("0b3d91"));
    title.fill_circle(256, 230, 150, glm::vec4(1, 1, 1, 0));
    for (int y = 0; y < 512; ++y)  // cut the horseshoe open at the bottom
        for (int x = 0; x < 512; ++x)
            if (y > 300 && std::fabs(float(x) - 256.0f) < 110.0f && y < 440) title.at(x, y) = glm::vec4(1, 1, 1, 0);
    for (int k = 0; k < 7; ++k) {
        // Seven studs on radius 175, midway between 150 and 200, from 27 to 153 degrees.
        // Subtracting the sine puts them on the upper arc; k = 3 is a = PI / 2, the top at (256,
        // 55).
        float a = PI * (0.15f + 0.7f * float(k) / 6.0f);
        title.fill_circle(256 - 175 * std::cos(a), 230 - 175 * std::sin(a), 9, hex_color("f5c400"));
    }
    // The bar is painted after the cut, so it bridges the horseshoe's opening.
    title.fill_rect(36, 300, 476, 420, hex_color("f5c400"));
    title.draw_text_centered("ZRV", 256, 400, 110, hex_color("0b3d91"));
    return turf.write_png(out_path("Caballos/Logo_Moneda_ZRV_transparente.png")) &&
           sand.write_png(out_path("Caballos/Logo_Moneda_Morvanel.png")) &&
           title.write_png(out_path("Caballos/Logo_ZRV.png"));
}

// ---------------------------------------------------------------- the crowd

struct Person {
    // Hues are in turns, as hsv takes them.
    float shirt_hue, shirt_sat;
    float trouser_hue;
    glm::vec4 skin, hair;
    bool hat;
};

// Eight people across and four poses down: arms at the sides, clapping, arms raised, and standing.
// A column keeps the same person in every row, so changing pose only moves the V coordinate by a
// quarter.
bool crowd_sheet() {
    const int cw = 128, ch = 256;
    Picture p(cw * 8, ch * 4, glm::vec4(0.5f, 0.5f, 0.5f, 0.0f));
    const Person people[8] = {
        {0.00f + 0.60f, 0.75f, 0.62f, hex_color("e0ac85"), hex_color("2b1d14"), false},
        {0.33f, 0.70f, 0.75f, hex_color("8d5a3b"), hex_color("111111"), false},
        {0.20f, 0.80f, 0.58f, hex_color("f1c6a5"), hex_color("b88a3e"), true},
        {0.80f, 0.65f, 0.66f, hex_color("c68a62"), hex_color("3b2a20"), false},
        {0.50f, 0.70f, 0.70f, hex_color("5e3a26"), hex_color("0d0d0d"), true},
        {0.88f, 0.60f, 0.60f, hex_color("e8b896"), hex_color("6b4423"), false},
        {0.42f, 0.75f, 0.68f, hex_color("b07850"), hex_color("222222"), false},
        {0.70f, 0.80f, 0.55f, hex_color("f3d0b5"), hex_color("8c8c8c"), true},
    };
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 8; ++col) {
            const Person& q = people[col];
            // All positions below derive from this cell's corner. The widest reach is a raised
            // hand, 44 + 8 = 52 pixels from the middle, inside the 64 pixel half cell, so nobody
            // spills into a neighbour.
            float x0 = float(col * cw), y0 = float(row * ch), cx = x0 + cw * 0.5f, bottom = y0 + float(ch);
            glm::vec4 shirt = hsv(q.shirt_hue, q.shirt_sat, 0.85f);
            glm::vec4 trousers = hsv(q.trouser_hue, 0.5f, 0.35f);
            bool standing = row == 3;
            // The trousers take 87 pixels of the cell when standing and 46 when seated. With the
            // higher shoulder line this raises the head from 100 to 60 pixels below the cell's
            // top.
            float trouser_top = bottom - float(ch) * (standing ? 0.34f : 0.18f);
            float shoulder = standing ? y0 + 88.0f : y0 + 128.0f;
            float head_y = shoulder - 28.0f;
            // Trousers (seated: thighs toward the viewer; standing: two legs).
            if (standing) {
                p.fill_rect(cx - 26, trouser_top, cx - 3, bottom, trousers);
                p.fill_rect(cx + 3, trouser_top, cx + 26, bottom, trousers);
            } else {
                p.fill_rect(cx - 32, trouser_top, cx + 32, bottom, trousers);
            }
            // Torso.
            p.fill_rect(cx - 30, shoulder + 6, cx + 30, trouser_top + 2, shirt);
            p.fill_ellipse(cx, shoulder + 10, 32, 12, shirt);
            // Arms.
            auto arm = [&](float sx, float sy, float hx, float hy) {
                // `n` is the perpendicular to the arm, 8 pixels long, so the sleeve is 16 wide and
                // the hand's circle matches it. Shoulder and hand must differ, as normalizing a
                // zero vector gives NaN.
                glm::vec2 a(sx, sy), b(hx, hy), n = glm::normalize(glm::vec2(b.y - a.y, a.x - b.x)) * 8.0f;
                p.fill_polygon({a + n, b + n, b - n, a - n}, shirt);
                p.fill_circle(hx, hy, 8, q.skin);
            };
            if (row == 1) {  // clapping: hands meet before the chest
                arm(cx - 30, shoulder + 14, cx - 4, shoulder + 48);
                arm(cx + 30, shoulder + 14, cx + 4, shoulder + 48);
            } else if (row == 2) {  // arms up
                arm(cx - 28, shoulder + 12, cx - 44, shoulder - 70);
                arm(cx + 28, shoulder + 12, cx + 44, shoulder - 70);
            } else {
                arm(cx - 32, shoulder + 12, cx - 38, trouser_top - 4);
                arm(cx + 32, shoulder + 12, cx + 38, trouser_top - 4);
            }
            // Head, hair, optional hat.
            p.fill_rect(cx - 7, head_y + 12, cx + 7, shoulder + 4, q.skin);
            p.fill_ellipse(cx, head_y, 19, 23, q.skin);
            // The hair comes down to one pixel below head_y, so the eyes on that line are drawn
            // after it.
            p.fill_ellipse(cx, head_y - 12, 20, 13, q.hair);
            if (q.hat) {
                glm::vec4 straw = hex_color("3a3a3a");
                p.fill_ellipse(cx, head_y - 16, 30, 6, straw);
                p.fill_rect(cx - 17, head_y - 36, cx + 17, head_y - 16, straw);
            }
            p.fill_circle(cx - 7, head_y, 2.5f, hex_color("1a1a1a"));
            p.fill_circle(cx + 7, head_y, 2.5f, hex_color("1a1a1a"));
        }
    }
    harden_alpha(p);
    return p.write_png(out_path("Publico_Tribunas.png"));
}

// ---------------------------------------------------------------- horses and riders

struct Coat {
    const char* name;
    const char* base;
    const char* points;  // mane, lower legs
    const char* socks;   // "" for none
    float dapple;
    bool blaze;
};

const Coat kCoats[4] = {
    {"Americano", "a86e38", "2a1a0e", "", 0.0f, false},          // bay
    {"Arabe", "c9c6c0", "5c5852", "", 0.35f, false},             // dapple grey
    {"CuartoMilla", "9a4a1c", "5a2a10", "efe9df", 0.0f, true},   // sorrel with socks and blaze
    {"Ingles", "5a3822", "1a100a", "", 0.0f, false},              // dark bay
};

// The body UVs project the side of the horse: u along the body from the nose (0) to the
// tail (1), v from the top (0) to the hooves (1). Legs, mane and face are painted by region.
Picture coat_texture(const Coat& c, uint32_t seed) {
    const int size = 1024;
    glm::vec4 base = hex_color(c.base), points = hex_color(c.points);
    // A coat without socks gets its points colour on the lower legs.
    glm::vec4 socks = c.socks[0] ? hex_color(c.socks) : points;
    Picture p(size, size);
    for (int y = 0; y < size; ++y) {
        float v = (float(y) + 0.5f) / float(size);
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps u and v strictly between 0 and 1.
            float u = (float(x) + 0.5f) / float(size);
            glm::vec4 col = base;
            float shade = 1.0f + 0.12f * hair(u, v, seed) + 0.08f * tile_fbm(u, v, 4, 3, seed + 7);
            // The darkening starts at v 0.35 and reaches its full 18 percent at 0.55. `shade` is
            // multiplied in last, so it also falls on legs, tail and blaze.
            shade *= 1.0f - 0.18f * smooth01((v - 0.35f) / 0.2f);  // darker belly
            if (c.dapple > 0.0f) {
                float d = tile_fbm(u, v, 24, 2, seed + 9);
                // Negative noise leaves the base colour; from d = 1/3 up the pale tone is at its
                // strongest, which is the coat's `dapple` share and not full cover.
                col = glm::mix(col, glm::vec4(0.95f, 0.94f, 0.92f, 1.0f), c.dapple * smooth01(d * 3.0f));
            }
            // Lower legs and hooves.
            float leg = smooth01((v - 0.72f) / 0.06f);
            // The sock colour fades in between v 0.72 and 0.78. The hoof colour follows from 0.95
            // and must come second, since it paints over the sock.
            col = glm::mix(col, socks, leg);
            col = glm::mix(col, hex_color("2a2622"), smooth01((v - 0.95f) / 0.01f));
            // Mane along the top of the neck and the tail.
            float mane = (1.0f - smooth01((u - 0.30f) / 0.03f)) * smooth01((u - 0.10f) / 0.03f) *
                         (1.0f - smooth01((v - 0.12f) / 0.03f));
            float tail = smooth01((u - 0.93f) / 0.02f);
            // Applied after the legs, so the tail keeps the points colour right down to the
            // hooves. Taking the maximum lets one blend serve both regions.
            col = glm::mix(col, points, std::max(mane, tail));
            if (c.blaze) {  // white stripe down the face
                float b = (1.0f - smooth01((u - 0.05f) / 0.01f)) * (1.0f - smooth01((v - 0.40f) / 0.03f));
                col = glm::mix(col, glm::vec4(0.95f, 0.93f, 0.9f, 1.0f), b);
            }
            p.at(x, y) = glm::vec4(glm::clamp(glm::vec3(col) * shade, 0.0f, 1.0f), 1.0f);
        }
    }
    return p;
}

// Mean brightness as the coat code measures it: 16x16 bilinear, luma, then ^2.2.
float mean_brightness(const std::vector<uint8_t>& encoded) {
    // Returns -1 when the bytes cannot be decoded. Asking the decoder for three channels lets luma
    // step by 3 whatever the file holds.
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(encoded.data(), int(encoded.size()), &w, &h, &n, 3);
    if (!px) return -1.0f;
    double sum = 0.0;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            // Maps the middle of each grid cell to texel space. For a width of 1024, i = 0 gives
            // 31.5, so texels 31 and 32 count half each; the clamps keep the neighbours inside
            // small pictures.
            float fx = (float(i) + 0.5f) * float(w) / 16.0f - 0.5f, fy = (float(j) + 0.5f) * float(h) / 16.0f - 0.5f;
            int x0 = std::clamp(int(fx), 0, w - 1), y0 = std::clamp(int(fy), 0, h - 1);
            int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
            float tx = fx - float(x0), ty = fy - float(y0);
            auto luma = [&](int x, int y) {
                const unsigned char* q = px + (size_t(y) * w + x) * 3;
                return (0.299f * q[0] + 0.587f * q[1] + 0.114f * q[2]) / 255.0f;
            };
            sum += glm::mix(glm::mix(luma(x0, y0), luma(x1, y0), tx), glm::mix(luma(x0, y1), luma(x1, y1), tx), ty);
        }
    stbi_image_free(px);
    // 256 is the 16x16 sample count. The power is applied to the average, not to each sample, and
    // swapping that order would change the result.
    return std::pow(float(sum / 256.0), 2.2f);
}

// Guards g_means, which the coat jobs fill from whichever threads they run on.
std::mutex g_means_mutex;
// Keys are relative texture paths. A json object keeps its keys sorted, so the order in which
// coats finish does not alter the saved text.
nlohmann::json g_means = nlohmann::json::object();

bool breed_texture(int index) {
    const Coat& c = kCoats[index];
    Picture p = coat_texture(c, 1000u + uint32_t(index));
    // The bytes are kept so that the mean is measured on exactly what is written, compression
    // losses included.
    std::vector<uint8_t> jpg = encode_jpg(p, 90);
    std::string rel = std::string("Caballos/Texturas/") + c.name + "_color.jpg";
    bool ok = write_file(out_path(rel), jpg.data(), jpg.size());
    {
        std::lock_guard lock(g_means_mutex);
        // Rounded to four decimals: 0.123456 becomes 1235 / 10000 = 0.1235. The lock is held
        // through the decoding, so coats are measured one at a time.
        g_means[rel] = std::round(double(mean_brightness(jpg)) * 10000.0) / 10000.0;
    }
    if (index == 2 || index == 3) {
        Picture n = normal_map_from(512, [index](float u, float v) { return hair(u, v, 2000u + uint32_t(index)); }, 6.0f);
        // The write comes before `&& ok`, so the normal map is still written when the colour file
        // failed, and the failure is still reported.
        ok = n.write_png(out_path(std::string("Caballos/Texturas/") + c.name + "_normal.png")) && ok;
    }
    return ok;
}

bool coat_grain() {
    // Tileable grey grain stretched along the hair (u), read as data.
    const int size = 1024;
    Picture ao(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            // Since hair stays in [-1, 1], the grey runs from 0.50 to 0.94 and the clamp is only a
            // guard.
            float g = std::clamp(0.72f + 0.22f * hair(u, v, 77), 0.0f, 1.0f);
            ao.at(x, y) = glm::vec4(g, g, g, 1.0f);
        }
    // The seed 77 must match the one above, so that the bumps fall on the same strands as the
    // grey.
    Picture n = normal_map_from(size, [](float u, float v) { return hair(u, v, 77); }, 10.0f);
    return ao.write_jpg(out_path("Caballos/Pelaje/fabrics_0037_ao_1k.jpg"), 92) &&
           n.write_png(out_path("Caballos/Pelaje/fabrics_0037_normal_opengl_1k.png"));
}

bool rider_texture() {
    // Atlas of the rider: the face in the upper left quarter (the "Cara" surface maps there),
    // skin elsewhere on the left half, white silk on the right half.
    const int size = 512;
    glm::vec4 skin = hex_color("e6b899");
    Picture p(size, size, skin);
    // Fills the right half from top to bottom, so the face must stay left of x 256.
    p.fill_rect(256, 0, 512, 512, hex_color("f2f2f2"));
    // Face drawn into the (0..256, 0..256) quarter: u across the face, v from brow to chin.
    p.fill_ellipse(80, 100, 22, 12, hex_color("ffffff"));
    // The features mirror about x 128: both eyes sit 48 pixels from it. Each iris is drawn after
    // its white, which would cover it otherwise.
    p.fill_ellipse(176, 100, 22, 12, hex_color("ffffff"));
    p.fill_circle(80, 100, 9, hex_color("4a3222"));
    p.fill_circle(176, 100, 9, hex_color("4a3222"));
    p.fill_rect(52, 72, 108, 80, hex_color("3a2416"));
    p.fill_rect(148, 72, 204, 80, hex_color("3a2416"));
    p.fill_polygon({{128, 110}, {116, 165}, {140, 165}}, hex_color("d49a7a"));
    p.fill_ellipse(128, 200, 34, 9, hex_color("b0524a"));
    return p.write_jpg(out_path("Caballos/Texturas/Jinete_color.jpg"), 90);
}

bool judge_textures() {
    // The judge's suit atlas: jacket in the upper half, trousers below, tie stripe on the right.
    auto suit = [](glm::vec4 jacket, glm::vec4 trousers) {
        Picture p(256, 256, jacket);
        p.fill_rect(0, 128, 256, 256, trousers);
        // Painted after both cloth areas and ending at y 128, so the stripe stays on the jacket.
        p.fill_rect(200, 0, 232, 128, hex_color("b3001b"));
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                glm::vec4& c = p.at(x, y);
                // The noise scales all three channels alike, so the cloth varies in brightness but
                // not in hue, and alpha is set to 1.
                c = glm::vec4(glm::vec3(c) * (1.0f + 0.06f * tile_noise(x / 256.0f, y / 256.0f, 32, 5)), 1.0f);
            }
        return p;
    };
    return suit(hex_color("c2a878"), hex_color("6b5a3e")).write_png(out_path("Caballos/Juez_Traje_Arena.png")) &&
           suit(hex_color("1f2a44"), hex_color("2b2b2b")).write_jpg(out_path("Caballos/Texturas/Juez_color.jpg"), 90);
}

// ---------------------------------------------------------------- the turf

bool turf() {
    const int size = 512;
    Picture grass(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            float n = tile_fbm(u, v, 8, 4, 31);
            // Here the finer cells run across u, about 2 pixels wide and 11 tall, so the blades
            // stand along v, unlike the coat's hair.
            float blade = aniso_noise(u, v, 256, 48, 32);
            glm::vec3 c = glm::mix(glm::vec3(0.18f, 0.42f, 0.12f), glm::vec3(0.33f, 0.58f, 0.18f), 0.5f + 0.5f * n);
            c *= 1.0f + 0.15f * blade;
            grass.at(x, y) = glm::vec4(glm::clamp(c, 0.0f, 1.0f), 1.0f);
        }
    // Eight bands down the picture (v), soft edged; only red is read.
    Picture stripes(64, 512);
    for (int y = 0; y < 512; ++y) {
        float v = (float(y) + 0.5f) / 512.0f;
        // Eight whole sine periods of 64 rows each, so the picture also repeats without a seam
        // from bottom to top.
        float band = 0.5f + 0.5f * std::sin(v * 8.0f * TAU);
        // At v = 1/32 the band is 1 and r is 1.0; at v = 3/32 it is 0 and r is 0.72. Halfway, at
        // 0.5, r is 0.86.
        float r = 0.72f + 0.28f * smooth01((band - 0.3f) / 0.4f);  // mown light and dark, not night and day
        for (int x = 0; x < 64; ++x) stripes.at(x, y) = glm::vec4(r, r, r, 1.0f);
    }
    return grass.write_png(out_path("Pista/Cesped.png")) && stripes.write_png(out_path("Pista/Franjas.png"));
}

}  // namespace

float smooth01(float x) {
    // The clamp lets callers pass a raw ramp such as (v - 0.72) / 0.06: below the range gives 0,
    // above it 1, and 0.5 stays 0.5.
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

std::vector<uint8_t> encode_jpg(const Picture& p, int quality) {
    // Picture::write_jpg writes files; here the bytes are needed to measure them first.
    std::vector<uint8_t> out;
    // Packed rows of three bytes, top row first, with alpha dropped. Rounding to nearest turns 0.5
    // into 128, where a plain cast would give 127.
    std::vector<uint8_t> rgb(size_t(p.width()) * size_t(p.height()) * 3);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            for (int k = 0; k < 3; ++k)
                rgb[(size_t(y) * p.width() + x) * 3 + k] = uint8_t(std::lround(std::clamp(p.at(x, y)[k], 0.0f, 1.0f) * 255.0f));
    // The encoder hands over its output in pieces, so the callback must append and never replace.
    // `ctx` is the address of `out`, which outlives the call.
    stbi_write_jpg_to_func([](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }, &out, p.width(), p.height(), 3, rgb.data(), quality);
    return out;
}

std::vector<Job> picture_jobs() {
    std::vector<Job> jobs = {
        {"Aparato_Numeros.png", gate_numbers},
        {"Aparato_Cartel", gate_banner},
        {"Aparato_Puerta.png", gate_door},
        {"logos", logos},
        {"Publico_Tribunas.png", crowd_sheet},
        {"Pelaje", coat_grain},
        {"Jinete_color.jpg", rider_texture},
        {"Juez textures", judge_textures},
        {"turf", turf},
    };
    // `i` is copied into each job, as the loop variable is gone by the time it runs.
    for (int i = 0; i < 9; ++i) jobs.push_back({"Valla " + std::to_string(i + 1), [i] { return hoarding(i); }});
    // The four coats run together; the last one to finish writes the measured means.
    auto remaining = std::make_shared<std::atomic<int>>(4);
    for (int i = 0; i < 4; ++i) {
        jobs.push_back({std::string("coat ") + kCoats[i].name, [i, remaining] {
                            bool ok = breed_texture(i);
                            // The atomic decrement lets exactly one job see 0, and it follows
                            // breed_texture, so all four means are stored by then. All four jobs
                            // must run: if one is left out, the count never reaches 0 and the json
                            // is not written.
                            if (--*remaining == 0) {
                                std::lock_guard lock(g_means_mutex);
                                ok = write_text(out_path("Caballos/Texturas/medias_texturas.json"), g_means.dump(4) + "\n") && ok;
                            }
                            return ok;
                        }});
    }
    return jobs;
}

}  // namespace assetgen
