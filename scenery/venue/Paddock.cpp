/*
 * Builds an oval fence from separate box meshes, one for each post and two for each railed span.
 * The post positions come first, from an arc-length walk round the ellipse, and the rails then
 * join neighbouring positions. Post 0 closes the entrance on one side and post P - E on the other,
 * so the opening is the last E spans of the loop. Entering the scene builds at once, while an
 * edited shape or colour property asks for a rebuild.
 */
#include "scenery/venue/Paddock.h"

#include "scenery/trackside/MetaCarrera.h"

#include "engine/core/Log.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/StandardMaterial3D.h"

#include <algorithm>
#include <cmath>

namespace zrv {

using engine::Vector3;

void Paddock::bind_class(engine::ClassInfo<Paddock>& c) {
    auto r = &Paddock::_pedir_reconstruccion;
    using T = Paddock;
    // The diagnostic flag alone has no rebuild callback, because it only decides whether a line is
    // logged and changes no geometry.
    c.tunable("radio_largo", &T::radio_largo, r)
        .tunable("radio_corto", &T::radio_corto, r)
        .tunable("cantidad_segmentos", &T::cantidad_segmentos, r)
        .tunable("segmentos_entrada", &T::segmentos_entrada, r)
        .tunable("altura_poste", &T::altura_poste, r)
        .tunable("ancho_poste", &T::ancho_poste, r)
        .tunable("alto_baranda_superior", &T::alto_baranda_superior, r)
        .tunable("alto_baranda_inferior", &T::alto_baranda_inferior, r)
        .tunable("grosor_baranda", &T::grosor_baranda, r)
        .tunable("color_poste", &T::color_poste, r)
        .tunable("color_baranda", &T::color_baranda, r)
        .tunable("color_ribete", &T::color_ribete, r)
        .tunable("sin_sombreado", &T::sin_sombreado, r)
        .tunable("mostrar_diagnostico", &T::mostrar_diagnostico);
}

// Equal angle steps would bunch the posts where the ellipse curves tightly, so 720 short chords
// are summed into a running length and each post goes to a fraction of the total. A post snaps to
// a sample without interpolation: with radii 20 and 12 the samples are under 0.18 m apart, against
// about 5.1 m between 20 posts.
std::vector<Vector3> postes_paddock(double rx, double rz, int postes) {
    constexpr int muestras = 720;
    std::vector<Vector3> p(muestras + 1);
    std::vector<double> largo(muestras + 1, 0.0);
    for (int i = 0; i <= muestras; ++i) {
        const double a = 2.0 * M_PI * i / muestras;
        p[i] = Vector3(float(std::cos(a) * rx), 0.0f, float(std::sin(a) * rz));
        if (i > 0) {
            largo[i] = largo[i - 1] + glm::distance(p[i - 1], p[i]);
        }
    }
    const double T = largo[muestras];
    std::vector<Vector3> r(size_t(std::max(postes, 0)), Vector3(0.0f));
    // With both radii zero there is no length to divide, and all posts stay at the origin. The
    // negated test also catches NaN.
    if (!(T > 0.0)) {
        return r;
    }
    int j = 0;
    for (int s = 0; s < postes; ++s) {
        const double meta = s * T / postes;
        // The targets grow with s, so j carries on from the previous post and the table is walked
        // only once.
        while (j + 1 <= muestras && largo[j + 1] < meta) {
            ++j;
        }
        r[size_t(s)] = p[size_t(j)];
    }
    return r;
}

int Paddock::postes() const { return std::max(cantidad_segmentos, 6); }

// postes() is at least 6, so the upper limit is at least 4 and the clamp range is valid. At least
// two spans keep their rails.
int Paddock::tramos_entrada() const { return std::clamp(segmentos_entrada, 1, postes() - 2); }

void Paddock::_ready() {
    set_process(false);
    _reconstruir();  // at once, not deferred
}

void Paddock::_reconstruir() {
    // The pending mark is cleared before the tree test, so a call outside the tree uses up the
    // request and builds nothing.
    _reconstruccion_pedida = false;
    if (!is_inside_tree()) {
        return;
    }
    liberar_generados({"Paddock_"}, false);
    const int P = postes(), E = tramos_entrada();
    const std::vector<Vector3> puntos = postes_paddock(radio_largo, radio_corto, P);
    if (mostrar_diagnostico) {
        engine::log_info("ZRV-Paddock", "ovalo de " + std::to_string(P) + " postes | radio largo=" + texto_cifra(radio_largo) +
                                            " radio corto=" + texto_cifra(radio_corto) + " | entrada de " +
                                            std::to_string(E) + " tramo/s.");
    }
    auto material = [&](const engine::Color& c) {
        auto m = engine::StandardMaterial3D::create(c);
        m->unshaded = sin_sombreado;
        return m;
    };
    auto pieza = [&](engine::Node3D& padre, const std::string& nombre, const Vector3& tam,
                     const engine::Transform3D& t, const engine::Color& c) {
        auto n = std::make_unique<engine::MeshInstance3D>(nombre);
        n->set_mesh(engine::primitives::box(tam));
        n->set_material_override(material(c));
        n->set_transform(t);
        n->static_merge = true;
        padre.add_child(std::move(n));
    };
    engine::Node3D& postes_n = add_child(std::make_unique<engine::Node3D>("Paddock_Postes"));
    engine::Node3D& barandas = add_child(std::make_unique<engine::Node3D>("Paddock_Barandas"));
    const float ap = float(altura_poste), an = float(ancho_poste), g = float(grosor_baranda);
    for (int i = 0; i < P; ++i) {
        engine::Transform3D t;
        // The box is centred on its transform, so half the height puts its foot at y = 0.
        t.origin = puntos[size_t(i)] + Vector3(0, ap / 2, 0);
        const bool ribete = i == 0 || i == P - E;
        pieza(postes_n, "Poste_" + std::to_string(i), {an, ap, an}, t, ribete ? color_ribete : color_poste);
    }
    // With 20 posts and one entrance span, rails 0 to 18 are built and the last ends at post 19,
    // leaving 19 to 0 open.
    for (int s = 0; s < P - E; ++s) {
        const Vector3 a = puntos[size_t(s)], b = puntos[size_t(s + 1) % size_t(P)];
        const Vector3 d = b - a;
        engine::Transform3D t;
        // The rail's length runs along its local z, so the yaw is measured from +z toward +x: a
        // chord along +x gives 90 degrees.
        t.basis = engine::basis_rotation({0, 1, 0}, std::atan2(d.x, d.z));
        const Vector3 medio = (a + b) * 0.5f;
        const float largo = glm::length(d);
        // Rail heights are to the centre: 1.1 with a 0.1 thickness spans 1.05 to 1.15.
        t.origin = medio + Vector3(0, float(alto_baranda_superior), 0);
        pieza(barandas, "BarandaSup_" + std::to_string(s), {g, g, largo}, t, color_baranda);
        t.origin = medio + Vector3(0, float(alto_baranda_inferior), 0);
        pieza(barandas, "BarandaInf_" + std::to_string(s), {g, g, largo}, t, color_baranda);
    }
}

}  // namespace zrv
