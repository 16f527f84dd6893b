// Where the race core measures models: the global corners of the boxes of a model's visible
// meshes, for the nose lead (bone-attachment subtrees skipped) and the distributor's body box
// (the largest one, rider and tack included). Mesh instances with a mesh count, and so do the
// race's stand-in boxes (CajaSustituta) where a model is not generated yet.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene3d/Node3D.h"

#include <array>
#include <vector>

namespace zrv {

using EsquinasCaja = std::array<engine::Vector3, 8>;

struct CajaMedida {
    EsquinasCaja esquinas;   // global corners
    engine::Vector3 tamano;  // local box size (its volume orders boxes)
};

// Boxes of the visible meshes under `modelo` (itself included) in pre-order.
std::vector<CajaMedida> cajas_visibles(const engine::Node& modelo, bool saltar_adjuntos);

// The largest forward extent of the corners from `origen` along the unit `adelante`; 0 with
// no box; clamped to +-50.
double adelanto_de_esquinas(const std::vector<CajaMedida>& cajas, const engine::Vector3& origen,
                            const engine::Vector3& adelante);

// The global axis-aligned box of the largest visible mesh (the first of equal volumes);
// false when there is none.
bool caja_del_cuerpo(const engine::Node& modelo, engine::Vector3& minimo, engine::Vector3& maximo);

}  // namespace zrv
