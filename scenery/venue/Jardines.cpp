/*
 * Lays out a garden in two stages. planear decides where beds, flowers and palms go, with a
 * generator seeded from semilla and without making geometry, so equal settings and an equal
 * clearance give an equal plan. _construir turns that plan and the fixed pieces (lawn, borders,
 * paths, fountain, pond, logo) into triangle lists keyed by material name, and hands them to
 * colocar_mallas with the materials from _materiales. An optional neighbouring box reserves a
 * rectangle that plants stay out of. Some sizes are worked out in both stages and must agree, or
 * plants end up on paths or inside the logo's bank.
 */
#include "scenery/venue/Jardines.h"

#include "scenery/venue/Laguna.h"
#include "scenery/venue/PaddockPaseo.h"
#include "scenery/venue/PublicoTribuna.h"

#include "engine/core/SceneTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zrv {

using engine::Vector2;
using engine::Vector3;
using K = KitMallas;

// The fields share one rebuild callback, since a single change can move the whole layout: free
// spots and random draws depend on what was placed before.
void Jardines::bind_class(engine::ClassInfo<Jardines>& c) {
    auto r = &Jardines::_pedir_reconstruccion;
    using T = Jardines;
    c.tunable("caja_libre", &T::caja_libre, r)
        .tunable("margen_libre", &T::margen_libre, r)
        .tunable("semilla", &T::semilla, r)
        .tunable("altura_cesped", &T::altura_cesped, r)
        .tunable("ancho_franja_cesped", &T::ancho_franja_cesped, r)
        .tunable("poner_bordes", &T::poner_bordes, r)
        .tunable("ancho_bordillo", &T::ancho_bordillo, r)
        .tunable("alto_bordillo", &T::alto_bordillo, r)
        .tunable("ancho_seto", &T::ancho_seto, r)
        .tunable("alto_seto", &T::alto_seto, r)
        .tunable("poner_senderos", &T::poner_senderos, r)
        .tunable("ancho_sendero", &T::ancho_sendero, r)
        .tunable("radio_plaza", &T::radio_plaza, r)
        .tunable("poner_fuente", &T::poner_fuente, r)
        .tunable("fuente_x", &T::fuente_x, r)
        .tunable("poner_laguna", &T::poner_laguna, r)
        .tunable("laguna_x", &T::laguna_x, r)
        .tunable("radio_laguna_largo", &T::radio_laguna_largo, r)
        .tunable("radio_laguna_corto", &T::radio_laguna_corto, r)
        .tunable("ancho_borde_laguna", &T::ancho_borde_laguna, r)
        .tunable("poner_logo", &T::poner_logo, r)
        .tunable("logo_x", &T::logo_x, r)
        .tunable("logo_z", &T::logo_z, r)
        .tunable("tamano_logo", &T::tamano_logo, r)
        .tunable("giro_logo", &T::giro_logo, r)
        .tunable("inclinar_logo", &T::inclinar_logo, r)
        .tunable("despejar_frente_al_logo", &T::despejar_frente_al_logo, r)
        .tunable("poner_macizos", &T::poner_macizos, r)
        .tunable("radio_macizo", &T::radio_macizo, r)
        .tunable("separacion_macizos", &T::separacion_macizos, r)
        .tunable("poner_palmeras", &T::poner_palmeras, r)
        .tunable("separacion_palmeras", &T::separacion_palmeras, r)
        .tunable("alto_palmera", &T::alto_palmera, r)
        .tunable("poner_arboles", &T::poner_arboles, r)
        .tunable("separacion_arboles", &T::separacion_arboles, r)
        .tunable("tamano_arbol", &T::tamano_arbol, r)
        .tunable("radio_fuente", &T::radio_fuente, r)
        .tunable("alto_borde_fuente", &T::alto_borde_fuente, r)
        .tunable("altura_pedestal", &T::altura_pedestal, r)
        .tunable("radio_taza", &T::radio_taza, r)
        .tunable("escala_estatua", &T::escala_estatua, r)
        .tunable("giro_estatua", &T::giro_estatua, r)
        .tunable("monumento_logo", &T::monumento_logo, r)
        .tunable("tamano_monumento", &T::tamano_monumento, r)
        .tunable("grosor_monumento", &T::grosor_monumento, r)
        .tunable("hojas_por_palmera", &T::hojas_por_palmera, r)
        .tunable("curva_tronco_palma", &T::curva_tronco_palma, r)
        .tunable("densidad_flores", &T::densidad_flores, r)
        .tunable("colores_flores", &T::colores_flores, r)
        .tunable("ruta_logo", &T::ruta_logo, r)
        .tunable("poner_aro_logo", &T::poner_aro_logo, r)
        .tunable("color_aro_logo", &T::color_aro_logo, r)
        .tunable("brillo_logo", &T::brillo_logo, r)
        .tunable("color_cesped_a", &T::color_cesped_a, r)
        .tunable("color_cesped_b", &T::color_cesped_b, r)
        .tunable("color_bordillo", &T::color_bordillo, r)
        .tunable("color_seto", &T::color_seto, r)
        .tunable("color_sendero", &T::color_sendero, r)
        .tunable("color_plaza", &T::color_plaza, r)
        .tunable("color_piedra", &T::color_piedra, r)
        .tunable("color_agua", &T::color_agua, r)
        .tunable("opacidad_agua", &T::opacidad_agua, r)
        .tunable("color_estatua", &T::color_estatua, r)
        .tunable("metal_estatua", &T::metal_estatua, r)
        .tunable("aspereza_estatua", &T::aspereza_estatua, r)
        .tunable("color_tronco_palma", &T::color_tronco_palma, r)
        .tunable("color_coco", &T::color_coco, r)
        .tunable("color_tierra", &T::color_tierra, r)
        .tunable("color_hoja_palma", &T::color_hoja_palma, r);
}

// Finds the clearance box by a path relative to the parent, so a plain name means a sibling.
// Spaces and tabs at both ends are trimmed, and a text of blanks becomes empty. The result is null
// for an empty path, a garden without a parent, a path that leads nowhere or a node that is not a
// CSGBox3D; callers then plan without a clearance.
engine::CSGBox3D* Jardines::_caja_libre() const {
    std::string ruta = caja_libre;
    ruta.erase(0, ruta.find_first_not_of(" \t"));
    ruta.erase(ruta.find_last_not_of(" \t") + 1);
    if (ruta.empty() || parent() == nullptr) {
        return nullptr;
    }
    return dynamic_cast<engine::CSGBox3D*>(parent()->get_node_or_null(ruta));
}

// Adds the clearance box's text to the base signature, so a change in that other box counts even
// when the garden's own box stays as it was.
std::string Jardines::_calcular_firma() const {
    std::string s = VestidorCajas::_calcular_firma();
    if (const engine::CSGBox3D* libre = _caja_libre()) {
        s += "libre:" + texto_caja(*libre);
    }
    return s;
}

// Brings the box's four floor corners into the garden's frame and returns the axis-aligned
// rectangle around them, widened by margen_libre. A turned box therefore reserves more than its
// footprint: 10 by 10 at 45 degrees with a margin of 1 becomes about 16.1 by 16.1.
RectLibre Jardines::_rect_local(const engine::CSGBox3D& libre, const engine::Transform3D& marco) const {
    const engine::Transform3D a_jardin = marco.affine_inverse() * libre.global_transform();
    // Minima start at the largest float and maxima at its negative, so the first corner replaces
    // all four.
    float x0 = std::numeric_limits<float>::max(), x1 = -x0, z0 = x0, z1 = -x0;
    for (float sx : {-0.5f, 0.5f}) {
        for (float sz : {-0.5f, 0.5f}) {
            const Vector3 p = a_jardin.xform({sx * libre.width, 0, sz * libre.depth});
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            z0 = std::min(z0, p.z);
            z1 = std::max(z1, p.z);
        }
    }
    const float m = float(margen_libre);
    return {x0 - m, x1 + m, z0 - m, z1 + m};
}

// Cuts holes, given as centre and half width, out of the span from a to b and returns what is left
// in order. For -50 to 50 with cuts (0, 5) and (20, 3) the pieces are -50 to -5, 5 to 17 and 23 to
// 50. Cuts may overlap or come in any order, because each one works on the pieces left by the one
// before. A cut that covers the whole span leaves an empty list.
std::vector<std::pair<float, float>> Jardines::_tramos(float a, float b, const std::vector<std::pair<float, float>>& cortes) {
    std::vector<std::pair<float, float>> r = {{a, b}};
    for (const auto& [c, h] : cortes) {
        std::vector<std::pair<float, float>> nuevo;
        for (const auto& [t0, t1] : r) {
            // A cut that merely touches an end leaves the piece whole, and the strict comparisons
            // below keep out pieces of zero length.
            if (c + h <= t0 || c - h >= t1) {
                nuevo.emplace_back(t0, t1);
                continue;
            }
            if (c - h > t0) {
                nuevo.emplace_back(t0, c - h);
            }
            if (c + h < t1) {
                nuevo.emplace_back(c + h, t1);
            }
        }
        r = std::move(nuevo);
    }
    return r;
}

namespace {

// A round spot that is already taken. The y of c holds the garden's z, as in the other Vector2
// positions of the plan.
struct Circulo {
    Vector2 c;
    float r;
};

// The keep-out rectangle of a tilted logo, measured in the logo's own turned frame: medio_ancho to
// either side of c, atras behind it and frente before it.
struct ZonaLogo {
    Vector2 c;
    float angulo, medio_ancho, atras, frente;
};

}  // namespace

// The order of the steps is part of the result: fountain and logo claim ground first, then beds,
// path palms and perimeter palms, and later tests see what earlier steps recorded. Random numbers
// are drawn only for accepted spots, so one bed more or less shifts the numbers that later flowers
// and palms receive.
PlanJardin Jardines::planear(float W, float D, const std::optional<RectLibre>& rect) const {
    PlanJardin plan;
    engine::Random azar{static_cast<std::uint64_t>(semilla)};
    const float mx = W / 2, mz = D / 2;
    const float borde = poner_bordes ? float(ancho_bordillo + ancho_seto) : 0.0f;
    const float w = float(ancho_sendero), hw = w / 2;
    // The main path runs along x at this z. With a clearance it is lined up with the rectangle's
    // middle, so it meets the ring path on both sides.
    plan.eje = rect ? (rect->z0 + rect->z1) / 2 : 0.0f;
    plan.fuente = poner_fuente;
    // Both radii must exceed the rim by more than 1, which leaves a positive water ellipse when
    // _construir subtracts the rim from them.
    plan.laguna = poner_laguna && radio_laguna_largo > ancho_borde_laguna + 1 && radio_laguna_corto > ancho_borde_laguna + 1;
    const float eje = plan.eje, fx = float(fuente_x), lx = float(laguna_x), rp = float(radio_plaza);
    std::vector<float> cruces;
    if (plan.fuente) {
        cruces.push_back(fx);
    }
    if (plan.laguna) {
        cruces.push_back(lx);
    }
    std::vector<Circulo> ocupados;
    std::optional<ZonaLogo> zona;
    if (plan.fuente) {
        ocupados.push_back({{fx, eje}, rp});
    }
    if (poner_logo) {
        const Vector2 lc{float(logo_x), float(logo_z)};
        if (inclinar_logo > 0.0) {
            const double th = glm::radians(inclinar_logo);
            const float hb = float(tamano_logo / 2 + 4);
            // This is the ground covered by the bank's back slope, which falls from the crest at
            // 40 degrees. A logo of 20 tilted by 30 degrees has hb = 14 and a crest 2 * 14 * 0.5 =
            // 14 high, so f is 14 / 0.839, about 16.7. _logo_inclinado repeats the sum and has to
            // agree with it.
            const float f = float(2 * hb * std::sin(th) / std::tan(glm::radians(40.0)));
            const float ang = float(glm::radians(giro_logo));
            // The logo frame's -z, turned by the logo's angle about the vertical.
            const Vector2 atras(-std::sin(ang), -std::cos(ang));
            ocupados.push_back({lc, hb + 3});
            ocupados.push_back({lc + atras * (hb + f / 2), hb});
            const float reach = float(hb * std::cos(th));
            // In the same example reach is 12.1, so the zone goes 28.8 back and 12.1 forward, or
            // 1012.1 forward when the view in front of the logo is to stay open.
            zona = ZonaLogo{lc, ang, hb + 4, reach + f, reach + (despejar_frente_al_logo ? 1000.0f : 0.0f)};
        } else {
            ocupados.push_back({lc, float(tamano_logo / 2 + 3)});
        }
    }
    // Tells whether a circle of radius r at p fits. Obstacles are widened by r, so testing the
    // centre is enough. ocupados is captured by reference, so a spot recorded after this point
    // blocks later candidates.
    auto libre = [&](Vector2 p, float r) {
        if (std::abs(p.x) > mx - borde - r || std::abs(p.y) > mz - borde - r) {
            return false;
        }
        if (rect) {
            // With paths on, a ring of width w surrounds the clearance, so it counts as part of
            // the obstacle.
            const float g = poner_senderos ? r + w : r;
            if (p.x > rect->x0 - g && p.x < rect->x1 + g && p.y > rect->z0 - g && p.y < rect->z1 + g) {
                return false;
            }
        }
        if (poner_senderos) {
            if (std::abs(p.y - eje) < hw + r) {
                return false;
            }
            for (float x : cruces) {
                if (std::abs(p.x - x) < hw + r) {
                    return false;
                }
            }
        }
        if (plan.fuente && glm::distance(p, Vector2(fx, eje)) < rp + r) {
            return false;
        }
        if (plan.laguna) {
            // The pond's ellipse is grown by r + 2 along both radii; a sum of squares below 1
            // means that p lies inside it.
            const float ex = (p.x - lx) / float(radio_laguna_largo + r + 2), ez = (p.y - eje) / float(radio_laguna_corto + r + 2);
            if (ex * ex + ez * ez < 1.0f) {
                return false;
            }
        }
        for (const Circulo& o : ocupados) {
            if (glm::distance(p, o.c) < o.r + r) {
                return false;
            }
        }
        if (zona) {
            const Vector2 d0 = p - zona->c;
            // Undo the turn: d.x along the logo's width, d.z toward its front.
            const float c = std::cos(zona->angulo), s = std::sin(zona->angulo);
            const Vector2 d(c * d0.x - s * d0.y, s * d0.x + c * d0.y);
            if (std::abs(d.x) < zona->medio_ancho + r && d.y > -zona->atras - r && d.y < zona->frente + r) {
                return false;
            }
        }
        return true;
    };

    // Flower beds.
    const std::vector<std::string> colores = items_lista(colores_flores);
    if (poner_macizos) {
        const float r = float(radio_macizo);
        std::vector<Vector2> candidatos;
        if (plan.fuente) {
            for (float grados : {45.0f, 135.0f, 225.0f, 315.0f}) {
                const float a = glm::radians(grados);
                // One bed per diagonal of the plaza, between the directions of the paths, with 2.5
                // free between the plaza's edge and the bed's.
                candidatos.push_back(Vector2(fx, eje) + Vector2(std::cos(a), std::sin(a)) * (rp + r + 2.5f));
            }
        }
        const float o = hw + 1.5f + r;
        for (float x : cruces) {
            // The first pair of beds starts beyond whatever stands at the crossing: the plaza for
            // the fountain, the pond's short radius for the pond. From there pairs follow the path
            // in both directions, their edges 1.5 from the path's.
            const float d0 = plan.fuente && x == fx ? rp + 3 * r : float(radio_laguna_corto) + r + 3;
            for (float lado : {-1.0f, 1.0f}) {
                for (float d = d0; d < mz; d += float(separacion_macizos)) {
                    candidatos.emplace_back(x - o, eje + lado * d);
                    candidatos.emplace_back(x + o, eje + lado * d);
                }
            }
        }
        // Candidates can clash with one another; the first that fits is taken and blocks the rest,
        // so their order matters.
        for (const Vector2& c : candidatos) {
            if (!libre(c, r)) {
                continue;
            }
            plan.macizos.push_back(c);
            ocupados.push_back({c, r});
            // Without colours the bed stays but gets no flowers; the modulo below would otherwise
            // divide by zero.
            if (colores.empty()) {
                continue;
            }
            // A bed of radius 3 at a density of 2 gets floor(3.1416 * 9 * 2) = 56 flowers.
            const int n = int(std::floor(M_PI * r * r * densidad_flores));
            for (int i = 0; i < n; ++i) {
                const double ang = azar.randf_range(0.0, 2.0 * M_PI);
                // The square root spreads the flowers evenly over the area; a plain random radius
                // would crowd the centre. Stopping at r - 0.8 keeps blossoms, up to 0.3 in half
                // width, on the soil disc of radius r - 0.35.
                const double dist = std::sqrt(azar.randf()) * (r - 0.8);
                const float medio = float(azar.randf_range(0.2, 0.3));
                const float alto = float(azar.randf_range(0.35, 0.75));
                const int color = int(azar.randi() % colores.size());
                plan.flores.push_back({c + Vector2(float(std::cos(ang) * dist), float(std::sin(ang) * dist)), medio, alto, color});
            }
        }
    }
    // Palms beside the main path, then at the clearance corners.
    if (poner_palmeras) {
        std::vector<Vector2> candidatos;
        for (float x = -mx + borde + 4; x < mx - borde - 4; x += float(separacion_palmeras)) {
            // The rows stand 3 from the path's edge, which leaves room for the radius of 1.5 that
            // libre is asked about.
            candidatos.emplace_back(x, eje - (hw + 3));
            candidatos.emplace_back(x, eje + (hw + 3));
        }
        if (rect) {
            const float g = w + 4;
            candidatos.emplace_back(rect->x0 - g, rect->z0 - g);
            candidatos.emplace_back(rect->x1 + g, rect->z0 - g);
            candidatos.emplace_back(rect->x0 - g, rect->z1 + g);
            candidatos.emplace_back(rect->x1 + g, rect->z1 + g);
        }
        for (const Vector2& c : candidatos) {
            if (libre(c, 1.5f)) {
                const float alto = float(alto_palmera * azar.randf_range(0.9, 1.1));
                plan.palmeras.push_back(_sortear_palmera(azar, c, alto));
                // The recorded radius is larger than the tested one, so another path palm has to
                // be at least 2.5 + 1.5 = 4 away.
                ocupados.push_back({c, 2.5f});
            }
        }
    }
    // Perimeter palms, last, recording nothing.
    if (poner_arboles) {
        // tamano_arbol sets how far in the perimeter row stands and how much room a spot needs.
        // The height of these palms comes from alto_palmera, as in the rows beside the path.
        const float ra = 3.4f * float(tamano_arbol);
        const float ix = mx - borde - ra - 1, iz = mz - borde - ra - 1, paso = float(separacion_arboles);
        std::vector<Vector2> candidatos;
        for (float x = -ix; x <= ix; x += paso) {
            candidatos.emplace_back(x, -iz);
            candidatos.emplace_back(x, iz);
        }
        // The side columns start one step in and stop before iz, so they do not repeat the corner
        // spots of the two rows above.
        for (float z = -iz + paso; z < iz; z += paso) {
            candidatos.emplace_back(-ix, z);
            candidatos.emplace_back(ix, z);
        }
        for (const Vector2& c : candidatos) {
            if (libre(c, ra / 2)) {
                const float alto = float(alto_palmera * azar.randf_range(0.9, 1.1));
                plan.palmeras.push_back(_sortear_palmera(azar, c, alto));
            }
        }
    }
    return plan;
}

// Draws a palm's shape in advance, so _palmera needs no generator. The draws come in a fixed
// order: two for the lean, three for the coconuts and three per leaf, so 10 leaves take 35
// numbers. Changing hojas_por_palmera therefore also changes the palms that come later in the
// plan. A negative leaf count gives none.
PlanJardin::Palmera Jardines::_sortear_palmera(engine::Random& azar, Vector2 pie, float alto) const {
    PlanJardin::Palmera p;
    p.pie = pie;
    p.alto = alto;
    p.inclinacion.x = float(azar.randf_range(-1.0, 1.0));
    p.inclinacion.y = float(azar.randf_range(-1.0, 1.0));
    for (float& a : p.cocos) {
        a = float(azar.randf_range(0.0, 1.0));
    }
    p.hojas.resize(size_t(std::max(0, hojas_por_palmera)));
    for (PlanJardin::Palmera::Hoja& h : p.hojas) {
        h.desvio = float(azar.randf_range(-0.15, 0.15));
        h.largo = float(azar.randf_range(0.42, 0.52));
        h.alza = float(azar.randf_range(0.15, 0.45));
    }
    return p;
}

MaterialesVestido Jardines::_materiales() {
    MaterialesVestido m;
    const std::pair<const char*, const std::string*> lisos[] = {
        {"cesped_a", &color_cesped_a}, {"cesped_b", &color_cesped_b}, {"bordillo", &color_bordillo},
        {"seto", &color_seto},         {"sendero", &color_sendero},   {"plaza", &color_plaza},
        {"piedra", &color_piedra},     {"tronco_palma", &color_tronco_palma}, {"coco", &color_coco},
        {"tierra", &color_tierra}};
    for (const auto& [clave, color] : lisos) {
        m.emplace_back(clave, material_liso(*color));
    }
    // A second trunk tone, 12 percent darker, for the alternating segments in _palmera.
    auto tronco_b = material_liso(color_tronco_palma);
    tronco_b->albedo_color = engine::Color(tronco_b->albedo_color.r * 0.88f, tronco_b->albedo_color.g * 0.88f,
                                           tronco_b->albedo_color.b * 0.88f);
    m.emplace_back("tronco_palma_b", tronco_b);
    auto hoja = material_liso(color_hoja_palma);
    // The leaf's outline comes from the texture: texels with alpha under 0.3 are dropped. Culling
    // is off so that the thin sheet is visible from below as well.
    hoja->albedo_texture = Laguna::textura_hoja();
    hoja->transparency = engine::Transparency::AlphaScissor;
    hoja->alpha_scissor_threshold = 0.3f;
    hoja->cull_mode = engine::CullMode::Disabled;
    m.emplace_back("hoja_palma", hoja);
    auto agua = material_metal(color_agua, 0.2f, 0.1f);
    agua->albedo_color.a = float(opacidad_agua);
    agua->transparency = engine::Transparency::Alpha;
    agua->cull_mode = engine::CullMode::Disabled;
    m.emplace_back("agua", agua);
    const std::vector<std::string> colores = items_lista(colores_flores);
    // The number in the key is the colour's position in colores_flores. planear stores the same
    // index in a flower and splits the text with the same function, so the two agree.
    for (size_t i = 0; i < colores.size(); ++i) {
        m.emplace_back("flor_" + std::to_string(i), material_liso(colores[i]));
    }
    m.emplace_back("estatua", material_metal(color_estatua, float(metal_estatua), float(aspereza_estatua)));
    m.emplace_back("aro_logo", material_metal(color_aro_logo, 0.4f, 0.35f));
    if (poner_logo) {
        // Without a usable picture both logo keys stay out of the list. _construir reads that as a
        // reason to leave the picture off the lawn or bank and to put the horse on the fountain.
        if (auto logo = material_logo(ruta_logo)) {
            m.emplace_back("logo", logo);
            // The bright copy on the bank and the fountain's disc, lit by nothing.
            auto brillante = std::dynamic_pointer_cast<engine::StandardMaterial3D>(logo->duplicate());
            if (brillante != nullptr) {
                // The brightness goes onto the duplicate, so the flat logo keeps its lit material.
                const float b = float(brillo_logo);
                brillante->albedo_color = engine::Color(b, b, b, 1.0f);
                brillante->unshaded = true;
                m.emplace_back("logo_monumento", brillante);
            }
        }
    }
    return m;
}

namespace {

const Vector3 ARRIBA(0, 1, 0);

// A flat elliptic disc facing up: a fan from the centre.
void _disco(ListaTriangulos& st, const Vector3& c, float rx, float rz, int lados) {
    for (int i = 0; i < lados; ++i) {
        const float a0 = 2.0f * float(M_PI) * float(i) / float(lados), a1 = 2.0f * float(M_PI) * float(i + 1) / float(lados);
        K::_tri(st, c, c + Vector3(rx * std::cos(a0), 0, rz * std::sin(a0)), c + Vector3(rx * std::cos(a1), 0, rz * std::sin(a1)),
                ARRIBA, ARRIBA, ARRIBA);
    }
}

// A tapered limb: an open frustum between two balls.
void _hueso(ListaTriangulos& st, const Vector3& a, const Vector3& b, float ra, float rb) {
    const float largo = glm::distance(a, b);
    // Ends this close give the cone no usable direction, so the limb is dropped whole, balls
    // included.
    if (largo < 0.001f) {
        return;
    }
    K::_cono(st, a, b - a, ra, rb, largo, 8, false, false);
    K::_esfera(st, a, ra, 8, 5, false);
    K::_esfera(st, b, rb, 8, 5, false);
}

// A whole ellipsoid turned by a basis.
void _elipsoide(ListaTriangulos& st, const Vector3& c, const Vector3& radios, const engine::Basis& b, int sectores,
                int anillos) {
    K::_elipsoide_parcial(st, c, radios, b, sectores, anillos, float(M_PI));
}

}  // namespace

void Jardines::_construir(engine::Node3D& sosten, float W, float D, const MaterialesVestido& mats,
                          const engine::CSGBox3D& caja, size_t) {
    std::optional<RectLibre> rect;
    if (const engine::CSGBox3D* libre = _caja_libre()) {
        // Plan coordinates are relative to the frame of the garden's own box, so the clearance is
        // converted to that frame before planning.
        const MarcoCaja m = marco_de_caja(caja.global_transform(), caja.width, caja.depth, regla_marco(caja));
        rect = _rect_local(*libre, m.marco);
    }
    const PlanJardin plan = planear(W, D, rect);
    MapaClaves mapa;
    auto st = [&](const std::string& clave) -> ListaTriangulos& { return _st(mapa, clave); };
    const float mx = W / 2, mz = D / 2, yc = float(altura_cesped), eje = plan.eje;
    const float w = float(ancho_sendero), hw = w / 2;
    const float borde = poner_bordes ? float(ancho_bordillo + ancho_seto) : 0.0f;
    std::vector<float> cruces;
    // These crossings repeat the ones in planear, under the same conditions. If the two lists
    // differed, plants could stand on a path.
    if (plan.fuente) {
        cruces.push_back(float(fuente_x));
    }
    if (plan.laguna) {
        cruces.push_back(float(laguna_x));
    }

    // Lawn stripes: halves away from zero.
    const int nf = std::max(1, int(std::round(W / ancho_franja_cesped)));
    for (int i = 0; i < nf; ++i) {
        // The stripe width is adjusted to fill W: 100 with stripes of 6 gives 16.67, rounded to 17
        // stripes of about 5.88. Neighbours compute their shared edge with the same formula and
        // leave no gap.
        const float x0 = -mx + W * float(i) / float(nf), x1 = -mx + W * float(i + 1) / float(nf);
        K::_caja(st(i % 2 == 0 ? "cesped_a" : "cesped_b"), {x0, 0, -mz}, {x1, yc, mz});
    }
    // Curbs and hedges, opened where the paths leave.
    if (poner_bordes) {
        const float b = float(ancho_bordillo), e = float(ancho_seto);
        std::vector<std::pair<float, float>> huecos_largos, huecos_cortos;
        if (poner_senderos) {
            for (float x : cruces) {
                // Openings are 0.5 wider than the path on either side. Crossing paths leave
                // through the sides at z = -mz and mz, and the main path through those at x = -mx
                // and mx.
                huecos_largos.emplace_back(x, hw + 0.5f);
            }
            huecos_cortos.emplace_back(eje, hw + 0.5f);
        }
        const float yb = yc + float(alto_bordillo), ys0 = yc, ys1 = yc + float(alto_seto);
        for (float lado : {-1.0f, 1.0f}) {
            // The curbs along x take the corners and those along z start b further in, so the
            // boxes do not overlap there; the hedges repeat the scheme one row inward. The extra
            // 0.05 keeps the curb's outer face off the plane of the lawn's side.
            for (const auto& [a, c] : _tramos(-mx - 0.05f, mx + 0.05f, huecos_largos)) {
                K::_caja(st("bordillo"), {a, 0, lado * (mz + 0.05f)}, {c, yb, lado * (mz - b)});
            }
            for (const auto& [a, c] : _tramos(-mz + b, mz - b, huecos_cortos)) {
                K::_caja(st("bordillo"), {lado * (mx + 0.05f), 0, a}, {lado * (mx - b), yb, c});
            }
            for (const auto& [a, c] : _tramos(-mx + b, mx - b, huecos_largos)) {
                K::_caja(st("seto"), {a, ys0, lado * (mz - b)}, {c, ys1, lado * (mz - b - e)});
            }
            for (const auto& [a, c] : _tramos(-mz + b + e, mz - b - e, huecos_cortos)) {
                K::_caja(st("seto"), {lado * (mx - b), ys0, a}, {lado * (mx - b - e), ys1, c});
            }
        }
    }
    // Paths, the plaza and the ring around the clearance.
    const float ys = yc + 0.15f;
    if (poner_senderos) {
        std::vector<std::pair<float, float>> cortes;
        if (rect) {
            // The main path is cut at the ring's outer edge, hence the added w. The plaza and pond
            // cuts are 1 shorter than the radius, so the path runs in under their edge and no gap
            // shows.
            cortes.emplace_back((rect->x0 + rect->x1) / 2, (rect->x1 - rect->x0) / 2 + w);
        }
        if (plan.fuente) {
            cortes.emplace_back(float(fuente_x), float(radio_plaza) - 1);
        }
        if (plan.laguna) {
            cortes.emplace_back(float(laguna_x), float(radio_laguna_largo) - 1);
        }
        for (const auto& [a, c] : _tramos(-mx + borde - 0.5f, mx - borde + 0.5f, cortes)) {
            K::_caja(st("sendero"), {a, yc, eje - hw}, {c, ys, eje + hw});
        }
        for (float x : cruces) {
            // A crossing path runs along z, so at the pond it is the short radius that stops it.
            const float h = plan.fuente && x == float(fuente_x) ? float(radio_plaza) - 1 : float(radio_laguna_corto) - 1;
            for (const auto& [a, c] : _tramos(-mz + borde - 0.5f, mz - borde + 0.5f, {{eje, h}})) {
                K::_caja(st("sendero"), {x - hw, yc, a}, {x + hw, ys, c});
            }
        }
        if (rect) {
            // The first two strips include the corners and the other two fit between them, so tops
            // at the same height do not overlap.
            K::_caja(st("sendero"), {rect->x0 - w, yc, rect->z0 - w}, {rect->x1 + w, ys, rect->z0});
            K::_caja(st("sendero"), {rect->x0 - w, yc, rect->z1}, {rect->x1 + w, ys, rect->z1 + w});
            K::_caja(st("sendero"), {rect->x0 - w, yc, rect->z0}, {rect->x0, ys, rect->z1});
            K::_caja(st("sendero"), {rect->x1, yc, rect->z0}, {rect->x1 + w, ys, rect->z1});
        }
        if (plan.fuente) {
            // The plaza is 0.25 high against 0.15 for the paths, so it covers their ends. The
            // fountain below is placed at that same height.
            K::_cono(st("plaza"), {float(fuente_x), yc, eje}, {0, 1, 0}, float(radio_plaza), float(radio_plaza), 0.25f, 40,
                     false, true);
        }
    }
    // Fountain on the plaza, pond on the lawn, the logo, the beds and their flowers, the palms.
    if (plan.fuente) {
        _fuente(mapa, {float(fuente_x), yc + 0.25f, eje}, monumento_logo && buscar_material(mats, "logo_monumento") != nullptr);
    }
    if (plan.laguna) {
        const Vector3 c(float(laguna_x), yc, eje);
        const float rl = float(radio_laguna_largo), rc = float(radio_laguna_corto), bl = float(ancho_borde_laguna);
        PaddockPaseo::_anillo(st("piedra"), c, rl, rc, bl, 0.8f, 48, true);
        // The water ends at the rim's inner edge and lies 0.25 below its top of 0.8.
        _disco(st("agua"), c + Vector3(0, 0.55f, 0), rl - bl, rc - bl, 48);
    }
    if (poner_logo) {
        // The bank carries the unlit copy of the picture and the flat logo the lit one. If the
        // material is absent, the shape is still drawn without its picture.
        if (inclinar_logo > 0.0) {
            _logo_inclinado(mapa, yc, buscar_material(mats, "logo_monumento") != nullptr);
        } else {
            _logo_plano(mapa, yc, buscar_material(mats, "logo") != nullptr);
        }
    }
    for (const Vector2& m : plan.macizos) {
        _macizo(mapa, {m.x, yc, m.y});
    }
    for (const PlanJardin::Flor& f : plan.flores) {
        // Flowers start 0.4 above the lawn, at the top of the soil disc made by _macizo.
        K::_caja(st("flor_" + std::to_string(f.color)), {f.centro.x - f.medio, yc + 0.4f, f.centro.y - f.medio},
                 {f.centro.x + f.medio, yc + 0.4f + f.alto, f.centro.y + f.medio});
    }
    for (const PlanJardin::Palmera& p : plan.palmeras) {
        _palmera(mapa, {p.pie.x, yc, p.pie.y}, p);
    }
    colocar_mallas(sosten, mapa, mats);
}

void Jardines::_fuente(MapaClaves& mapa, const Vector3& c, bool con_disco) {
    ListaTriangulos& piedra = _st(mapa, "piedra");
    ListaTriangulos& agua = _st(mapa, "agua");
    const float rf = float(radio_fuente), ab = float(alto_borde_fuente), rt = float(radio_taza);
    // The basin wall is 1 thick until rf drops below 2. Then the inner radius stays at 1 and the
    // wall thins: rf = 1.5 leaves 0.5.
    const float r_in = std::max(1.0f, rf - 1.0f);
    PaddockPaseo::_anillo(piedra, c, rf, rf, rf - r_in, ab, 40, true);
    _disco(agua, c + Vector3(0, 0.75f * ab, 0), r_in, r_in, 40);
    K::_cono(piedra, c, ARRIBA, 2.2f, 1.6f, float(altura_pedestal), 16, false, false);
    // Heights in the bowl count from here: its underside takes 0.3, the rim goes from 0.3 to 1.0
    // and the water lies at 0.8, so 0.2 of the rim stays above it.
    const Vector3 taza = c + Vector3(0, float(altura_pedestal), 0);
    K::_cono(piedra, taza, ARRIBA, 0.6f * rt, rt, 0.3f, 32, true, true);
    PaddockPaseo::_anillo(piedra, taza + Vector3(0, 0.3f, 0), rt, rt, 0.6f, 0.7f, 32, true);
    _disco(agua, taza + Vector3(0, 0.8f, 0), rt - 0.6f, rt - 0.6f, 32);
    // The plinth and its monument, turned together.
    const float ep = float(escala_estatua);
    const engine::Basis giro = engine::basis_rotation(ARRIBA, float(glm::radians(giro_estatua)));
    const float base = taza.y + 0.3f;
    // The box is given by its centre and half sizes, so 0.225 * ep appears twice and the top is at
    // 0.45 * ep, where the monument's foot is put.
    K::_caja_orientada(piedra, {c.x, base + 0.225f * ep, c.z}, {1.05f * ep, 0.225f * ep, 0.4f * ep}, giro);
    const Vector3 cima(c.x, base + 0.45f * ep, c.z);
    if (con_disco) {
        _monumento_logo(mapa, cima, giro);
    } else {
        _caballo(mapa, cima, giro);
    }
}

// Makes an upright gold disc of thickness g, facing the turned z axis, with the picture on both
// faces. pie is the top of the plinth, and the centre is R + 0.1 above it.
void Jardines::_monumento_logo(MapaClaves& mapa, const Vector3& pie, const engine::Basis& giro) {
    const float R = float(tamano_monumento), g = float(grosor_monumento);
    const Vector3 eje = glm::normalize(giro * Vector3(0, 0, 1));
    const Vector3 c = pie + Vector3(0, R + 0.1f, 0);
    K::_cono(_st(mapa, "aro_logo"), c - eje * (g / 2), eje, R, R, g, 48, true, true);
    ListaTriangulos& logo = _st(mapa, "logo_monumento");
    for (float lado : {1.0f, -1.0f}) {
        const Vector3 n = eje * lado, centro = c + n * (g / 2 + 0.05f);
        // Seen from in front of this face: its right and its up.
        const Vector3 derecha = glm::normalize(glm::cross(-n, ARRIBA));
        auto borde = [&](int i) {
            const float a = 2.0f * float(M_PI) * float(i) / 48.0f;
            // The picture stops at 97 percent of R, so the gold shows as a rim. The sine is
            // subtracted in v because v = 0 is the picture's top.
            return std::pair{centro + (derecha * std::cos(a) + ARRIBA * std::sin(a)) * (0.97f * R),
                             Vector2(0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a))};
        };
        // Two fan triangles per quad: (centre, i, i + 1) and (centre, i + 1, i + 2).
        for (int i = 0; i < 48; i += 2) {
            const auto [p0, t0] = borde(i);
            const auto [p1, t1] = borde(i + 1);
            const auto [p2, t2] = borde(i + 2);
            const Vector3 q[4] = {centro, p0, p1, p2};
            const Vector2 uv[4] = {{0.5f, 0.5f}, t0, t1, t2};
            K::_quad_uv(logo, q, uv, n);
        }
    }
}

// The horse is described in its own units, facing +x, with the hooves at y = 0 on the plinth. P
// scales, turns and moves a point. Radii do not pass through P, so they are multiplied by ep
// separately; forgetting that would break the proportions at any scale other than 1.
void Jardines::_caballo(MapaClaves& mapa, const Vector3& pie, const engine::Basis& giro) {
    ListaTriangulos& st = _st(mapa, "estatua");
    const float ep = float(escala_estatua);
    auto P = [&](float x, float y, float z) { return pie + giro * (Vector3(x, y, z) * ep); };
    struct Cuerpo {
        Vector3 c, r;
    } const cuerpos[] = {{{0, 1.32f, 0}, {0.78f, 0.36f, 0.3f}},
                         {{0.62f, 1.36f, 0}, {0.36f, 0.4f, 0.29f}},
                         {{-0.62f, 1.42f, 0}, {0.42f, 0.39f, 0.32f}},
                         {{1.2f, 2.08f, 0}, {0.17f, 0.16f, 0.12f}}};
    for (const Cuerpo& k : cuerpos) {
        _elipsoide(st, P(k.c.x, k.c.y, k.c.z), k.r * ep, giro, 12, 8);
    }
    // The head lies from the poll to the muzzle.
    const Vector3 nuca(1.15f, 2.2f, 0), hocico(1.52f, 1.88f, 0);
    // e1 points from poll to muzzle, about (0.76, -0.65, 0), and e2 is perpendicular to it in the
    // same plane. The ellipsoid's long radius of 0.3 thus follows the slanted head.
    const Vector3 e1 = glm::normalize(hocico - nuca), e2(-e1.y, e1.x, 0);
    const engine::Basis cabeza = giro * engine::Basis(e1, e2, Vector3(0, 0, 1));
    const Vector3 medio = (nuca + hocico) * 0.5f;
    _elipsoide(st, P(medio.x, medio.y, 0), Vector3(0.3f, 0.13f, 0.11f) * ep, cabeza, 12, 8);
    struct Hueso {
        float ax, ay, az, bx, by, bz, ra, rb;
    };
    std::vector<Hueso> huesos = {{0.78f, 1.55f, 0, 1.18f, 2.12f, 0, 0.3f, 0.18f},
                                 {0.62f, 1.7f, 0, 1.08f, 2.24f, 0, 0.08f, 0.06f},
                                 {1.13f, 2.28f, 0.06f, 1.1f, 2.46f, 0.07f, 0.045f, 0.012f},
                                 {1.13f, 2.28f, -0.06f, 1.1f, 2.46f, -0.07f, 0.045f, 0.012f},
                                 // Standing foreleg, then the raised one.
                                 {0.66f, 1.12f, 0.17f, 0.7f, 0.6f, 0.17f, 0.16f, 0.1f},
                                 {0.7f, 0.6f, 0.17f, 0.7f, 0.12f, 0.17f, 0.09f, 0.075f},
                                 {0.7f, 0.12f, 0.17f, 0.72f, 0.0f, 0.17f, 0.09f, 0.1f},
                                 {0.66f, 1.12f, -0.17f, 0.92f, 0.78f, -0.17f, 0.16f, 0.1f},
                                 {0.92f, 0.78f, -0.17f, 0.82f, 0.4f, -0.17f, 0.09f, 0.075f},
                                 {0.82f, 0.4f, -0.17f, 0.8f, 0.3f, -0.17f, 0.09f, 0.1f},
                                 {-1.02f, 1.58f, 0, -1.2f, 1.25f, 0, 0.09f, 0.11f},
                                 {-1.2f, 1.25f, 0, -1.18f, 0.75f, 0, 0.11f, 0.05f}};
    // Both hind legs have the same pose, so one set of four segments serves either side. The
    // forelegs differ and are written out above.
    for (float z : {0.18f, -0.18f}) {
        huesos.push_back({-0.72f, 1.25f, z, -0.55f, 0.82f, z, 0.21f, 0.13f});
        huesos.push_back({-0.55f, 0.82f, z, -0.82f, 0.52f, z, 0.12f, 0.095f});
        huesos.push_back({-0.82f, 0.52f, z, -0.76f, 0.12f, z, 0.085f, 0.075f});
        huesos.push_back({-0.76f, 0.12f, z, -0.75f, 0.0f, z, 0.09f, 0.1f});
    }
    for (const Hueso& h : huesos) {
        _hueso(st, P(h.ax, h.ay, h.az), P(h.bx, h.by, h.bz), h.ra * ep, h.rb * ep);
    }
}

// Builds a bank as a wedge: a front slope with the picture, a back slope and two side triangles.
// The front slope is a square of side 2 * hb, which leaves 4 around the picture.
void Jardines::_logo_inclinado(MapaClaves& mapa, float yc, bool con_logo) {
    const float h = float(tamano_logo) / 2, hb = h + 4;
    const float th = float(glm::radians(inclinar_logo)), cs = std::cos(th), sn = std::sin(th);
    const engine::Basis giro = engine::basis_rotation(ARRIBA, float(glm::radians(giro_logo)));
    const Vector3 base(float(logo_x), yc, float(logo_z));
    const Vector3 ex = giro * Vector3(1, 0, 0);
    const Vector3 ez = giro * Vector3(0, sn, -cs);  // up the slope, toward the back
    const Vector3 n = glm::normalize(glm::cross(ex, ez));
    const float f = 2 * hb * sn / std::tan(float(glm::radians(40.0)));
    // For a logo of 20 tilted by 30 degrees, the foot is 12.1 in front of base, the crest 12.1
    // behind it and 14 up, and the back edge 28.8 behind: the same depth that planear keeps free.
    const Vector3 pie = base + giro * Vector3(0, 0, hb * cs), cima = base + giro * Vector3(0, 2 * hb * sn, -hb * cs);
    const Vector3 atras = base + giro * Vector3(0, 0, -hb * cs - f);
    K::_quad(_st(mapa, "cesped_b"), pie - ex * hb, pie + ex * hb, cima + ex * hb, cima - ex * hb, n);
    Vector3 nb = glm::normalize(glm::cross(cima - atras, ex));
    // The order of the cross product does not settle which way it points, so the back slope's
    // normal is turned upward here.
    nb = nb.y < 0 ? -nb : nb;
    K::_quad(_st(mapa, "cesped_a"), cima - ex * hb, cima + ex * hb, atras + ex * hb, atras - ex * hb, nb);
    for (float lado : {-1.0f, 1.0f}) {
        const Vector3 nl = ex * lado;
        K::_tri(_st(mapa, "cesped_b"), pie + ex * (lado * hb), cima + ex * (lado * hb), atras + ex * (lado * hb), nl, nl, nl);
    }
    const Vector3 cb = base + Vector3(0, hb * sn, 0);
    if (con_logo) {
        const Vector3 c = cb + n * 0.6f;
        const Vector3 p[4] = {c - ex * h + ez * h, c + ex * h + ez * h, c + ex * h - ez * h, c - ex * h - ez * h};
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        K::_quad_uv(_st(mapa, "logo_monumento"), p, uv, n);
    }
    if (poner_aro_logo) {
        // A flat gold annulus in the slope's plane around the picture.
        const Vector3 c = cb + n * 0.7f;
        // The ring lies 0.1 above the picture, so it stays on top where the square's corners pass
        // beneath it: with h = 10 the corners reach 14.1 and the ring covers 10.3 to 11.5.
        const float ri = h + 0.3f, re = h + 1.5f;
        ListaTriangulos& aro = _st(mapa, "aro_logo");
        for (int i = 0; i < 64; ++i) {
            const float a0 = 2.0f * float(M_PI) * float(i) / 64.0f, a1 = 2.0f * float(M_PI) * float(i + 1) / 64.0f;
            const Vector3 d0 = ex * std::cos(a0) + ez * std::sin(a0), d1 = ex * std::cos(a1) + ez * std::sin(a1);
            K::_quad(aro, c + d0 * ri, c + d0 * re, c + d1 * re, c + d1 * ri, n);
        }
    }
}

void Jardines::_logo_plano(MapaClaves& mapa, float yc, bool con_logo) {
    const float h = float(tamano_logo) / 2;
    const engine::Basis giro = engine::basis_rotation(ARRIBA, float(glm::radians(giro_logo)));
    const Vector3 c(float(logo_x), yc + 0.2f, float(logo_z));
    if (con_logo) {
        // Upright for a viewer on the logo's +z side.
        const Vector3 p[4] = {c + giro * Vector3(-h, 0, -h), c + giro * Vector3(h, 0, -h), c + giro * Vector3(h, 0, h),
                              c + giro * Vector3(-h, 0, h)};
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        K::_quad_uv(_st(mapa, "logo"), p, uv, ARRIBA);
    }
    if (poner_aro_logo) {
        // An outer radius of h + 1.5 and a width of 1.2 give an inner radius of h + 0.3, the same
        // ring as on the bank. planear keeps h + 3 free around it.
        PaddockPaseo::_anillo(_st(mapa, "aro_logo"), {c.x, yc, c.z}, h + 1.5f, h + 1.5f, 1.2f, 0.35f, 64, true);
    }
}

void Jardines::_macizo(MapaClaves& mapa, const Vector3& c) {
    const float r = float(radio_macizo);
    PaddockPaseo::_anillo(_st(mapa, "bordillo"), c, r, r, 0.4f, 0.35f, 20, true);
    // The soil reaches 0.05 past the curb's inner edge, which closes the seam, and ends 0.05 above
    // the curb.
    K::_cono(_st(mapa, "tierra"), c, ARRIBA, r - 0.35f, r - 0.35f, 0.4f, 20, false, true);
}

// Fixed sizes are written for a palm 12 high and scaled by k, so a taller palm also gets a thicker
// trunk and larger coconuts.
void Jardines::_palmera(MapaClaves& mapa, const Vector3& pie, const PlanJardin::Palmera& p) {
    const float H = p.alto, k = H / 12.0f;
    Vector3 inclinacion(p.inclinacion.x, 0, p.inclinacion.y);
    const float largo_incl = glm::length(inclinacion);
    // Only the direction of the random lean is used; its length is replaced by H *
    // curva_tronco_palma. A lean of practically zero has no direction, so that palm stands
    // straight.
    inclinacion = largo_incl > 1e-6f ? inclinacion / largo_incl * (H * float(curva_tronco_palma)) : Vector3(0);
    // The sideways shift grows with the square of t, so the trunk leaves the ground upright and
    // bends more toward the top. With H = 12 and a curve of 0.1 it is 0.3 at half height and 1.2
    // at the crown.
    auto tronco = [&](float t) { return pie + Vector3(0, H * t, 0) + inclinacion * (t * t); };
    for (int i = 0; i < 8; ++i) {
        const Vector3 a = tronco(float(i) / 8), b = tronco(float(i + 1) / 8);
        // Neighbouring segments share a radius at their joint, from 0.6 at the foot to 0.32 at the
        // crown before scaling. Only the last one gets an end cap, since the others are covered by
        // the next.
        const float r0 = (0.6f - 0.28f * float(i) / 8) * k, r1 = (0.6f - 0.28f * float(i + 1) / 8) * k;
        K::_cono(_st(mapa, i % 2 == 0 ? "tronco_palma" : "tronco_palma_b"), a, b - a, r0, r1, glm::distance(a, b), 7, false,
                 i == 7);
    }
    const Vector3 cima = tronco(1.0f);
    for (int c = 0; c < 3; ++c) {
        // Coconuts are 120 degrees apart plus a drawn offset between 0 and 1 radian, about 57
        // degrees, so they keep their order around the trunk.
        const float phi = float(glm::radians(120.0f * float(c))) + p.cocos[c];
        K::_esfera(_st(mapa, "coco"), cima + Vector3(0.45f * std::cos(phi), -0.55f, 0.45f * std::sin(phi)) * k, 0.3f * k, 5, 3,
                   false);
    }
    ListaTriangulos& hoja = _st(mapa, "hoja_palma");
    const size_t n = p.hojas.size();
    for (size_t j = 0; j < n; ++j) {
        const PlanJardin::Palmera::Hoja& h = p.hojas[j];
        // Leaves share the full turn equally, and the small drawn offset breaks the regularity.
        // Their length is 0.42 to 0.52 of the height, so 5.0 to 6.2 on a palm of 12. With no
        // leaves the loop, and its division by n, does not run.
        const float a = 2.0f * float(M_PI) * float(j) / float(n) + h.desvio;
        Laguna::_fronda(hoja, cima, a, H * h.largo, h.alza, 5);
    }
}

}  // namespace zrv
