/*
 * Places a camera at one node while taking its heading from another, so the viewpoint can follow a
 * part of the model without inheriting that part's rotation. Both nodes are resolved once in
 * _ready; each frame the settings are packed into a Toma and encuadre turns them into a transform.
 */
#include "cameras_sound/Camara_PP_1.h"

#include "cameras_sound/KitCamara.h"

namespace zrv {

void Camara_PP_1::bind_class(engine::ClassInfo<Camara_PP_1>& info) {
    info.tunable("objetivo_posicion", &Camara_PP_1::objetivo_posicion)
        .tunable("objetivo_direccion", &Camara_PP_1::objetivo_direccion)
        .tunable("altura", &Camara_PP_1::altura)
        .tunable("adelante", &Camara_PP_1::adelante)
        .tunable("lado", &Camara_PP_1::lado)
        .tunable("mirar_abajo", &Camara_PP_1::mirar_abajo)
        .tunable("angulo_extra", &Camara_PP_1::angulo_extra)
        .tunable("angulo_giro_maximo", &Camara_PP_1::angulo_giro_maximo)
        .tunable("velocidad_giro", &Camara_PP_1::velocidad_giro);
}

void Camara_PP_1::_ready() {
    // An empty path leaves the reference null, and _process does nothing unless both are present.
    posicion_ = engine::Ref<engine::Node3D>(
        objetivo_posicion.empty() ? nullptr : get_node_as<engine::Node3D>(objetivo_posicion));
    direccion_ = engine::Ref<engine::Node3D>(
        objetivo_direccion.empty() ? nullptr : get_node_as<engine::Node3D>(objetivo_direccion));
}

void Camara_PP_1::_process(double delta) {
    engine::Node3D* pos = posicion_.get();
    engine::Node3D* dir = direccion_.get();
    if (pos == nullptr || dir == nullptr) {
        return;
    }
    // Accumulated time is handed to encuadre with the settings. It stands still while either node
    // is missing.
    _tiempo += delta;
    engine::Basis b = dir->global_transform().basis;
    // Filled by position, so the order must match the fields of Toma; two swapped numbers would
    // still compile.
    Toma t{altura, adelante, lado, mirar_abajo, angulo_extra, angulo_giro_maximo,
                    velocidad_giro};
    set_global_transform(encuadre(pos->global_position(), adelante_de(b),
                                           derecha_de(b), t, _tiempo));
}

}  // namespace zrv
