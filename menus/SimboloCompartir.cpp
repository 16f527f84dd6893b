/*
 * Draws two strokes from a left-hand dot to two right-hand ones, then the dots over the stroke
 * ends.
 */
#include "menus/SimboloCompartir.h"

#include "engine/ui/CanvasDrawList.h"

namespace zrv {

void SimboloCompartir::_draw(engine::ui::CanvasDrawList& list) {
    engine::Vector2 size = get_size();
    // Sizes are set for a width of 44: there u is 1, at 88 it is 2.
    float u = size.x / 44.0f;
    engine::Vector2 c = size * 0.5f;
    engine::Vector2 arriba = c + engine::Vector2(6, -7) * u;
    engine::Vector2 medio = c + engine::Vector2(-7, 0) * u;
    engine::Vector2 abajo = c + engine::Vector2(6, 7) * u;
    list.add_line(medio, arriba, color, 2.5f * u, true);
    list.add_line(medio, abajo, color, 2.5f * u, true);
    for (engine::Vector2 p : {arriba, medio, abajo}) {
        list.add_circle(p, 4.0f * u, color, true);
    }
}

}  // namespace zrv
