/*
 * Implements the motion shared by the routers: lane offset, pack pull and heading. A derived
 * router passes its law speed through _velocidad_con_agrupacion, advances its progress by the
 * result and then calls _corregir_rumbo_interno, so that the heading fits the new position. The
 * pull depends on GestorNivel for the gap to the pack and for how far the race has relaxed it.
 */
#include "race/EnrutadorCaballo.h"

#include "race/ConfiguracionCarrera.h"
#include "race/GestorNivel.h"
#include "race/ReglasCarrera.h"

#include "engine/scene3d/Path3D.h"

#include <cmath>

namespace zrv {

namespace {

constexpr double LARGO_MINIMO_RUMBO = 0.0001;  // squared; two coincident points give no heading

}  // namespace

// With a gap of 20, factor 0.6 and maximum 14 the target is 12; from 0, at rate 3 and a frame of
// 1/60 s, the weight is 0.05 and the result 0.6. The weight stops at 1, so a long frame lands on
// the target instead of passing it.
double correccion_agrupacion(double actual, double diferencia, double factor, double maxima,
                             double suavizado, double delta) {
    const double objetivo = engine::clamp(diferencia * factor, -maxima, maxima);
    return actual + (objetivo - actual) * engine::clamp(suavizado * delta, 0.0, 1.0);
}

bool yaw_de_ruta(const engine::PathFollow3D& seguidor, double& grados) {
    const engine::Path3D* ruta = seguidor.path();
    if (ruta == nullptr || !ruta->curve()) {
        return false;
    }
    const engine::Curve3D& curva = *ruta->curve();
    const double L = curva.baked_length();
    if (!(L > 0.0)) {
        return false;
    }
    const double o = engine::fposmod(seguidor.progress(), L);
    // The heading runs from the current point to one unit further on, wrapped at the end of the
    // curve. A curve direction along +z gives 0 degrees and along +x gives 90.
    const engine::Vector3 u =
        engine::normalized_or_zero(curva.sample_baked(engine::fposmod(o + 1.0, L)) - curva.sample_baked(o));
    if (glm::dot(u, u) <= LARGO_MINIMO_RUMBO) {
        return false;
    }
    grados = engine::rad_to_deg(std::atan2(u.x, u.z));
    return true;
}

void EnrutadorCaballo::bind_class(engine::ClassInfo<EnrutadorCaballo>& clase) {
    clase.tunable("separacion_lateral", &EnrutadorCaballo::separacion_lateral,
                  &EnrutadorCaballo::_al_fijar_separacion);
    clase.tunable("factor_agrupacion", &EnrutadorCaballo::factor_agrupacion);
    clase.tunable("correccion_maxima", &EnrutadorCaballo::correccion_maxima);
    clase.tunable("correccion_suavizado", &EnrutadorCaballo::correccion_suavizado);
    clase.tunable("_rotacion_calibrada", &EnrutadorCaballo::_rotacion_calibrada);
    clase.tunable("_calibracion_rotacion", &EnrutadorCaballo::_calibracion_rotacion);
    clase.tunable("_correccion_actual", &EnrutadorCaballo::_correccion_actual);
}

// Assigning the field directly in C++ leaves the node where it is; this sets both the field and
// the offset.
void EnrutadorCaballo::fijar_separacion_lateral(double metros) {
    separacion_lateral = metros;
    set_h_offset(metros);
}

void EnrutadorCaballo::_al_fijar_separacion() { set_h_offset(separacion_lateral); }

int EnrutadorCaballo::numero() const { return numero_enrutador(name()); }

GestorNivel* EnrutadorCaballo::_gestor() const {
    if (!is_inside_tree()) {
        return nullptr;
    }
    if (GestorNivel* g = _gestor_ref.get()) {
        return g;
    }
    auto* g = get_node_as<GestorNivel>("/root/GestorNivel");
    _gestor_ref = engine::Ref<GestorNivel>(g);
    return g;
}

ConfiguracionCarrera* EnrutadorCaballo::_config() const {
    if (!is_inside_tree()) {
        return nullptr;
    }
    if (ConfiguracionCarrera* c = _config_ref.get()) {
        return c;
    }
    auto* c = get_node_as<ConfiguracionCarrera>("/root/ConfiguracionCarrera");
    _config_ref = engine::Ref<ConfiguracionCarrera>(c);
    return c;
}

// Call it once per frame, because each call moves the stored correction one step. A runner behind
// the pack's median gets a positive gap and speeds up; without GestorNivel the gap is 0 and the
// correction fades out.
double EnrutadorCaballo::_velocidad_con_agrupacion(double velocidad_ley, double delta) {
    GestorNivel* gestor = _gestor();
    const double diferencia = gestor != nullptr ? gestor->obtener_diferencia_con_peloton(this) : 0.0;
    const double relajacion = gestor != nullptr ? gestor->obtener_factor_relajacion() : 1.0;
    _correccion_actual = correccion_agrupacion(_correccion_actual, diferencia,
                                               factor_agrupacion * relajacion, correccion_maxima,
                                               correccion_suavizado, delta);
    return std::max(0.0, velocidad_ley + _correccion_actual);
}

void EnrutadorCaballo::_corregir_rumbo_interno() {
    double yaw_ruta = 0.0;
    if (!yaw_de_ruta(*this, yaw_ruta)) {
        return;
    }
    // The first valid heading records how far the node is turned from the path. Placed at 90
    // degrees on a path at 30, it keeps 60, and faces 110 once the path reaches 50.
    if (!_rotacion_calibrada) {
        _calibracion_rotacion = rotation_degrees().y - yaw_ruta;
        _rotacion_calibrada = true;
    }
    const double yaw = engine::deg_to_rad(yaw_ruta + _calibracion_rotacion);
    // The basis is rebuilt from yaw and scale alone, so pitch and roll do not survive.
    set_basis(engine::basis_scaled(engine::basis_rotation({0, 1, 0}, static_cast<float>(yaw)), scale()));
}

}  // namespace zrv
