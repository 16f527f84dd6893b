/*
 * Holds the geometry and smoothing that the riding cameras build on: placing a shot, timing an
 * approach, blending rotations, finding the horse and reading a pinch. The functions keep no state
 * of their own; what must last between frames lives in the caller's trip, cache or pinch object.
 * An approach is begun by comenzar and then fed by avanzar until avance reaches 1.
 */
#include "cameras_sound/KitCamara.h"

#include "engine/input/InputEvent.h"
#include "engine/scene3d/GeometryInstance3D.h"
#include "engine/scene3d/MeshInstance3D.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace zrv {

Transform3D encuadre(const Vector3& ref, const Vector3& fwd, const Vector3& right, const Toma& t,
                     double tiempo) {
    Transform3D out;
    // Height is added along the world's vertical, and the turn below does not move the camera,
    // only its view.
    out.origin = ref + fwd * static_cast<float>(t.adelante) + right * static_cast<float>(t.lado) +
                 Vector3(0, static_cast<float>(t.altura), 0);
    Basis b = engine::basis_looking_at(fwd, {0, 1, 0});
    double giro = t.angulo_extra + std::sin(tiempo * t.velocidad_giro) * t.angulo_giro_maximo;
    // The turn is applied before the tilt, so the tilt acts about the already turned right axis
    // and the horizon stays level. The tilt's sign is reversed because a positive rotation about
    // +X raises the view.
    b = b * engine::basis_rotation({0, 1, 0}, static_cast<float>(engine::deg_to_rad(giro)));
    b = b * engine::basis_rotation({1, 0, 0}, static_cast<float>(engine::deg_to_rad(-t.mirar_abajo)));
    out.basis = b;
    return out;
}

void ViajeAcercamiento::comenzar(bool hay_recorrido, double recorrido, double metros_del_viaje,
                                 double metros_por_camara, double parte) {
    avance = 0.0;
    por_metros = hay_recorrido;
    if (!por_metros) {
        return;
    }
    recorrido_inicio = recorrido;
    double tramo = metros_por_camara > 0 ? metros_por_camara : 200.0;
    // An explicit length wins; otherwise 200 m per camera with a share of 0.5 gives a 100 m trip.
    // The share is held between 0.1 and 1.
    metros_viaje = metros_del_viaje > 0 ? metros_del_viaje : tramo * std::clamp(parte, 0.1, 1.0);
}

void ViajeAcercamiento::avanzar(double recorrido, double delta, double duracion) {
    if (avance >= 1.0) {
        return;
    }
    if (por_metros) {
        // The lower bound is the progress so far, so the camera never backs off. Starting at 300 m
        // with a 100 m trip, 350 m gives 0.5, and a drop to 340 m keeps it there.
        avance = std::clamp((recorrido - recorrido_inicio) / std::max(metros_viaje, 1.0), avance, 1.0);
    } else {
        avance = std::min(1.0, avance + delta / std::max(duracion, 0.1));
    }
}

Basis slerp_basis(const Basis& a, const Basis& b, double t) {
    // The quaternion cast needs a pure rotation, so any scale in the inputs is removed and is
    // absent from the result.
    glm::quat qa = glm::quat_cast(engine::basis_orthonormalized(a));
    glm::quat qb = glm::quat_cast(engine::basis_orthonormalized(b));
    return glm::mat3_cast(glm::slerp(qa, qb, static_cast<float>(std::clamp(t, 0.0, 1.0))));
}

Basis suavizar_giro(const Basis& mostrado, const Basis& buscado, double rate, double delta) {
    // The exponential makes the result independent of the frame rate: two half steps toward a
    // fixed target leave the same remainder as one whole step.
    return slerp_basis(mostrado, buscado, 1.0 - std::exp(-rate * delta));
}

Basis mirando(const Vector3& desde, const Vector3& hacia) {
    return engine::basis_looking_at(hacia - desde, {0, 1, 0});
}

engine::Node3D* modelo_activo(const engine::Node& router, engine::Ref<engine::Node3D>& cache) {
    if (engine::Node3D* m = cache.get(); m != nullptr && m->parent() == &router &&
                                         m->is_visible_in_tree()) {
        return m;
    }
    cache.reset();
    for (const auto& c : router.children()) {
        auto* n = dynamic_cast<engine::Node3D*>(c.get());
        // A search that starts at 0 can match only at the beginning of the name, which makes this
        // a prefix test.
        if (n != nullptr && n->is_visible_in_tree() && n->name().rfind("Caballo", 0) == 0) {
            cache = engine::Ref<engine::Node3D>(n);
            return n;
        }
    }
    return nullptr;
}

namespace {

void unir_cajas(const engine::Node& n, bool& hay, engine::AABB& caja) {
    for (const auto& c : n.children()) {
        if (auto* mi = dynamic_cast<engine::MeshInstance3D*>(c.get())) {
            if (mi->mesh() && mi->is_visible_in_tree()) {
                engine::AABB g = mi->global_aabb();
                // The first box is taken as it is, because merging it with the default box could
                // stretch the union. Children of a skipped mesh are still visited below.
                caja = hay ? caja.merged(g) : g;
                hay = true;
            }
        }
        unir_cajas(*c, hay, caja);
    }
}

}  // namespace

Vector3 centro_caballo(const engine::Node3D& router, const engine::Node3D* modelo) {
    Vector3 base = router.global_position();
    if (modelo == nullptr) {
        return base;
    }
    bool hay = false;
    engine::AABB caja;
    unir_cajas(*modelo, hay, caja);
    if (!hay) {
        return base;
    }
    Vector3 c = caja.position + caja.size * 0.5f;
    // Only x and z come from the boxes, so a change in the model's height does not move the centre
    // up or down.
    return {c.x, base.y, c.z};
}

std::optional<double> Pellizco::feed(const engine::InputEvent& e) {
    using T = engine::InputEvent::Type;
    if (e.type == T::Touch) {
        if (e.pressed) {
            dedos_[e.finger] = {e.position.x, e.position.y, 0};
        } else {
            dedos_.erase(e.finger);
            // Lifting a finger forgets the last distance; otherwise the next pinch would begin
            // with a jump.
            ultima_.reset();
        }
        return std::nullopt;
    }
    if (e.type != T::Drag) {
        return std::nullopt;
    }
    dedos_[e.finger] = {e.position.x, e.position.y, 0};
    if (dedos_.size() != 2) {
        return std::nullopt;
    }
    double d = glm::distance(dedos_.begin()->second, std::next(dedos_.begin())->second);
    std::optional<double> cambio;
    // The first two-finger drag only sets the measure. Going from 100 to 130 then answers 30,
    // positive when the fingers spread.
    if (ultima_) {
        cambio = d - *ultima_;
    }
    ultima_ = d;
    return cambio;
}

}  // namespace zrv
