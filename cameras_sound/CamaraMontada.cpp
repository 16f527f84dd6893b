/*
 * Shared machinery for cameras that follow a router: it detects activation, drives the approach
 * trip and smooths the rotation. A derived camera calls revisar_activacion, then avanzar_viaje,
 * then aplicar in each frame. The lookups of the race manager and the director run on each call
 * and give neutral values when the node is absent, so the cameras also work in a scene without
 * them.
 */
#include "cameras_sound/CamaraMontada.h"

#include "engine/core/SceneTree.h"
#include "race/GestorNivel.h"

namespace zrv {

GestorNivel* CamaraMontada::gestor() const {
    return is_inside_tree() ? get_node_as<GestorNivel>("/root/GestorNivel") : nullptr;
}

// The director is found by node name and read through its property, so this code does not depend
// on its class. A missing director or property gives -1, which goes on to the trip as it is.
double CamaraMontada::metros_por_camara() const {
    if (!is_inside_tree()) {
        return -1.0;
    }
    engine::Node* d = tree().root().find_descendant("GestorCamaras");
    if (d == nullptr || !d->has_property("metros_por_camara")) {
        return -1.0;
    }
    return d->get("metros_por_camara").as_real();
}

// A router counts if it is in the manager's list of runners or already has an entry in its
// distance table; ids are compared, not pointers.
bool CamaraMontada::es_corredor(const engine::Node* router) const {
    GestorNivel* g = gestor();
    if (g == nullptr || router == nullptr) {
        return false;
    }
    for (const auto& r : g->_corredores) {
        if (r.id() == router->id()) {
            return true;
        }
    }
    return g->_recorrido.has(router->id());
}

double CamaraMontada::recorrido_de(const engine::Node* router) const {
    GestorNivel* g = gestor();
    return g != nullptr && router != nullptr ? g->obtener_recorrido(router) : 0.0;
}

bool CamaraMontada::revisar_activacion(bool panoramica, const engine::Node* router,
                                       double metros_del_viaje, double parte) {
    if (!viaje.activacion(is_current())) {
        return false;
    }
    // Forgets the smoothed rotation, so the next aplicar snaps to the new view. Otherwise the
    // camera would swing round from wherever it pointed when it was last current.
    _tengo_giro = false;
    if (panoramica) {
        // Metres only measure a trip for a runner the race manager knows; any other router
        // would hold the camera on its far point for good, so that trip is timed instead.
        viaje.comenzar(es_corredor(router), recorrido_de(router), metros_del_viaje,
                       metros_por_camara(), parte);
    }
    return true;
}

void CamaraMontada::avanzar_viaje(const engine::Node* router, double delta, double duracion) {
    viaje.avanzar(recorrido_de(router), delta, duracion);
}

void CamaraMontada::aplicar(const engine::Vector3& p, const engine::Basis& q, double suavidad,
                            double delta) {
    // The first frame after activation, or a rate of zero or less, takes the rotation directly.
    // The position is not smoothed in either case.
    if (!_tengo_giro || suavidad <= 0.0) {
        _giro_suave = q;
        _tengo_giro = true;
    } else {
        _giro_suave = suavizar_giro(_giro_suave, q, suavidad, delta);
    }
    set_global_transform({_giro_suave, p});
}

}  // namespace zrv
