// A push button. A press (mouse or finger) on it emits button_down and holds that pointer;
// the release of the same pointer emits button_up wherever the pointer is then, followed by
// pressed when it is still over the button and the button is enabled. Each button holds one
// pointer at a time, so two fingers can hold two buttons. The shortcut key presses it without
// any focus, never while it is hidden or disabled. With focus_mode focus::All it can hold the
// keyboard and gamepad focus: the accept key presses it then, and a ring just outside its box
// shows the focus. Styles and text colours per state; a flat button draws no style box.
#pragma once

#include "engine/ui/Control.h"
#include "engine/ui/StyleBoxFlat.h"

namespace engine::ui {

class Button : public Control {
public:
    enum class DrawMode { Normal, Hover, Pressed, Disabled };

    explicit Button(std::string name = {}, std::string text = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    bool is_disabled() const { return disabled_; }
    void set_disabled(bool d);

    bool flat = false;
    bool toggle_mode = false;
    bool button_pressed = false;  // toggle state
    std::int32_t shortcut = 0;    // key code, 0 for none
    HorizontalAlignment alignment = HorizontalAlignment::Center;

    std::shared_ptr<StyleBoxFlat> style_normal, style_hover, style_pressed, style_disabled;
    Color font_color{0.875f, 0.875f, 0.875f, 1};
    Color font_hover_color{0.95f, 0.95f, 0.95f, 1};
    Color font_pressed_color{1, 1, 1, 1};
    Color font_disabled_color{0.875f, 0.875f, 0.875f, 0.5f};
    int outline_size = 0;
    Color font_outline_color{0, 0, 0, 1};

    bool is_pressing() const { return pressing_; }  // held by a pointer now
    DrawMode get_draw_mode() const;
    const StyleBoxFlat* current_style() const;  // null for flat buttons

    // What a click or the shortcut does: toggles in toggle mode, then emits pressed.
    void activate();

    Vector2 get_minimum_size() const override;
    bool _gui_input(const InputEvent& event) override;
    bool _shortcut_input(const InputEvent& event) override;
    bool _focus_action(FocusAction action) override;
    bool can_take_focus() const override { return Control::can_take_focus() && !disabled_; }

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

    static void bind_class(ClassInfo<Button>& c);

protected:
    void _draw(CanvasDrawList& list) override;
    void _mouse_entered() override {}

private:
    std::string text_;
    bool disabled_ = false;
    bool pressing_ = false;
    bool inside_ = false;
    int pointer_ = 0;
};

}  // namespace engine::ui
