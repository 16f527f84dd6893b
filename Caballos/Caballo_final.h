// The older horse: plays one baked looping gallop and re-times or exaggerates each leg from a
// table sampled out of it, standing still in the gate. Rivals copy the player's knobs.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/Node3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <array>
#include <string>
#include <vector>

namespace zrv {

// A bone's rotation with its angle multiplied by `factor` and then capped at `tope` degrees.
glm::quat giro_ajustado(const glm::quat& q, double factor, double tope);
// A leg bone name as the older rig's lookup reduces it: lower-case letters and digits only.
std::string nombre_reducido(const std::string& nombre);
int hueso_viejo(const engine::Skeleton3D& esq, const std::string& nombre);

class Caballo_final : public engine::Node3D {
public:
    static constexpr int MUESTRAS = 32;
    static const char* const PATAS[4][4];       // del_izq, del_der, tras_izq, tras_der
    static const char* const PARTES[4][4];      // knob names per bone
    static const std::vector<std::string>& perillas_copiadas();  // the 41 names

    double correccion_rotacion_y = 0.0;
    double correccion_rotacion_x = 0.0;
    double correccion_extra_vuelta_completa = 211.63;
    bool emparejar_patas = true;
    bool copiar_del_jugador = true;
    // Swing factor, centre offset and phase borrowing per bone, indexed like PATAS.
    std::array<std::array<double, 4>, 4> factor{{{2.3, 1.0, 1.0, 2.6}, {1.0, 1.0, 1.0, 1.0},
                                                 {1.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 1.0, 1.0}}};
    std::array<std::array<double, 4>, 2> centro{};   // front legs only
    std::array<std::array<double, 4>, 2> momento{};  // front legs only
    double corrimiento_trasera_izquierda = 0.12;
    double corrimiento_trasera_derecha = 0.0;
    double corrimiento_delantera_izquierda = 0.0;
    double corrimiento_delantera_derecha = 0.0;
    bool quieto_en_la_gatera = true;
    double velocidad_minima_para_correr = 1.0;
    double pose_de_espera = 0.0;
    bool arranque_al_azar = true;
    double variacion_de_ritmo = 0.08;
    double tope_grados = 110.0;
    bool sincronizar_ritmo = false;
    double velocidad_referencia = 24.0;
    double ritmo_minimo = 0.6;
    double ritmo_maximo = 1.5;
    double suavizado_ritmo = 4.0;
    bool mostrar_diagnostico = true;

    explicit Caballo_final(std::string name = "Caballo") : Node3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Caballo_final>& c);

    int huesos_encontrados() const;
    double variacion() const { return _variacion; }
    double velocidad() const { return _velocidad; }
    bool parado() const { return _parado; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Ref<engine::AnimationPlayer> _anim;
    engine::Ref<engine::Skeleton3D> _esq;
    engine::Ref<engine::PathFollow3D> _enrutador;
    std::array<std::array<int, 4>, 4> _huesos{};
    // _tabla[pata][muestra][hueso]
    std::vector<std::array<std::array<engine::Transform3D, 4>, MUESTRAS>> _tabla;
    double _recorrido = 0.0;
    double _velocidad = 0.0;
    double _ritmo = 1.0;
    double _variacion = 1.0;
    bool _parado = false;
    bool _diagnostico_hecho = false;

    bool _del_jugador() const;
    engine::Transform3D _de_tabla(int pata, int hueso, double fraccion) const;
};

}  // namespace zrv
