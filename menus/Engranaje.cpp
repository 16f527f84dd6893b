/*
 * Paints the symbol back to front in one pass: the teeth, then the disc over their roots, then the
 * hole in a colour of its own, with all sizes taken from lado.
 */
#include "menus/Engranaje.h"

#include "engine/ui/CanvasDrawList.h"

#include <array>
#include <cmath>

namespace zrv {

void Engranaje::_draw(engine::ui::CanvasDrawList& list) {
    const engine::Vector2 c = get_size() * 0.5f;
    const float r = 0.24f * lado;
    for (int i = 0; i < dientes; ++i) {
        const float a = static_cast<float>(engine::TAU) * static_cast<float>(i) / static_cast<float>(dientes);
        const engine::Vector2 d{std::cos(a), std::sin(a)};  // y grows downward
        const engine::Vector2 s = engine::Vector2{-d.y, d.x} * (0.32f * r);
        // The teeth start at 0.8 r, inside the disc, so no gap shows at their base.
        const std::array<engine::Vector2, 4> diente = {c + 0.8f * r * d - s, c + 1.45f * r * d - s,
                                                       c + 1.45f * r * d + s, c + 0.8f * r * d + s};
        list.add_convex(diente, color);
    }
    list.add_circle(c, r, color);
    list.add_circle(c, 0.42f * r, color_agujero);
}

}  // namespace zrv
