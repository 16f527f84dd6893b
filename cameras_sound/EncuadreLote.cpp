/*
 * Works out which way a horse is travelling and which point the start camera should frame. The
 * point lies between the player's horse and the mean of the field, moving toward the mean as the
 * camera distance grows.
 */
#include "cameras_sound/EncuadreLote.h"

#include "engine/math/Curve3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <algorithm>

namespace zrv {

namespace {
Vector3 horizontal(Vector3 v) {
    v.y = 0;
    return v;
}
}  // namespace

// Takes the direction from two curve points 2 units apart, so it follows the track and not the
// node's own rotation. Offsets wrap at the curve's length: on 1000, 999 looks toward 1. Without a
// usable curve or distinct points it falls back to the node's −Z, then to the world's, so the
// result is a horizontal unit vector in each case.
Vector3 direccion_de_viaje(const engine::Node3D& router) {
    auto* camino = dynamic_cast<engine::Path3D*>(router.parent());
    auto* seguidor = dynamic_cast<const engine::PathFollow3D*>(&router);
    if (camino != nullptr && seguidor != nullptr && camino->curve()) {
        double largo = camino->curve()->baked_length();
        if (largo > 0.0) {
            double o = engine::fposmod(seguidor->progress(), largo);
            engine::Transform3D t = camino->global_transform();
            Vector3 a = t.xform(camino->curve()->sample_baked(o));
            Vector3 b = t.xform(camino->curve()->sample_baked(engine::fposmod(o + 2.0, largo)));
            Vector3 d = horizontal(b - a);
            if (glm::length(d) > 0.001f) {
                return glm::normalize(d);
            }
        }
    }
    Vector3 f = horizontal(-router.global_transform().basis[2]);
    return glm::length(f) < 0.001f ? Vector3(0, 0, -1) : glm::normalize(f);
}

Vector3 EncuadreLote::centro(const engine::Node3D& router, const Vector3& adelante, double d) {
    // The field is collected once, from the siblings of the first router passed in; horses added
    // later are not counted.
    if (!lote_buscado_) {
        lote_buscado_ = true;
        if (engine::Node* p = router.parent()) {
            for (engine::Node* n : p->children_with_prefix("Enrutador_Caballo")) {
                if (auto* n3 = dynamic_cast<engine::Node3D*>(n)) {
                    lote_.emplace_back(n3);
                }
            }
        }
    }
    Vector3 jugador = centro_caballo(router, modelo_activo(router, modelo_));
    if (!seguir_a_todo_el_lote || lote_.empty()) {
        return jugador;
    }
    Vector3 suma{0.0f};
    int n = 0;
    for (const auto& r : lote_) {
        if (engine::Node3D* x = r.get()) {
            suma += x->global_position();
            ++n;
        }
    }
    if (n == 0) {
        return jugador;
    }
    Vector3 media = suma / static_cast<float>(n);
    float atras = glm::dot(media - jugador, adelante);
    if (atras < 0.0f) {
        media -= adelante * atras;  // a trailing field never pulls the framing backwards
    }
    // At limits of 10 and 160, a distance of 45 gives 35 / 150, about 0.23 of the way to the mean;
    // at 10 only the player is framed. The 0.001 floor avoids dividing by zero when the limits are
    // equal.
    double t = std::clamp((d - distancia_minima) / std::max(distancia_maxima - distancia_minima, 0.001), 0.0, 1.0);
    float k = static_cast<float>(t * std::clamp(peso_del_lote, 0.0, 1.0));
    return jugador + (media - jugador) * k;
}

}  // namespace zrv
