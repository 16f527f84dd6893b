// A marker line: a path follower that draws a flat line across the track (the straight-race
// finish TrackPath creates, the gate's start stripe). It rebuilds its one child "LineaVisual"
// at ready and whenever its texture or size is set by name while it is in the tree.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/PathFollow3D.h"

#include <string>

namespace zrv {

class LineaMarcador final : public engine::PathFollow3D {
public:
    std::string textura;  // image path shown on the line; "" for none
    double ancho_pista = 12.0;  // m across the track
    double grosor_linea = 1.0;  // m along the track

    static constexpr double ALTURA_LINEA = 0.05;  // m above the follower's point

    static void bind_class(engine::ClassInfo<LineaMarcador>& clase);

    explicit LineaMarcador(std::string nombre = "LineaMarcador")
        : engine::PathFollow3D(std::move(nombre)) {}

    void construir_linea();

protected:
    void _ready() override;

private:
    void _al_cambiar();
};

}  // namespace zrv
