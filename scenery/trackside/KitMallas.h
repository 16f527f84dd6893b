// The builders' mesh kit: triangle lists per material key and the shapes they are made of.
// Every shape is wound clockwise seen from the side its normals point to, the renderer's
// front-face rule, so culling never hides a face that should show.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/ArrayMesh.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zrv {

// One material key's triangles. With `usar_color` every vertex carries `_col` (sRGB).
struct ListaTriangulos {
    engine::SurfaceArrays datos;
    bool usar_color = false;
    engine::Color _col{1, 1, 1, 1};

    size_t triangulos() const { return datos.positions.size() / 3; }
};

// Keys in the order they were first used, so the nodes come out in a stable order.
class MapaClaves {
public:
    ListaTriangulos& obtener(const std::string& clave, bool usar_color = false);
    const std::vector<std::pair<std::string, std::unique_ptr<ListaTriangulos>>>& claves() const {
        return claves_;
    }

private:
    std::vector<std::pair<std::string, std::unique_ptr<ListaTriangulos>>> claves_;
};

class KitMallas {
public:
    using V = engine::Vector3;

    static ListaTriangulos& _st(MapaClaves& mapa, const std::string& clave) { return mapa.obtener(clave); }
    static void _tri(ListaTriangulos& st, V a, V b, V c, V na, V nb, V nc);
    static void _quad(ListaTriangulos& st, const V& a, const V& b, const V& c, const V& d, const V& n);
    static void _quad_uv(ListaTriangulos& st, const V p[4], const engine::Vector2 uv[4], const V& n);
    static void _caja_orientada(ListaTriangulos& st, const V& c, const V& h, const engine::Basis& b);
    static void _caja(ListaTriangulos& st, const V& a, const V& b);
    static void _tabla(ListaTriangulos& st, const V& a, const V& b, float ancho, float grosor);
    static void _cono(ListaTriangulos& st, const V& base, const V& eje, float r0, float r1, float largo,
                      int lados, bool tapa_base, bool tapa_punta);
    static void _elipsoide_parcial(ListaTriangulos& st, const V& centro, const V& radios,
                                   const engine::Basis& b, int sectores, int anillos, float polar_min);
    static void _esfera(ListaTriangulos& st, const V& centro, float radio, int sectores, int anillos,
                        bool mitad);
};

}  // namespace zrv
