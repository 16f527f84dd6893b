// The pictures the game loads by path: sizes, crisp alpha where the game cuts at 0.5, the
// layouts its code reads (atlas cells, door halves, crowd cells), distinct hoardings and
// opaque coin discs. Decoded with stb_image, as the game does.
#include "tests/assetgen/AssetFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

using namespace assetgen_test;

namespace {

// A decoded picture: rows packed one after another, four bytes per pixel. Copies share the same
// pixels, and px stays null when decoding failed, so callers test px before they call at() or
// alpha(), which check no bounds.
struct Img {
    int w = 0, h = 0;
    std::shared_ptr<unsigned char> px;
    // With w = 8, pixel (3, 2) starts at byte (2 * 8 + 3) * 4 = 76. The casts keep the product out
    // of int.
    const unsigned char* at(int x, int y) const { return px.get() + (size_t(y) * size_t(w) + size_t(x)) * 4; }
    int alpha(int x, int y) const { return at(x, y)[3]; }
};

Img load(const std::string& relative) {
    Img out;
    int n = 0;
    // The final 4 asks for RGBA whatever the file stores, so a picture without alpha reads as 255
    // everywhere. n receives the file's own channel count and is not used.
    unsigned char* p = stbi_load(asset(relative).c_str(), &out.w, &out.h, &n, 4);
    // stb_image allocated the buffer, so it must go back through stbi_image_free rather than
    // delete.
    if (p) out.px.reset(p, stbi_image_free);
    return out;
}

// Counts of transparent (< 128) and opaque pixels in a rectangle; also whether any pixel sits
// between the two (soft alpha).
struct AlphaCount {
    // clear and solid add up to the whole rectangle. soft overlaps them: alpha 100 adds to clear
    // and to soft.
    int clear = 0, solid = 0, soft = 0;
};
// The rectangle is half-open: x1 and y1 lie just outside it, so rectangles that touch share no
// pixel. The caller keeps it inside the picture.
AlphaCount count(const Img& im, int x0, int y0, int x1, int y1) {
    AlphaCount c;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int a = im.alpha(x, y);
            (a < 128 ? c.clear : c.solid)++;
            // Zero soft pixels therefore means every alpha is exactly 0 or 255.
            if (a > 0 && a < 255) c.soft++;
        }
    return c;
}

}  // namespace

TEST(Gate, NumberAtlasHasFifteenWhiteNumbersAndAPlate) {
    Img im = load("Aparato_Numeros.png");
    ASSERT_TRUE(im.px);
    ASSERT_EQ(im.w, im.h);
    int cell = im.w / 4;
    for (int i = 0; i < 16; ++i) {
        // Cells run left to right, then down: i = 6 is column 2, row 1, which with 256-pixel cells
        // starts at (512, 256).
        int x0 = (i % 4) * cell, y0 = (i / 4) * cell;
        AlphaCount c = count(im, x0, y0, x0 + cell, y0 + cell);
        EXPECT_EQ(c.soft, 0) << "cell " << i;
        if (i == 15) {
            EXPECT_EQ(c.clear, 0) << "the plate is opaque";
        } else {
            // With 256-pixel cells a number needs more than 1638 solid pixels and must leave more
            // than 32768 clear, so neither an empty nor a filled cell passes.
            EXPECT_GT(c.solid, cell * cell / 40) << "cell " << i << " has its number";
            EXPECT_GT(c.clear, cell * cell / 2);
            // Nothing spills into the cell's border, so neighbours never bleed.
            EXPECT_EQ(count(im, x0, y0, x0 + cell, y0 + 2).solid, 0) << "cell " << i;
        }
    }
    // The middle of cell 15, in the last column and row. No channel exceeds 255, so a sum of 765
    // is reached only by pure white.
    const unsigned char* p = im.at(cell / 2 + 3 * cell, cell / 2 + 3 * cell);
    EXPECT_EQ(p[0] + p[1] + p[2], 3 * 255);
}

TEST(Gate, BannerShapeAndLettersShareTheirSize) {
    Img shape = load("Aparato_Cartel_Forma.png"), text = load("Aparato_Cartel_Texto.png");
    ASSERT_TRUE(shape.px && text.px);
    EXPECT_EQ(shape.w, text.w);
    EXPECT_EQ(shape.h, text.h);
    // The ratio is about 0.146. At a width of 2048 the tolerance admits heights from about 280 to
    // 320.
    EXPECT_NEAR(float(shape.h) / float(shape.w), 300.0f / 2048.0f, 0.01f);
    EXPECT_EQ(count(shape, 0, 0, shape.w, shape.h).soft, 0);
    // A solid centre with a clear corner shows that the shape is cut out and does not fill its
    // rectangle.
    EXPECT_EQ(shape.alpha(shape.w / 2, shape.h / 2), 255);
    EXPECT_EQ(shape.alpha(0, 0), 0);
    AlphaCount letters = count(text, 0, 0, text.w, text.h);
    EXPECT_GT(letters.solid, 1000);
    EXPECT_GT(letters.clear, letters.solid);
}

TEST(Gate, DoorLeafIsAGrilleOverAPanel) {
    Img im = load("Aparato_Puerta.png");
    ASSERT_TRUE(im.px);
    // Both halves use the same im.h / 2, so an odd height loses no row and counts none twice.
    AlphaCount upper = count(im, 0, 0, im.w, im.h / 2), lower = count(im, 0, im.h / 2, im.w, im.h);
    // Clear above a quarter of solid means that roughly a fifth or more of the upper half is open.
    EXPECT_GT(upper.clear, upper.solid / 4) << "holes in the grille";
    EXPECT_GT(upper.solid, 0);
    EXPECT_EQ(lower.clear, 0);
    EXPECT_EQ(upper.soft + lower.soft, 0);
    EXPECT_EQ(count(im, 0, 0, 4, im.h).clear, 0) << "the hinge edge is solid";
}

TEST(Hoardings, NineOpaqueDistinctBoardsAtFourToOne) {
    std::set<std::vector<unsigned char>> seen;
    for (int i = 1; i <= 9; ++i) {
        char path[32];
        // The number is padded to two digits, so the paths run from Valla_01 to Valla_09.
        std::snprintf(path, sizeof path, "Vallas/Valla_%02d.png", i);
        Img im = load(path);
        ASSERT_TRUE(im.px) << path;
        EXPECT_EQ(im.w, 4 * im.h) << path;
        EXPECT_EQ(count(im, 0, 0, im.w, im.h).clear, 0) << path;
        // A coarse fingerprint differs between any two boards.
        std::vector<unsigned char> print;
        // Samples a grid of red and green, each cut to eight levels. A 512 x 128 board is read
        // every 16 rows and 32 columns, giving 8 * 16 * 2 = 256 entries. Boards that differ only
        // in blue, or only within one step of 32, give equal prints.
        for (int y = 0; y < im.h; y += im.h / 8)
            for (int x = 0; x < im.w; x += im.w / 16) print.push_back(im.at(x, y)[0] / 32), print.push_back(im.at(x, y)[1] / 32);
        // insert() reports false in second when an earlier board already left the same
        // fingerprint.
        EXPECT_TRUE(seen.insert(print).second) << path << " looks like another board";
    }
}

TEST(Crowd, EightPeopleInFourPosesStandingOnTheirCellFloor) {
    Img im = load("Publico_Tribunas.png");
    ASSERT_TRUE(im.px);
    int cw = im.w / 8, ch = im.h / 4;
    // Multiplying back exposes a remainder: a width of 1030 gives cw = 128, and 128 * 8 is 1024,
    // so the check fails.
    EXPECT_EQ(cw * 8, im.w);
    EXPECT_EQ(ch * 4, im.h);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 8; ++col) {
            int x0 = col * cw, y0 = row * ch;
            EXPECT_LT(im.alpha(x0 + 1, y0 + 1), 128) << "background";
            // Only the cell's last two rows are counted, so a figure floating above the floor
            // fails.
            EXPECT_GT(count(im, x0, y0 + ch - 2, x0 + cw, y0 + ch).solid, 0) << "figure on the bottom edge " << row << "," << col;
            EXPECT_EQ(count(im, x0, y0, x0 + cw, y0 + ch).soft, 0);
            // Clothes: saturated colour outside the skin hues somewhere in the figure.
            bool clothes = false;
            for (int y = y0; y < y0 + ch && !clothes; y += 2)
                for (int x = x0; x < x0 + cw; x += 2) {
                    const unsigned char* p = im.at(x, y);
                    // Transparent pixels can still carry colour, which must not pass for clothes.
                    if (p[3] < 128) continue;
                    float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
                    float mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
                    // Saturation and hue as in HSV. Black has mx = 0 and grey has mx == mn, and
                    // both cases are kept away from a division by zero.
                    float s = mx > 0 ? (mx - mn) / mx : 0, h = 0;
                    if (mx > mn) {
                        h = mx == r ? std::fmod((g - b) / (mx - mn), 6.0f) : mx == g ? (b - r) / (mx - mn) + 2 : (r - g) / (mx - mn) + 4;
                        h /= 6.0f;
                        // fmod keeps the sign, so reds leaning to blue come out negative and wrap
                        // round: (1, 0, 0.5) gives -0.083, then 0.917.
                        if (h < 0) h += 1;
                    }
                    // Skin such as (200, 150, 120) has saturation 0.4 but hue 0.06, so it is left
                    // out. A green (40, 160, 60) has saturation 0.75 and hue 0.36, so it counts.
                    if (s >= 0.28f && h > 0.16f && h < 0.93f) clothes = true;
                }
            EXPECT_TRUE(clothes) << row << "," << col;
        }
}

TEST(Logos, CoinsAreSquareWithAnOpaqueDisc) {
    for (const char* path : {"Caballos/Logo_Moneda_ZRV_transparente.png", "Caballos/Logo_Moneda_Morvanel.png"}) {
        Img im = load(path);
        ASSERT_TRUE(im.px) << path;
        EXPECT_EQ(im.w, im.h);
        float c = im.w * 0.5f;
        for (int y = 0; y < im.h; ++y)
            for (int x = 0; x < im.w; ++x) {
                // Distance from the pixel's centre to the picture's centre, in picture widths, so
                // 0.5 is the circle touching the sides. The ring from 0.49 to 0.52 goes unchecked
                // to leave room for a smoothed edge.
                float r = std::hypot(x + 0.5f - c, y + 0.5f - c) / float(im.w);
                if (r < 0.49f) {
                    // ASSERT ends the test at the first bad pixel instead of reporting thousands.
                    ASSERT_EQ(im.alpha(x, y), 255) << path << " " << x << "," << y;
                }
                if (r > 0.52f) {
                    ASSERT_LT(im.alpha(x, y), 128) << path;
                }
            }
    }
    Img logo = load("Caballos/Logo_ZRV.png");
    ASSERT_TRUE(logo.px);
    EXPECT_EQ(logo.w, logo.h);
    AlphaCount c = count(logo, 0, 0, logo.w, logo.h);
    EXPECT_GT(c.clear, 0);
    EXPECT_GT(c.solid, 0);
}

TEST(Coats, MeansMatchTheTexturesAsTheCoatCodeMeasuresThem) {
    // With exceptions turned off, malformed text gives a discarded value, which the is_object
    // check then catches.
    auto doc = nlohmann::json::parse(read_bytes(asset("Caballos/Texturas/medias_texturas.json")), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    for (const char* breed : {"Americano", "Arabe", "CuartoMilla", "Ingles"}) {
        std::string path = std::string("Caballos/Texturas/") + breed + "_color.jpg";
        // The relative texture path is itself the key in the JSON file.
        ASSERT_TRUE(doc.contains(path)) << path;
        Img im = load(path);
        ASSERT_TRUE(im.px) << path;
        // 16 x 16 box average is close to the bilinear shrink for these smooth pictures.
        double sum = 0;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) {
                // Takes the pixel in the middle of each of the 256 boxes: at a width of 1024 the
                // columns are 32, 96, 160 and so on.
                const unsigned char* p = im.at((i * im.w + im.w / 2) / 16, (j * im.h + im.h / 2) / 16);
                sum += (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
            }
        // The power comes after averaging, and the order matters: an average of 0.5 becomes about
        // 0.218, which is not the mean of the separately converted pixels.
        double mean = std::pow(sum / 256.0, 2.2);
        EXPECT_NEAR(doc[path].get<double>(), mean, 0.02) << path;
        // For a very dark texture the tolerance of 0.02 alone would accept a stored zero.
        EXPECT_GT(doc[path].get<double>(), 0.0);
    }
}

TEST(Turf, GrassTilesSeamlesslyAndStripesRunDownThePicture) {
    Img grass = load("Pista/Cesped.png");
    ASSERT_TRUE(grass.px);
    // Opposite edges continue each other about as well as neighbouring columns do.
    double seam = 0, inner = 0;
    for (int y = 0; y < grass.h; ++y) {
        seam += std::abs(grass.at(0, y)[1] - grass.at(grass.w - 1, y)[1]);
        inner += std::abs(grass.at(grass.w / 2, y)[1] - grass.at(grass.w / 2 - 1, y)[1]);
    }
    // The added grass.h allows one level per row, so a nearly flat picture with inner close to
    // zero is not failed for tiny differences.
    EXPECT_LT(seam, 2.5 * inner + grass.h);
    Img st = load("Pista/Franjas.png");
    ASSERT_TRUE(st.px);
    // Eight bright bands along v (counted round the repeat, above the middle of the picture's
    // range); constant across u.
    int lo = 255, hi = 0;
    for (int y = 0; y < st.h; ++y) {
        lo = std::min(lo, int(st.at(0, y)[0]));
        hi = std::max(hi, int(st.at(0, y)[0]));
    }
    EXPECT_GT(hi - lo, 40) << "no mowing stripes to see";
    const int mitad = (lo + hi) / 2;
    int bands = 0;
    for (int y = 0; y < st.h; ++y) {
        // The modulo makes row 0 look back at the last row, so a band that crosses the repeat is
        // counted once. Each band is counted where it turns bright.
        bool here = st.at(0, y)[0] > mitad, before = st.at(0, (y + st.h - 1) % st.h)[0] > mitad;
        if (here && !before) ++bands;
        EXPECT_EQ(st.at(0, y)[0], st.at(st.w - 1, y)[0]);
    }
    EXPECT_EQ(bands, 8);
}
