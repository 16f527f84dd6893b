/*
 * Turns a style box into triangles: shadow first, then fill, then border, so later parts cover
 * earlier ones. Outlines come from rounded_rect_outline, whose point count depends only on the
 * detail, so two outlines of equal detail can be joined index by index. The margin methods give
 * layout the space that the border or explicit margins take. Arc tables are filled on first use
 * without locking, so calls belong on one thread.
 */
#include "engine/ui/StyleBoxFlat.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
// cos/sin of the quarter-turn steps for one detail level, made once.
const std::vector<Vector2>& arc_steps(int detail) {
    // Indexed directly by detail 1 to 64, with slot 0 unused. The outer vector is never resized,
    // so returned references stay valid.
    static std::vector<std::vector<Vector2>> tables(65);
    detail = std::clamp(detail, 1, 64);
    std::vector<Vector2>& t = tables[std::size_t(detail)];
    if (t.empty()) {
        for (int c = 0; c < 4; ++c) {
            // With y down, the first arc runs from (-1, 0) to (0, -1), the top-left corner, and
            // the others follow clockwise. Both ends are included, so detail 8 gives 9 points per
            // corner and 36 in all.
            const float start = float(PI) * (1.0f + 0.5f * float(c));
            for (int i = 0; i <= detail; ++i) {
                const float a = start + float(PI) * 0.5f * float(i) / float(detail);
                t.emplace_back(std::cos(a), std::sin(a));
            }
        }
    }
    return t;
}
}  // namespace

void rounded_rect_outline(const Rect2& r, const std::array<Vector2, 4>& radii, int detail,
                          std::vector<Vector2>& out) {
    out.clear();
    // Must match the clamp in arc_steps, or the loop below would step through the table with the
    // wrong count.
    detail = std::clamp(detail, 1, 64);
    const std::vector<Vector2>& steps = arc_steps(detail);
    const Vector2 lo = r.position, hi = r.end();
    // Each centre sits one radius in from its corner; with zero radii it is the corner itself.
    const Vector2 centres[4] = {{lo.x + radii[0].x, lo.y + radii[0].y},
                                {hi.x - radii[1].x, lo.y + radii[1].y},
                                {hi.x - radii[2].x, hi.y - radii[2].y},
                                {lo.x + radii[3].x, hi.y - radii[3].y}};
    std::size_t k = 0;
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= detail; ++i, ++k) {
            out.push_back(centres[c] + steps[k] * radii[c]);
        }
    }
}

float StyleBoxFlat::get_margin(Side s) const {
    const float m = content_margin[std::size_t(s)];
    // Zero is a real margin: with a 2 px border, a margin of -1 gives 2 but a margin of 0 gives 0.
    return m >= 0.0f ? m : float(border_width[std::size_t(s)]);
}

Vector2 StyleBoxFlat::get_minimum_size() const {
    return {get_margin(Side::Left) + get_margin(Side::Right),
            get_margin(Side::Top) + get_margin(Side::Bottom)};
}

Rect2 StyleBoxFlat::content_rect(const Rect2& r) const {
    const Vector2 tl(get_margin(Side::Left), get_margin(Side::Top));
    const Vector2 br(get_margin(Side::Right), get_margin(Side::Bottom));
    return {r.position + tl, glm::max(r.size - tl - br, Vector2(0.0f))};
}

std::shared_ptr<StyleBoxFlat> StyleBoxFlat::darkened(float amount) const {
    // Works on a copy, so controls sharing this box keep their colour. An amount of 0.2 takes a
    // channel from 0.6 to 0.48.
    auto s = duplicate();
    const float k = 1.0f - amount;
    s->bg_color = Color(bg_color.r * k, bg_color.g * k, bg_color.b * k, bg_color.a);
    return s;
}

void StyleBoxFlat::draw(CanvasDrawList& list, const Rect2& r) const {
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) {
        return;
    }
    // Radii shrink together when they would not fit the rectangle.
    std::array<float, 4> rad{};
    for (int i = 0; i < 4; ++i) {
        rad[i] = std::max(float(corner_radius[i]), 0.0f);
    }
    // One factor serves all corners: two top radii of 30 on a 40 px wide box give 40/60, so each
    // becomes 20. The tiny floor avoids dividing by zero at square corners, and the 1.0 stops
    // radii from growing.
    const float fit = std::min({r.size.x / std::max(rad[0] + rad[1], 1e-6f),
                                r.size.x / std::max(rad[3] + rad[2], 1e-6f),
                                r.size.y / std::max(rad[0] + rad[3], 1e-6f),
                                r.size.y / std::max(rad[1] + rad[2], 1e-6f), 1.0f});
    std::array<Vector2, 4> outer_r{};
    for (int i = 0; i < 4; ++i) {
        outer_r[i] = Vector2(rad[i] * fit);
    }
    const bool rounded = rad[0] + rad[1] + rad[2] + rad[3] > 0.0f;
    // Small radii need few segments to look round (the chord stays well under a pixel).
    const float largest = std::max({outer_r[0].x, outer_r[1].x, outer_r[2].x, outer_r[3].x});
    // corner_detail is an upper limit: a radius of 9 asks for 6 segments, and one of 25 asks for
    // 10 but gets the default 8.
    const int detail = rounded ? std::clamp(int(std::ceil(2.0f * std::sqrt(largest))), 1, std::max(corner_detail, 1)) : 1;
    const float aa = anti_aliasing && rounded ? 1.0f : 0.0f;

    // Scratch outlines reused between boxes (the UI draws on one thread).
    static std::vector<Vector2> outer, inner, offs, core, fringe;
    rounded_rect_outline(r, outer_r, detail, outer);

    if (shadow_size > 0 && shadow_color.a > 0.0f) {
        // Solid on the box's outline, fading out over shadow_size px around it.
        const float half = float(shadow_size) * 0.5f;
        // The detail may differ from the box's own, so the shadow's loops count core's points, not
        // outer's.
        rounded_rect_outline({r.position + shadow_offset, r.size}, outer_r, std::max(detail, 4),
                             core);
        outline_offsets(core, offs);
        const std::uint32_t b = list.begin();
        const Color edge(shadow_color.r, shadow_color.g, shadow_color.b, 0.0f);
        // Each point adds two vertices, full colour at 2 * i and transparent at 2 * i + 1; the
        // index arithmetic below depends on that order.
        for (std::size_t i = 0; i < core.size(); ++i) {
            list.vertex(core[i] - offs[i] * half, shadow_color);
            list.vertex(core[i] + offs[i] * half, edge);
        }
        const auto n = static_cast<std::uint32_t>(core.size());
        // A fan over the even vertices fills the middle, which works because the outline is
        // convex.
        for (std::uint32_t i = 1; i + 1 < n; ++i) {
            list.triangle(b, b + 2 * i, b + 2 * (i + 1));
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            // The wrap joins the last point to the first and closes the band.
            const std::uint32_t j = (i + 1) % n;
            list.triangle(b + 2 * i, b + 2 * i + 1, b + 2 * j + 1);
            list.triangle(b + 2 * i, b + 2 * j + 1, b + 2 * j);
        }
    }

    const float bl = float(border_width[0]), bt = float(border_width[1]);
    const float br = float(border_width[2]), bb = float(border_width[3]);
    // A border with no width or a fully transparent colour is ignored, and the fill then reaches
    // the outer edge.
    const bool has_border = (bl + bt + br + bb) > 0.0f && border_color.a > 0.0f;
    const std::vector<Vector2>* fill = &outer;
    if (has_border) {
        const Rect2 in_rect({r.position.x + bl, r.position.y + bt},
                            glm::max(r.size - Vector2(bl + br, bt + bb), Vector2(0.0f)));
        // Each inner radius loses the width of the border beside it: radius 10 with a left border
        // of 4 and a top border of 1 gives a 6 by 9 ellipse. A border wider than the radius gives
        // a square inner corner.
        const std::array<Vector2, 4> inner_r{
            Vector2(std::max(outer_r[0].x - bl, 0.0f), std::max(outer_r[0].y - bt, 0.0f)),
            Vector2(std::max(outer_r[1].x - br, 0.0f), std::max(outer_r[1].y - bt, 0.0f)),
            Vector2(std::max(outer_r[2].x - br, 0.0f), std::max(outer_r[2].y - bb, 0.0f)),
            Vector2(std::max(outer_r[3].x - bl, 0.0f), std::max(outer_r[3].y - bb, 0.0f))};
        // Uses the same detail as outer, because the ring pairs the two outlines point by point.
        rounded_rect_outline(in_rect, inner_r, detail, inner);
        fill = &inner;
    }

    if (draw_center && bg_color.a > 0.0f) {
        // Only a borderless fill is feathered here; with a border, the soft outer edge belongs to
        // the border.
        if (!has_border && aa > 0.0f) {
            list.add_convex_feathered(outer, bg_color, aa);
        } else {
            const std::uint32_t b = list.begin();
            for (Vector2 p : *fill) {
                list.vertex(p, bg_color);
            }
            for (std::uint32_t i = 1; i + 1 < fill->size(); ++i) {
                list.triangle(b, b + i, b + i + 1);
            }
        }
    }
    if (has_border) {
        list.add_ring(outer, inner, border_color);
        if (aa > 0.0f) {
            // Overwrites the offsets left from the shadow, which belong to another outline.
            outline_offsets(outer, offs);
            fringe.resize(outer.size());
            for (std::size_t i = 0; i < outer.size(); ++i) {
                fringe[i] = outer[i] + offs[i] * aa;
            }
            const std::uint32_t b = list.begin();
            // Keeps the border's rgb and drops only alpha, so the fringe fades without shifting
            // hue.
            const Color edge(border_color.r, border_color.g, border_color.b, 0.0f);
            for (std::size_t i = 0; i < outer.size(); ++i) {
                list.vertex(outer[i], border_color);
                list.vertex(fringe[i], edge);
            }
            const auto n = static_cast<std::uint32_t>(outer.size());
            for (std::uint32_t i = 0; i < n; ++i) {
                const std::uint32_t j = (i + 1) % n;
                list.triangle(b + 2 * i, b + 2 * i + 1, b + 2 * j + 1);
                list.triangle(b + 2 * i, b + 2 * j + 1, b + 2 * j);
            }
        }
    }
}

void draw_focus_ring(CanvasDrawList& list, const Rect2& box, const std::array<int, 4>& radius,
                     Color color) {
    // The border grows inward from the enlarged rectangle, so its outer edge is 7 px from the box
    // and its inner edge 7 - 3 = 4 px.
    constexpr int GAP = 7, WIDTH = 3;
    StyleBoxFlat ring;
    ring.draw_center = false;
    ring.set_border_width_all(WIDTH);
    ring.border_color = color;
    for (std::size_t i = 0; i < 4; ++i) {
        // Adding the gap keeps the ring's curve concentric with the box's corner; a square corner
        // gets radius 7.
        ring.corner_radius[i] = radius[i] + GAP;
    }
    ring.draw(list, Rect2(box.position - Vector2(float(GAP)), box.size + Vector2(2.0f * GAP)));
}

}  // namespace engine::ui
