/*
 * Draws the padlock in one pass, scaling every measure from the control's width alone.
 */
#include "menus/Candado.h"

#include "engine/ui/CanvasDrawList.h"

#include <cmath>
#include <vector>

namespace zrv {

void Candado::_draw(engine::ui::CanvasDrawList& list) {
    float s = get_size().x;
    std::vector<engine::Vector2> arco;
    for (int i = 0; i < 16; ++i) {
        // Angles run from PI to 2 PI, where the sine is negative; with y pointing down, that puts
        // the arc above its centre.
        float a = static_cast<float>(engine::PI) * (1.0f + static_cast<float>(i) / 15.0f);
        arco.emplace_back(0.5f * s + 0.26f * s * std::cos(a), 0.48f * s + 0.26f * s * std::sin(a));
    }
    list.add_polyline(arco, color, std::max(2.0f, 0.11f * s));
    list.add_rect({0.14f * s, 0.45f * s, 0.72f * s, 0.52f * s}, color);
}

}  // namespace zrv
