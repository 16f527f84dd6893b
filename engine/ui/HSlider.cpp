/*
 * Keeps a number within limits and on a step grid, and lets pointer and focus input move it. Code,
 * drags and focus actions all reach value_ through snap_slider_value, so the stored value fits the
 * limits in force when it was set; changing a limit or the step runs reclamp to restore that. A
 * press starts a drag owned by one pointer, later motion maps x to a value, and the release
 * reports whether the value ended up different.
 */
#include "engine/ui/HSlider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Snaps to the grid counted from min, not from zero. With min 0, max 10 and step 4, an input of 10
// rounds to 12, goes past max and drops back to 8, so max itself is reachable only if it lies on
// the grid.
double snap_slider_value(double v, double min, double max, double step) {
    if (max < min) {
        max = min;
    }
    // NaN would pass through clamp unchanged, so it is replaced first; infinities of either sign
    // also become min.
    if (!std::isfinite(v)) {
        v = min;
    }
    v = std::clamp(v, min, max);
    if (step > 0.0) {
        v = min + std::round((v - min) / step) * step;
        // The tolerance absorbs rounding noise: 3 * 0.1 lands just above a max of 0.3 and must be
        // clamped to it, not lowered a whole step.
        if (v > max + step * 1e-9) {
            v -= step;
        }
        v = std::clamp(v, min, max);
    }
    return v;
}

// Emits even though no caller set the value: raising min_ to 20 with the value at 5 moves it to 20
// and signals that.
void HSlider::reclamp() {
    const double v = snap_slider_value(value_, min_, max_, step_);
    if (v != value_) {
        value_ = v;
        value_changed.emit(value_);
    }
}

void HSlider::set_min(double v) {
    min_ = v;
    reclamp();
}

void HSlider::set_max(double v) {
    max_ = v;
    reclamp();
}

void HSlider::set_step(double v) {
    step_ = v;
    reclamp();
}

void HSlider::set_value(double v) {
    const double s = snap_slider_value(v, min_, max_, step_);
    if (s == value_) {
        return;
    }
    // Stored before emitting, so a handler reads the new value, and one that sets the same value
    // again stops at the test above.
    value_ = s;
    value_changed.emit(value_);
}

void HSlider::set_value_no_signal(double v) { value_ = snap_slider_value(v, min_, max_, step_); }

double HSlider::get_ratio() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0; }

Vector2 HSlider::get_minimum_size() const {
    const float track = style_slider ? style_slider->get_minimum_size().y : 4.0f;
    return {2.0f * grabber_radius, std::max(track, 2.0f * grabber_radius)};
}

void HSlider::set_from_x(float x) {
    const float w = get_size().x;
    // Positions beyond the ends hold at the limits. On a 200 px slider over 0 to 100, x = 50 gives
    // 25.
    const double ratio = w > 0.0f ? std::clamp(double(x) / double(w), 0.0, 1.0) : 0.0;
    set_value(min_ + ratio * (max_ - min_));
}

bool HSlider::_gui_input(const InputEvent& e) {
    const bool mouse_press = e.type == InputEvent::Type::MouseButton && e.button == mouse::Left;
    const bool touch = e.type == InputEvent::Type::Touch;
    if (mouse_press || touch) {
        // The mouse is stored as -1 to tell it apart from finger ids; other pointers cannot move
        // or end the drag.
        const int pointer = touch ? e.finger : -1;
        if (e.pressed && editable && !dragging_) {
            dragging_ = true;
            pointer_ = pointer;
            // Recorded before the press itself moves the value, so a plain click that changes it
            // still reports true in drag_ended.
            drag_start_value_ = value_;
            drag_started.emit();
            set_from_x(e.position.x);
        } else if (!e.pressed && dragging_ && pointer == pointer_) {
            dragging_ = false;
            drag_ended.emit(value_ != drag_start_value_);
        }
        return true;
    }
    if (dragging_ && ((e.type == InputEvent::Type::MouseMotion && pointer_ == -1) ||
                      (e.type == InputEvent::Type::Drag && e.finger == pointer_))) {
        set_from_x(e.position.x);
        return true;
    }
    return false;
}

bool HSlider::_focus_action(FocusAction action) {
    if (action != FocusAction::Left && action != FocusAction::Right) {
        return false;
    }
    if (editable) {
        // Without a step, a range of 0 to 100 moves by 5.
        const double paso = step_ > 0.0 ? step_ : (max_ - min_) / 20.0;
        set_value(value_ + (action == FocusAction::Right ? paso : -paso));
    }
    // Left and Right are consumed even when the slider is not editable.
    return true;
}

void HSlider::_draw(CanvasDrawList& list) {
    const Vector2 size = get_size();
    const float th = style_slider ? style_slider->get_minimum_size().y : 4.0f;
    const Rect2 track(0.0f, std::floor((size.y - th) * 0.5f), size.x, th);
    const float fx = float(get_ratio()) * size.x;
    if (style_slider) {
        style_slider->draw(list, track);
    } else {
        list.add_rect(track, Color(0.2f, 0.2f, 0.2f, 1));
    }
    // Falls back to the normal fill if no highlight style is set.
    const auto& fill = (dragging_ || is_hovered()) && style_grabber_area_highlight
                           ? style_grabber_area_highlight
                           : style_grabber_area;
    if (fill && fx > 0.0f) {
        fill->draw(list, Rect2(track.position, {fx, track.size.y}));
    }
    if (grabber_radius > 0.0f && grabber_color.a > 0.0f) {
        // The centre is kept a radius away from each end so the circle stays inside, while the
        // fill ends at fx: at ratio 0 and radius 8 the centre sits at 8.
        list.add_circle({std::clamp(fx, grabber_radius, size.x - grabber_radius), size.y * 0.5f},
                        grabber_radius, editable ? grabber_color : Color(grabber_color.r, grabber_color.g, grabber_color.b, grabber_color.a * 0.5f));
    }
    if (has_focus()) {
        draw_focus_ring(list, Rect2(Vector2(0.0f), size), {3, 3, 3, 3}, focus_color);
    }
}

void HSlider::bind_class(ClassInfo<HSlider>& c) {
    // Writes go through the setters, so bound properties are clamped and signalled like any other;
    // a variant that does not convert returns false and changes nothing.
    auto num = [&c](const std::string& name, double (HSlider::*get)() const, void (HSlider::*set)(double)) {
        c.property(name, Variant::Type::Real, [get](const HSlider& s) { return Variant((s.*get)()); },
                   [set](HSlider& s, const Variant& v) {
                       double d = 0;
                       if (!variant_to(v, d)) {
                           return false;
                       }
                       (s.*set)(d);
                       return true;
                   });
    };
    num("min_value", &HSlider::min_value, &HSlider::set_min);
    num("max_value", &HSlider::max_value, &HSlider::set_max);
    num("step", &HSlider::step, &HSlider::set_step);
    num("value", &HSlider::value, &HSlider::set_value);
    c.tunable("editable", &HSlider::editable);
    c.tunable("grabber_radius", &HSlider::grabber_radius);
    c.tunable("grabber_color", &HSlider::grabber_color);
}

}  // namespace engine::ui
