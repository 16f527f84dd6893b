/*
 * Builds one flat textured ring between two sideways offsets from the race's active curve.
 * _reconstruir samples the curve through ovalo_de, pushes an inner and an outer vertex per sample
 * into a triangle strip, and adds the result as a single child. Sampling and offsets are worked
 * out in global space, and each vertex is then converted to this node's space.
 */
#include "scenery/trackside/CamaraPersecusion.h"

#include "race/TrackPath.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/StandardMaterial3D.h"

namespace zrv {

using engine::Vector3;

void CamaraPersecusion::bind_class(engine::ClassInfo<CamaraPersecusion>& clase) {
    using C = CamaraPersecusion;
    auto r = &C::_reconstruir;
    // The first five carry no rebuild hook; a change to them takes effect when _reconstruir next
    // runs.
    clase.tunable("trackpath_path", &C::trackpath_path)
        .tunable("offset_interior", &C::offset_interior)
        .tunable("offset_exterior", &C::offset_exterior)
        .tunable("segmentos", &C::segmentos)
        .tunable("altura", &C::altura)
        .tunable("texturas_por_vuelta", &C::texturas_por_vuelta, r)
        .tunable("repeticiones_ancho", &C::repeticiones_ancho, r)
        .tunable("textura", &C::textura, r);
}

void CamaraPersecusion::_reconstruir() {
    if (!is_inside_tree()) {
        return;
    }
    const auto* pista = dynamic_cast<const TrackPath*>(get_node_or_null(trackpath_path));
    const int n = std::max(segmentos, 1);
    OvaloGlobal ovalo;
    // Passing true skips the turf curve, so the band follows the curve the race itself uses. A
    // failure here returns before the old band is removed.
    if (!ovalo_de(pista, n, ovalo, true)) {
        return;
    }
    liberar_generados({"Superficie"}, true);
    std::vector<Vector3> puntos;
    for (int k = 0; k <= n; ++k) {
        // k runs to n inclusive and wraps there, so the last sample repeats the first and closes
        // the strip. The default 200 segments give 201 samples and 402 vertices.
        puntos.push_back(ovalo.punto(ovalo.largo * (k % n) / n));
    }
    engine::SurfaceArrays tira;
    tira.primitive = engine::PrimitiveType::TriangleStrip;
    const Vector3 subir(0.0f, float(altura), 0.0f);
    for (size_t k = 0; k < puntos.size(); ++k) {
        // The last sample equals sample 0, so its neighbour is sample 1; both ends then get the
        // same sideways direction and the seam shows no step.
        const size_t siguiente = k + 1 < puntos.size() ? k + 1 : std::min<size_t>(1, puntos.size() - 1);
        const Vector3 lat = ovalo.lateral(puntos[k], puntos[siguiente]);
        // v climbs from 0 to texturas_por_vuelta, 0.1 per sample with the defaults. A whole number
        // of repeats lets a tiling picture meet itself at the seam.
        const float v = float(double(k) * texturas_por_vuelta / n);
        tira.positions.push_back(to_local(puntos[k] + lat * float(offset_interior) + subir));
        tira.normals.emplace_back(0, 1, 0);
        tira.uvs.emplace_back(0.0f, v);
        tira.positions.push_back(to_local(puntos[k] + lat * float(offset_exterior) + subir));
        tira.normals.emplace_back(0, 1, 0);
        tira.uvs.emplace_back(float(repeticiones_ancho), v);
    }
    auto malla = std::make_shared<engine::ArrayMesh>();
    malla->add_surface(std::move(tira), nullptr, "Superficie");
    auto nodo = std::make_unique<engine::MeshInstance3D>("Superficie");
    nodo->set_mesh(std::move(malla));
    nodo->static_merge = true;
    std::shared_ptr<engine::Texture> grama = textura_recurso;
    // The path is loaded only when no texture was given in code. With neither, the mesh keeps a
    // null material.
    if (!grama && !textura.empty()) {
        grama = tree().resources().load_as<engine::Texture>(textura);
    }
    if (grama) {
        auto mat = engine::StandardMaterial3D::create();
        mat->albedo_texture = grama;
        mat->unshaded = true;
        // Drawn from both sides, so the strip's winding, which depends on the curve's direction
        // and the offsets, does not matter.
        mat->cull_mode = engine::CullMode::Disabled;
        nodo->set_material_override(mat);
    }
    add_child(std::move(nodo));
}

}  // namespace zrv
