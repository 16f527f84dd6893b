/*
 * Ties six menu classes to string names, each together with its base class, in a single function.
 */
#include "menus/MenusClasses.h"

#include "engine/core/ClassInfo.h"
#include "menus/ControlVolumen.h"
#include "menus/PanelAjustes.h"
#include "menus/PanelJuego.h"
#include "menus/PantallaInicio.h"
#include "menus/SelectorDistancias.h"
#include "menus/SelectorSedas.h"

namespace zrv {

void register_menus_classes() {
    engine::register_class<PantallaInicio, engine::ui::CanvasLayer>("PantallaInicio");
    engine::register_class<SelectorDistancias, engine::ui::CanvasLayer>("SelectorDistancias");
    engine::register_class<ControlVolumen, engine::ui::CanvasLayer>("ControlVolumen");
    engine::register_class<PanelAjustes, engine::ui::CanvasLayer>("PanelAjustes");
    // The base here is PanelAjustes rather than CanvasLayer, and PanelAjustes itself is registered
    // on the row above.
    engine::register_class<PanelJuego, PanelAjustes>("PanelJuego");
    engine::register_class<SelectorSedas, engine::ui::CanvasLayer>("SelectorSedas");
}

}  // namespace zrv
