// What the riding and start cameras share: the approach trip against the followed router's
// metres, the rotation smoothing, and finding the race manager and the camera director.
#pragma once

#include "cameras_sound/KitCamara.h"
#include "engine/scene3d/Camera3D.h"

namespace zrv {

class GestorNivel;


class CamaraMontada : public engine::Camera3D {
public:
    explicit CamaraMontada(std::string name = {}) : Camera3D(std::move(name)) {}

    // State shared by the kit (read by tests and the director's shake).
    ViajeAcercamiento viaje;
    engine::Basis _giro_suave{1.0f};
    bool _tengo_giro = false;

protected:
    GestorNivel* gestor() const;
    double metros_por_camara() const;  // the director's, or -1 without one
    double recorrido_de(const engine::Node* router) const;
    bool es_corredor(const engine::Node* router) const;
    // Activation check and trip begin; true on the frame the camera became current.
    bool revisar_activacion(bool panoramica, const engine::Node* router, double metros_del_viaje,
                            double parte_acercandose);
    void avanzar_viaje(const engine::Node* router, double delta, double duracion);
    // Places the camera at p turning toward q with the smoothing rate.
    void aplicar(const engine::Vector3& p, const engine::Basis& q, double suavidad, double delta);
};

}  // namespace zrv
