/*
 * Turns pointer, shortcut and focus input into a button's signals, and draws the state that
 * results. The three input handlers meet in activate, which does not check disabled_ itself, so
 * each handler checks it first. A press stores the holding pointer in pressing_, inside_ and
 * pointer_; motion updates inside_ and the release clears pressing_. Drawing derives its state
 * from these fields each time, so no separate visual state has to be kept in step.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Font.h"

#include <array>
#include <cmath>

namespace engine::ui {

namespace {

// The four styles are built on the first call and shared by all buttons without styles of their
// own. The array follows the order of DrawMode, so a reordered enum needs reordered fills. Being
// static, it keeps the raw pointers handed out by current_style valid.
const std::shared_ptr<StyleBoxFlat>& default_style(Button::DrawMode m) {
    static const std::array<std::shared_ptr<StyleBoxFlat>, 4> styles = [] {
        std::array<std::shared_ptr<StyleBoxFlat>, 4> s;
        const Color fills[4] = {{0.1f, 0.1f, 0.1f, 0.6f}, {0.225f, 0.225f, 0.225f, 0.6f},
                                {0.0f, 0.0f, 0.0f, 0.6f}, {0.1f, 0.1f, 0.1f, 0.3f}};
        for (int i = 0; i < 4; ++i) {
            s[i] = StyleBoxFlat::make(fills[i]);
            s[i]->set_corner_radius_all(3);
            s[i]->content_margin = {8, 4, 8, 4};
        }
        return s;
    }();
    return styles[int(m)];
}

// The pointer an event belongs to: the left mouse button is -1, fingers count from 0.
bool pointer_of(const InputEvent& e, int& pointer) {
    if (e.type == InputEvent::Type::MouseButton && e.button == mouse::Left) {
        pointer = -1;
        return true;
    }
    if (e.type == InputEvent::Type::Touch) {
        pointer = e.finger;
        return true;
    }
    // Motion and drag events end here with pointer unset; _gui_input matches them against the held
    // pointer itself.
    return false;
}

}  // namespace

Button::Button(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {}

void Button::set_text(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        update_minimum_size();
    }
}

// Disabling during a press leaves pressing_ set: the release still emits button_up, but pressed
// does not follow.
void Button::set_disabled(bool d) { disabled_ = d; }

Button::DrawMode Button::get_draw_mode() const {
    // The order is the priority: disabled hides a press, and a press or a toggle that is on hides
    // hover.
    if (disabled_) {
        return DrawMode::Disabled;
    }
    if ((pressing_ && inside_) || (toggle_mode && button_pressed)) {
        return DrawMode::Pressed;
    }
    return is_hovered() ? DrawMode::Hover : DrawMode::Normal;
}

const StyleBoxFlat* Button::current_style() const {
    if (flat) {
        return nullptr;
    }
    const DrawMode m = get_draw_mode();
    const std::shared_ptr<StyleBoxFlat>* pick = nullptr;
    switch (m) {
        case DrawMode::Normal: pick = &style_normal; break;
        case DrawMode::Hover: pick = &style_hover; break;
        case DrawMode::Pressed: pick = &style_pressed; break;
        case DrawMode::Disabled: pick = &style_disabled; break;
    }
    if (*pick) {
        return pick->get();
    }
    // A state without a style of its own looks like the normal one when that is set.
    return style_normal ? style_normal.get() : default_style(m).get();
}

void Button::activate() {
    // The toggle state flips before either signal, so handlers of both read the new value.
    if (toggle_mode) {
        button_pressed = !button_pressed;
        toggled.emit(button_pressed);
    }
    pressed.emit();
}

Vector2 Button::get_minimum_size() const {
    // Measured with the normal style whatever the current state, so hovering or pressing does not
    // change the layout. Empty text still takes one line of height.
    const StyleBoxFlat* style = style_normal ? style_normal.get() : default_style(DrawMode::Normal).get();
    const Font& f = get_font();
    const int size = get_font_size();
    Vector2 m(text_.empty() ? 0.0f : f.string_width(text_, size), f.height(size));
    return flat ? m : m + style->get_minimum_size();
}

bool Button::_gui_input(const InputEvent& e) {
    int pointer = 0;
    if (pointer_of(e, pointer)) {
        if (e.pressed) {
            // A second pointer, or any press on a disabled button, is consumed without effect.
            if (disabled_ || pressing_) {
                return true;
            }
            pressing_ = true;
            inside_ = true;
            pointer_ = pointer;
            button_down.emit();
            return true;
        }
        if (!pressing_ || pointer != pointer_) {
            return true;
        }
        // Cleared before button_up, so its handlers already see the button as released.
        pressing_ = false;
        const bool over = has_point(e.position) && is_visible_in_tree();
        // A button_up handler may destroy this button. The id and `over` are therefore taken
        // beforehand, and the lookup comes first in the condition so that disabled_ is not read
        // from a dead object. A handler that disables the button also stops pressed.
        const ObjectId self = id();
        button_up.emit();
        if (Object::from_id(self) != nullptr && over && !disabled_) {
            activate();
        }
        return true;
    }
    if (pressing_ && ((e.type == InputEvent::Type::MouseMotion && pointer_ == -1) ||
                      (e.type == InputEvent::Type::Drag && e.finger == pointer_))) {
        // Sliding off the button shows it unpressed and sliding back shows it pressed again, while
        // the hold continues.
        inside_ = has_point(e.position);
        return true;
    }
    return false;
}

bool Button::_shortcut_input(const InputEvent& e) {
    // Key repeats are ignored, so holding the shortcut activates once.
    if (shortcut == 0 || e.type != InputEvent::Type::Key || !e.pressed || e.echo || e.key != shortcut) {
        return false;
    }
    if (disabled_ || !is_visible_in_tree()) {
        return false;
    }
    activate();
    return true;
}

bool Button::_focus_action(FocusAction action) {
    if (action != FocusAction::Accept) {
        return false;
    }
    // A disabled button still consumes the accept action.
    if (!disabled_) {
        activate();
    }
    return true;
}

void Button::_draw(CanvasDrawList& list) {
    const Rect2 box(Vector2(0.0f), get_size());
    const StyleBoxFlat* style = current_style();
    if (style != nullptr) {
        style->draw(list, box);
    }
    if (has_focus()) {
        draw_focus_ring(list, box, style != nullptr ? style->corner_radius : std::array<int, 4>{},
                        focus_color);
    }
    if (text_.empty()) {
        return;
    }
    Color c = font_color;
    switch (get_draw_mode()) {
        case DrawMode::Hover: c = font_hover_color; break;
        case DrawMode::Pressed: c = font_pressed_color; break;
        case DrawMode::Disabled: c = font_disabled_color; break;
        default: break;
    }
    const Font& f = get_font();
    const int size = get_font_size();
    // Without a style box there are no content margins, so the text is aligned in the whole box.
    const Rect2 inner = style != nullptr ? style->content_rect(box) : box;
    const float w = f.string_width(text_, size);
    float x = inner.position.x;
    if (alignment == HorizontalAlignment::Center) {
        x = std::floor(inner.position.x + (inner.size.x - w) * 0.5f);
    } else if (alignment == HorizontalAlignment::Right) {
        x = inner.end().x - w;
    }
    // add_string takes a baseline, hence the ascent on top of the centred line. With inner y 4,
    // inner height 20, line height 15 and ascent 12, the top is floor(6.5) = 6 and the baseline
    // 18.
    const float y = std::floor(inner.position.y + (inner.size.y - f.height(size)) * 0.5f) + f.ascent(size);
    list.add_string(f, {x, y}, text_, size, c, outline_size, font_outline_color);
}

void Button::bind_class(ClassInfo<Button>& c) {
    // Text and disabled go through their setters, and a value that does not convert returns false
    // and leaves the button as it was.
    c.property("text", Variant::Type::String, [](const Button& b) { return Variant(b.text()); },
               [](Button& b, const Variant& v) {
                   std::string s;
                   if (!variant_to(v, s)) {
                       return false;
                   }
                   b.set_text(std::move(s));
                   return true;
               });
    c.property("disabled", Variant::Type::Bool, [](const Button& b) { return Variant(b.is_disabled()); },
               [](Button& b, const Variant& v) {
                   bool d = false;
                   if (!variant_to(v, d)) {
                       return false;
                   }
                   b.set_disabled(d);
                   return true;
               });
    // Paired with update_minimum_size because a flat button leaves the style's margins out of its
    // minimum size.
    c.tunable("flat", &Button::flat, &Button::update_minimum_size);
    c.tunable("toggle_mode", &Button::toggle_mode);
    c.tunable("button_pressed", &Button::button_pressed);
    c.tunable("shortcut", &Button::shortcut);
    c.tunable("alignment", &Button::alignment);
    c.tunable("font_color", &Button::font_color);
    c.tunable("font_hover_color", &Button::font_hover_color);
    c.tunable("font_pressed_color", &Button::font_pressed_color);
    c.tunable("font_disabled_color", &Button::font_disabled_color);
    c.tunable("outline_size", &Button::outline_size);
    c.tunable("font_outline_color", &Button::font_outline_color);
}

}  // namespace engine::ui
