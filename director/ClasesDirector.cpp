/*
 * Makes the director's node classes known to the engine by name and fills the input map. The two
 * functions do not call each other. Registration brings in the race and UI classes too, so a
 * caller needs no separate calls for them.
 */
#include "director/ClasesDirector.h"

#include "director/ControlesAndroid.h"
#include "director/Jockey.h"
#include "race/ClasesCarrera.h"

#include "engine/core/ClassInfo.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/UiClasses.h"

namespace zrv {

void register_director_classes() {
    register_race_classes();
    engine::register_ui_classes();
    engine::register_class<Jockey, engine::Node>("Jockey");
    engine::register_alias("Caballos/Jockey_final", "Jockey");
    engine::register_class<ControlesAndroid, engine::ui::CanvasLayer>("ControlesAndroid");
}

void registrar_acciones_director(engine::Input& input) {
    namespace k = engine::key;
    // The lists refer to arrays that live only as long as `acciones`, so an Accion must not be
    // kept beyond this function.
    struct Accion {
        const char* nombre;
        std::initializer_list<std::int32_t> teclas;
        std::initializer_list<int> botones;  // SDL game-controller buttons
    };
    // A, B, X, Y = 0, 1, 2, 3; shoulders 9 and 10; d-pad up, down, left, right 11 to 14.
    const Accion acciones[] = {
        {"arreo", {k::Up, k::W}, {0, 11}},
        {"frenar", {k::Down, k::S}, {1, 12}},
        {"girar_izquierda", {k::Left, k::A}, {13, 9}},
        {"girar_derecha", {k::Right, k::D}, {14, 10}},
        {"latigazo_derecho", {k::Space, k::X}, {2}},
        {"cambiar_camara", {k::C}, {3}},
    };
    for (const Accion& a : acciones) {
        // An action that already exists is kept and the bindings below are added to it.
        if (!input.has_action(a.nombre)) {
            input.add_action(a.nombre);
        }
        for (std::int32_t t : a.teclas) {
            input.bind_key(a.nombre, t);
        }
        for (int b : a.botones) {
            input.bind_joy_button(a.nombre, b);
        }
    }
}

}  // namespace zrv
