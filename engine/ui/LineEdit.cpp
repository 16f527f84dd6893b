/*
 * Edits a single line of UTF-8 text with a caret, a length limit and optional masking. The free
 * line_edit functions do the editing on a string and a caret, and the class wraps them with the
 * editable check, signals and keyboard ownership. The caret counts code points, not bytes, and is
 * converted to a byte offset only at the moment of an edit. UiSystem records which control owns
 * the keyboard, and text and key events are ignored without it. _draw updates scroll_ to keep the
 * caret visible, and _gui_input uses that value to turn a press into a column.
 */
#include "engine/ui/LineEdit.h"

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasMaterial.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Checked beside key::LeftCtrl so that either Ctrl key pastes.
constexpr std::int32_t RIGHT_CTRL = 0x400000E4;

// Built once on first use and shared by the fields without a style_normal, so changing it would
// restyle them all. Being static, it outlives the raw pointer that current_style returns.
const std::shared_ptr<StyleBoxFlat>& default_style() {
    static const std::shared_ptr<StyleBoxFlat> s = [] {
        auto st = StyleBoxFlat::make(Color(0.1f, 0.1f, 0.1f, 0.6f));
        st->set_corner_radius_all(3);
        st->content_margin = {6, 4, 6, 4};
        return st;
    }();
    return s;
}

}  // namespace

// Returns true only if something was inserted, which callers use to decide whether to signal. With
// max_length 5 and text "abc", inserting "xyz" leaves room for 2: the text becomes "abcxy" and the
// caret moves on by 2.
bool line_edit_insert(std::string& text, std::size_t& caret, std::string_view input, int max_length) {
    std::u32string add;
    std::size_t pos = 0;
    while (pos < input.size()) {
        const char32_t cp = utf8_next(input, pos);
        // Drops control characters, so pasted line breaks and tabs disappear and the text stays on
        // one line.
        if (cp >= 0x20 && cp != 0x7F) {
            add.push_back(cp);
        }
    }
    const std::size_t len = utf8_length(text);
    caret = std::min(caret, len);
    if (max_length > 0) {
        // Text already at or over the limit gets no room; the comparison also prevents unsigned
        // wrap-around. Existing text is never cut here.
        const std::size_t room = len >= std::size_t(max_length) ? 0 : std::size_t(max_length) - len;
        add.resize(std::min(add.size(), room));
    }
    if (add.empty()) {
        return false;
    }
    text.insert(utf8_offset(text, caret), utf8_encode(add));
    caret += add.size();
    return true;
}

bool line_edit_backspace(std::string& text, std::size_t& caret) {
    caret = std::min(caret, utf8_length(text));
    if (caret == 0) {
        return false;
    }
    // Two offsets are needed because a character can take several bytes: in "né" with the caret at
    // 2, bytes 1 and 2 are erased together.
    const std::size_t from = utf8_offset(text, caret - 1), to = utf8_offset(text, caret);
    text.erase(from, to - from);
    --caret;
    return true;
}

// The caret stays where it is, as the text behind it moves up.
bool line_edit_delete(std::string& text, std::size_t& caret) {
    const std::size_t len = utf8_length(text);
    caret = std::min(caret, len);
    if (caret >= len) {
        return false;
    }
    const std::size_t from = utf8_offset(text, caret), to = utf8_offset(text, caret + 1);
    text.erase(from, to - from);
    return true;
}

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {}

// Unlike typing, this emits no text_changed and does not apply max_length; the caret is pulled
// back if the new text is shorter.
void LineEdit::set_text(std::string text) {
    text_ = std::move(text);
    caret_ = std::min(caret_, utf8_length(text_));
    update_minimum_size();
}

void LineEdit::set_caret_column(std::size_t c) { caret_ = std::min(c, utf8_length(text_)); }

// Asks UiSystem each time instead of caching a flag, so it cannot go stale when another control
// takes over. Outside the tree the answer is false.
bool LineEdit::has_keyboard() const {
    const UiSystem* ui = is_inside_tree() ? UiSystem::of(tree()) : nullptr;
    return ui != nullptr && ui->keyboard_owner() == this;
}

// Does nothing outside the tree or without a UiSystem.
void LineEdit::grab_keyboard() {
    if (UiSystem* ui = is_inside_tree() ? UiSystem::of(tree()) : nullptr) {
        ui->grab_keyboard(*this);
    }
}

void LineEdit::release_keyboard() {
    if (UiSystem* ui = is_inside_tree() ? UiSystem::of(tree()) : nullptr) {
        ui->release_keyboard(*this);
    }
}

// Repeats secret_character once per code point. Columns in this string are used as caret positions
// in text_, which holds if secret_character is itself one code point.
std::string LineEdit::displayed_text() const {
    if (!secret) {
        return text_;
    }
    std::string out;
    for (std::size_t i = utf8_length(text_); i > 0; --i) {
        out += secret_character;
    }
    return out;
}

// Called only after an edit that really altered the text.
void LineEdit::changed() {
    const std::string copy = text_;  // a handler may rewrite text_
    text_changed.emit(copy);
}

void LineEdit::insert_text_at_caret(std::string_view utf8) {
    if (editable && line_edit_insert(text_, caret_, utf8, max_length)) {
        changed();
    }
}

// Four letters wide whatever the text, so typing does not resize the field. The margins come from
// the style in force, which depends on focus and editability.
Vector2 LineEdit::get_minimum_size() const {
    const StyleBoxFlat* st = current_style();
    const Font& f = get_font();
    const int size = get_font_size();
    Vector2 m(f.string_width("MMMM", size), f.height(size));
    return st != nullptr ? m + st->get_minimum_size() : m;
}

// Read-only takes precedence over focus, and both fall through to the normal style when their own
// is not set.
const StyleBoxFlat* LineEdit::current_style() const {
    if (!editable && style_read_only) {
        return style_read_only.get();
    }
    if (has_keyboard() && style_focus) {
        return style_focus.get();
    }
    return style_normal ? style_normal.get() : default_style().get();
}

bool LineEdit::_gui_input(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::MouseButton:
        case InputEvent::Type::Touch: {
            if ((e.type == InputEvent::Type::MouseButton && e.button != mouse::Left) || !e.pressed) {
                // Releases and other mouse buttons are consumed without any effect.
                return true;
            }
            // Comes before current_style below, since owning the keyboard can switch to
            // style_focus with a different left margin.
            grab_keyboard();
            // Caret to the character boundary nearest the press.
            const Font& f = get_font();
            const int size = get_font_size();
            const std::string shown = displayed_text();
            const StyleBoxFlat* st = current_style();
            float x = (st != nullptr ? st->get_margin(Side::Left) : 0.0f) - scroll_;
            std::size_t pos = 0, col = 0;
            while (pos < shown.size()) {
                // utf8_next also advances pos. With 10 px characters starting at x = 6, a press at
                // 17 passes the first midpoint (11) but not the second (21), so the caret goes to
                // column 1.
                const float adv = f.char_advance(utf8_next(shown, pos), size);
                if (e.position.x < x + adv * 0.5f) {
                    break;
                }
                x += adv;
                ++col;
            }
            caret_ = col;
            return true;
        }
        case InputEvent::Type::Text:
            if (!has_keyboard()) {
                return false;
            }
            insert_text_at_caret(e.text);
            return true;
        case InputEvent::Type::Key: {
            // Key releases are left for others even while the field has the keyboard.
            if (!has_keyboard() || !e.pressed) {
                return false;
            }
            const std::size_t len = utf8_length(text_);
            switch (e.key) {
                case key::Backspace:
                    // The key counts as handled even if nothing was removed.
                    if (editable && line_edit_backspace(text_, caret_)) {
                        changed();
                    }
                    return true;
                case key::Delete:
                    if (editable && line_edit_delete(text_, caret_)) {
                        changed();
                    }
                    return true;
                // Moving the caret needs no editable check, so read-only text can still be
                // browsed.
                case key::Left: caret_ = caret_ > 0 ? caret_ - 1 : 0; return true;
                case key::Right: caret_ = std::min(caret_ + 1, len); return true;
                case key::Home: caret_ = 0; return true;
                case key::End: caret_ = len; return true;
                case key::Enter:
                case key::KpEnter: {
                    // A copy, so a handler that clears the field does not change the string it was
                    // given.
                    const std::string copy = text_;
                    text_submitted.emit(copy);
                    return true;
                }
                // Returns false so the same key press can still act elsewhere, after giving up the
                // keyboard.
                case key::Escape: release_keyboard(); return false;
                default: break;
            }
            if (e.key == 'v' && is_inside_tree() &&
                (tree().input().is_key_pressed(key::LeftCtrl) || tree().input().is_key_pressed(RIGHT_CTRL))) {
                if (UiSystem* ui = UiSystem::of(tree())) {
                    // The clipboard_get hook takes precedence over the stored clipboard string
                    // when it is set. Pasting follows the same filter and length limit as typing.
                    insert_text_at_caret(ui->clipboard_get ? ui->clipboard_get() : ui->clipboard);
                }
                return true;
            }
            // Printable keys arrive again as text; the game must not act on them meanwhile.
            return e.key >= 32 && e.key < 0x40000000;
        }
        default:
            return false;
    }
}

void LineEdit::_draw(CanvasDrawList& list) {
    const Rect2 box(Vector2(0.0f), get_size());
    const StyleBoxFlat* st = current_style();
    if (st != nullptr) {
        st->draw(list, box);
    }
    const Rect2 inner = st != nullptr ? st->content_rect(box) : box;
    const Font& f = get_font();
    const int size = get_font_size();
    const bool empty = text_.empty();
    const std::string shown = empty ? placeholder_text : displayed_text();
    const float w = f.string_width(shown, size);
    float x = inner.position.x;
    if (alignment == HorizontalAlignment::Center) {
        x = std::floor(inner.position.x + (inner.size.x - w) * 0.5f);
    } else if (alignment == HorizontalAlignment::Right) {
        x = inner.end().x - w;
    }
    // Keep the caret in view when the text is wider than the field.
    const std::string before = empty ? std::string() : utf8_substr(shown, 0, caret_);
    // With a placeholder showing, the text before the caret is empty, so the caret sits at the
    // placeholder's start.
    const float caret_x = x + f.string_width(before, size);
    // Scrolls only as far as needed, reserving 1 px for the caret itself: with the right edge at
    // 94 and caret_x at 120, scroll_ becomes 27 and the caret lands on 93. While the caret stays
    // in view, scroll_ keeps its value from the last draw.
    if (caret_x - scroll_ > inner.end().x - 1.0f) {
        scroll_ = caret_x - (inner.end().x - 1.0f);
    } else if (caret_x - scroll_ < inner.position.x) {
        scroll_ = std::max(caret_x - inner.position.x, 0.0f);
    }
    const float y = std::floor(inner.position.y + (inner.size.y - f.height(size)) * 0.5f);
    list.push_clip(inner.grown(1.0f));
    list.add_string(f, {x - scroll_, y + f.ascent(size)}, shown, size,
                    empty ? font_placeholder_color : font_color);
    // The caret blinks, showing for the first 0.65 of every 1.2 units of canvas_time.
    if (has_keyboard() && editable && std::fmod(canvas_time(), 1.2) < 0.65) {
        list.add_rect({caret_x - scroll_, y, 1.0f, f.height(size)}, caret_color);
    }
    list.pop_clip();
}

void LineEdit::bind_class(ClassInfo<LineEdit>& c) {
    c.property("text", Variant::Type::String, [](const LineEdit& l) { return Variant(l.text()); },
               [](LineEdit& l, const Variant& v) {
                   std::string s;
                   if (!variant_to(v, s)) {
                       return false;
                   }
                   // Loaded text goes through set_text, which keeps the caret within range.
                   l.set_text(std::move(s));
                   return true;
               });
    c.tunable("placeholder_text", &LineEdit::placeholder_text);
    c.tunable("max_length", &LineEdit::max_length);
    c.tunable("secret", &LineEdit::secret);
    c.tunable("secret_character", &LineEdit::secret_character);
    c.tunable("editable", &LineEdit::editable);
    c.tunable("alignment", &LineEdit::alignment);
    c.tunable("font_color", &LineEdit::font_color);
    c.tunable("font_placeholder_color", &LineEdit::font_placeholder_color);
    c.tunable("caret_color", &LineEdit::caret_color);
}

}  // namespace engine::ui
