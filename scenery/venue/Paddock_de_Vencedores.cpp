/*
 * Models a winners' enclosure in a box's local frame: a fenced oval, a stage with podium and
 * trophy, a backdrop and three numbered stalls. Depths are chained along z, from the backdrop near
 * the -z end to the stage, its steps and the stalls, so moving the backdrop moves all of them. The
 * fence is laid out separately, from the footprint alone, with its gate on +x. Geometry gathers in
 * lists keyed by material name and becomes meshes in the last call, so keys must agree between the
 * material list and the drawing code.
 */
#include "scenery/venue/Paddock_de_Vencedores.h"

#include "scenery/venue/PuntosOvalo.h"

#include <cmath>

namespace zrv {

using engine::Vector2;
using engine::Vector3;
using K = KitMallas;

void Paddock_de_Vencedores::bind_class(engine::ClassInfo<Paddock_de_Vencedores>& c) {
    auto r = &Paddock_de_Vencedores::_pedir_reconstruccion;
    using T = Paddock_de_Vencedores;
    c.tunable("girar_180", &T::girar_180, r)
        .tunable("altura_suelo", &T::altura_suelo, r)
        .tunable("separacion_postes", &T::separacion_postes, r)
        .tunable("alto_baranda", &T::alto_baranda, r)
        .tunable("ancho_entrada", &T::ancho_entrada, r)
        .tunable("poner_casillas", &T::poner_casillas, r)
        .tunable("ancho_casilla", &T::ancho_casilla, r)
        .tunable("fondo_casilla", &T::fondo_casilla, r)
        .tunable("separacion_casillas", &T::separacion_casillas, r)
        .tunable("alto_letrero", &T::alto_letrero, r)
        .tunable("tamano_letrero", &T::tamano_letrero, r)
        .tunable("ancho_tarima", &T::ancho_tarima, r)
        .tunable("fondo_tarima", &T::fondo_tarima, r)
        .tunable("alto_tarima", &T::alto_tarima, r)
        .tunable("distancia_fondo", &T::distancia_fondo, r)
        .tunable("poner_podio", &T::poner_podio, r)
        .tunable("poner_trofeo", &T::poner_trofeo, r)
        .tunable("ancho_fondo", &T::ancho_fondo, r)
        .tunable("alto_fondo", &T::alto_fondo, r)
        .tunable("poner_logo", &T::poner_logo, r)
        .tunable("ruta_logo", &T::ruta_logo, r)
        .tunable("tamano_logo", &T::tamano_logo, r)
        .tunable("color_baranda", &T::color_baranda, r)
        .tunable("color_arena", &T::color_arena, r)
        .tunable("color_tarima", &T::color_tarima, r)
        .tunable("color_alfombra", &T::color_alfombra, r)
        .tunable("color_fondo", &T::color_fondo, r)
        .tunable("color_dorado", &T::color_dorado, r)
        .tunable("color_plata", &T::color_plata, r)
        .tunable("color_bronce", &T::color_bronce, r)
        .tunable("color_numero", &T::color_numero, r)
        .tunable("color_madera", &T::color_madera, r);
}

// The box still gives the position in x and z and the heading, but its own height is replaced. In
// _construir, y = 0 is therefore the global height altura_suelo.
ReglaMarco Paddock_de_Vencedores::regla_marco(const engine::CSGBox3D&) const {
    ReglaMarco r;
    r.girar = girar_180;
    r.fijar_altura = true;
    r.altura = float(altura_suelo);
    return r;
}

MaterialesVestido Paddock_de_Vencedores::_materiales() {
    MaterialesVestido m;
    // These names are the keys _construir draws under, so a renamed key has to change in both
    // places.
    const std::pair<const char*, const std::string*> lisos[] = {
        {"baranda", &color_baranda}, {"arena", &color_arena},   {"tarima", &color_tarima}, {"alfombra", &color_alfombra},
        {"fondo", &color_fondo},     {"numero", &color_numero}, {"madera", &color_madera}};
    for (const auto& [clave, color] : lisos) {
        m.emplace_back(clave, material_liso(*color));
    }
    m.emplace_back("dorado", material_metal(color_dorado, 0.4f, 0.35f));
    m.emplace_back("plata", material_metal(color_plata, 0.4f, 0.35f));
    m.emplace_back("bronce", material_metal(color_bronce, 0.4f, 0.35f));
    if (poner_logo) {
        if (auto logo = material_logo(ruta_logo)) {
            m.emplace_back("logo", logo);
        }
    }
    return m;
}

RectSegmento Paddock_de_Vencedores::_rect_segmento(char s, float w, float h, float t) {
    const float hw = w / 2, hh = h / 2;
    switch (s) {
        case 'a': return {-hw, hw, hh - t, hh};
        case 'd': return {-hw, hw, -hh, -hh + t};
        case 'g': return {-hw, hw, -t / 2, t / 2};
        case 'f': return {-hw, -hw + t, 0, hh};
        case 'b': return {hw - t, hw, 0, hh};
        case 'e': return {-hw, -hw + t, -hh, 0};
        case 'c': return {hw - t, hw, -hh, 0};
        default: return {};
    }
}

// Builds the text from thin boxes, centred on c. Digits are 0.81 h apart, so "12" at height 1 puts
// its centres at -0.405 and 0.405, and a single digit sits on c. A character that is not a digit
// is skipped but keeps its place, and empty text draws nothing. With s = -1, x is mirrored and the
// thickness grows toward -z, so the number reads correctly from behind.
void Paddock_de_Vencedores::_numero(ListaTriangulos& st, const std::string& texto, const Vector3& c, float h, float s) {
    const float w = 0.6f * h, t = 0.16f * h, paso = 1.35f * w;
    const float primero = -paso * float(texto.size() - 1) / 2;
    for (size_t i = 0; i < texto.size(); ++i) {
        const char d = texto[i];
        if (d < '0' || d > '9') {
            continue;
        }
        const float dx = primero + paso * float(i);
        for (const char* seg = SEGMENTOS[size_t(d - '0')]; *seg != '\0'; ++seg) {
            const RectSegmento r = _rect_segmento(*seg, w, h, t);
            if (r.vacio()) {
                continue;
            }
            K::_caja(st, {c.x + s * (dx + r.x0), c.y + r.y0, c.z}, {c.x + s * (dx + r.x1), c.y + r.y1, c.z + s * 0.06f});
        }
    }
}

// B is the centre of the plinth's underside and Y the top of the plinth. The three cone sections
// share their radius where they meet, 0.06 at 0.35 and 0.12 at 0.5, so the profile has no step.
// The bowl ends 1.1 above Y, which makes the whole trophy 1.4 high.
void Paddock_de_Vencedores::_trofeo(MapaClaves& mapa, const Vector3& B) {
    K::_caja(mapa.obtener("madera"), B + Vector3(-0.35f, 0, -0.35f), B + Vector3(0.35f, 0.3f, 0.35f));
    ListaTriangulos& oro = mapa.obtener("dorado");
    const Vector3 Y = B + Vector3(0, 0.3f, 0);
    const Vector3 arriba(0, 1, 0);
    K::_cono(oro, Y, arriba, 0.22f, 0.06f, 0.35f, 12, true, false);
    K::_cono(oro, Y + Vector3(0, 0.35f, 0), arriba, 0.06f, 0.12f, 0.15f, 12, false, false);
    K::_cono(oro, Y + Vector3(0, 0.5f, 0), arriba, 0.12f, 0.45f, 0.6f, 16, false, true);
    for (float sx : {-1.0f, 1.0f}) {
        const Vector3 a = Y + Vector3(0.3f * sx, 0.65f, 0), b = Y + Vector3(0.55f * sx, 0.85f, 0),
                      c = Y + Vector3(0.4f * sx, 1.05f, 0);
        K::_tabla(oro, a, b, 0.06f, 0.06f);
        K::_tabla(oro, b, c, 0.06f, 0.06f);
    }
}

void Paddock_de_Vencedores::_construir(engine::Node3D& sosten, float W, float D, const MaterialesVestido& mats,
                                       const engine::CSGBox3D&, size_t) {
    MapaClaves mapa;
    // Pieces drawn under the same key collect in one list, whatever part of the enclosure they
    // belong to.
    auto st = [&](const char* clave) -> ListaTriangulos& { return _st(mapa, clave); };
    const float ab = float(alto_baranda);

    // Fence oval with the gate centred on its +x end.
    const float rx = W / 2 - 1, rz = D / 2 - 1;
    const Ovalo ovalo = puntos_ovalo(rx, rz, separacion_postes);
    const double hg = ancho_entrada / 2, P = ovalo.perimetro;
    const size_t n = ovalo.puntos.size();
    std::vector<bool> vivo(n);
    for (size_t i = 0; i < n; ++i) {
        // Distance runs along the fence from the gate's centre, so the gate covers both the start
        // and the end of the loop. With a 6 m gate and a perimeter of 100, posts at 3 or less and
        // at 97 or more are left out.
        vivo[i] = ovalo.puntos[i].distancia > hg && ovalo.puntos[i].distancia < P - hg;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!vivo[i]) {
            continue;
        }
        const Vector3 p = ovalo.puntos[i].punto;
        // The i > 0 test keeps the index from going below zero. The following post does wrap, so
        // the last post is compared with post 0.
        const bool antes_muerto = i > 0 && !vivo[i - 1];
        const bool despues_muerto = !vivo[(i + 1) % n];
        if (antes_muerto || despues_muerto) {
            // A live post beside the gap becomes a gatepost, wider and 0.5 taller than the others.
            // The ball's centre is one radius, 0.35, above its top, so it rests there.
            K::_caja(st("baranda"), p + Vector3(-0.35f, 0, -0.35f), p + Vector3(0.35f, ab + 0.5f, 0.35f));
            K::_esfera(st("dorado"), p + Vector3(0, ab + 0.85f, 0), 0.35f, 10, 6, false);
        } else {
            K::_caja(st("baranda"), p + Vector3(-0.1f, 0, -0.1f), p + Vector3(0.1f, ab, 0.1f));
        }
        const size_t j = (i + 1) % n;
        if (vivo[j]) {
            const Vector3 q = ovalo.puntos[j].punto;
            for (float f : {0.42f, 0.88f}) {
                K::_tabla(st("baranda"), p + Vector3(0, f * ab, 0), q + Vector3(0, f * ab, 0), 0.12f, 0.18f);
            }
        }
    }

    // Stage, its gold edge, carpet and steps.
    const float ht = float(alto_tarima), at = float(ancho_tarima) / 2;
    // With rz 14, distancia_fondo 3 and fondo_tarima 6, the backdrop is centred at -11 and the
    // stage runs from -10.6 to -4.6. The 0.4 offset is half the depth of the backdrop's gold
    // frame, so the stage begins where the frame ends.
    const float zf = -rz + float(distancia_fondo);
    const float zt0 = zf + 0.4f, zt1 = zt0 + float(fondo_tarima);
    K::_caja(st("tarima"), {-at, 0, zt0}, {at, ht, zt1});
    K::_caja(st("dorado"), {-at - 0.05f, ht - 0.2f, zt1 - 0.1f}, {at + 0.05f, ht + 0.03f, zt1 + 0.05f});
    // The carpet stops 0.12 short of the stage front because the gold strip begins 0.1 behind it,
    // and the two must not overlap.
    K::_caja(st("alfombra"), {-3.5f, ht, zt0 + 0.5f}, {3.5f, ht + 0.04f, zt1 - 0.12f});
    for (int i = 0; i < 3; ++i) {
        // Three steps divide the stage height into four equal rises, highest next to the stage: a
        // 1.2 m stage gives 0.9, 0.6 and 0.3. Each is 0.8 deep, 2.4 in total.
        const float ytop = ht * float(3 - i) / 4, za = zt1 + 0.8f * float(i);
        K::_caja(st("tarima"), {-5, 0, za}, {5, ytop, za + 0.8f});
        K::_caja(st("alfombra"), {-3.5f, ytop, za}, {3.5f, ytop + 0.04f, za + 0.8f});
    }

    // Podium: seen from +z, second place on the left and third on the right.
    const float pc = (zt0 + zt1) / 2 + 0.5f;
    if (poner_podio) {
        struct Lugar {
            const char* numero;
            float x, h;
            const char* metal;
        };
        for (const Lugar& l : {Lugar{"1", 0.0f, 1.5f, "dorado"}, Lugar{"2", -3.2f, 1.0f, "plata"},
                               Lugar{"3", 3.2f, 0.7f, "bronce"}}) {
            K::_caja(st("tarima"), {l.x - 1.5f, ht, pc - 1.2f}, {l.x + 1.5f, ht + l.h, pc + 1.2f});
            K::_caja(st(l.metal), {l.x - 1.6f, ht + l.h, pc - 1.3f}, {l.x + 1.6f, ht + l.h + 0.12f, pc + 1.3f});
            // The number stands on the block's front face and its 0.06 thickness stays under the
            // cap, which overhangs by 0.1. Its height follows the block up to a limit: 0.8, 0.6
            // and 0.42 for first, second and third.
            _numero(st("numero"), l.numero, {l.x, ht + l.h / 2, pc + 1.2f}, std::min(0.8f, 0.6f * l.h), 1.0f);
        }
        if (poner_trofeo) {
            // 1.62 is the first-place block, 1.5, plus its 0.12 cap. The trophy stands on that
            // cap, so it is drawn only with the podium.
            _trofeo(mapa, {0, ht + 1.62f, pc});
        }
    }

    // Backdrop with its gold frame, pillars and the logo on both faces.
    const float af = float(ancho_fondo) / 2, y1 = ht + float(alto_fondo);
    K::_caja(st("fondo"), {-af, 0, zf - 0.3f}, {af, y1, zf + 0.3f});
    K::_caja(st("dorado"), {-af - 0.3f, y1 - 0.5f, zf - 0.4f}, {af + 0.3f, y1 + 0.3f, zf + 0.4f});
    K::_caja(st("dorado"), {-af - 0.3f, ht, zf - 0.4f}, {af + 0.3f, ht + 0.5f, zf + 0.4f});
    // The side bars fill only the height between the bottom and top bars, so the frame's corners
    // are not drawn twice.
    K::_caja(st("dorado"), {-af - 0.3f, ht + 0.5f, zf - 0.4f}, {-af + 0.2f, y1 - 0.5f, zf + 0.4f});
    K::_caja(st("dorado"), {af - 0.2f, ht + 0.5f, zf - 0.4f}, {af + 0.3f, y1 - 0.5f, zf + 0.4f});
    // A pillar's half width is 0.8, so a centre at af + 1.1 puts its inner face at af + 0.3, flush
    // with the outer edge of the frame.
    for (float x : {-(af + 1.1f), af + 1.1f}) {
        K::_caja(st("tarima"), {x - 0.8f, 0, zf - 0.8f}, {x + 0.8f, y1 + 0.8f, zf + 0.8f});
        K::_caja(st("dorado"), {x - 0.95f, y1 + 0.8f, zf - 0.95f}, {x + 0.95f, y1 + 1.1f, zf + 0.95f});
        K::_esfera(st("dorado"), {x, y1 + 1.7f, zf}, 0.6f, 12, 8, false);
    }
    if (buscar_material(mats, "logo") != nullptr) {
        // The logo faces lie at 0.32 from the backdrop's centre plane, 0.02 clear of its surface
        // and behind the front of the 0.4 frame.
        const float h = float(tamano_logo) / 2, yc = ht + float(alto_fondo) / 2 + 0.25f;
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Seen from -z the frame's +x is on the viewer's left, so the upper-left corner is there.
        const Vector3 atras[4] = {{h, yc + h, zf - 0.32f}, {-h, yc + h, zf - 0.32f}, {-h, yc - h, zf - 0.32f},
                                  {h, yc - h, zf - 0.32f}};
        const Vector3 frente[4] = {{-h, yc + h, zf + 0.32f}, {h, yc + h, zf + 0.32f}, {h, yc - h, zf + 0.32f},
                                   {-h, yc - h, zf + 0.32f}};
        K::_quad_uv(st("logo"), atras, uv, {0, 0, -1});
        K::_quad_uv(st("logo"), frente, uv, {0, 0, 1});
    }

    // Three numbered stalls, closed toward the stage and open at the far end.
    if (poner_casillas) {
        // 2.4 is the run of the three steps and 3.0 is open ground before the stalls. A change to
        // the step count or depth must be repeated here.
        const float zb = zt1 + 2.4f + 3.0f, zc1 = zb + float(fondo_casilla);
        const float paso = float(ancho_casilla + separacion_casillas), hw = float(ancho_casilla) / 2;
        const float tl = float(tamano_letrero), al = float(alto_letrero);
        struct Casilla {
            const char* numero;
            float x;
            const char* metal;
        };
        // First place is in the middle with second on -x and third on +x, the same order as the
        // podium.
        for (const Casilla& c : {Casilla{"1", 0.0f, "dorado"}, Casilla{"2", -paso, "plata"}, Casilla{"3", paso, "bronce"}}) {
            K::_caja(st("arena"), {c.x - hw, 0, zb}, {c.x + hw, 0.2f, zc1});
            // The corners run from the open end to the stage side, across, and back out. Joining
            // each to the next gives three railed sides, and the side at zc1 is never closed.
            const Vector3 esquinas[4] = {{c.x - hw, 0, zc1}, {c.x - hw, 0, zb}, {c.x + hw, 0, zb}, {c.x + hw, 0, zc1}};
            for (const Vector3& e : esquinas) {
                K::_caja(st("baranda"), e + Vector3(-0.12f, 0, -0.12f), e + Vector3(0.12f, ab, 0.12f));
            }
            for (int k = 0; k < 3; ++k) {
                for (float f : {0.42f, 0.88f}) {
                    K::_tabla(st("baranda"), esquinas[k] + Vector3(0, f * ab, 0), esquinas[k + 1] + Vector3(0, f * ab, 0),
                              0.12f, 0.18f);
                }
            }
            // The sign post stands in the middle of the closed side, and the square plate sits on
            // its top. The number is drawn on both faces, mirrored on the back one so that it also
            // reads from the stage.
            K::_caja(st("baranda"), {c.x - 0.12f, 0, zb - 0.12f}, {c.x + 0.12f, al, zb + 0.12f});
            K::_caja(st(c.metal), {c.x - tl / 2, al, zb - 0.08f}, {c.x + tl / 2, al + tl, zb + 0.08f});
            const float yc = al + tl / 2;
            _numero(st("numero"), c.numero, {c.x, yc, zb + 0.08f}, 0.65f * tl, 1.0f);
            _numero(st("numero"), c.numero, {c.x, yc, zb - 0.08f}, 0.65f * tl, -1.0f);
        }
    }
    colocar_mallas(sosten, mapa, mats);
}

}  // namespace zrv
