// The starter's podium (`JuezPartida`): a deck on four legs with railing, ladder, an optional
// small roof and an optional blocky judge, built from tunables under `_Vestido_Podio`, standing
// 10 m ahead of its parent follower (the start-line `Aparato_Partida`) and 7 m toward the
// infield, turned back toward the gate and out toward the track. It re-places itself whenever
// the follower moves. The scene names it so that nothing but the judge model contains "Juez"
// (the start camera frames the first such node), e.g. "PodioPartida".
#pragma once

#include "start_finish/UbicacionPodio.h"

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Node3D.h"

#include <string>

namespace zrv {

class JuezPartida final : public engine::Node3D {
public:
    double escala_juez = 3.4;
    double distancia_a_la_baranda = 7.0;  // m, toward the infield
    double adelante_de_la_gatera = 10.0;  // m, along the path
    double altura_plataforma = 3.0;       // m
    double ancho_plataforma = 5.0;        // m
    double alto_baranda = 2.4;            // m
    bool poner_juez = true;
    bool poner_techito = false;
    std::string color_estructura = "fbf8f0";
    std::string color_detalle = "7b1e2b";
    std::string color_techito = "222988";
    std::string color_saco = "7b1e2b";
    std::string color_pantalon = "1f1f1f";
    std::string color_piel = "e0ac69";
    bool sin_sombreado = true;

    static void bind_class(engine::ClassInfo<JuezPartida>& clase);

    JuezPartida() : engine::Node3D("PodioPartida") {}

    void _reconstruir();
    void _ubicar();

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    std::string _firma() const;

    std::string _firma_actual;
    double _ultima_distancia = -1.0;  // m, the follower's distance at the last placement
};

}  // namespace zrv
