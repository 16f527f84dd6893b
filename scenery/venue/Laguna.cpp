/*
 * Builds one pond as a single mesh with up to three surfaces: a flat vertex-coloured water sheet,
 * the solid curb with fountain and trunks, and the palm leaves. A signature poll, started in
 * _ready and fed by _process, picks up edits, and _reconstruir redoes the whole mesh. It samples
 * one wobbly closed shoreline that water, curb and palm distances all follow. Pieces gather in
 * lists keyed by material, which become surfaces at the end. One seeded generator serves the shore
 * first and the palms after, so the order of draws decides the look.
 */
#include "scenery/venue/Laguna.h"

#include "engine/core/Random.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/StandardMaterial3D.h"

#include <cmath>

namespace zrv {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using K = KitMallas;

void Laguna::bind_class(engine::ClassInfo<Laguna>& c) {
    using T = Laguna;
    // No setters: the editor's signature poll picks the changes up.
    c.tunable("radio_largo", &T::radio_largo)
        .tunable("radio_corto", &T::radio_corto)
        .tunable("irregularidad", &T::irregularidad)
        .tunable("puntos_borde", &T::puntos_borde)
        .tunable("altura_agua", &T::altura_agua)
        .tunable("color_agua_centro", &T::color_agua_centro)
        .tunable("color_agua_orilla", &T::color_agua_orilla)
        .tunable("brillo_agua", &T::brillo_agua)
        .tunable("aspereza_agua", &T::aspereza_agua)
        .tunable("ancho_orilla", &T::ancho_orilla)
        .tunable("alto_orilla", &T::alto_orilla)
        .tunable("color_orilla", &T::color_orilla)
        .tunable("poner_fuente", &T::poner_fuente)
        .tunable("alto_chorro", &T::alto_chorro)
        .tunable("ancho_chorro", &T::ancho_chorro)
        .tunable("ancho_corona", &T::ancho_corona)
        .tunable("color_chorro", &T::color_chorro)
        .tunable("color_pedestal", &T::color_pedestal)
        .tunable("poner_cocoteros", &T::poner_cocoteros)
        .tunable("cantidad_cocoteros", &T::cantidad_cocoteros)
        .tunable("distancia_cocoteros", &T::distancia_cocoteros)
        .tunable("alto_cocotero", &T::alto_cocotero)
        .tunable("hojas_por_cocotero", &T::hojas_por_cocotero)
        .tunable("color_tronco", &T::color_tronco)
        .tunable("color_hoja", &T::color_hoja)
        .tunable("color_coco", &T::color_coco)
        .tunable("semilla", &T::semilla)
        .tunable("proyectar_sombra", &T::proyectar_sombra);
}

void Laguna::_ready() { empezar_sondeo(); }

void Laguna::_process(double delta) { sondear(delta); }

// Adds one water triangle with its normal fixed straight up, whatever order the corners come in.
// They are arranged so that their cross product points down, and each colour moves with its
// corner; swapping the points alone would put shore colour in the middle.
void Laguna::_tri_col(ListaTriangulos& st, Vector3 a, Vector3 b, Vector3 c, Color ca, Color cb, Color cc) {
    const Vector3 n(0, 1, 0);
    if (glm::dot(glm::cross(b - a, c - a), n) > 0.0f) {
        std::swap(b, c);
        std::swap(cb, cc);
    }
    for (auto [p, col] : {std::pair{a, ca}, {b, cb}, {c, cc}}) {
        st.datos.positions.push_back(p);
        st.datos.normals.push_back(n);
        st.datos.colors.push_back(col);
    }
}

// Paints a palm leaf on a clear background. Tones stay pale because the material's leaf colour
// tints them.
std::shared_ptr<engine::Texture> Laguna::textura_hoja() {
    auto img = engine::Image::create(64, 256, engine::ImageFormat::RGBA8);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float dx = std::abs(float(x) - 31.5f);
            Color c(0, 0, 0, 0);
            if (dx < 1.6f) {
                c = Color(0.78f, 0.82f, 0.55f, 1);
            } else {
                // Leaflets repeat every 6 rows and slant by 0.55 row per column from the rib. The
                // 60 keeps fmod's argument positive (about 42.7 at row 0, dx 31.5); a negative
                // phase would pass the thickness test and fill gaps.
                const float fase = std::fmod(float(y) - 0.55f * dx + 60.0f, 6.0f);
                // Leaflets thin from 4.6 rows in 6 at the rib to about 3 at the edge. The dx limit
                // leaves the outermost column on each side clear.
                const float grosor = 4.6f + (3.0f - 4.6f) * dx / 32.0f;
                if (fase < grosor && dx < 31.0f) {
                    const float t = 1.0f - 0.25f * dx / 32.0f;
                    c = Color(t, t, 0.92f * t, 1);
                }
            }
            img->set_pixel(x, y, c);
        }
    }
    auto tex = engine::Texture::from_image(img);
    tex->mipmaps = true;
    tex->filter = engine::TextureFilter::Linear;
    tex->repeat = false;
    return tex;
}

void Laguna::_fronda(ListaTriangulos& st, const Vector3& cima, float rumbo, float L, float q, int tramos) {
    const Vector3 d(std::cos(rumbo), 0, std::sin(rumbo)), lado(-d.z, 0, d.x);
    // At u = 1 the q terms cancel, so the tip ends 0.6 L below the crown and q only sets how
    // steeply the leaf starts. With q = 0.3 the rib peaks at u = 1/6, 0.025 L above the crown.
    auto nervio = [&](float u) { return cima + d * (L * u) + Vector3(0, L * (q * u - (q + 0.6f) * u * u), 0); };
    // Half-width starts near 0.11 L, peaks at 0.2 L around u = 0.39 and closes to zero at the tip,
    // so the last quads taper to a point.
    auto medio = [&](float u) { return 0.2f * L * std::sin(float(M_PI) * (0.18f + 0.82f * u)); };
    for (int s = 0; s < tramos; ++s) {
        const float u0 = float(s) / float(tramos), u1 = float(s + 1) / float(tramos);
        const Vector3 a0 = nervio(u0), a1 = nervio(u1);
        // Both halves share the rib's normal, turned upwards, although their outer edges droop.
        Vector3 nn = glm::normalize(glm::cross(a1 - a0, lado));
        nn = nn.y < 0 ? -nn : nn;
        for (float signo : {1.0f, -1.0f}) {
            const Vector3 q4[4] = {a0, a1, a1 + lado * (signo * medio(u1)) - Vector3(0, 0.35f * medio(u1), 0),
                                   a0 + lado * (signo * medio(u0)) - Vector3(0, 0.35f * medio(u0), 0)};
            const float ue = signo > 0 ? 1.0f : 0.0f;
            const Vector2 uv[4] = {{0.5f, u0}, {0.5f, u1}, {ue, u1}, {ue, u0}};
            K::_quad_uv(st, q4, uv, nn);
        }
    }
}

void Laguna::_reconstruir() {
    // Cleared before the tree check, so a request made outside the tree is dropped without
    // building.
    _reconstruccion_pedida = false;
    if (!is_inside_tree()) {
        return;
    }
    _firma = _calcular_firma();
    liberar_generados({"_Vestido"}, false);
    engine::Random azar{static_cast<std::uint64_t>(semilla)};
    // Drawn before anything else, so palm settings cannot move the shoreline.
    const double f0 = azar.randf_range(0, 2 * M_PI), f1 = azar.randf_range(0, 2 * M_PI), f2 = azar.randf_range(0, 2 * M_PI);
    auto k = [&](double a) {
        // Whole multiples of a close the curve after a full turn. The weights add up to 1.1, so an
        // irregularidad of 0.1 keeps the factor within 0.89 and 1.11.
        return 1.0 + irregularidad * (0.6 * std::sin(2 * a + f0) + 0.3 * std::sin(3 * a + f1) + 0.2 * std::sin(5 * a + f2));
    };
    const int n = std::max(12, puntos_borde);
    const float y = float(altura_agua);
    std::vector<Vector3> borde(static_cast<size_t>(n), Vector3(0.0f));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        borde[size_t(i)] = Vector3(float(std::cos(a) * radio_largo * k(a)), y, float(std::sin(a) * radio_corto * k(a)));
    }
    MapaClaves mapa;
    ListaTriangulos& agua = mapa.obtener("agua", true);
    const Color cc = color_hex(color_agua_centro), co = color_hex(color_agua_orilla);
    const Vector3 centro(0, y, 0);
    for (int i = 0; i < n; ++i) {
        const Vector3 e0 = borde[size_t(i)], e1 = borde[size_t((i + 1) % n)];
        // Inside 55% of the way to the shore the water has one flat colour; the blend to the shore
        // colour happens in the outer ring.
        const Vector3 m0(e0.x * 0.55f, y, e0.z * 0.55f), m1(e1.x * 0.55f, y, e1.z * 0.55f);
        _tri_col(agua, centro, m0, m1, cc, cc, cc);
        _tri_col(agua, m0, e0, e1, cc, co, co);
        _tri_col(agua, m0, e1, m1, cc, co, cc);
    }
    ListaTriangulos& solido = mapa.obtener("solido", true);
    solido._col = color_hex(color_orilla);
    const float ao = float(alto_orilla), an = float(ancho_orilla);
    for (int i = 0; i < n; ++i) {
        const Vector3 e0 = borde[size_t(i)], e1 = borde[size_t((i + 1) % n)];
        // The curb widens along the ray from the centre, not square to the shore, and normalize
        // needs shore points away from the centre. Its top height counts from the node's origin,
        // not from the water level.
        const Vector3 d0 = glm::normalize(Vector3(e0.x, 0, e0.z)), d1 = glm::normalize(Vector3(e1.x, 0, e1.z));
        const Vector3 i0(e0.x, ao, e0.z), i1(e1.x, ao, e1.z);
        const Vector3 o0 = i0 + d0 * an, o1 = i1 + d1 * an;
        K::_quad(solido, i0, i1, o1, o0, {0, 1, 0});
        K::_quad(solido, e0, e1, i1, i0, -d0);
        K::_quad(solido, o0, o1, Vector3(o1.x, -0.4f, o1.z), Vector3(o0.x, -0.4f, o0.z), d0);
    }
    if (poner_fuente) {
        const Vector3 arriba(0, 1, 0), abajo(0, -1, 0);
        const float ac = float(ancho_chorro), hc = float(alto_chorro), cor = float(ancho_corona);
        solido._col = color_hex(color_pedestal);
        // Each piece starts where the last one ends: the base runs from y - 0.1 to y + 1.0, the
        // second tier to y + 2.2, and the jet rises from there.
        K::_cono(solido, {0, y - 0.1f, 0}, arriba, 2.6f, 2.2f, 1.1f, 16, false, true);
        K::_cono(solido, {0, y + 1.0f, 0}, arriba, 1.0f, 0.8f, 1.2f, 12, false, true);
        solido._col = color_hex(color_chorro);
        K::_cono(solido, {0, y + 2.2f, 0}, arriba, ac, 0.35f * ac, hc, 10, false, false);
        const Vector3 corona(0, y + 2.2f + hc, 0);
        // The falling water starts with the jet's top radius so the two join. With hc = 10 the
        // crown is at y + 12.2 and the skirt ends at y + 7.5.
        K::_cono(solido, corona, abajo, 0.35f * ac, cor, 0.35f * hc, 14, false, false);
        K::_cono(solido, corona - Vector3(0, 0.35f * hc, 0), abajo, cor, 1.15f * cor, 0.12f * hc, 14, false, false);
    }
    if (poner_cocoteros && cantidad_cocoteros > 0) {
        // The solido reference is still used after this call, so adding a key must not move the
        // existing lists.
        ListaTriangulos& hojas = mapa.obtener("hoja", true);
        hojas._col = Color(1, 1, 1, 1);
        const Color tronco = color_hex(color_tronco);
        const Color oscuro(tronco.r * 0.88f, tronco.g * 0.88f, tronco.b * 0.88f, tronco.a);
        for (int c = 0; c < cantidad_cocoteros; ++c) {
            // From 13 palms on, the jitter span of 0.5 rad exceeds the even spacing, so neighbours
            // may trade places.
            const double a = 2 * M_PI * c / cantidad_cocoteros + azar.randf_range(-0.25, 0.25);
            const double rx = radio_largo * k(a) + ancho_orilla + distancia_cocoteros * azar.randf_range(0.8, 1.3);
            const double rz = radio_corto * k(a) + ancho_orilla + distancia_cocoteros * azar.randf_range(0.8, 1.3);
            const float h = float(alto_cocotero * azar.randf_range(0.85, 1.15));
            const Vector3 b(float(std::cos(a) * rx), -0.3f, float(std::sin(a) * rz));
            // Trunk and coconut sizes are given for a 12-unit palm and scale with height.
            const float s = h / 12.0f;
            Vector3 lean(float(azar.randf_range(-1, 1)), 0, float(azar.randf_range(-1, 1)));
            // Only the direction is random: the top leans by 0.12 h. The length test avoids
            // normalizing a zero vector.
            lean = glm::length(lean) > 1e-6f ? glm::normalize(lean) * (0.12f * h) : Vector3(0.0f);
            Vector3 previo = b;
            for (int i = 0; i < 6; ++i) {
                const float t = float(i + 1) / 6.0f;
                // Squaring t leaves the foot nearly upright and puts most of the bend near the
                // top.
                const Vector3 cima = b + Vector3(0, h * t, 0) + lean * t * t;
                // Each segment's top radius equals the next one's bottom radius, so the trunk has
                // no steps.
                const float r0 = (0.6f + (0.32f - 0.6f) * float(i) / 6.0f) * s, r1 = (0.6f + (0.32f - 0.6f) * t) * s;
                solido._col = i % 2 == 0 ? tronco : oscuro;
                const Vector3 eje = cima - previo;
                K::_cono(solido, previo, glm::normalize(eje), r0, r1, glm::length(eje), 6, false, i == 5);
                previo = cima;
            }
            solido._col = color_hex(color_coco);
            for (int j = 0; j < 3; ++j) {
                const double g = 2 * M_PI * j / 3 + azar.randf();
                K::_esfera(solido, previo + Vector3(float(std::cos(g) * 0.45), -0.55f, float(std::sin(g) * 0.45)) * s,
                           0.32f * s, 5, 3, false);
            }
            for (int f = 0; f < hojas_por_cocotero; ++f) {
                // Palms share one stream of draws, so changing the frond count also changes the
                // palms after the first.
                const double ang = 2 * M_PI * f / hojas_por_cocotero + azar.randf_range(-0.15, 0.15);
                const float L = h * float(azar.randf_range(0.36, 0.46)), q = float(azar.randf_range(0.15, 0.45));
                _fronda(hojas, previo, float(ang), L, q, 4);
            }
        }
    }
    auto malla = std::make_shared<engine::ArrayMesh>();
    for (const auto& [clave, lista] : mapa.claves()) {
        // The leaf list stays empty when palms have no fronds.
        if (lista->datos.positions.empty()) {
            continue;
        }
        auto m = engine::StandardMaterial3D::create();
        m->vertex_color_use_as_albedo = true;
        m->vertex_color_is_srgb = true;
        m->shadow_casting = proyectar_sombra;
        if (clave == "agua") {
            m->metallic = float(brillo_agua);
            m->roughness = float(aspereza_agua);
        } else if (clave == "hoja") {
            m->albedo_color = color_hex(color_hoja);
            m->albedo_texture = textura_hoja();
            m->transparency = engine::Transparency::AlphaScissor;
            // Texture alpha is 0 or 1, but mipmaps blend it; a cutoff below half keeps more of the
            // thin leaflets at a distance.
            m->alpha_scissor_threshold = 0.3f;
            // Fronds are single sheets that must also show from below.
            m->cull_mode = engine::CullMode::Disabled;
        }
        malla->add_surface(lista->datos, m, clave);
    }
    auto nodo = std::make_unique<engine::MeshInstance3D>("_Vestido_Laguna");
    nodo->set_mesh(std::move(malla));
    nodo->cast_shadow = proyectar_sombra;
    nodo->static_merge = true;
    add_child(std::move(nodo));
}

}  // namespace zrv
