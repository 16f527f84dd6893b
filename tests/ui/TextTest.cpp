/*
 * Checks text handling from the bytes up: case mapping and UTF-8 decoding, then glyph metrics and
 * font loading, then line breaking in labels. The font tests measure with the real default face,
 * so they stop early when it is absent. The label tests take their expected sizes from the same
 * font calls instead of fixed pixel counts.
 */
#include "UiFixture.h"

#include "engine/resources/ResourceLoader.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "engine/ui/Text.h"

#include <fstream>

using namespace engine;
using namespace engine::ui;

namespace {

TEST(TextCase, UpperAndTitleCaseKnowSpanishAndPortugueseLetters) {
    // The mapping works on letters, not bytes, and may lengthen the text: ß becomes SS.
    // Punctuation, digits and capitals pass through.
    const std::pair<const char*, const char*> upper[] = {
        {"alazán tostado", "ALAZÁN TOSTADO"},
        {"ñandú", "ÑANDÚ"},
        {"pingüino cigüeña", "PINGÜINO CIGÜEÑA"},
        {"coração, ação e lição", "CORAÇÃO, AÇÃO E LIÇÃO"},
        {"¿qué?¡sí!", "¿QUÉ?¡SÍ!"},
        {"straße", "STRASSE"},
        {"ya EN MAYÚSCULAS 123", "YA EN MAYÚSCULAS 123"},
    };
    for (const auto& [in, out] : upper) {
        EXPECT_EQ(to_upper(in), out) << in;
    }
    EXPECT_EQ(to_lower("ÑANDÚ ÁGIL"), "ñandú ágil");
    EXPECT_EQ(to_title("alazán tostado"), "Alazán Tostado");
    // Title case also lowers the rest of each word, and an apostrophe does not start a new one.
    EXPECT_EQ(to_title("ÉL O'NEIL"), "Él O'neil");
}

TEST(TextCase, Utf8DecodingSurvivesBrokenBytes) {
    EXPECT_EQ(utf8_length("ñandú"), 5u);
    EXPECT_EQ(utf8_substr("ñandú", 1, 3), "and");
    // Positions count code points but the result is in bytes: ñ takes two, so code point 1 starts
    // at byte 2.
    EXPECT_EQ(utf8_offset("ñandú", 1), 2u);
    // 0xC3 promises a second byte but b follows, so only the 0xC3 is replaced and b survives. The
    // final pair is a three-byte sequence cut short, and each of its bytes gives its own
    // replacement.
    const std::string broken = std::string("a") + char(0xC3) + "b" + char(0xE2) + char(0x82);
    EXPECT_EQ(utf8_decode(broken), (std::u32string{U'a', REPLACEMENT_CHAR, U'b', REPLACEMENT_CHAR, REPLACEMENT_CHAR}));
    // The literal is split before B because a hex escape would otherwise take the B as another
    // digit.
    EXPECT_EQ(to_upper(broken), "A\xEF\xBF\xBD" "B\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(FontText, SpanishTextMeasuresWithRealGlyphs) {
    const auto& font = Font::default_font();
    ASSERT_TRUE(font->has_face()) << "DejaVu Sans Bold not found";
    const std::string text = "Caballo alazán ñandú";
    const float w = font->string_width(text, 20);
    float sum = 0.0f;
    // The width must equal the plain sum of advances, so string_width may not add kerning.
    for (char32_t cp : utf8_decode(text)) {
        sum += font->char_advance(cp, 20);
    }
    EXPECT_FLOAT_EQ(w, sum);
    // Accented letters advance like their plain ones in this face, and each is a real glyph.
    EXPECT_FLOAT_EQ(font->string_width("ñandú", 20), font->string_width("nandu", 20));
    EXPECT_GT(font->glyph(U'ñ', 20).size.y, font->glyph(U'n', 20).size.y);  // the tilde
    EXPECT_GE(font->glyph(U'ñ', 20).page, 0);
    // Twice the size, twice the width, give or take the rounding of each advance.
    EXPECT_NEAR(font->string_width(text, 40), 2.0f * w, float(utf8_length(text)));
    EXPECT_GT(font->height(20), 20.0f);
    EXPECT_LT(font->height(20), 30.0f);
}

TEST(FontText, OutlinedGlyphsAreLargerButAdvanceTheSame) {
    const auto& font = Font::default_font();
    ASSERT_TRUE(font->has_face());
    const Glyph plain = font->glyph(U'A', 32);
    const Glyph outlined = font->glyph(U'A', 32, 3);
    // A 3 pixel outline grows the glyph on both sides: 6 wider, starting 3 further left. The
    // unchanged advance keeps outlined and plain text aligned.
    EXPECT_NEAR(outlined.size.x, plain.size.x + 6.0f, 1.0f);
    EXPECT_NEAR(outlined.offset.x, plain.offset.x - 3.0f, 1.0f);
    EXPECT_EQ(outlined.advance, plain.advance);
}

TEST(FontText, AFontPathThatFailsGivesTheDefaultFont) {
    ResourceLoader loader;
    EXPECT_EQ(Font::load(&loader, "Fuentes/no_existe.ttf"), Font::default_font());
    EXPECT_EQ(Font::load(nullptr, ""), Font::default_font());
    // A file that is no font at all.
    const std::string junk = (std::filesystem::temp_directory_path() / "zrv_ui_not_a_font.ttf").string();
    { std::ofstream(junk) << "definitely not a font"; }
    // The file opens but does not parse, a different failure from the missing path above.
    EXPECT_EQ(Font::load(nullptr, junk), Font::default_font());
    // The real file by path loads as its own font.
    const std::string path = Font::default_font_path();
    ASSERT_FALSE(path.empty());
    auto f = Font::load(nullptr, path);
    EXPECT_TRUE(f->has_face());
}

class LabelText : public uitest::UiTest {};

TEST_F(LabelText, AutowrapBreaksBetweenWordsAtTheLabelWidth) {
    auto& l = place<Label>(root(), "l", {0, 0, 0, 0});
    const Font& f = l.get_font();
    // 14 is the default size set by the fixture, so these widths match the label's own.
    const float word = f.string_width("caballo", 14);
    l.set_text("caballo caballo caballo");
    l.autowrap = true;
    // Room for two words and the space between, plus a pixel of slack for rounding; the third word
    // has to wrap.
    l.set_size({word * 2.0f + f.string_width(" ", 14) + 1.0f, 10});
    EXPECT_EQ(l.get_lines(), (std::vector<std::string>{"caballo caballo", "caballo"}));
    EXPECT_EQ(wrap_text(f, 14, "uno\ndos", 0.0f), (std::vector<std::string>{"uno", "dos"}));
    // In a box, the wrapped label's height is that of its lines at the width it was given.
    auto& box = place<VBoxContainer>(root(), "box", {0, 0, word * 1.5f, 0});
    auto& wrapped = box.add_child(std::make_unique<Label>("w", "caballo caballo caballo"));
    wrapped.autowrap = true;
    // The flag is assigned directly, so the new minimum size is requested by hand. At one and a
    // half words wide, each word gets its own line: three lines and two gaps.
    wrapped.update_minimum_size();
    EXPECT_FLOAT_EQ(wrapped.get_size().y, 3 * f.height(14) + 2 * wrapped.line_spacing);
    EXPECT_FLOAT_EQ(box.get_size().y, wrapped.get_size().y);
    l.uppercase = true;
    l.autowrap = false;
    l.set_text("alazán");
    // get_lines returns the text after the case change.
    EXPECT_EQ(l.get_lines(), (std::vector<std::string>{"ALAZÁN"}));
}

}  // namespace
