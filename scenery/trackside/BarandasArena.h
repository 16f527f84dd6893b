// The rails of the sand track: the turf rails' tube machinery laid along a stadium shape
// (two straights and two half circles) fitted to the sand-track mesh node.
#pragma once

#include "scenery/trackside/Barandas.h"

namespace zrv {

struct PuntoEstadio {
    engine::Vector3 punto;
    engine::Vector3 normal;  // outward, unit
};

class BarandasArena final : public Barandas {
public:
    std::string arena_path = "../PistaArena";
    double mitad_recta_arena = 201.0;
    double radio_interior_arena = 159.0;
    double radio_exterior_arena = 329.0;
    double retiro_del_borde = 0.5;
    bool poner_baranda_interior = true;
    bool poner_baranda_exterior = true;

    static void bind_class(engine::ClassInfo<BarandasArena>& clase);

    explicit BarandasArena(std::string name = "BarandasArena") : Barandas(std::move(name)) {
        altura_baranda = 5.0;
    }

    void _reconstruir() override;

    // The edge point at arc distance d of the shape with straights `recta` = 2m long and
    // half circles `curva` = πr long, in the mesh's own space.
    static PuntoEstadio _punto_estadio(double d, double r, double recta, double curva);

private:
    void _baranda_arena(const engine::Node3D& arena, double radio, float signo, const std::string& estilo,
                        const MaterialesTubo& mats, const std::string& nombre);
};

}  // namespace zrv
