/*
 * Lays a closed band of grass round the oval found through the sibling node TrackPath. Each
 * rebuild samples the oval, offsets every sample sideways to an inner and an outer edge, and joins
 * the pairs into one strip with two UV sets. The grass picture uses the first set and the stripes
 * the second, and the shader multiplies them. A rebuild runs at once, both on entering the tree
 * and from the property hooks.
 */
#include "scenery/trackside/PistaGramagd.h"

#include "race/TrackPath.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"

#include <cmath>

namespace zrv {

using engine::Vector2;
using engine::Vector3;

const char* const PistaGramagd::CODIGO_SHADER = R"(
uniform sampler2D textura : source_color;
uniform sampler2D textura_franjas : source_color;
uniform float intensidad_franjas = 1.0;
uniform float brillo_grama = 1.0;
void fragment() {
    vec3 grama = texture(textura, UV).rgb;
    float franja = texture(textura_franjas, UV2).r;
    ALBEDO = grama * mix(1.0, franja, intensidad_franjas) * brillo_grama;
}
)";

void PistaGramagd::bind_class(engine::ClassInfo<PistaGramagd>& clase) {
    auto r = &PistaGramagd::_reconstruir;
    clase.tunable("offset_interior", &PistaGramagd::offset_interior, r)
        .tunable("offset_exterior", &PistaGramagd::offset_exterior, r)
        .tunable("segmentos", &PistaGramagd::segmentos)
        .tunable("altura", &PistaGramagd::altura)
        .tunable("texturas_por_vuelta", &PistaGramagd::texturas_por_vuelta, r)
        .tunable("repeticiones_ancho", &PistaGramagd::repeticiones_ancho, r)
        .tunable("textura", &PistaGramagd::textura, r)
        .tunable("textura_franjas", &PistaGramagd::textura_franjas, r)
        .tunable("metros_por_franja", &PistaGramagd::metros_por_franja, &PistaGramagd::_al_cambiar_metros)
        .tunable("intensidad_franjas", &PistaGramagd::intensidad_franjas, r)
        .tunable("brillo_grama", &PistaGramagd::brillo_grama, r)
        .tunable("franjas_a_lo_largo", &PistaGramagd::franjas_a_lo_largo, r);
}

// The value is raised before the rebuild because _reconstruir divides by it and has no lower limit
// of its own.
void PistaGramagd::_al_cambiar_metros() {
    metros_por_franja = std::max(metros_por_franja, 0.5);
    _reconstruir();
}

// A lap of 2000 with stripes of 7 gives 2000 / 56 = 35.7, rounded to 36 copies, so the stripes
// come out about 6.94 wide instead of 7.
double PistaGramagd::repeticiones_franjas(double largo, double metros) {
    const double S = std::max(metros, 0.5) * FRANJAS_POR_TEXTURA;
    return std::max(1.0, std::round(largo / S));
}

std::shared_ptr<engine::Texture> PistaGramagd::cargar(const std::shared_ptr<engine::Texture>& dada,
                                                      const std::string& ruta) const {
    // Without a given picture this returns null when the path is empty or the node is outside the
    // tree, and the caller copes with null.
    if (dada || ruta.empty() || !is_inside_tree()) {
        return dada;
    }
    return tree().resources().load_as<engine::Texture>(ruta);
}

void PistaGramagd::_reconstruir() {
    if (!is_inside_tree() || parent() == nullptr) {
        return;
    }
    const auto* pista = dynamic_cast<const TrackPath*>(parent()->find_child_by_name("TrackPath"));
    const int n = std::max(segmentos, 1);
    OvaloGlobal ovalo;
    // Leaving before anything is freed keeps the earlier surface when the oval cannot be read.
    if (!ovalo_de(pista, n, ovalo)) {
        return;
    }
    liberar_generados({"Superficie"}, true);

    const double L = ovalo.largo;
    const double S = metros_por_franja * FRANJAS_POR_TEXTURA;
    const double W = offset_exterior - offset_interior;
    const double R = repeticiones_franjas(L, metros_por_franja);
    // Copies across the band need not be whole, since its two edges never meet: 120 wide with
    // stripes of 7 gives 120 / 56, about 2.14.
    const double A = W / S;
    std::vector<Vector3> puntos;
    // Samples run past both ends of the lap, so the strip overlaps its own start. With n = 200
    // there are 205 points, where i = −2 reads sample 198 and i = 202 reads sample 2.
    for (int i = -2; i <= n + 2; ++i) {
        const int k = ((i % n) + n) % n;
        puntos.push_back(ovalo.punto(L * k / n));
    }
    engine::SurfaceArrays tira;
    tira.primitive = engine::PrimitiveType::TriangleStrip;
    const Vector3 subir(0.0f, float(altura), 0.0f);
    // The last point only lends its direction to the one before it and gets no cross-section.
    for (size_t k = 0; k + 1 < puntos.size(); ++k) {
        // The unwrapped index keeps both UV sets rising steadily over the lap's start; the wrapped
        // one would squeeze the whole picture backwards into one segment. The overlap matches only
        // if texturas_por_vuelta is whole too.
        const double i = double(k) - 2.0;
        const Vector3 lat = ovalo.lateral(puntos[k], puntos[k + 1]);
        const Vector3 dentro = to_local(puntos[k] + lat * float(offset_interior) + subir);
        const Vector3 fuera = to_local(puntos[k] + lat * float(offset_exterior) + subir);
        const float v = float(i * texturas_por_vuelta / n);
        const float s = float(i * R / n);
        // The flag swaps which axis of the stripe picture follows the track. The coordinate along
        // it is s in both cases, so the lap closes either way.
        const Vector2 franja_dentro = franjas_a_lo_largo ? Vector2(s, 0) : Vector2(0, s);
        const Vector2 franja_fuera = franjas_a_lo_largo ? Vector2(s, float(A)) : Vector2(float(A), s);
        tira.positions.push_back(dentro);
        tira.normals.emplace_back(0, 1, 0);
        tira.uvs.emplace_back(0.0f, v);
        tira.uv2s.push_back(franja_dentro);
        tira.positions.push_back(fuera);
        tira.normals.emplace_back(0, 1, 0);
        tira.uvs.emplace_back(float(repeticiones_ancho), v);
        tira.uv2s.push_back(franja_fuera);
    }
    auto malla = std::make_shared<engine::ArrayMesh>();
    malla->add_surface(std::move(tira), nullptr, "Superficie");
    auto nodo = std::make_unique<engine::MeshInstance3D>("Superficie");
    nodo->set_mesh(std::move(malla));
    nodo->static_merge = true;
    nodo->cast_shadow = false;

    const auto grama = cargar(textura_recurso, textura);
    if (grama) {
        const auto franjas = cargar(textura_franjas_recurso, textura_franjas);
        auto mat = std::make_shared<engine::ShaderMaterial>(CODIGO_SHADER);
        mat->unshaded = true;
        // Both sides are drawn, so the winding of the strip does not matter.
        mat->cull_mode = engine::CullMode::Disabled;
        mat->shadow_casting = false;
        mat->set_texture_parameter("textura", grama);
        if (franjas) {
            mat->set_texture_parameter("textura_franjas", franjas);
            mat->set_parameter("intensidad_franjas", intensidad_franjas);
        } else {
            // Zero intensity makes the blend factor 1, so the unset stripe texture has no effect
            // on the colour.
            mat->set_parameter("intensidad_franjas", 0.0);
        }
        mat->set_parameter("brillo_grama", brillo_grama);
        nodo->set_material_override(mat);
    }
    add_child(std::move(nodo));
}

}  // namespace zrv
