/*
 * Plants rows of bushes along both rails and draws them all as one instanced mesh. A rebuild
 * records a text signature of its inputs, drops the earlier bushes, samples the course into an
 * oval, then walks each side, row and place, collecting one transform and one colour per bush.
 * Sibling boxes whose names match the configured prefixes block places near them. Random draws
 * come from a single seeded stream shared by both sides, so the order of draws is part of the
 * result.
 */
#include "scenery/trackside/Arbustos.h"

#include "race/TrackPath.h"

#include "engine/core/Random.h"
#include "engine/resources/MultiMesh.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/MultiMeshInstance3D.h"

#include <cmath>

namespace zrv {

using engine::Vector3;

void Arbustos::bind_class(engine::ClassInfo<Arbustos>& clase) {
    using A = Arbustos;
    // No rebuild method is bound to these values. Their text goes into _calcular_firma instead, so
    // an edit shows up as a changed signature.
    clase.tunable("trackpath_path", &A::trackpath_path)
        .tunable("barandas_path", &A::barandas_path)
        .tunable("poner_lado_interior", &A::poner_lado_interior)
        .tunable("poner_lado_exterior", &A::poner_lado_exterior)
        .tunable("distancia_a_baranda", &A::distancia_a_baranda)
        .tunable("separacion", &A::separacion)
        .tunable("filas", &A::filas)
        .tunable("separacion_filas", &A::separacion_filas)
        .tunable("altura_base", &A::altura_base)
        .tunable("respetar_cajas", &A::respetar_cajas)
        .tunable("margen_cajas", &A::margen_cajas)
        .tunable("alto_arbusto", &A::alto_arbusto)
        .tunable("ancho_arbusto", &A::ancho_arbusto)
        .tunable("variacion_tamano", &A::variacion_tamano)
        .tunable("semilla", &A::semilla)
        .tunable("color_a", &A::color_a)
        .tunable("color_b", &A::color_b)
        .tunable("color_c", &A::color_c)
        .tunable("sin_sombreado", &A::sin_sombreado);
}

// Looks only at direct siblings of this node and matches by the start of the name, so "Tribuna"
// also takes "Tribuna2". The list holds plain pointers owned by the tree, so use it at once and
// don't store it.
std::vector<engine::CSGBox3D*> Arbustos::_cajas_a_respetar() const {
    std::vector<engine::CSGBox3D*> cajas;
    if (parent() == nullptr) {
        return cajas;
    }
    const std::vector<std::string> prefijos = partir_lista(respetar_cajas);
    for (const auto& hijo : parent()->children()) {
        auto* caja = dynamic_cast<engine::CSGBox3D*>(hijo.get());
        if (caja == nullptr) {
            continue;
        }
        for (const std::string& p : prefijos) {
            if (caja->name().starts_with(p)) {
                cajas.push_back(caja);
                // Stops at the first matching prefix so that a box matching two of them is listed
                // once.
                break;
            }
        }
    }
    return cajas;
}

bool Arbustos::_choca_con_caja(const Vector3& pos, double radio,
                               const std::vector<engine::CSGBox3D*>& cajas) const {
    for (const engine::CSGBox3D* caja : cajas) {
        // Working in the box's own axes makes the test right for a turned box. Height is ignored:
        // a box 10 wide with radius 1.1 and margin 1 blocks any bush with local x under 7.1,
        // provided z is within its limit too.
        const Vector3 local = caja->global_transform().affine_inverse().xform(pos);
        if (std::abs(local.x) < caja->width / 2.0 + radio + margen_cajas &&
            std::abs(local.z) < caja->depth / 2.0 + radio + margen_cajas) {
            return true;
        }
    }
    return false;
}

// The lobes together are roughly one unit wide and one high (the main one tops out at 0.5 + 0.52 =
// 1.02), so the per-bush scale in _reconstruir reads as the bush's size.
std::shared_ptr<engine::ArrayMesh> Arbustos::_malla_arbusto() {
    ListaTriangulos st;
    const float abajo = 0.8f * float(M_PI);
    const engine::Basis b(1.0f);
    KitMallas::_elipsoide_parcial(st, {0, 0.5f, 0}, {0.46f, 0.52f, 0.46f}, b, 7, 4, abajo);
    KitMallas::_elipsoide_parcial(st, {0.26f, 0.34f, 0.12f}, {0.3f, 0.34f, 0.3f}, b, 6, 3, abajo);
    KitMallas::_elipsoide_parcial(st, {-0.22f, 0.32f, -0.18f}, {0.28f, 0.32f, 0.28f}, b, 6, 3, abajo);
    auto malla = std::make_shared<engine::ArrayMesh>();
    malla->add_surface(std::move(st.datos), nullptr, "arbusto");
    return malla;
}

namespace {

std::string texto_transform(const engine::Transform3D& t) {
    std::string s;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            // std::to_string writes six decimals, so a smaller movement leaves the signature
            // unchanged.
            s += std::to_string(t.basis[c][r]) + ",";
        }
    }
    return s + std::to_string(t.origin.x) + "," + std::to_string(t.origin.y) + "," + std::to_string(t.origin.z);
}

}  // namespace

std::string Arbustos::_calcular_firma() const {
    std::string firma = texto_tunables();
    if (const engine::Node* b = get_node_or_null(barandas_path)) {
        firma += "|" + b->get("offset_interior").as_string() + "," + b->get("offset_exterior").as_string();
    }
    if (const auto* pista = dynamic_cast<const TrackPath*>(get_node_or_null(trackpath_path))) {
        // The turf oval comes first even when another curve is active; the active curve serves
        // only when there is no turf oval.
        const engine::Curve3D* c = pista->curva_grama ? pista->curva_grama.get() : pista->curve().get();
        if (c != nullptr) {
            firma += "|" + texto_transform(pista->global_transform()) + "|" + std::to_string(c->baked_length());
        }
    }
    for (const engine::CSGBox3D* caja : _cajas_a_respetar()) {
        firma += "|" + caja->name() + texto_transform(caja->global_transform()) + std::to_string(caja->width) +
                 "," + std::to_string(caja->depth);
    }
    return firma;
}

void Arbustos::_reconstruir() {
    if (!is_inside_tree()) {
        return;
    }
    // Stored before the early exits below, so a rebuild that plants nothing still records the
    // inputs it saw.
    _firma = _calcular_firma();
    liberar_generados({"_Vestido"}, false);
    const auto* pista = dynamic_cast<const TrackPath*>(get_node_or_null(trackpath_path));
    OvaloGlobal ovalo;
    // The lower limit on separacion also keeps the division that counts the places away from zero.
    if (!ovalo_de(pista, 200, ovalo) || separacion < 0.5) {
        return;
    }
    // These offsets hold when the rails node is absent or lacks either property; both are taken
    // from it or neither is.
    double interior = 2.0, exterior = 118.0;
    if (const engine::Node* b = get_node_or_null(barandas_path)) {
        if (b->has_property("offset_interior") && b->has_property("offset_exterior")) {
            interior = b->get("offset_interior").as_real();
            exterior = b->get("offset_exterior").as_real();
        }
    }
    const std::vector<engine::CSGBox3D*> cajas = _cajas_a_respetar();
    engine::Random azar{static_cast<std::uint64_t>(static_cast<std::int64_t>(semilla))};
    const engine::Color verdes[3] = {color_hex(color_a), color_hex(color_b), color_hex(color_c)};
    const double L = ovalo.largo;
    // Rounding down leaves the remainder in the gap that closes the lap: 1003 long at 8 apart
    // gives 125 places, the last at 992, 11 before the first.
    const int lugares = int(std::floor(L / separacion));
    std::vector<engine::Transform3D> transformes;
    std::vector<engine::Color> colores;
    const engine::Transform3D a_local = global_transform().affine_inverse();
    for (int lado = 0; lado < 2; ++lado) {
        const bool fuera = lado == 1;
        if ((fuera && !poner_lado_exterior) || (!fuera && !poner_lado_interior)) {
            continue;
        }
        for (int r = 0; r < std::max(1, filas); ++r) {
            // Odd rows shift by half a space, so their bushes face the gaps of the row before.
            const double corrimiento = (r % 2 == 1) ? separacion / 2.0 : 0.0;
            // Rows move away from the track on both sides. With offsets 2 and 118, distance 3 and
            // row spacing 3.5, the inner rows sit at -1 and -4.5, the outer ones at 121 and 124.5.
            const double distancia = fuera ? exterior + distancia_a_baranda + r * separacion_filas
                                           : interior - distancia_a_baranda - r * separacion_filas;
            for (int i = 0; i < lugares; ++i) {
                const double d = engine::fposmod(i * separacion + corrimiento, L);
                const Vector3 p = ovalo.punto(d);
                const Vector3 p2 = ovalo.punto(d + 1.0);
                Vector3 t = p2 - p;
                t.y = 0.0f;
                if (glm::length(t) < 0.001f) {
                    continue;
                }
                Vector3 pos = p + ovalo.lateral(p, p2) * float(distancia);
                pos.y = p.y + float(altura_base);
                // Drawn before the box test because the test needs the width. A blocked place
                // therefore uses one draw and a planted one six, so moving a box also changes the
                // look of the bushes after it.
                const double e = 1.0 + azar.randf_range(-variacion_tamano, variacion_tamano);
                const double w = ancho_arbusto * e;
                if (_choca_con_caja(pos, w / 2.0, cajas)) {
                    continue;
                }
                const double giro = azar.randf() * 2.0 * M_PI;
                const double h = alto_arbusto * e * azar.randf_range(0.85, 1.15);
                const double fondo = azar.randf_range(0.8, 1.0);
                const engine::Color verde = verdes[azar.randi() % 3];
                const float aclarar = float(azar.randf_range(0.0, 0.08));
                const float c = float(std::cos(giro)), s = float(std::sin(giro));
                const engine::Basis giro_y(Vector3(c, 0, -s), Vector3(0, 1, 0), Vector3(s, 0, c));
                const engine::Basis escala(Vector3(float(w), 0, 0), Vector3(0, float(h), 0),
                                           Vector3(0, 0, float(w * fondo)));
                engine::Transform3D tr;
                // The turn applies first and the scale second, so the narrowing by fondo runs
                // along the node's Z axis, not along the bush's own depth.
                tr.basis = escala * giro_y;
                tr.origin = a_local.xform(pos);
                transformes.push_back(tr);
                // Lightens towards white, then rounds to a step of 1/255: 0.2 with aclarar 0.05
                // gives 0.24, stored as 61/255.
                auto canal = [&](float v) { return std::round((v + (1.0f - v) * aclarar) * 255.0f) / 255.0f; };
                colores.emplace_back(canal(verde.r), canal(verde.g), canal(verde.b), 1.0f);
            }
        }
    }
    if (transformes.empty()) {
        return;
    }
    auto multi = std::make_shared<engine::MultiMesh>();
    multi->mesh = _malla_arbusto();
    multi->use_colors = true;
    multi->set_instance_count(transformes.size());
    for (size_t i = 0; i < transformes.size(); ++i) {
        multi->set_instance_transform(i, transformes[i]);
        multi->set_instance_color(i, colores[i]);
    }
    auto mat = engine::StandardMaterial3D::create();
    mat->roughness = 1.0f;
    mat->unshaded = sin_sombreado;
    auto nodo = std::make_unique<engine::MultiMeshInstance3D>("_Vestido_Arbustos");
    nodo->multimesh = std::move(multi);
    nodo->set_material_override(mat);
    add_child(std::move(nodo));
}

}  // namespace zrv
