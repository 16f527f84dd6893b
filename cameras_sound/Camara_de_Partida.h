// The start camera: frames the field from ahead and to one side of the pack at a distance the
// player zooms, and opens every race with the drone shot (waits beside the gate framing the
// starter, holds while the pack comes level, then flies across and down into its framing).
// Framing and drone shot run every frame, current or not; input only while current.
#pragma once

#include "cameras_sound/CamaraMontada.h"
#include "cameras_sound/EncuadreLote.h"
#include "engine/core/ClassInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node3D;
}

namespace zrv {

// Smooth maximum of a and b with softness 4: (a + b + sqrt((a − b)² + 16)) / 2 − 2.
double maximo_suave(double a, double b);

class Camara_de_Partida : public CamaraMontada {
public:
    static constexpr double METROS_MAX_AL_JUEZ = 120.0;

    std::string objetivo_node;
    double angulo_diagonal = 35.0;
    bool invertir_lado = false;
    double distancia = 45.0;
    double altura_camara = 12.0;
    double altura_de_mira = 1.5;
    bool seguir_a_todo_el_lote = true;
    double peso_del_lote = 1.0;
    bool mostrar_diagnostico = false;
    double distancia_minima = 10.0;
    double distancia_maxima = 160.0;
    double velocidad_zoom = 0.15;
    double velocidad_zoom_rueda = 6.0;
    double suavidad_zoom = 4.0;
    double suavidad_giro = 2.0;
    bool hacer_toma_dron = true;
    double porcentaje_toma_dron = 50.0;
    double angulo_inicio_dron = 35.0;
    double distancia_inicio_dron = 60.0;
    double altura_inicio_dron = 20.0;
    double segundos_para_cruzar = 7.0;
    double metros_detras_del_lote = 12.0;
    double altura_extra_dron = 8.0;
    double duracion_dron = 8.0;
    double distancia_inicio_dron_800 = 75.0;
    double altura_inicio_dron_800 = 25.0;
    double segundos_para_cruzar_800 = 7.0;
    double duracion_dron_800 = 8.0;
    double metros_para_despegar = 1.0;
    std::string juez_de_partida;
    double peso_del_juez = 0.4;
    bool hacer_panoramica = true;
    double distancia_panoramica = 140.0;
    double altura_panoramica = 45.0;
    double distancia_final_panoramica = 18.0;
    double altura_final_panoramica = 12.0;
    double parte_acercandose = 0.75;
    double metros_del_viaje = 0.0;
    double duracion_acercamiento = 7.0;

    int _fase_dron = 0;
    bool _partida_de_antes = false;
    double _reloj_partida = 0.0;
    double _reloj_vuelo = 0.0;
    Vector3 _base{0.0f};
    Vector3 _adelante_partida{0, 0, -1};
    double _avance_inicio = 0.0;
    double _lado_inicio = 0.0;
    Vector3 _lado_fuera{1, 0, 0};
    bool _en_panoramica = false;
    double _zoom_buscado = 45.0;
    double _altura_suave = 12.0;
    double _distancia_actual = 45.0;

    explicit Camara_de_Partida(std::string name = "Camara_de_Partida") : CamaraMontada(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Camara_de_Partida>& info);

    void set_distancia(double d);  // clamps and makes it the wanted distance
    double avance_panoramica() const { return viaje.avance; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _unhandled_input(const engine::InputEvent& event) override;

private:
    engine::Node3D* buscar_router();
    Vector3 centro_encuadre(const engine::Node3D& router, const Vector3& adelante, double d);
    std::optional<Vector3> punto_juez(const Vector3& c, const Vector3& adelante);
    Vector3 posicion_dron(double delta, const Vector3& c, const Vector3& n, const Vector3& adelante,
                          double g, const std::optional<Vector3>& juez);
    void tomar_zoom();

    engine::Ref<engine::Node3D> router_;
    EncuadreLote encuadre_;
    engine::Ref<engine::Node3D> juez_;
    bool juez_buscado_ = false;
    bool juez_anotado_ = false;
    bool sin_router_anotado_ = false;
    double reloj_diagnostico_ = 0.0;
    Pellizco pellizco_;
};

}  // namespace zrv
