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

engine::CSGBox3D* Jardines::_caja_libre() const {
    std::string ruta = caja_libre;
    ruta.erase(0, ruta.find_first_not_of(" \t"));
    ruta.erase(ruta.find_last_not_of(" \t") + 1);
    if (ruta.empty() || parent() == nullptr) {
        return nullptr;
    }
    return dynamic_cast<engine::CSGBox3D*>(parent()->get_node_or_null(ruta));
}

std::string Jardines::_calcular_firma() const {
    std::string s = VestidorCajas::_calcular_firma();
    if (const engine::CSGBox3D* libre = _caja_libre()) {
        s += "libre:" + texto_caja(*libre);
    }
    return s;
}

RectLibre Jardines::_rect_local(const engine::CSGBox3D& libre, const engine::Transform3D& marco) const {
    const engine::Transform3D a_jardin = marco.affine_inverse() * libre.global_transform();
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

std::vector<std::pair<float, float>> Jardines::_tramos(float a, float b, const std::vector<std::pair<float, float>>& cortes) {
    std::vector<std::pair<float, float>> r = {{a, b}};
    for (const auto& [c, h] : cortes) {
        std::vector<std::pair<float, float>> nuevo;
        for (const auto& [t0, t1] : r) {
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

struct Circulo {
    Vector2 c;
    float r;
};

struct ZonaLogo {
    Vector2 c;
    float angulo, medio_ancho, atras, frente;
};

}  // namespace

PlanJardin Jardines::planear(float W, float D, const std::optional<RectLibre>& rect) const {
    PlanJardin plan;
    engine::Random azar{static_cast<std::uint64_t>(semilla)};
    const float mx = W / 2, mz = D / 2;
    const float borde = poner_bordes ? float(ancho_bordillo + ancho_seto) : 0.0f;
    const float w = float(ancho_sendero), hw = w / 2;
    plan.eje = rect ? (rect->z0 + rect->z1) / 2 : 0.0f;
    plan.fuente = poner_fuente;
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
            const float f = float(2 * hb * std::sin(th) / std::tan(glm::radians(40.0)));
            const float ang = float(glm::radians(giro_logo));
            // The logo frame's -z, turned by the logo's angle about the vertical.
            const Vector2 atras(-std::sin(ang), -std::cos(ang));
            ocupados.push_back({lc, hb + 3});
            ocupados.push_back({lc + atras * (hb + f / 2), hb});
            const float reach = float(hb * std::cos(th));
            zona = ZonaLogo{lc, ang, hb + 4, reach + f, reach + (despejar_frente_al_logo ? 1000.0f : 0.0f)};
        } else {
            ocupados.push_back({lc, float(tamano_logo / 2 + 3)});
        }
    }
    auto libre = [&](Vector2 p, float r) {
        if (std::abs(p.x) > mx - borde - r || std::abs(p.y) > mz - borde - r) {
            return false;
        }
        if (rect) {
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
                candidatos.push_back(Vector2(fx, eje) + Vector2(std::cos(a), std::sin(a)) * (rp + r + 2.5f));
            }
        }
        const float o = hw + 1.5f + r;
        for (float x : cruces) {
            const float d0 = plan.fuente && x == fx ? rp + 3 * r : float(radio_laguna_corto) + r + 3;
            for (float lado : {-1.0f, 1.0f}) {
                for (float d = d0; d < mz; d += float(separacion_macizos)) {
                    candidatos.emplace_back(x - o, eje + lado * d);
                    candidatos.emplace_back(x + o, eje + lado * d);
                }
            }
        }
        for (const Vector2& c : candidatos) {
            if (!libre(c, r)) {
                continue;
            }
            plan.macizos.push_back(c);
            ocupados.push_back({c, r});
            if (colores.empty()) {
                continue;
            }
            const int n = int(std::floor(M_PI * r * r * densidad_flores));
            for (int i = 0; i < n; ++i) {
                const double ang = azar.randf_range(0.0, 2.0 * M_PI);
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
                plan.palmeras.push_back({c, float(alto_palmera * azar.randf_range(0.9, 1.1))});
                ocupados.push_back({c, 2.5f});
            }
        }
    }
    // Perimeter palms, last, recording nothing.
    if (poner_arboles) {
        const float ra = 3.4f * float(tamano_arbol);
        const float ix = mx - borde - ra - 1, iz = mz - borde - ra - 1, paso = float(separacion_arboles);
        std::vector<Vector2> candidatos;
        for (float x = -ix; x <= ix; x += paso) {
            candidatos.emplace_back(x, -iz);
            candidatos.emplace_back(x, iz);
        }
        for (float z = -iz + paso; z < iz; z += paso) {
            candidatos.emplace_back(-ix, z);
            candidatos.emplace_back(ix, z);
        }
        for (const Vector2& c : candidatos) {
            if (libre(c, ra / 2)) {
                plan.palmeras.push_back({c, float(alto_palmera * azar.randf_range(0.9, 1.1))});
            }
        }
    }
    return plan;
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
    auto tronco_b = material_liso(color_tronco_palma);
    tronco_b->albedo_color = engine::Color(tronco_b->albedo_color.r * 0.88f, tronco_b->albedo_color.g * 0.88f,
                                           tronco_b->albedo_color.b * 0.88f);
    m.emplace_back("tronco_palma_b", tronco_b);
    auto hoja = material_liso(color_hoja_palma);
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
    for (size_t i = 0; i < colores.size(); ++i) {
        m.emplace_back("flor_" + std::to_string(i), material_liso(colores[i]));
    }
    if (poner_logo) {
        if (auto logo = material_logo(ruta_logo)) {
            m.emplace_back("logo", logo);
        }
    }
    return m;
}

void Jardines::_construir(engine::Node3D& sosten, float W, float D, const MaterialesVestido& mats,
                          const engine::CSGBox3D& caja, size_t) {
    std::optional<RectLibre> rect;
    if (const engine::CSGBox3D* libre = _caja_libre()) {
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
    if (plan.fuente) {
        cruces.push_back(float(fuente_x));
    }
    if (plan.laguna) {
        cruces.push_back(float(laguna_x));
    }

    // Lawn stripes: halves away from zero.
    const int nf = std::max(1, int(std::round(W / ancho_franja_cesped)));
    for (int i = 0; i < nf; ++i) {
        const float x0 = -mx + W * float(i) / float(nf), x1 = -mx + W * float(i + 1) / float(nf);
        K::_caja(st(i % 2 == 0 ? "cesped_a" : "cesped_b"), {x0, 0, -mz}, {x1, yc, mz});
    }
    // Curbs and hedges, opened where the paths leave.
    if (poner_bordes) {
        const float b = float(ancho_bordillo), e = float(ancho_seto);
        std::vector<std::pair<float, float>> huecos_largos, huecos_cortos;
        if (poner_senderos) {
            for (float x : cruces) {
                huecos_largos.emplace_back(x, hw + 0.5f);
            }
            huecos_cortos.emplace_back(eje, hw + 0.5f);
        }
        const float yb = yc + float(alto_bordillo), ys0 = yc, ys1 = yc + float(alto_seto);
        for (float lado : {-1.0f, 1.0f}) {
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
            const float h = plan.fuente && x == float(fuente_x) ? float(radio_plaza) - 1 : float(radio_laguna_corto) - 1;
            for (const auto& [a, c] : _tramos(-mz + borde - 0.5f, mz - borde + 0.5f, {{eje, h}})) {
                K::_caja(st("sendero"), {x - hw, yc, a}, {x + hw, ys, c});
            }
        }
        if (rect) {
            K::_caja(st("sendero"), {rect->x0 - w, yc, rect->z0 - w}, {rect->x1 + w, ys, rect->z0});
            K::_caja(st("sendero"), {rect->x0 - w, yc, rect->z1}, {rect->x1 + w, ys, rect->z1 + w});
            K::_caja(st("sendero"), {rect->x0 - w, yc, rect->z0}, {rect->x0, ys, rect->z1});
            K::_caja(st("sendero"), {rect->x1, yc, rect->z0}, {rect->x1 + w, ys, rect->z1});
        }
        if (plan.fuente) {
            K::_cono(st("plaza"), {float(fuente_x), yc, eje}, {0, 1, 0}, float(radio_plaza), float(radio_plaza), 0.25f, 40,
                     false, true);
        }
    }
    // Fountain: a stone basin with water and a central column.
    if (plan.fuente) {
        const Vector3 c(float(fuente_x), yc + 0.25f, eje);
        const float rf = float(radio_fuente), ab = float(alto_borde_fuente), hp = float(altura_pedestal);
        PaddockPaseo::_anillo(st("piedra"), c, rf, rf, 1.0f, ab, 40);
        K::_cono(st("agua"), c, {0, 1, 0}, rf - 1.0f, rf - 1.0f, ab - 0.3f, 40, false, true);
        K::_cono(st("piedra"), c, {0, 1, 0}, 1.2f, 0.8f, hp, 12, false, true);
        K::_cono(st("piedra"), c + Vector3(0, hp, 0), {0, 1, 0}, 1.0f, float(radio_taza), 0.8f, 24, true, true);
    }
    // Pond: water inside a stone rim, on the lawn.
    if (plan.laguna) {
        const Vector3 c(float(laguna_x), yc, eje);
        const float rl = float(radio_laguna_largo), rc = float(radio_laguna_corto), bl = float(ancho_borde_laguna);
        PaddockPaseo::_anillo(st("piedra"), c, rl, rc, bl, 0.3f, 48);
        PaddockPaseo::_elipse(st("agua"), c, rl - bl, rc - bl, 0.1f, 48);
    }
    // Logo: leaning on a grass bank that faces the logo's front, or flat on the lawn.
    if (poner_logo) {
        const float h = float(tamano_logo) / 2;
        const float th = inclinar_logo > 0.0 ? float(glm::radians(inclinar_logo)) : 0.0f;
        const engine::Basis giro = engine::basis_rotation({0, 1, 0}, float(glm::radians(giro_logo)));
        const Vector3 base(float(logo_x), yc, float(logo_z));
        const Vector3 ex = giro * Vector3(1, 0, 0);
        const Vector3 ez = giro * Vector3(0, std::sin(th), -std::cos(th));  // up the slope, toward the back
        const Vector3 n = glm::normalize(glm::cross(ex, ez));
        Vector3 c = base + Vector3(0, 0.2f, 0);
        if (th > 0.0f) {
            const float hb = h + 4, cs = std::cos(th), sn = std::sin(th);
            const float f = 2 * hb * sn / std::tan(float(glm::radians(40.0)));
            const Vector3 pie_d = base + giro * Vector3(0, 0, hb * cs), cima = base + giro * Vector3(0, 2 * hb * sn, -hb * cs);
            const Vector3 atras = base + giro * Vector3(0, 0, -hb * cs - f);
            K::_quad(st("cesped_b"), pie_d - ex * hb, pie_d + ex * hb, cima + ex * hb, cima - ex * hb, n);
            const Vector3 nb = glm::normalize(glm::cross(cima - atras, ex)) * (glm::cross(cima - atras, ex).y < 0 ? -1.0f : 1.0f);
            K::_quad(st("cesped_a"), cima - ex * hb, cima + ex * hb, atras + ex * hb, atras - ex * hb, nb);
            for (float lado : {-1.0f, 1.0f}) {
                const Vector3 nl = ex * lado;
                K::_tri(st("cesped_b"), pie_d + ex * (lado * hb), cima + ex * (lado * hb), atras + ex * (lado * hb), nl, nl, nl);
            }
            c = base + Vector3(0, hb * sn, 0) + n * 0.6f;
        }
        if (buscar_material(mats, "logo") != nullptr) {
            const Vector3 p[4] = {c - ex * h + ez * h, c + ex * h + ez * h, c + ex * h - ez * h, c - ex * h - ez * h};
            const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            K::_quad_uv(st("logo"), p, uv, n);
        }
    }
    // Flower beds and flowers.
    const float r = float(radio_macizo);
    for (const Vector2& m : plan.macizos) {
        K::_cono(st("piedra"), {m.x, yc, m.y}, {0, 1, 0}, r, r, 0.35f, 20, false, true);
        K::_cono(st("tierra"), {m.x, yc, m.y}, {0, 1, 0}, r - 0.4f, r - 0.4f, 0.4f, 20, false, true);
    }
    for (const PlanJardin::Flor& f : plan.flores) {
        K::_caja(st("flor_" + std::to_string(f.color)), {f.centro.x - f.medio, yc + 0.4f, f.centro.y - f.medio},
                 {f.centro.x + f.medio, yc + 0.4f + f.alto, f.centro.y + f.medio});
    }
    // Palms: a six-section trunk and a crown of drooping fronds.
    for (const PlanJardin::Palmera& p : plan.palmeras) {
        const Vector3 pie(p.pie.x, yc, p.pie.y);
        const float s = p.alto / 12.0f;
        Vector3 previo = pie;
        for (int i = 0; i < 6; ++i) {
            const float t = float(i + 1) / 6.0f;
            const Vector3 cima = pie + Vector3(0, p.alto * t, 0);
            K::_cono(st(i % 2 == 0 ? "tronco_palma" : "tronco_palma_b"), previo, {0, 1, 0},
                     (0.6f - 0.28f * float(i) / 6.0f) * s, (0.6f - 0.28f * t) * s, p.alto / 6.0f, 6, false, i == 5);
            previo = cima;
        }
        const int n = std::max(1, hojas_por_palmera);
        for (int j = 0; j < n; ++j) {
            const float a = 2.0f * float(M_PI) * float(j) / float(n);
            const Vector3 v(std::cos(a), 0, std::sin(a)), lat(-v.z, 0, v.x);
            const float L = 0.47f * p.alto;
            auto nervio = [&](float u) { return previo + v * (L * u) + Vector3(0, L * (0.3f * u - 0.9f * u * u), 0); };
            auto medio = [&](float u) { return 0.2f * L * std::sin(float(M_PI) * (0.18f + 0.82f * u)); };
            for (int k = 0; k < 5; ++k) {
                const float u0 = float(k) / 5, u1 = float(k + 1) / 5;
                const Vector3 a0 = nervio(u0), a1 = nervio(u1);
                Vector3 nn = glm::normalize(glm::cross(a1 - a0, lat));
                if (nn.y < 0) {
                    nn = -nn;
                }
                for (float lado : {1.0f, -1.0f}) {
                    const Vector3 q[4] = {a0, a1, a1 + lat * (lado * medio(u1)) - Vector3(0, 0.35f * medio(u1), 0),
                                          a0 + lat * (lado * medio(u0)) - Vector3(0, 0.35f * medio(u0), 0)};
                    const float ue = lado > 0 ? 1.0f : 0.0f;
                    const Vector2 uv[4] = {{0.5f, u0}, {0.5f, u1}, {ue, u1}, {ue, u0}};
                    K::_quad_uv(st("hoja_palma"), q, uv, nn);
                }
            }
        }
    }
    colocar_mallas(sosten, mapa, mats);
}

}  // namespace zrv
