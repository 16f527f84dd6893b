// The judges' tower: a cabin on four legs, placed in the game 60 m into the infield beside the
// race's real finish, facing the approaching field; hidden until then.
#pragma once

#include "scenery/trackside/ConstructorEscenografia.h"

#include "engine/scene3d/Path3D.h"

namespace zrv {

class TorreJueces final : public ConstructorEscenografia {
public:
    double altura_patas = 7.0;
    double ancho_pata = 0.4, fondo_pata = 0.4;
    double ancho_patas = 4.0, fondo_patas = 3.0;
    double grosor_piso = 0.3;
    double ancho_cabina = 4.6, fondo_cabina = 3.2, alto_cabina = 2.6;
    double alto_ventanas = 1.3;
    double alto_ribete = 0.3;
    double alto_techo = 0.35;
    std::string color_estructura = "ffffff";
    std::string color_cabina = "f2f2f2";
    std::string color_ventanas = "262e38";
    std::string color_ribete = "7a142b";
    bool sin_sombreado = true;
    bool ubicacion_automatica = true;
    double alejar_de_pista = 60.0;
    double offset_sobre_pista = 0.0;
    bool invertir_lado = false;
    std::string camino_pista_path;
    bool mostrar_diagnostico = true;

    static void bind_class(engine::ClassInfo<TorreJueces>& clase);

    explicit TorreJueces(std::string name = "TorreJueces") : ConstructorEscenografia(std::move(name)) {}

    void _reconstruir() override;

    // The tower's distance along the path: below 0 it clamps to 0, past the lap it wraps.
    static double distancia_torre(double meta, double offset, double largo);

protected:
    void _ready() override;

private:
    void _piezas();
    void _ubicar();
    void _log(const std::string& texto) const;
};

}  // namespace zrv
