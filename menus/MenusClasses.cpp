#include "menus/MenusClasses.h"

#include "engine/core/ClassInfo.h"
#include "menus/PantallaInicio.h"
#include "menus/SelectorDistancias.h"

namespace zrv {

void register_menus_classes() {
    engine::register_class<PantallaInicio, engine::ui::CanvasLayer>("PantallaInicio");
    engine::register_class<SelectorDistancias, engine::ui::CanvasLayer>("SelectorDistancias");
}

}  // namespace zrv
