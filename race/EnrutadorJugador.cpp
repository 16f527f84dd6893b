/*
 * Moves the player's router by its given speed plus the pack pull, and opens the race in
 * GestorNivel. In the editor it sets its lane and does nothing more.
 */
#include "race/EnrutadorJugador.h"

#include "race/GestorNivel.h"

#include "engine/core/SceneTree.h"

namespace zrv {

void EnrutadorJugador::bind_class(engine::ClassInfo<EnrutadorJugador>& clase) {
    clase.tunable("velocidad_avance", &EnrutadorJugador::velocidad_avance);
    clase.tunable("avanzar", &EnrutadorJugador::avanzar);
}

void EnrutadorJugador::_ready() {
    set_h_offset(separacion_lateral);
    if (tree().is_editor()) {
        return;
    }
    // First router under the track path: the reset must come before anyone registers.
    if (GestorNivel* gestor = _gestor()) {
        gestor->reiniciar_carrera();
        gestor->registrar_corredor(this);
    }
}

void EnrutadorJugador::_process(double delta) {
    if (tree().is_editor()) {
        return;
    }
    // With `avanzar` false the horse stands still and its pack correction freezes, while the
    // heading is still kept on the path.
    if (avanzar) {
        set_progress(progress() + _velocidad_con_agrupacion(velocidad_avance, delta) * delta);
    }
    _corregir_rumbo_interno();
}

}  // namespace zrv
