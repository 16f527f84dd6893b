// The riding cameras' shared kit: the framed shot, the approach trip that flies a camera in
// from far out each time it becomes current, and the rotation smoothing.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <map>
#include <optional>

namespace engine {
class Node;
class Node3D;
struct InputEvent;
}  // namespace engine

namespace zrv {

using engine::Basis;
using engine::Transform3D;
using engine::Vector3;

// A shot of height h, ahead a, side l above a reference, tilted down by m degrees, turned
// about its own vertical by e + sin(tiempo × w) × A degrees.
struct Toma {
    double altura = 0, adelante = 0, lado = 0, mirar_abajo = 0, angulo_extra = 0;
    double angulo_giro_maximo = 0, velocidad_giro = 0;
};
Transform3D encuadre(const Vector3& referencia, const Vector3& adelante, const Vector3& derecha,
                     const Toma& toma, double tiempo);

// Approach trip state, measured in metres of the followed router or, without a race manager,
// in seconds.
struct ViajeAcercamiento {
    double avance = 1.0;  // 1: no trip runs before the first activation
    bool por_metros = false;
    double recorrido_inicio = 0.0;
    double metros_viaje = 0.0;
    bool estaba_activa = false;

    // Once per frame: true on the frame the camera has become current.
    bool activacion(bool actual) {
        bool recien = actual && !estaba_activa;
        estaba_activa = actual;
        return recien;
    }
    // metros_por_camara < 0: no director (200 m stand in).
    void comenzar(bool hay_recorrido, double recorrido, double metros_del_viaje,
                  double metros_por_camara, double parte_acercandose);
    void avanzar(double recorrido, double delta, double duracion_acercamiento);
    double suavizado() const { return engine::smoothstep(0.0, 1.0, avance); }
};

// Turns `mostrado` toward `buscado` with factor 1 − exp(−rate × dt) by spherical interpolation.
Basis suavizar_giro(const Basis& mostrado, const Basis& buscado, double rate, double delta);
Basis slerp_basis(const Basis& a, const Basis& b, double t);
// The orientation looking from `desde` at `hacia` with the global up (fallback when vertical).
Basis mirando(const Vector3& desde, const Vector3& hacia);

// Forward (−Z) and right (+X) of a global basis, flattened by nothing, normalised.
inline Vector3 adelante_de(const Basis& b) { return engine::normalized_or_zero(-b[2]); }
inline Vector3 derecha_de(const Basis& b) { return engine::normalized_or_zero(b[0]); }

// The active horse model of a router: its first 3D child, visible in the tree, whose name
// begins with "Caballo"; the one found before is kept while it stays valid and visible.
engine::Node3D* modelo_activo(const engine::Node& router, engine::Ref<engine::Node3D>& cache);
// Centre of the union of the global boxes of every visible mesh below the model, at the
// router's height; the router's position without a model or a visible mesh.
Vector3 centro_caballo(const engine::Node3D& router, const engine::Node3D* modelo);

// Finger tracking for pinch zoom. feed() answers the change of distance between two fingers
// since the last two-finger drag, when there is one.
class Pellizco {
public:
    std::optional<double> feed(const engine::InputEvent& event);
    void clear() {
        dedos_.clear();
        ultima_.reset();
    }

private:
    std::map<int, Vector3> dedos_;  // x, y used
    std::optional<double> ultima_;
};

}  // namespace zrv
