// What every horse router shares: a path follower under TrackPath whose distance along the
// path is the horse's position and whose lateral offset is its lane (metres outward from the
// inner rail). It holds the start lane, the pack-pull settings and the heading calibration;
// EnrutadorJugador (router 1) and EnrutadorRival (2 to 10) add their speed laws.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/scene3d/PathFollow3D.h"

#include <string>

namespace zrv {

class GestorNivel;
class ConfiguracionCarrera;

// The pack-pull correction one frame later: the target d * f clamped to +-maxima, followed at
// rate `suavizado`.
double correccion_agrupacion(double actual, double diferencia, double factor, double maxima,
                             double suavizado, double delta);

// The path's yaw at distance `o` (degrees, atan2(u.x, u.z)); false when it cannot be given.
bool yaw_de_ruta(const engine::PathFollow3D& seguidor, double& grados);

class EnrutadorCaballo : public engine::PathFollow3D {
public:
    double separacion_lateral = 5.0;  // m, start lane; writing it by name moves the lane
    double factor_agrupacion = 0.3;
    double correccion_maxima = 8.0;  // m/s
    double correccion_suavizado = 3.0;  // 1/s
    bool _rotacion_calibrada = false;
    double _calibracion_rotacion = 0.0;  // degrees, added to the path's yaw
    double _correccion_actual = 0.0;     // m/s

    static void bind_class(engine::ClassInfo<EnrutadorCaballo>& clase);

    explicit EnrutadorCaballo(std::string nombre) : engine::PathFollow3D(std::move(nombre)) {}

    void fijar_separacion_lateral(double metros);
    int numero() const;  // the number after "Enrutador_Caballo" in the name

protected:
    GestorNivel* _gestor() const;
    ConfiguracionCarrera* _config() const;
    // Pack pull on top of the law speed, never below 0.
    double _velocidad_con_agrupacion(double velocidad_ley, double delta);
    void _corregir_rumbo_interno();

private:
    void _al_fijar_separacion();

    mutable engine::Ref<GestorNivel> _gestor_ref;
    mutable engine::Ref<ConfiguracionCarrera> _config_ref;
};

}  // namespace zrv
