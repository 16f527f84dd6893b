/*
 * Splits text into lines, measures them for layout and draws them aligned. wrap_text does the
 * splitting for both get_minimum_size and get_lines, so the measured height and the drawn lines
 * agree for the same width. With autowrap that width is the label's current size, which makes the
 * height depend on an earlier layout result. Setters and bound properties that alter the
 * measurement therefore go with update_minimum_size.
 */
#include "engine/ui/Label.h"

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Returns at least one line: empty text gives one empty line, and a trailing '\n' adds another.
// With room for five characters of equal width, "aa bb cc" becomes "aa bb" and "cc".
std::vector<std::string> wrap_text(const Font& font, int size, std::string_view text, float width) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view para = text.substr(start, nl == std::string_view::npos ? text.size() - start : nl - start);
        // No wrapping: the paragraph is kept verbatim, spaces included.
        if (width <= 0.0f) {
            out.emplace_back(para);
        } else {
            std::string line;
            std::size_t p = 0;
            bool any = false;
            // The <= lets an empty paragraph through once, so blank lines survive; it also picks
            // up the empty word after a trailing space.
            while (p <= para.size()) {
                std::size_t sp = para.find(' ', p);
                if (sp == std::string_view::npos) {
                    sp = para.size();
                }
                const std::string_view word = para.substr(p, sp - p);
                // An empty line takes the word without a separator, so leading spaces vanish when
                // wrapping, while repeated spaces inside a line are kept.
                const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // The test for a non-empty line lets an overlong word stand alone instead of
                // pushing empty lines ahead of it.
                if (!line.empty() && font.string_width(candidate, size) > width) {
                    out.push_back(line);
                    line = std::string(word);
                } else {
                    line = candidate;
                }
                any = true;
                p = sp + 1;
            }
            if (any) {
                out.push_back(line);
            }
        }
        if (nl == std::string_view::npos) {
            break;
        }
        // Can equal text.size() after a final '\n'; find and substr both accept that position.
        start = nl + 1;
    }
    return out;
}

Label::Label(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
    mouse_filter = MouseFilter::Ignore;
}

void Label::set_text(std::string text) {
    // Setting the same text again costs no new layout.
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    update_minimum_size();
}

std::vector<std::string> Label::get_lines() const {
    const std::string shown = uppercase ? to_upper(text_) : text_;
    // Zero tells wrap_text to break at '\n' only.
    const float width = autowrap ? get_size().x : 0.0f;
    return wrap_text(get_font(), get_font_size(), shown, width);
}

float Label::get_line_height() const { return get_font().height(get_font_size()) + line_spacing; }

Vector2 Label::get_minimum_size() const {
    const Font& f = get_font();
    const int size = get_font_size();
    const std::string shown = uppercase ? to_upper(text_) : text_;
    // With autowrap the height follows the width the last layout gave (one line before that).
    const float wrap = autowrap ? get_size().x : 0.0f;
    // Before the first layout the width is 0, so a huge limit stands in for it and leaves one line
    // per paragraph.
    const std::vector<std::string> lines = wrap_text(f, size, shown, autowrap && wrap <= 0.0f ? 1e9f : wrap);
    float w = 0.0f;
    for (const std::string& l : lines) {
        w = std::max(w, f.string_width(l, size));
    }
    const float n = float(std::max<std::size_t>(lines.size(), 1));
    // Spacing goes between lines, not after the last: three lines of 16 with spacing 3 need 48 + 6
    // = 54.
    const float h = n * f.height(size) + (n - 1.0f) * line_spacing;
    // Reporting no width lets a parent make the label narrower than its text.
    return {clip_text || autowrap ? 0.0f : w, h};
}

void Label::_draw(CanvasDrawList& list) {
    const Font& f = get_font();
    const int size = get_font_size();
    const std::vector<std::string> lines = get_lines();
    const Vector2 box = get_size();
    const float lh = f.height(size);
    const float total = float(lines.size()) * lh + float(std::max<int>(int(lines.size()) - 1, 0)) * line_spacing;
    float y = 0.0f;
    if (vertical_alignment == VerticalAlignment::Center) {
        // Floored to avoid half-pixel offsets: 35 px of text in a 50 px box starts at 7, not 7.5.
        // Text taller than the box gets a negative start and spills out on both sides.
        y = std::floor((box.y - total) * 0.5f);
    } else if (vertical_alignment == VerticalAlignment::Bottom) {
        y = box.y - total;
    }
    // Must match the pop_clip after the loop, which tests the same flag.
    if (clip_text) {
        list.push_clip(Rect2(Vector2(0.0f), box));
    }
    for (const std::string& line : lines) {
        const float w = f.string_width(line, size);
        float x = 0.0f;
        if (horizontal_alignment == HorizontalAlignment::Center) {
            x = std::floor((box.x - w) * 0.5f);
        } else if (horizontal_alignment == HorizontalAlignment::Right) {
            x = box.x - w;
        }
        // add_string is given the baseline, so the ascent is added to the line's top.
        const Vector2 baseline(x, y + f.ascent(size));
        // Drawn before the text so it lies beneath. The shadow colour is also used for its
        // outline, giving the shadow the same silhouette as the outlined text.
        if (font_shadow_color.a > 0.0f) {
            list.add_string(f, baseline + shadow_offset, line, size, font_shadow_color, outline_size,
                            font_shadow_color);
        }
        list.add_string(f, baseline, line, size, font_color, outline_size, font_outline_color);
        y += lh + line_spacing;
    }
    if (clip_text) {
        list.pop_clip();
    }
}

void Label::bind_class(ClassInfo<Label>& c) {
    c.property("text", Variant::Type::String, [](const Label& l) { return Variant(l.text()); },
               [](Label& l, const Variant& v) {
                   std::string s;
                   if (!variant_to(v, s)) {
                       return false;
                   }
                   l.set_text(std::move(s));
                   return true;
               });
    c.tunable("horizontal_alignment", &Label::horizontal_alignment);
    c.tunable("vertical_alignment", &Label::vertical_alignment);
    // This and the other entries naming update_minimum_size change the measured size; alignment,
    // colours, outline and shadow are not part of it.
    c.tunable("autowrap", &Label::autowrap, &Label::update_minimum_size);
    c.tunable("clip_text", &Label::clip_text, &Label::update_minimum_size);
    c.tunable("uppercase", &Label::uppercase, &Label::update_minimum_size);
    c.tunable("font_color", &Label::font_color);
    c.tunable("outline_size", &Label::outline_size);
    c.tunable("font_outline_color", &Label::font_outline_color);
    c.tunable("font_shadow_color", &Label::font_shadow_color);
    c.tunable("shadow_offset", &Label::shadow_offset);
    c.tunable("line_spacing", &Label::line_spacing, &Label::update_minimum_size);
}

}  // namespace engine::ui
