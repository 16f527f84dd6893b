// A one-line text field. Clicking it gives it the keyboard (the only control that ever takes
// it; a press anywhere else drops it). Typed UTF-8 text goes in at the caret, Backspace and
// Delete remove whole characters, Left/Right/Home/End move the caret, Ctrl+V pastes the UI
// clipboard, Enter submits. `max_length` counts characters; `secret` shows every character as
// `secret_character`; a field that is not `editable` shows its text but changes nothing.
// set_text() keeps the caret where it was (clamped), so a handler that rewrites the text (to
// capitals, say) does not move it.
#pragma once

#include "engine/ui/Control.h"
#include "engine/ui/StyleBoxFlat.h"

#include <string>

namespace engine::ui {

// Editing on UTF-8 text with the caret counted in characters. Each returns true when the text
// changed. Control characters in the input are dropped; `max_length` 0 means no limit.
bool line_edit_insert(std::string& text, std::size_t& caret, std::string_view input, int max_length);
bool line_edit_backspace(std::string& text, std::size_t& caret);
bool line_edit_delete(std::string& text, std::size_t& caret);

class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);  // no text_changed, like any change made in code
    std::size_t caret_column() const { return caret_; }
    void set_caret_column(std::size_t c);
    bool has_keyboard() const;
    void grab_keyboard();
    void release_keyboard();

    std::string placeholder_text;
    int max_length = 0;
    bool secret = false;
    std::string secret_character = "\u2022";
    bool editable = true;
    HorizontalAlignment alignment = HorizontalAlignment::Left;
    Color font_color{0.875f, 0.875f, 0.875f, 1};
    Color font_placeholder_color{0.875f, 0.875f, 0.875f, 0.6f};
    Color caret_color{0.95f, 0.95f, 0.95f, 1};
    std::shared_ptr<StyleBoxFlat> style_normal, style_focus, style_read_only;

    // The text as shown (masked when secret).
    std::string displayed_text() const;
    // Types text at the caret as the keyboard would (used by paste and by the text events).
    void insert_text_at_caret(std::string_view utf8);

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

    Vector2 get_minimum_size() const override;
    bool _gui_input(const InputEvent& event) override;
    static void bind_class(ClassInfo<LineEdit>& c);

protected:
    void _draw(CanvasDrawList& list) override;
    void _keyboard_lost() override {}

private:
    const StyleBoxFlat* current_style() const;
    void changed();
    std::string text_;
    std::size_t caret_ = 0;
    float scroll_ = 0.0f;
};

}  // namespace engine::ui
