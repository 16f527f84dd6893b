// The venue suites' bench: the scenery bench with the venue classes, and placeholder boxes
// added beside the builders.
#pragma once

#include "BancoEscenografia.h"

#include "scenery/venue/ClasesVenue.h"

#include "engine/scene3d/CSGBox3D.h"

namespace zrv::prueba {

struct CajaDePrueba {
    std::string nombre;
    engine::Vector3 lugar{0, 0, 0};
    float ancho = 200.0f, fondo = 40.0f;
    engine::Vector3 escala{1, 1, 1};
    float giro_y = 0.0f;  // degrees
};

inline engine::CSGBox3D& agregar_caja(engine::Node3D& raiz, const CajaDePrueba& c) {
    auto caja = std::make_unique<engine::CSGBox3D>(c.nombre);
    caja->width = c.ancho;
    caja->depth = c.fondo;
    caja->height = 4.0f;
    engine::Transform3D t;
    t.basis = engine::basis_scaled(engine::basis_rotation({0, 1, 0}, glm::radians(c.giro_y)), c.escala);
    t.origin = c.lugar;
    caja->set_transform(t);
    return raiz.add_child(std::move(caja));
}

inline void registrar_venue() { register_venue_classes(); }

}  // namespace zrv::prueba
