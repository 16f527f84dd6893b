// A scalable font face read through FreeType, drawn at any pixel size with an optional outline
// made by FreeType's stroker. Labels, buttons and custom drawing measure and draw text with it;
// glyphs are rasterised on first use into RGBA8 atlas pages (white, coverage in alpha) that
// the renderer uploads as textures. One Font object serves every size, so "a copy at size 28"
// is just the same font with another size. The default font is the shipped DejaVu Sans Bold;
// a font that fails to load gives the default one, and with no face at all text still
// measures (boxes of half the size) and draws nothing.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class ResourceLoader;
}

namespace engine::ui {

// One glyph at one size and outline width, in pixels relative to the pen on the baseline.
struct Glyph {
    Vector2 offset{0.0f};  // top-left of the bitmap from the pen position (y down)
    Vector2 size{0.0f};    // bitmap size; zero for spaces
    Vector2 uv0{0.0f}, uv1{0.0f};
    float advance = 0.0f;  // pen advance; the outline does not change it
    int page = -1;         // atlas page, -1 when nothing to draw
};

// An RGBA8 atlas page (white, coverage in alpha); the image's version moves whenever glyphs
// are added, so the renderer re-uploads.
struct FontAtlasPage {
    static constexpr int SIZE = 1024;
    std::shared_ptr<Image> image;  // SIZE x SIZE, RGBA8, rows top first
    int shelf_x = 0, shelf_y = 0, shelf_h = 0;
};

class Font {
public:
    // Opens a TTF/OTF file; null (and one warning line) when it cannot be read or parsed.
    static std::shared_ptr<Font> load_file(const std::string& path);
    static std::shared_ptr<Font> from_memory(std::vector<std::uint8_t> bytes, std::string name);
    // The shipped DejaVu Sans Bold (the asset copy, else the system one); never null.
    static const std::shared_ptr<Font>& default_font();
    static std::string default_font_path();  // the file default_font() reads, "" if none

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    bool has_face() const { return face_ != nullptr; }

    float ascent(int size) const;   // px above the baseline
    float descent(int size) const;  // px below the baseline (positive)
    float height(int size) const { return ascent(size) + descent(size); }
    float char_advance(char32_t cp, int size) const;
    float string_width(std::string_view utf8, int size) const;  // one line; '\n' is not special
    Vector2 string_size(std::string_view utf8, int size) const { return {string_width(utf8, size), height(size)}; }

    // Rasterises on first use. `outline` > 0 gives the stroked border (outside the glyph) of
    // that width in px, drawn under the plain glyph for outlined text.
    const Glyph& glyph(char32_t cp, int size, int outline = 0) const;
    const std::vector<FontAtlasPage>& pages() const { return pages_; }
    // A font file by game path (through `loader` when given, else as a file path), cached; the
    // default font when the path is empty or fails to load. Never null.
    static std::shared_ptr<Font> load(ResourceLoader* loader, const std::string& path);

    // The size text takes in controls that set none (settable: tests use 14).
    static int default_size();
    static void set_default_size(int size);

private:
    struct Metrics {
        float ascent = 0.0f, descent = 0.0f;
    };

    Font() = default;
    bool open(std::vector<std::uint8_t> bytes, std::string name);
    void set_size(int size) const;
    const Metrics& metrics(int size) const;
    Glyph rasterise(char32_t cp, int size, int outline) const;
    bool place(int w, int h, int& page, int& x, int& y) const;

    std::string name_;
    std::vector<std::uint8_t> bytes_;  // FreeType reads the face from this memory
    void* face_ = nullptr;             // FT_Face
    mutable int current_size_ = -1;
    mutable std::unordered_map<int, Metrics> metrics_;
    mutable std::unordered_map<std::uint64_t, Glyph> glyphs_;
    mutable std::unordered_map<std::uint64_t, float> advances_;
    // Advances of the first 256 code points per size (NaN until asked), for quick measuring.
    mutable std::unordered_map<int, std::vector<float>> latin_advances_;
    mutable int last_latin_size_ = -1;
    mutable std::vector<float>* last_latin_ = nullptr;
    mutable std::vector<FontAtlasPage> pages_;
};

}  // namespace engine::ui
