// The pack framing shared by the start camera and the ground front camera: the followed
// router's direction of travel along its track path, and a framing centre that moves from the
// player's horse toward the whole pack as the camera pulls back.
#pragma once

#include "cameras_sound/KitCamara.h"

#include <vector>

namespace engine {
class Node3D;
}

namespace zrv {

// Horizontal unit direction from the router's point on its path to the point 2 m further;
// the router's flattened forward without a curve; (0, 0, −1) as the last resort.
Vector3 direccion_de_viaje(const engine::Node3D& router);

class EncuadreLote {
public:
    bool seguir_a_todo_el_lote = true;
    double peso_del_lote = 1.0;
    double distancia_minima = 10.0;
    double distancia_maxima = 160.0;

    // Centre for a camera `d` metres out; the routers beside `router` are found once.
    Vector3 centro(const engine::Node3D& router, const Vector3& adelante, double d);

private:
    std::vector<engine::Ref<engine::Node3D>> lote_;
    bool lote_buscado_ = false;
    engine::Ref<engine::Node3D> modelo_;
};

}  // namespace zrv
