// A horizontal slider over [min_value, max_value] snapped to `step`. Every set — from code or by
// the pointer — is clamped and snapped, and value_changed fires only when the stored value
// really changes. set_value_no_signal() is for code that shows a value without hearing back.
// A value set outside the range is held at the nearest limit; what the caller keeps is not
// touched (nothing is written back unless a handler does it).
#pragma once

#include "engine/ui/Control.h"
#include "engine/ui/StyleBoxFlat.h"

namespace engine::ui {

// Clamps to [min, max] and snaps to min + k * step (step <= 0: no snapping).
double snap_slider_value(double v, double min, double max, double step);

class HSlider : public Control {
public:
    explicit HSlider(std::string name = {}) : Control(std::move(name)) {}

    double min_value() const { return min_; }
    double max_value() const { return max_; }
    double step() const { return step_; }
    double value() const { return value_; }
    void set_min(double v);
    void set_max(double v);
    void set_step(double v);
    void set_value(double v);
    void set_value_no_signal(double v);
    double get_ratio() const;  // 0..1 along the track

    bool editable = true;
    std::shared_ptr<StyleBoxFlat> style_slider;        // the track
    std::shared_ptr<StyleBoxFlat> style_grabber_area;  // the filled part
    std::shared_ptr<StyleBoxFlat> style_grabber_area_highlight;
    float grabber_radius = 8.0f;  // 0: no grabber drawn
    Color grabber_color{1, 1, 1, 1};

    Signal<double> value_changed;
    Signal<> drag_started;
    Signal<bool> drag_ended;  // true when the value changed during the drag

    Vector2 get_minimum_size() const override;
    bool _gui_input(const InputEvent& event) override;
    // Focused: Left and Right step the value (a twentieth of the range without a step).
    bool _focus_action(FocusAction action) override;
    bool can_take_focus() const override { return Control::can_take_focus() && editable; }
    static void bind_class(ClassInfo<HSlider>& c);

protected:
    void _draw(CanvasDrawList& list) override;

private:
    void set_from_x(float x);
    void reclamp();
    double min_ = 0.0, max_ = 100.0, step_ = 1.0, value_ = 0.0;
    bool dragging_ = false;
    int pointer_ = 0;
    double drag_start_value_ = 0.0;
};

}  // namespace engine::ui
