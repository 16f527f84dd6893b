// A text: one or more lines ('\n' breaks, and word wrap at the label's width with autowrap),
// aligned in its rectangle, in its own font and size or the default ones, with an optional
// outline and drop shadow. Its minimum size is the text's size (with autowrap, the height of
// the lines at its current width and no width; with clip_text, no width either).
#pragma once

#include "engine/ui/Control.h"

#include <string>
#include <vector>

namespace engine::ui {

class Label : public Control {
public:
    explicit Label(std::string name = {}, std::string text = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    HorizontalAlignment horizontal_alignment = HorizontalAlignment::Left;
    VerticalAlignment vertical_alignment = VerticalAlignment::Top;
    bool autowrap = false;
    bool clip_text = false;
    bool uppercase = false;
    Color font_color{1, 1, 1, 1};
    int outline_size = 0;
    Color font_outline_color{0, 0, 0, 1};
    Color font_shadow_color{0, 0, 0, 0};
    Vector2 shadow_offset{1.0f, 1.0f};
    float line_spacing = 3.0f;

    // The lines as drawn (upper-cased when asked, wrapped at the current width).
    std::vector<std::string> get_lines() const;
    float get_line_height() const;  // font height + line spacing
    Vector2 get_minimum_size() const override;
    bool minimum_size_follows_width() const override { return autowrap; }

    static void bind_class(ClassInfo<Label>& c);

protected:
    void _draw(CanvasDrawList& list) override;

private:
    std::string text_;
};

// Breaks `text` at '\n' and, when `width` > 0, between words so no line is wider than `width`
// (a word wider than that stands alone on its line).
std::vector<std::string> wrap_text(const Font& font, int size, std::string_view text, float width);

}  // namespace engine::ui
