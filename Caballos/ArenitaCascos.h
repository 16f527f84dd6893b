// Hoof sand: on sand races, small puffs of sand thrown behind every galloping horse near the
// camera. A node of the race scene beside `TrackPath`; it makes one particle emitter per horse
// router when ready and, each frame, lights each emitter and places it behind its horse. On
// turf races it does nothing.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/scene3d/Node3D.h"

#include <memory>
#include <vector>

namespace engine {
class CPUParticles3D;
class Image;
class PathFollow3D;
class Texture;
}  // namespace engine

namespace zrv {

// Whether a horse throws sand this frame, and where its emitter goes.
struct ArenaDeCaballo {
    bool encendido = false;
    engine::Vector3 posicion{0.0f};
};

struct ReglasArena {
    double distancia_camara = 120.0;  // m
    double atras_del_caballo = 1.5;   // m
    double altura_suelo = 1.1;        // m
    double velocidad_minima = 3.0;    // m/s
};

inline constexpr double VELOCIDAD_SALTO = 400.0;  // m/s: a router set somewhere else

// From the router's global position last frame and now, the horse's centre and the camera
// (none: `camara` null). The speed is horizontal.
ArenaDeCaballo arena_de_caballo(const engine::Vector3& antes, const engine::Vector3& ahora,
                                const engine::Vector3& centro, const engine::Vector3* camara,
                                double dt, const ReglasArena& reglas);

// The 32 x 32 puff: white, alpha clamp((1 - d) * 3, 0, 1) with d the distance from the pixel's
// centre to the picture's centre over 16.
std::shared_ptr<engine::Image> imagen_bocanada();

class ArenitaCascos final : public engine::Node3D {
public:
    int cantidad = 18;       // particles alive per emitter
    double duracion = 0.45;  // s
    double tamano = 0.25;    // m
    std::string color_arena = "9c5f22";
    double fuerza = 5.0;  // m/s
    double distancia_camara = 120.0;
    double atras_del_caballo = 1.5;
    double altura_suelo = 1.1;
    double velocidad_minima = 3.0;

    static void bind_class(engine::ClassInfo<ArenitaCascos>& clase);

    ArenitaCascos() : engine::Node3D("ArenitaCascos") {}

    size_t cantidad_emisores() const { return _emisores.size(); }
    // The emitter of a router (tests and the bench look at it); null when none.
    engine::CPUParticles3D* emisor_de(const engine::Node& enrutador) const;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    struct Emisor {
        engine::Ref<engine::PathFollow3D> enrutador;
        engine::Ref<engine::CPUParticles3D> particulas;
        engine::Vector3 ultima{0.0f};
    };
    void _crear_emisor(engine::PathFollow3D& enrutador,
                       const std::shared_ptr<engine::Texture>& bocanada);

    std::vector<Emisor> _emisores;
};

}  // namespace zrv
