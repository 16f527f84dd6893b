// A flat style box: the look of panels, buttons and slider tracks. Fill (or none), a border
// with its own width per side, a radius per corner (anti-aliased), content margins per side
// (a negative margin takes that side's border width) and a soft drop shadow. Shared between
// controls by shared_ptr; duplicate() before changing a shared one.
#pragma once

#include "engine/resources/Resource.h"
#include "engine/ui/CanvasDrawList.h"

#include <array>
#include <memory>

namespace engine::ui {


class StyleBoxFlat : public Resource {
public:
    Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center = true;
    std::array<int, 4> border_width{0, 0, 0, 0};  // by Side
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    std::array<int, 4> corner_radius{0, 0, 0, 0};  // by Corner
    int corner_detail = 8;                         // segments per rounded corner
    std::array<float, 4> content_margin{-1, -1, -1, -1};  // by Side
    Color shadow_color{0, 0, 0, 0.6f};
    int shadow_size = 0;
    Vector2 shadow_offset{0.0f};
    bool anti_aliasing = true;

    static std::shared_ptr<StyleBoxFlat> make(Color bg) {
        auto s = std::make_shared<StyleBoxFlat>();
        s->bg_color = bg;
        return s;
    }

    void set_border_width_all(int w) { border_width = {w, w, w, w}; }
    void set_corner_radius_all(int r) { corner_radius = {r, r, r, r}; }
    void set_content_margin_all(float m) { content_margin = {m, m, m, m}; }
    void set_border_width(Side s, int w) { border_width[std::size_t(s)] = w; }
    void set_content_margin(Side s, float m) { content_margin[std::size_t(s)] = m; }

    float get_margin(Side s) const;  // the content margin in force on that side
    Vector2 get_minimum_size() const;  // both margins of each axis
    Rect2 content_rect(const Rect2& r) const;  // r minus the margins

    void draw(CanvasDrawList& list, const Rect2& r) const;

    std::shared_ptr<StyleBoxFlat> duplicate() const { return std::make_shared<StyleBoxFlat>(*this); }
    // A copy whose fill is darker: rgb * (1 - amount), alpha kept.
    std::shared_ptr<StyleBoxFlat> darkened(float amount) const;
};

// The keyboard focus ring of a control whose box is `box` (corner radii of its look): 3 px
// wide, 4 to 7 px outside the box, so the control's own children never cover it.
void draw_focus_ring(CanvasDrawList& list, const Rect2& box, const std::array<int, 4>& radius,
                     Color color);

// The outline of a rectangle with elliptical corners (radii per corner, x and y), clockwise on
// screen from the top-left corner, `detail` + 1 points per corner (repeated for square ones),
// so outlines of one rectangle's outside and inside pair up point by point.
void rounded_rect_outline(const Rect2& r, const std::array<Vector2, 4>& radii, int detail,
                          std::vector<Vector2>& out);

}  // namespace engine::ui
