// Decides which race camera the player looks through: the start camera, then a wheel of riding
// cameras cut by the player's distance (or stepped by hand), then the finish camera for good.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <string>
#include <vector>

namespace zrv {

class GestorNivel;


// Holds its cameras, the jockey and the player's router as references filled in _ready; each may
// be empty, so the methods test get() before they use one.
class GestorCamaras : public engine::Node {
public:
    std::string camara_partida_path;
    std::string camara_aerea_path;
    std::string camara_primera_persona_path;
    std::string camara_sobre_jinete_path;
    std::string camara_llegada_path;
    std::string camara_externa_path;
    std::string jockey_path;
    std::string enrutador_jugador_path;
    // Metres left to the leader, not to the player; the next field replaces it in straight mode.
    double distancia_activacion_llegada = 800.0;
    double distancia_activacion_llegada_800 = 200.0;
    bool camaras_automaticas = true;
    double metros_camara_partida = 10.0;
    // Length of each stretch after the start; values below 1 count as 1.
    double metros_por_camara = 200.0;
    bool usar_camara_aerea = false;
    // The three stretches of the straight are added up: the second ends at the sum of two, the
    // finish camera comes at the sum of three.
    double metros_partida_800 = 200.0;
    double metros_primera_persona_800 = 200.0;
    double metros_sobre_jinete_800 = 200.0;
    bool cambio_manual_en_pc = true;
    int cambio_manual_desde_nivel = 1;
    double metros_bloqueo_aerea = 400.0;

    // State
    int indice_actual = -1;
    bool _manual = false;
    // Goes only forward: "carrera", "llegada", "terminada". The last one merely ends the per-frame
    // work.
    std::string _fase = "carrera";

    explicit GestorCamaras(std::string name = "GestorCamaras") : Node(std::move(name)) {}
    static void bind_class(engine::ClassInfo<GestorCamaras>& info);

    // Builds a new list on each call, without the references that yield no camera.
    std::vector<engine::Camera3D*> rueda() const { return lista(rueda_); }
    std::vector<engine::Camera3D*> rueda_800() const { return lista(rueda_800_); }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    using CamRef = engine::Ref<engine::Camera3D>;

    engine::Camera3D* camara(const std::string& path) const;
    static std::vector<engine::Camera3D*> lista(const std::vector<CamRef>& refs);
    GestorNivel* gestor() const;
    const std::vector<CamRef>& rueda_actual() const;
    void activar(engine::Camera3D* cam);
    void llamar_camara_llegada();
    bool llegada_cerca();
    bool cambio_manual_permitido() const;
    void siguiente_camara();
    void corte_automatico();
    bool es_recta() const;

    CamRef partida_, aerea_, primera_, sobre_jinete_, externa_, llegada_;
    // Filled from the cameras above, so the same camera can be in both wheels.
    CamRef primera_800_, sobre_jinete_800_;
    engine::Ref<engine::Node> jockey_;
    engine::Ref<engine::PathFollow3D> jugador_;
    std::vector<CamRef> rueda_, rueda_800_;
};

}  // namespace zrv
