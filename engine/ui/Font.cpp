/*
 * Turns code points into advances, line metrics and atlas bitmaps through FreeType, working each
 * out once and keeping it in maps on the font. Loading ends in open(), which attaches the face; a
 * font without one measures from fixed fractions of the size. glyph() is the way into drawing: on
 * a miss it runs rasterise(), which asks place() for room on an atlas page and copies the coverage
 * there. Sizes are clamped before they become keys, and set_size() must run before FreeType loads
 * a character, since one face serves every size.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/ui/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

namespace engine::ui {

namespace {

constexpr const char* DEFAULT_FONT_FILE = "DejaVuSans-Bold.ttf";
constexpr const char* SYSTEM_FONT_DIR = "/usr/share/fonts/truetype/dejavu/";
constexpr int MAX_SIZE = 1024;  // px; larger requests are clamped
// Empty texels kept right of and below each glyph, so filtered sampling at its edge does not pick
// up the neighbour.
constexpr int GLYPH_PADDING = 1;

// Started on first call and kept for the whole process. A failed start is remembered as null, so
// the warning appears once and each later open() fails early.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            engine::log_warn("UI-Font", "FreeType did not start; text will not draw");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

int g_default_size = 16;

// Packs three fields without overlap: the code point in bits 0-20 (Unicode ends at 0x10FFFF), the
// size in bits 21-31, the outline from bit 32. MAX_SIZE, 1024, needs 11 bits and just fits, so
// callers clamp the size first; a limit above 2047 would run into the outline.
std::uint64_t glyph_key(char32_t cp, int size, int outline) {
    return std::uint64_t(cp) | (std::uint64_t(size) << 21) | (std::uint64_t(outline) << 32);
}

// Zero and negative sizes become 1.
int clamp_size(int size) { return std::clamp(size, 1, MAX_SIZE); }

bool file_exists(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return f.good();
}

}  // namespace

std::shared_ptr<Font> Font::load_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::log_warn("UI-Font", "cannot open font " + path + ", using the default font");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return from_memory(std::move(bytes), path);
}

std::shared_ptr<Font> Font::from_memory(std::vector<std::uint8_t> bytes, std::string name) {
    std::shared_ptr<Font> font(new Font());
    if (!font->open(std::move(bytes), std::move(name))) {
        engine::log_warn("UI-Font", "unreadable font " + font->name_ + ", using the default font");
        return nullptr;
    }
    return font;
}

std::string Font::default_font_path() {
    if (const char* root = std::getenv("ZRV_ASSET_ROOT"); root != nullptr && *root != '\0') {
        const std::string p = std::string(root) + "/fonts/" + DEFAULT_FONT_FILE;
        if (file_exists(p)) {
            return p;
        }
    }
    const std::string system = std::string(SYSTEM_FONT_DIR) + DEFAULT_FONT_FILE;
    return file_exists(system) ? system : std::string();
}

// The outcome of the first call is kept, so a later change of the environment variable has no
// effect. When nothing loads, the result is a Font without a face, which callers can use like any
// other.
const std::shared_ptr<Font>& Font::default_font() {
    static const std::shared_ptr<Font> font = [] {
        const std::string path = default_font_path();
        std::shared_ptr<Font> f = path.empty() ? nullptr : load_file(path);
        if (!f) {
            engine::log_warn("UI-Font", "no default font file; text measures but does not draw");
            f.reset(new Font());
            f->name_ = "<none>";
        }
        return f;
    }();
    return font;
}

// The face is released in the body, before the members go, because FreeType still refers to bytes_
// until then.
Font::~Font() {
    if (face_ != nullptr) {
        FT_Done_Face(static_cast<FT_Face>(face_));
    }
}

bool Font::open(std::vector<std::uint8_t> bytes, std::string name) {
    // Set before anything can fail, because from_memory() puts name_ in its warning.
    name_ = std::move(name);
    // FreeType does not copy the buffer given to FT_New_Memory_Face, so the bytes must sit in the
    // member first and stay unchanged while the face lives.
    bytes_ = std::move(bytes);
    FT_Library lib = library();
    if (lib == nullptr || bytes_.empty()) {
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face) != 0) {
        return false;
    }
    // Bitmap-only fonts are refused: they offer a few fixed sizes, while set_size() asks for
    // arbitrary ones.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return false;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    face_ = face;
    return true;
}

// Needs a face. current_size_ mirrors the size set in FreeType, so any other code that resized the
// face directly would make this skip a needed call.
void Font::set_size(int size) const {
    if (current_size_ != size) {
        FT_Set_Pixel_Sizes(static_cast<FT_Face>(face_), 0, static_cast<FT_UInt>(size));
        current_size_ = size;
    }
}

const Font::Metrics& Font::metrics(int size) const {
    size = clamp_size(size);
    auto it = metrics_.find(size);
    if (it != metrics_.end()) {
        return it->second;
    }
    Metrics m;
    if (face_ == nullptr) {
        // Without a face the two parts split the size: at 16, 12.8 rounds to 13 and 3.2 to 3, a
        // height of 16.
        m.ascent = std::round(size * 0.8f);
        m.descent = std::round(size * 0.2f);
    } else {
        set_size(size);
        const FT_Size_Metrics& sm = static_cast<FT_Face>(face_)->size->metrics;
        // FreeType gives 26.6 fixed point, 64 units to the pixel: 950 becomes 14.84, then 15. Its
        // descender is negative below the baseline, hence the sign change on the next line.
        m.ascent = std::round(sm.ascender / 64.0f);
        m.descent = std::round(-sm.descender / 64.0f);
    }
    return metrics_.emplace(size, m).first->second;
}

float Font::ascent(int size) const { return metrics(size).ascent; }
float Font::descent(int size) const { return metrics(size).descent; }

float Font::char_advance(char32_t cp, int size) const {
    size = clamp_size(size);
    const std::uint64_t key = glyph_key(cp, size, 0);
    if (auto it = advances_.find(key); it != advances_.end()) {
        return it->second;
    }
    // Stands when there is no face or the character fails to load: 8 px at size 16. The fallback
    // is cached like a real advance.
    float adv = std::round(size * 0.5f);
    if (face_ != nullptr) {
        set_size(size);
        auto* face = static_cast<FT_Face>(face_);
        // rasterise() loads with the same flags; keep the two alike, or hinting could make
        // measured and drawn text differ.
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
            adv = std::round(face->glyph->advance.x / 64.0f);
        }
    }
    advances_.emplace(key, adv);
    return adv;
}

float Font::string_width(std::string_view utf8, int size) const {
    size = clamp_size(size);
    // Remembers the table of the last size, sparing a map lookup on repeated measuring. The
    // pointer survives later insertions, since unordered_map does not move its elements on a
    // rehash.
    if (size != last_latin_size_) {
        auto [it, fresh] = latin_advances_.try_emplace(size);
        if (fresh) {
            // NaN marks "not asked yet", as zero is a legitimate advance.
            it->second.assign(256, std::numeric_limits<float>::quiet_NaN());
        }
        last_latin_ = &it->second;
        last_latin_size_ = size;
    }
    std::vector<float>& latin = *last_latin_;
    float w = 0.0f;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = utf8_next(utf8, pos);
        if (cp < 256) {
            float& a = latin[cp];
            if (std::isnan(a)) {
                a = char_advance(cp, size);
            }
            w += a;
        } else {
            w += char_advance(cp, size);
        }
    }
    // A plain sum of whole-pixel advances, without kerning; an empty string gives 0.
    return w;
}

// The reference stays good while further glyphs are added, because map elements keep their address
// and none are erased here.
const Glyph& Font::glyph(char32_t cp, int size, int outline) const {
    size = clamp_size(size);
    outline = std::clamp(outline, 0, 255);
    const std::uint64_t key = glyph_key(cp, size, outline);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        return it->second;
    }
    return glyphs_.emplace(key, rasterise(cp, size, outline)).first->second;
}

std::shared_ptr<Font> Font::load(ResourceLoader* loader, const std::string& path) {
    if (path.empty()) {
        return default_font();
    }
    static std::unordered_map<std::string, std::shared_ptr<Font>> cache;
    std::string file = loader != nullptr ? loader->resolve(path) : std::string();
    if (file.empty() && file_exists(path)) {
        file = path;
    }
    if (file.empty()) {
        engine::log_warn("UI-Font", "no font at " + path + ", using the default font");
        return default_font();
    }
    // Keyed by the resolved file, so different game paths to one file share a Font and its atlas.
    if (auto it = cache.find(file); it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<Font> font = load_file(file);
    if (!font) {
        font = default_font();
    }
    // A file that failed to load is stored too, bound to the default font, so it is not read
    // again. A path that resolves to nothing returned earlier and is looked up anew each time.
    cache.emplace(file, font);
    return font;
}

int Font::default_size() { return g_default_size; }
void Font::set_default_size(int size) { g_default_size = clamp_size(size); }

// Packs glyphs left to right in shelves, on the last page only. With shelf_x at 1000 and w 30,
// 1000 + 31 passes 1024, so a new shelf starts below the tallest glyph of the old one. If the
// height does not fit either, a fresh page is added and the second attempt succeeds, since
// oversized glyphs were turned away above.
bool Font::place(int w, int h, int& page, int& x, int& y) const {
    const int pw = w + GLYPH_PADDING;
    const int ph = h + GLYPH_PADDING;
    if (pw > FontAtlasPage::SIZE || ph > FontAtlasPage::SIZE) {
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!pages_.empty()) {
            FontAtlasPage& p = pages_.back();
            if (p.shelf_x + pw > FontAtlasPage::SIZE) {
                p.shelf_x = 0;
                p.shelf_y += p.shelf_h;
                p.shelf_h = 0;
            }
            if (p.shelf_y + ph <= FontAtlasPage::SIZE) {
                page = static_cast<int>(pages_.size()) - 1;
                x = p.shelf_x;
                y = p.shelf_y;
                p.shelf_x += pw;
                p.shelf_h = std::max(p.shelf_h, ph);
                return true;
            }
        }
        FontAtlasPage fresh;
        fresh.image = Image::create(FontAtlasPage::SIZE, FontAtlasPage::SIZE, ImageFormat::RGBA8);
        std::vector<std::uint8_t>& rgba = fresh.image->data_mut();
        // White texels everywhere so the tint colour shows through; coverage lives in alpha.
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
        }
        pages_.push_back(std::move(fresh));
    }
    return false;
}

Glyph Font::rasterise(char32_t cp, int size, int outline) const {
    Glyph g;
    // Filled in first, so every early return still moves the pen while page -1 draws nothing.
    g.advance = char_advance(cp, size);
    if (face_ == nullptr) {
        return g;
    }
    // Needed even after char_advance(), which leaves the face at another size when it answers from
    // its cache.
    set_size(size);
    auto* face = static_cast<FT_Face>(face_);
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) {
        return g;
    }
    FT_Glyph ft_glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &ft_glyph) != 0) {
        return g;
    }
    if (outline > 0 && ft_glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(library(), &stroker) == 0) {
            // The radius is 26.6 fixed point too: an outline of 2 px is passed as 128.
            FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // Keeps the outer border only (inside is false) and replaces ft_glyph, freeing the
            // unstroked one.
            FT_Glyph_StrokeBorder(&ft_glyph, stroker, false, true);
            FT_Stroker_Done(stroker);
        }
    }
    // On success the outline glyph is destroyed and ft_glyph points to the bitmap; on failure it
    // is untouched and still has to be freed.
    if (FT_Glyph_To_Bitmap(&ft_glyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
        FT_Done_Glyph(ft_glyph);
        return g;
    }
    auto* bitmap_glyph = reinterpret_cast<FT_BitmapGlyph>(ft_glyph);
    const FT_Bitmap& bm = bitmap_glyph->bitmap;
    const int w = static_cast<int>(bm.width);
    const int h = static_cast<int>(bm.rows);
    int page = -1, x = 0, y = 0;
    if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY && place(w, h, page, x, y)) {
        // Taken only after place(), which may grow pages_ and move its elements.
        FontAtlasPage& p = pages_[static_cast<std::size_t>(page)];
        for (int row = 0; row < h; ++row) {
            // Rows are stepped by pitch, which can be wider than the bitmap.
            const unsigned char* src = bm.buffer + row * bm.pitch;
            std::uint8_t* dst =
                &p.image->data_mut()[(std::size_t(y + row) * FontAtlasPage::SIZE + x) * 4];
            for (int col = 0; col < w; ++col) {
                dst[col * 4 + 3] = src[col];
            }
        }
        p.image->mark_changed();
        const float inv = 1.0f / FontAtlasPage::SIZE;
        g.page = page;
        // FreeType's top counts upward from the baseline and the offset counts downward, so a top
        // of 12 becomes -12.
        g.offset = Vector2(float(bitmap_glyph->left), float(-bitmap_glyph->top));
        g.size = Vector2(float(w), float(h));
        g.uv0 = Vector2(x * inv, y * inv);
        g.uv1 = Vector2((x + w) * inv, (y + h) * inv);
    }
    FT_Done_Glyph(ft_glyph);
    return g;
}

}  // namespace engine::ui
