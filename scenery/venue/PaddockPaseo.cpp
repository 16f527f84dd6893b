/*
 * Models a walking ring in the local frame of a box, with the entrance on +z. The footprint is
 * first reduced to a nested set of radii, and path, lawn, fences and portal are all placed from
 * those. Pieces are written as triangles into lists keyed by material name, and the filled lists
 * are turned into meshes in one last step. The key names therefore tie the material list to the
 * drawing code.
 */
#include "scenery/venue/PaddockPaseo.h"

#include "scenery/venue/PuntosOvalo.h"

#include <cmath>

namespace zrv {

using engine::Vector2;
using engine::Vector3;
using K = KitMallas;

void PaddockPaseo::bind_class(engine::ClassInfo<PaddockPaseo>& c) {
    auto r = &PaddockPaseo::_pedir_reconstruccion;
    using T = PaddockPaseo;
    c.tunable("girar_180", &T::girar_180, r)
        .tunable("ancho_camino", &T::ancho_camino, r)
        .tunable("separacion_postes", &T::separacion_postes, r)
        .tunable("alto_baranda", &T::alto_baranda, r)
        .tunable("ancho_entrada", &T::ancho_entrada, r)
        .tunable("poner_baranda_interna", &T::poner_baranda_interna, r)
        .tunable("poner_portal", &T::poner_portal, r)
        .tunable("alto_portal", &T::alto_portal, r)
        .tunable("poner_logo", &T::poner_logo, r)
        .tunable("ruta_logo", &T::ruta_logo, r)
        .tunable("tamano_logo", &T::tamano_logo, r)
        .tunable("color_baranda", &T::color_baranda, r)
        .tunable("color_camino", &T::color_camino, r)
        .tunable("color_cesped", &T::color_cesped, r)
        .tunable("color_letrero", &T::color_letrero, r)
        .tunable("color_dorado", &T::color_dorado, r);
}

// The entrance lies on local +z, so the half turn moves it to the opposite side of the box. Depth
// scaling and height keep the rule's defaults.
ReglaMarco PaddockPaseo::regla_marco(const engine::CSGBox3D&) const {
    ReglaMarco r;
    r.girar = girar_180;
    return r;
}

// Works inward from the box: 1 m to the outer fence, 0.6 m more to the path, then the path width
// to the lawn. The path is narrowed when needed so that the lawn keeps a short radius of 2 m. A
// depth of 14 gives rz 6 and rzc 5.4, so a 7 m path is cut to 3.4 and rzi is 2.
MedidasPaseo PaddockPaseo::medidas(float W, float D) const {
    MedidasPaseo m;
    m.rx = W / 2 - 1;
    m.rz = D / 2 - 1;
    m.rxc = m.rx - 0.6f;
    m.rzc = m.rz - 0.6f;
    m.ac = std::min(float(ancho_camino), std::min(m.rxc, m.rzc) - 2.0f);
    m.rxi = m.rxc - m.ac;
    m.rzi = m.rzc - m.ac;
    return m;
}

MaterialesVestido PaddockPaseo::_materiales() {
    MaterialesVestido m;
    m.emplace_back("baranda", material_liso(color_baranda));
    m.emplace_back("camino", material_liso(color_camino));
    m.emplace_back("cesped", material_liso(color_cesped));
    m.emplace_back("letrero", material_liso(color_letrero));
    m.emplace_back("dorado", material_metal(color_dorado, 0.4f, 0.35f));
    if (poner_logo) {
        // The key is added only when a material comes back. _construir looks for this key before
        // drawing the logo, so a missing picture leaves a plain sign.
        if (auto logo = material_logo(ruta_logo)) {
            m.emplace_back("logo", logo);
        }
    }
    return m;
}

// The same amount comes off both radii, so inner and outer points at one angle are exactly `ancho`
// apart. The top lies `alto` above c and the walls drop back to the height of c.
void PaddockPaseo::_anillo(ListaTriangulos& st, const Vector3& c, float rx, float rz, float ancho, float alto, int lados,
                           bool pared_interior) {
    const float rxi = rx - ancho, rzi = rz - ancho;
    for (int i = 0; i < lados; ++i) {
        const float a0 = 2.0f * float(M_PI) * float(i) / float(lados), a1 = 2.0f * float(M_PI) * float(i + 1) / float(lados);
        const Vector3 o0 = c + Vector3(rx * std::cos(a0), alto, rz * std::sin(a0));
        const Vector3 o1 = c + Vector3(rx * std::cos(a1), alto, rz * std::sin(a1));
        const Vector3 i0 = c + Vector3(rxi * std::cos(a0), alto, rzi * std::sin(a0));
        const Vector3 i1 = c + Vector3(rxi * std::cos(a1), alto, rzi * std::sin(a1));
        K::_quad(st, o0, o1, i1, i0, {0, 1, 0});
        // Dividing by the radii gives the ellipse's true perpendicular, which differs from the
        // direction to the centre unless the radii are equal. With radii 2 and 1 at 45 degrees the
        // point lies along (2, 1) but the normal along (1, 2).
        const Vector3 n = glm::normalize(Vector3(std::cos((a0 + a1) / 2) / rx, 0, std::sin((a0 + a1) / 2) / rz));
        K::_quad(st, o0, o1, o1 - Vector3(0, alto, 0), o0 - Vector3(0, alto, 0), n);
        if (pared_interior) {
            K::_quad(st, i0, i1, i1 - Vector3(0, alto, 0), i0 - Vector3(0, alto, 0), -n);
        }
    }
}

// The top is a fan of triangles from the centre with upward normals. The wall takes a normal at
// each end of a segment, so it shades as a smooth curve, unlike the flat segments of _anillo.
void PaddockPaseo::_elipse(ListaTriangulos& st, const Vector3& c, float rx, float rz, float alto, int lados) {
    const Vector3 cima = c + Vector3(0, alto, 0);
    for (int i = 0; i < lados; ++i) {
        const float a0 = 2.0f * float(M_PI) * float(i) / float(lados), a1 = 2.0f * float(M_PI) * float(i + 1) / float(lados);
        const Vector3 p0 = c + Vector3(rx * std::cos(a0), alto, rz * std::sin(a0));
        const Vector3 p1 = c + Vector3(rx * std::cos(a1), alto, rz * std::sin(a1));
        const Vector3 up(0, 1, 0);
        K::_tri(st, cima, p0, p1, up, up, up);
        const Vector3 n0 = glm::normalize(Vector3(std::cos(a0) / rx, 0, std::sin(a0) / rz));
        const Vector3 n1 = glm::normalize(Vector3(std::cos(a1) / rx, 0, std::sin(a1) / rz));
        const Vector3 b0 = p0 - Vector3(0, alto, 0), b1 = p1 - Vector3(0, alto, 0);
        K::_tri(st, p0, p1, b1, n0, n1, n1);
        K::_tri(st, p0, b1, b0, n0, n1, n0);
    }
}

std::vector<bool> PaddockPaseo::postes_vivos(const std::vector<Vector3>& puntos, const Vector3& entrada, float medio_hueco) {
    std::vector<bool> r;
    for (const Vector3& p : puntos) {
        // The distance is a straight line, not a length along the fence, and a post exactly at the
        // limit is left out.
        r.push_back(glm::distance(p, entrada) > medio_hueco);
    }
    return r;
}

void PaddockPaseo::_baranda(MapaClaves& mapa, float rx, float rz, const Vector3& entrada, float medio_hueco) {
    const Ovalo o = puntos_ovalo(rx, rz, separacion_postes);
    std::vector<Vector3> puntos;
    for (const PuntoOvalo& p : o.puntos) {
        puntos.push_back(p.punto);
    }
    const std::vector<bool> vivo = postes_vivos(puntos, entrada, medio_hueco);
    const float ab = float(alto_baranda);
    ListaTriangulos& st = _st(mapa, "baranda");
    for (size_t i = 0; i < puntos.size(); ++i) {
        if (!vivo[i]) {
            continue;
        }
        const Vector3 p = puntos[i];
        K::_caja(st, p + Vector3(-0.1f, 0, -0.1f), p + Vector3(0.1f, ab, 0.1f));
        const size_t j = (i + 1) % puntos.size();
        if (vivo[j]) {
            for (float f : {0.42f, 0.88f}) {
                // 0.12 m across, 0.18 m high: the kit takes the width first, then the vertical thickness.
                K::_tabla(st, p + Vector3(0, f * ab, 0), puntos[j] + Vector3(0, f * ab, 0), 0.12f, 0.18f);
            }
        }
    }
}

void PaddockPaseo::_construir(engine::Node3D& sosten, float W, float D, const MaterialesVestido& mats,
                              const engine::CSGBox3D&, size_t) {
    MapaClaves mapa;
    const MedidasPaseo m = medidas(W, D);
    // The lawn starts at the path's inner radii with the same 64 sides, so their edges meet vertex
    // to vertex. It stands 0.25 high against the path's 0.12, so its wall covers the step and the
    // ring needs no inner wall. Changing one side count alone would open slivers along the seam.
    _anillo(_st(mapa, "camino"), {0, 0, 0}, m.rxc, m.rzc, m.ac, 0.12f, 64);
    _elipse(_st(mapa, "cesped"), {0, 0, 0}, m.rxi, m.rzi, 0.25f, 64);
    _baranda(mapa, m.rx, m.rz, {0, 0, m.rz}, float(ancho_entrada) / 2);
    if (poner_baranda_interna) {
        // The entrance point is put far beyond the oval with a zero half gap, so no post is
        // dropped and this fence closes completely.
        _baranda(mapa, m.rxi - 0.6f, m.rzi - 0.6f, {0, 0, 1e9f}, 0.0f);
    }
    if (poner_portal) {
        // Pillars are 0.7 wide and centred 0.4 outside the half entrance, so an 8 m entrance keeps
        // 8.1 m clear between them.
        const float hg = float(ancho_entrada) / 2 + 0.4f, ap = float(alto_portal), z = m.rz;
        for (float x : {-hg, hg}) {
            K::_caja(_st(mapa, "baranda"), {x - 0.35f, 0, z - 0.35f}, {x + 0.35f, ap, z + 0.35f});
            K::_caja(_st(mapa, "dorado"), {x - 0.45f, ap, z - 0.45f}, {x + 0.45f, ap + 0.2f, z + 0.45f});
            K::_esfera(_st(mapa, "dorado"), {x, ap + 0.55f, z}, 0.35f, 10, 6, false);
        }
        K::_caja(_st(mapa, "baranda"), {-hg, ap - 0.9f, z - 0.25f}, {hg, ap - 0.4f, z + 0.25f});
        // The sign is stacked on the crossbeam, whose top is at ap - 0.4. With a portal of 5.5 and
        // a logo of 2.6, the beam ends at 5.1, the centre yl is 6.75 and the gold border starts at
        // 5.15.
        const float h = float(tamano_logo) / 2, yl = ap - 0.4f + h + 0.35f;
        K::_caja(_st(mapa, "dorado"), {-(h + 0.3f), yl - (h + 0.3f), z - 0.12f}, {h + 0.3f, yl + h + 0.3f, z + 0.12f});
        // The panel is smaller than the gold plate but thicker, so the gold shows as a 0.12 border
        // from both sides. The logo then sits 0.02 in front of the panel, since coplanar faces
        // would flicker.
        K::_caja(_st(mapa, "letrero"), {-(h + 0.18f), yl - (h + 0.18f), z - 0.2f}, {h + 0.18f, yl + h + 0.18f, z + 0.2f});
        if (buscar_material(mats, "logo") != nullptr) {
            const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Seen from +z the frame's -x is on the viewer's left; from -z, +x is.
            const Vector3 fuera[4] = {{-h, yl + h, z + 0.22f}, {h, yl + h, z + 0.22f}, {h, yl - h, z + 0.22f},
                                      {-h, yl - h, z + 0.22f}};
            const Vector3 dentro[4] = {{h, yl + h, z - 0.22f}, {-h, yl + h, z - 0.22f}, {-h, yl - h, z - 0.22f},
                                       {h, yl - h, z - 0.22f}};
            K::_quad_uv(_st(mapa, "logo"), fuera, uv, {0, 0, 1});
            K::_quad_uv(_st(mapa, "logo"), dentro, uv, {0, 0, -1});
        }
    }
    colocar_mallas(sosten, mapa, mats);
}

}  // namespace zrv
