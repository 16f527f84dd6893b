/*
 * Lays tube rails around a stadium-shaped track by walking its edge at even steps in the mesh's
 * own space and turning each step into a post. _reconstruir clears the old rails and calls
 * _baranda_arena for each edge that is switched on; that asks _punto_estadio for the edge points
 * and hands the posts, with their directions toward the racing surface, to the inherited
 * _armar_tubos. Radii and straight lengths are in mesh units, while post spacing and setback are
 * in world units.
 */
#include "scenery/trackside/BarandasArena.h"

#include <cmath>

namespace zrv {

using engine::Vector3;

void BarandasArena::bind_class(engine::ClassInfo<BarandasArena>& clase) {
    clase.tunable("arena_path", &BarandasArena::arena_path, &BarandasArena::_reconstruir)
        .tunable("mitad_recta_arena", &BarandasArena::mitad_recta_arena, &BarandasArena::_reconstruir)
        .tunable("radio_interior_arena", &BarandasArena::radio_interior_arena,
                 &BarandasArena::_reconstruir)
        .tunable("radio_exterior_arena", &BarandasArena::radio_exterior_arena,
                 &BarandasArena::_reconstruir)
        .tunable("retiro_del_borde", &BarandasArena::retiro_del_borde, &BarandasArena::_reconstruir)
        .tunable("poner_baranda_interior", &BarandasArena::poner_baranda_interior,
                 &BarandasArena::_reconstruir)
        .tunable("poner_baranda_exterior", &BarandasArena::poner_baranda_exterior,
                 &BarandasArena::_reconstruir);
}

// Goes along the straight at z = -r toward +x, round the half circle at +x, back along z = r, then
// round the half circle at -x. Needs r above zero and d within one lap. With r 159 and recta 402,
// d = 402 gives t = 0 and the point (201, 0, -159), just where the first straight ends, so the
// pieces join.
PuntoEstadio BarandasArena::_punto_estadio(double d, double r, double recta, double curva) {
    const double m = recta / 2.0;
    if (d < recta) {
        return {Vector3(float(-m + d), 0, float(-r)), Vector3(0, 0, -1)};
    }
    if (d < recta + curva) {
        const double t = (d - recta) / r;
        return {Vector3(float(m + r * std::sin(t)), 0, float(-r * std::cos(t))),
                Vector3(float(std::sin(t)), 0, float(-std::cos(t)))};
    }
    if (d < 2 * recta + curva) {
        const double e = d - recta - curva;
        return {Vector3(float(m - e), 0, float(r)), Vector3(0, 0, 1)};
    }
    const double t = (d - 2 * recta - curva) / r;
    return {Vector3(float(-m - r * std::sin(t)), 0, float(r * std::cos(t))),
            Vector3(float(-std::sin(t)), 0, float(std::cos(t)))};
}

void BarandasArena::_reconstruir() {
    if (!is_inside_tree()) {
        return;
    }
    const auto* arena = dynamic_cast<const engine::Node3D*>(get_node_or_null(arena_path));
    if (arena == nullptr) {
        return;
    }
    // Runs after the mesh lookup, so a path that finds nothing leaves the old rails standing, and
    // before the two switches, so a rail turned off disappears.
    _limpiar_barandas_anteriores();
    const MaterialesTubo mats = _materiales_tubo();
    if (poner_baranda_interior) {
        // The outward normal already points at the track from the inner edge; the outer edge needs
        // it reversed, hence -1 below.
        _baranda_arena(*arena, radio_interior_arena, 1.0f, "cuello", mats, "Baranda_Interior_Arena");
    }
    if (poner_baranda_exterior) {
        _baranda_arena(*arena, radio_exterior_arena, -1.0f, "tubos", mats, "Baranda_Exterior_Arena");
    }
}

void BarandasArena::_baranda_arena(const engine::Node3D& arena, double radio, float signo,
                                   const std::string& estilo, const MaterialesTubo& mats,
                                   const std::string& nombre) {
    const engine::Transform3D malla = arena.global_transform();
    const double escala = glm::length(malla.basis[0]);
    // Negated comparisons also turn away NaN. The radius is a divisor in _punto_estadio.
    if (!(escala > 0.0) || !(radio > 0.0)) {
        return;
    }
    const double recta = 2.0 * mitad_recta_arena;
    const double curva = M_PI * radio;
    const double perimetro = 2.0 * recta + 2.0 * curva;
    // The scale, read from the mesh's x axis alone, turns the lap into world length. The default
    // inner radius at scale 1 gives a lap of about 1803, so a spacing of 8 yields 225 posts;
    // rounding down keeps the real gap from falling below the requested one.
    const int n = int(std::floor(perimetro * escala / std::max(separacion_postes_tubo, 1.0)));
    if (n < 4) {
        return;
    }
    std::vector<Vector3> puntos, direcciones;
    for (int i = 0; i < n; ++i) {
        // i stays below n, so no post lands on the first one again; closing the ring is left to
        // _armar_tubos.
        const PuntoEstadio e = _punto_estadio(perimetro * i / n, radio, recta, curva);
        Vector3 hacia = malla.xform_dir(e.normal * signo);
        // Flattened and renormalised after the transform, so the setback stays horizontal and
        // keeps its world length under a scaled mesh.
        hacia.y = 0.0f;
        hacia = glm::normalize(hacia);
        const Vector3 poste = malla.xform(e.punto) + hacia * float(retiro_del_borde);
        puntos.push_back(to_local(poste));
        direcciones.push_back(dir_a_local(hacia));
    }
    _armar_tubos(puntos, direcciones, altura_baranda, estilo, mats, nombre);
}

}  // namespace zrv
