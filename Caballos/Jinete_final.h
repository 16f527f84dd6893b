// The older rider: sways procedurally over the baked gesture animations the race director
// plays on it, with its own urge in place of the urging animation. Rivals copy the player's knobs.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/Node3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace zrv {

// The own urge curve at t in [0, 1]: a quarter-sine rise to 1 at `ataque`, a quarter-cosine fall.
double curva_arreo(double t, double ataque);

class Jinete_final : public engine::Node3D {
public:
    static constexpr int HUESOS = 17;
    static const char* const CLAVES[HUESOS];   // cadera ... pie_der
    static const char* const NOMBRES[HUESOS];  // "Hip" ... "R_Foot"
    static const std::vector<std::string>& perillas_copiadas();  // the 41 names

    bool activar_montado = true;
    bool respetar_gestos = true;
    double frecuencia_base = 2.0;
    double frecuencia_por_velocidad = 0.0;
    double amplitud_cadera_grados = 5.0;
    double amplitud_torso_grados = 3.0;
    double amplitud_cabeza_grados = 2.0;
    double amplitud_brazos_grados = 6.0;
    double amplitud_piernas_grados = 1.5;
    double desfase_brazos = 0.5;
    engine::Vector3 eje_cadera{1, 0, 0};
    engine::Vector3 eje_torso{1, 0, 0};
    engine::Vector3 eje_brazos{1, 0, 0};
    engine::Vector3 eje_piernas{1, 0, 0};
    std::array<engine::Vector3, HUESOS> postura{};  // postura_<clave>
    double amplitud_cabeceo_grados = 1.5;
    double amplitud_balanceo_grados = 0.8;
    engine::Vector3 eje_cabeceo{1, 0, 0};
    engine::Vector3 eje_balanceo{0, 0, 1};
    engine::Vector3 corrimiento_jinete{0, 0, 0};
    bool copiar_del_jugador = true;
    double suavizado_gesto = 8.0;
    double velocidad_de_los_gestos = 1.0;
    bool arreo_propio = true;
    std::string arreo_animacion = "Arreo";
    double arreo_duracion = 0.42;
    double arreo_amplitud_grados = 38.0;
    engine::Vector3 arreo_eje{1, 0, 0};
    double arreo_ataque = 0.32;
    double arreo_antebrazo = 0.6;
    double arreo_torso_grados = 7.0;
    bool quieto_en_la_gatera = true;
    double velocidad_minima_para_correr = 1.0;
    double suavizado_parada = 6.0;
    bool mostrar_diagnostico = false;

    explicit Jinete_final(std::string name = "Jinete") : Node3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Jinete_final>& c);

    int hueso(const std::string& clave) const;
    double vivacidad() const { return _vivo; }
    double arreo() const { return _arreo_valor; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Ref<engine::PathFollow3D> _enrutador;
    engine::Ref<engine::Skeleton3D> _esq;
    engine::Ref<engine::AnimationPlayer> _anim;
    engine::Transform3D _base;
    std::map<std::string, int> _h;
    std::map<int, engine::Transform3D> _pose_gesto;
    double _recorrido = 0.0;
    double _velocidad = 0.0;
    double _vivo = 1.0;
    double _fase = 0.0;
    double _mezcla_gesto = 0.0;
    double _arreo_t = -1.0;  // < 0: the urge is not running
    double _arreo_valor = 0.0;
};

}  // namespace zrv
