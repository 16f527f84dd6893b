/*
 * Builds a stable yard W wide and D deep: a barn along either long side, a paved aisle between
 * them, lamps down the middle and a gateway beyond both ends. _construir sets the layout, and
 * _nave, _farol and _portal append triangles to one shared map of lists keyed by material name.
 * _materiales supplies the materials under the same keys, so a new key has to be added on both
 * sides. colocar_mallas comes last, once the lists are complete.
 */
#include "scenery/venue/Establos.h"

#include <algorithm>
#include <cmath>

namespace zrv {

using engine::Vector2;
using engine::Vector3;
using K = KitMallas;

void Establos::bind_class(engine::ClassInfo<Establos>& c) {
    auto r = &Establos::_pedir_reconstruccion;
    using T = Establos;
    c.tunable("ancho_pasillo", &T::ancho_pasillo, r)
        .tunable("alto_pared", &T::alto_pared, r)
        .tunable("alto_zocalo", &T::alto_zocalo, r)
        .tunable("pendiente_techo", &T::pendiente_techo, r)
        .tunable("alero", &T::alero, r)
        .tunable("grosor_techo", &T::grosor_techo, r)
        .tunable("ancho_box", &T::ancho_box, r)
        .tunable("ancho_puerta", &T::ancho_puerta, r)
        .tunable("alto_puerta", &T::alto_puerta, r)
        .tunable("poner_ventanas", &T::poner_ventanas, r)
        .tunable("cupulas_por_nave", &T::cupulas_por_nave, r)
        .tunable("poner_faroles", &T::poner_faroles, r)
        .tunable("separacion_faroles", &T::separacion_faroles, r)
        .tunable("alto_farol", &T::alto_farol, r)
        .tunable("poner_portales", &T::poner_portales, r)
        .tunable("alto_portal", &T::alto_portal, r)
        .tunable("poner_logo", &T::poner_logo, r)
        .tunable("ruta_logo", &T::ruta_logo, r)
        .tunable("tamano_logo", &T::tamano_logo, r)
        .tunable("color_pared", &T::color_pared, r)
        .tunable("color_zocalo", &T::color_zocalo, r)
        .tunable("color_moldura", &T::color_moldura, r)
        .tunable("color_puerta", &T::color_puerta, r)
        .tunable("color_hueco", &T::color_hueco, r)
        .tunable("color_ventana", &T::color_ventana, r)
        .tunable("color_techo", &T::color_techo, r)
        .tunable("color_piso", &T::color_piso, r)
        .tunable("color_letrero", &T::color_letrero, r)
        .tunable("color_dorado", &T::color_dorado, r)
        .tunable("color_farol", &T::color_farol, r)
        .tunable("color_luz_farol", &T::color_luz_farol, r);
}

MaterialesVestido Establos::_materiales() {
    MaterialesVestido m;
    const std::pair<const char*, const std::string*> lisos[] = {
        {"pared", &color_pared},     {"zocalo", &color_zocalo}, {"moldura", &color_moldura}, {"puerta", &color_puerta},
        {"hueco", &color_hueco},     {"ventana", &color_ventana}, {"techo", &color_techo},   {"piso", &color_piso},
        {"letrero", &color_letrero}, {"farol", &color_farol}};
    for (const auto& [clave, color] : lisos) {
        m.emplace_back(clave, material_liso(*color));
    }
    auto luz = material_liso(color_luz_farol);
    luz->unshaded = true;  // the lanterns glow
    m.emplace_back("luz_farol", luz);
    m.emplace_back("dorado", material_metal(color_dorado, 0.4f, 0.35f));
    if (poner_logo) {
        // The "logo" entry is added only if the picture yields a material. _construir looks for
        // this entry, not for poner_logo, when it decides whether the gateways get a picture.
        if (auto logo = material_logo(ruta_logo)) {
            m.emplace_back("logo", logo);
        }
    }
    return m;
}

// The aisle's half width is first raised to at least 1 and then cut to mz - 3, so the cut wins
// when D is small. With the default aisle of 35, D = 80 gives min(17.5, 37) = 17.5, while D = 30
// gives min(17.5, 12) = 12 and barns exactly 3 deep.
double Establos::medio_pasillo(float D) const {
    const double mz = D / 2.0;
    return std::min(std::max(ancho_pasillo / 2.0, 1.0), mz - 3.0);
}

// Gives nf + 1 evenly spaced positions centred on x = 0. For W = 100 and a spacing of 24, floor(90
// / 24) = 3 yields -36, -12, 12 and 36. A spacing of 1 or less means no lamps, which also keeps
// the division below away from zero.
std::vector<float> Establos::faroles(float W) const {
    std::vector<float> r;
    if (!poner_faroles || separacion_faroles <= 1.0) {
        return r;
    }
    const double s = separacion_faroles;
    const int nf = std::max(1, int(std::floor((W - 10.0) / s)));
    for (int i = 0; i <= nf; ++i) {
        r.push_back(float(-nf * s / 2.0 + i * s));
    }
    return r;
}

void Establos::_piramide(ListaTriangulos& st, const Vector3& c, float m, float alto) {
    const Vector3 cima = c + Vector3(0, alto, 0);
    const Vector3 esquinas[4] = {c + Vector3(-m, 0, -m), c + Vector3(m, 0, -m), c + Vector3(m, 0, m), c + Vector3(-m, 0, m)};
    for (int i = 0; i < 4; ++i) {
        const Vector3 a = esquinas[i], b = esquinas[(i + 1) % 4];
        Vector3 n = glm::normalize(glm::cross(b - a, cima - a));
        // The cross product can point inward for this corner order, so it is compared with the
        // direction from the base centre to the edge's midpoint. Just the normal is turned; the
        // vertex order stays.
        if (glm::dot(n, (a + b) * 0.5f - c) < 0.0f) {
            n = -n;
        }
        K::_tri(st, a, b, cima, n, n, n);
    }
}

// The ridge runs along x. A positive lado puts the stalls on the zb face and the windows on the za
// face; a negative one swaps them.
void Establos::_nave(MapaClaves& mapa, float x0, float x1, float za, float zb, float lado, float hp) {
    auto st = [&](const char* clave) -> ListaTriangulos& { return _st(mapa, clave); };
    const float ap = float(alto_pared), al = float(alero);
    const float zc = (za + zb) / 2, dn = zb - za, t = std::tan(float(glm::radians(pendiente_techo)));
    // The roof line passes through the wall top, so the eaves drop below it at the same slope.
    // With 30 degrees, walls of 6, an overhang of 1.5 and a depth of 22.5, t is 0.577, the ridge
    // is at about 12.5 and the eaves at about 5.13.
    const float yr = ap + t * dn / 2, ye = ap - t * al;
    K::_caja(st("pared"), {x0, 0, za}, {x1, ap - 0.02f, zb});
    K::_caja(st("zocalo"), {x0 - 0.1f, 0, za - 0.1f}, {x1 + 0.1f, float(alto_zocalo), zb + 0.1f});
    K::_caja(st("moldura"), {x0 - 0.12f, ap - 0.4f, za - 0.12f}, {x1 + 0.12f, ap, zb + 0.12f});
    for (float x : {x0, x1}) {
        for (float z : {za, zb}) {
            K::_caja(st("moldura"), {x - 0.3f, 0, z - 0.3f}, {x + 0.3f, ap - 0.05f, z + 0.3f});
        }
    }
    // Gables with their round vents.
    const float rv = std::clamp(0.22f * (yr - ap), 0.4f, 1.4f), yv = ap + 0.4f * (yr - ap);
    for (float sx : {-1.0f, 1.0f}) {
        const float x = sx < 0 ? x0 : x1;
        const Vector3 n(sx, 0, 0);
        K::_tri(st("pared"), {x, ap, za}, {x, ap, zb}, {x, yr, zc}, n, n, n);
        K::_cono(st("moldura"), {x, yv, zc}, n, rv + 0.25f, rv + 0.25f, 0.15f, 20, false, true);
        // The dark disc stands out 0.22 against the moulding's 0.15, so it shows in front and
        // leaves a ring 0.25 wide around it.
        K::_cono(st("hueco"), {x, yv, zc}, n, rv, rv, 0.22f, 20, false, true);
    }
    // Roof slabs, fascias, barge boards and the ridge cap.
    for (float sz : {-1.0f, 1.0f}) {
        const Vector3 alero_p(0, ye, zc + sz * (dn / 2 + al)), cumbre(0, yr, zc);
        const Vector3 medio = (alero_p + cumbre) * 0.5f;
        const Vector3 u = glm::normalize(cumbre - alero_p);
        // For the slope at sz = -1 the cross product points down, so its sign is flipped to keep
        // the slab's thickness axis upward. The barge boards reuse the same basis and stay
        // parallel to the slab.
        const Vector3 n = glm::normalize(glm::cross(Vector3(1, 0, 0), u)) * (glm::cross(Vector3(1, 0, 0), u).y < 0 ? -1.0f : 1.0f);
        const float largo_pendiente = glm::distance(alero_p, cumbre);
        const engine::Basis b(Vector3(1, 0, 0), n, glm::normalize(glm::cross(Vector3(1, 0, 0), n)));
        K::_caja_orientada(st("techo"), Vector3((x0 + x1) / 2, medio.y, medio.z),
                           {(x1 - x0) / 2 + al, float(grosor_techo) / 2, largo_pendiente / 2}, b);
        K::_caja(st("moldura"), {x0 - al, ye - 0.45f, alero_p.z - 0.12f}, {x1 + al, ye + 0.3f, alero_p.z + 0.12f});
        for (float xb : {x0 - al + 0.12f, x1 + al - 0.12f}) {
            K::_caja_orientada(st("moldura"), Vector3(xb, medio.y, medio.z), {0.125f, 0.375f, largo_pendiente / 2}, b);
        }
    }
    K::_caja(st("techo"), {x0 - al, yr - 0.1f, zc - 0.4f}, {x1 + al, yr + 0.45f, zc + 0.4f});
    // Stalls on the aisle face, windows on the back.
    const float zp = lado > 0 ? zb : za;  // door face
    const float fuera = lado > 0 ? 1.0f : -1.0f;
    const float zt = lado > 0 ? za : zb;  // back face
    // ancho_box sets the number of stalls, not their exact width: a barn 92 long with boxes of 5
    // gives 18.4, rounded to 18 stalls of about 5.11. At least one stall is kept, so the division
    // for pb is valid.
    const int nb = std::max(1, int(std::round((x1 - x0) / ancho_box)));
    const float pb = (x1 - x0) / float(nb), hw = float(ancho_puerta) / 2, apu = float(alto_puerta), ym = 0.55f * apu;
    // Makes a box that stands out from a long face by salida. The sign of salida is the outward
    // direction, so the second corner can have the smaller z.
    auto frente = [&](const char* clave, float xa, float xb, float ya, float yb, float salida, float z) {
        K::_caja(st(clave), {xa, ya, z}, {xb, yb, z + salida});
    };
    for (int i = 0; i < nb; ++i) {
        const float xc = x0 + (float(i) + 0.5f) * pb;
        // The relief depths layer the door: the open upper half at 0.05, the lower leaf at 0.15,
        // the crossed boards at 0.2, the middle rail at 0.22 and the frame at 0.25.
        frente("puerta", xc - hw, xc + hw, 0, ym, fuera * 0.15f, zp);
        frente("hueco", xc - hw, xc + hw, ym, apu, fuera * 0.05f, zp);
        frente("moldura", xc - hw - 0.25f, xc - hw, 0, apu + 0.25f, fuera * 0.25f, zp);
        frente("moldura", xc + hw, xc + hw + 0.25f, 0, apu + 0.25f, fuera * 0.25f, zp);
        frente("moldura", xc - hw - 0.25f, xc + hw + 0.25f, apu, apu + 0.25f, fuera * 0.25f, zp);
        frente("moldura", xc - hw, xc + hw, ym - 0.1f, ym + 0.1f, fuera * 0.22f, zp);
        const float zr = zp + fuera * 0.2f;
        K::_tabla(st("moldura"), {xc - hw + 0.15f, 0.2f, zr}, {xc + hw - 0.15f, ym - 0.15f, zr}, 0.2f, 0.08f);
        K::_tabla(st("moldura"), {xc - hw + 0.15f, ym - 0.15f, zr}, {xc + hw - 0.15f, 0.2f, zr}, 0.2f, 0.08f);
        if (poner_ventanas) {
            const float y0 = 0.45f * ap, y1 = y0 + 1.3f, afuera = -fuera;
            frente("ventana", xc - 0.8f, xc + 0.8f, y0, y1, afuera * 0.06f, zt);
            frente("moldura", xc - 0.95f, xc + 0.95f, y0 - 0.15f, y0, afuera * 0.18f, zt);
            frente("moldura", xc - 0.95f, xc + 0.95f, y1, y1 + 0.15f, afuera * 0.18f, zt);
            frente("moldura", xc - 0.95f, xc - 0.8f, y0, y1, afuera * 0.18f, zt);
            frente("moldura", xc + 0.8f, xc + 0.95f, y0, y1, afuera * 0.18f, zt);
            frente("moldura", xc - 0.05f, xc + 0.05f, y0, y1, afuera * 0.12f, zt);
        }
    }
    // Cupolas along the ridge.
    for (int k = 0; k < cupulas_por_nave; ++k) {
        // Cupolas stand at the middle of equal shares of the ridge: three between -50 and 50 land
        // near -33.3, 0 and 33.3. With a count of zero the loop, and this division, does not run.
        const float xk = x0 + (x1 - x0) * (float(k) + 0.5f) / float(cupulas_por_nave);
        const float b = 1.6f, yb = yr - 0.6f;
        K::_caja(st("pared"), {xk - b, yb, zc - b}, {xk + b, yb + 2.6f, zc + b});
        for (float s : {-1.0f, 1.0f}) {
            K::_caja(st("hueco"), {xk - 0.6f * b, yb + 0.9f, zc + s * b}, {xk + 0.6f * b, yb + 2.1f, zc + s * (b + 0.05f)});
            K::_caja(st("hueco"), {xk + s * b, yb + 0.9f, zc - 0.6f * b}, {xk + s * (b + 0.05f), yb + 2.1f, zc + 0.6f * b});
        }
        K::_caja(st("moldura"), {xk - b - 0.15f, yb + 2.6f, zc - b - 0.15f}, {xk + b + 0.15f, yb + 2.85f, zc + b + 0.15f});
        _piramide(st("techo"), {xk, yb + 2.85f, zc}, b + 0.5f, 2.0f);
        // The pyramid's tip is at yb + 4.85, so the finial starts 0.15 inside it and no gap shows.
        K::_cono(st("dorado"), {xk, yb + 4.7f, zc}, {0, 1, 0}, 0.08f, 0.04f, 1.6f, 6, false, true);
        K::_esfera(st("dorado"), {xk, yb + 5.0f, zc}, 0.25f, 8, 5, false);
    }
    (void)hp;
}

void Establos::_farol(MapaClaves& mapa, const Vector3& pie) {
    const float h = float(alto_farol);
    K::_cono(_st(mapa, "farol"), pie, {0, 1, 0}, 0.35f, 0.35f, 0.4f, 8, false, true);
    K::_cono(_st(mapa, "farol"), pie, {0, 1, 0}, 0.12f, 0.09f, h, 8, false, false);
    // Heights above the pole's top: tray to 0.1, glowing box to 0.9, cap to 1.35, and a ball
    // centred at 1.45 whose radius of 0.12 overlaps the cap's tip.
    const Vector3 c = pie + Vector3(0, h, 0);
    K::_caja(_st(mapa, "farol"), c + Vector3(-0.4f, 0, -0.4f), c + Vector3(0.4f, 0.1f, 0.4f));
    K::_caja(_st(mapa, "luz_farol"), c + Vector3(-0.3f, 0.1f, -0.3f), c + Vector3(0.3f, 0.9f, 0.3f));
    _piramide(_st(mapa, "farol"), c + Vector3(0, 0.9f, 0), 0.45f, 0.45f);
    K::_esfera(_st(mapa, "dorado"), c + Vector3(0, 1.45f, 0), 0.12f, 6, 4, false);
}

void Establos::_portal(MapaClaves& mapa, float xp, float hp, bool con_logo) {
    auto st = [&](const char* clave) -> ListaTriangulos& { return _st(mapa, clave); };
    // The pillars are set in by 0.9, so their plinths, 0.85 to a side, stay within the aisle.
    const float pz = hp - 0.9f, ap = float(alto_portal);
    for (float z : {-pz, pz}) {
        K::_caja(st("pared"), {xp - 0.7f, 0, z - 0.7f}, {xp + 0.7f, ap, z + 0.7f});
        K::_caja(st("zocalo"), {xp - 0.85f, 0, z - 0.85f}, {xp + 0.85f, 1.2f, z + 0.85f});
        K::_caja(st("moldura"), {xp - 0.85f, ap, z - 0.85f}, {xp + 0.85f, ap + 0.35f, z + 0.85f});
        K::_esfera(st("dorado"), {xp, ap + 0.8f, z}, 0.45f, 10, 6, false);
    }
    K::_caja(st("moldura"), {xp - 0.5f, ap - 1.4f, -pz}, {xp + 0.5f, ap - 0.6f, pz});
    // yl grows with h, so the sign keeps its lower edge and a bigger logo extends upward. With the
    // defaults h is 1.5, yl is 9.4 and the gold plate spans 7.45 to 11.35.
    const float h = float(tamano_logo) / 2, yl = ap - 0.6f + h + 0.5f;
    K::_caja(st("dorado"), {xp - 0.2f, yl - h - 0.45f, -h - 0.45f}, {xp + 0.2f, yl + h + 0.45f, h + 0.45f});
    K::_caja(st("letrero"), {xp - 0.3f, yl - h - 0.3f, -h - 0.3f}, {xp + 0.3f, yl + h + 0.3f, h + 0.3f});
    if (con_logo) {
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // From +x the viewer's left is +z; from -x it is -z.
        const Vector3 mas[4] = {{xp + 0.32f, yl + h, h}, {xp + 0.32f, yl + h, -h}, {xp + 0.32f, yl - h, -h}, {xp + 0.32f, yl - h, h}};
        const Vector3 menos[4] = {{xp - 0.32f, yl + h, -h}, {xp - 0.32f, yl + h, h}, {xp - 0.32f, yl - h, h}, {xp - 0.32f, yl - h, -h}};
        // Corners run top left, top right, bottom right, bottom left as seen from that side, to
        // match uv. One shared order would mirror the picture on one face. Both stand 0.02 in
        // front of the panel.
        K::_quad_uv(st("logo"), mas, uv, {1, 0, 0});
        K::_quad_uv(st("logo"), menos, uv, {-1, 0, 0});
    }
}

void Establos::_construir(engine::Node3D& sosten, float W, float D, const MaterialesVestido& mats,
                          const engine::CSGBox3D&, size_t) {
    MapaClaves mapa;
    const float mx = W / 2, mz = D / 2, hp = float(medio_pasillo(D));
    // The first barn's door face is at -hp and the second's at hp, so lado differs in sign and
    // both open onto the aisle.
    _nave(mapa, -mx, mx, -mz, -hp, 1.0f, hp);
    _nave(mapa, -mx, mx, hp, mz, -1.0f, hp);
    K::_caja(_st(mapa, "piso"), {-mx - 2, 0, -hp}, {mx + 2, 0.12f, hp});
    for (float x : faroles(W)) {
        _farol(mapa, {x, 0.12f, 0});
    }
    if (poner_portales) {
        const bool logo = buscar_material(mats, "logo") != nullptr;
        _portal(mapa, -(mx + 1), hp, logo);
        _portal(mapa, mx + 1, hp, logo);
    }
    colocar_mallas(sosten, mapa, mats);
}

}  // namespace zrv
