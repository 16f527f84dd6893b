// The 3D fitting room of the silks panel: a small offscreen view with a world of its own holding
// a fresh copy of the chosen breed's model and rider, two lights, a round floor and a camera that
// circles slowly and turns by dragging. Framed six frames after each build; a turn counter makes
// a framing started for an older build stop.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/SubViewport.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Node3D.h"
#include "engine/ui/SubViewportContainer.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class SceneTree;
}  // namespace engine

namespace zrv {

// The rider of a horse model: its first descendant, depth first, with a silks record
// (`diseno_cuerpo`); null when there is none.
engine::Node* primer_jinete(engine::Node& modelo);

class ProbadorSedas {
public:
    int ancho_probador = 290;
    int alto_probador = 260;
    double giro_por_segundo = 20.0;
    double distancia_camara = 1.7;
    double altura_camara = 0.6;
    double bajar_mira = 0.2;
    double luz_probador = 0.55;
    engine::Color color_fondo_probador = engine::Color::hex("1e0910");
    engine::Color color_piso_probador = engine::Color::hex("2c4a22");
    engine::Color color_dorado = engine::Color::hex("c4a159");

    // The frame with the view container and its caption, for the rider card.
    std::unique_ptr<engine::ui::Control> crear_contenedor();
    // Builds the room for a breed scene (empty: nothing), copying coat and reins from `real`
    // when it came from the same scene file.
    void crear(engine::SceneTree& tree, const std::string& escena, engine::Node3D* real);
    void borrar();
    // Per frame while paused: the framing countdown and the camera turn.
    void procesar(double delta);
    void girar(double delta);
    void tocar(const engine::InputEvent& event);
    // Dresses the copy's rider now and again at the end of each framing.
    void vestir(const std::function<void(engine::Node&)>& vestir_jinete);

    bool hay_contenedor() const { return static_cast<bool>(_contenedor); }
    engine::SubViewport* visor() const { return _visor.get(); }
    engine::Node3D* copia() const { return _probador.get(); }
    engine::Node* jinete_copia() const { return _probador_jinete.get(); }
    engine::Camera3D* camara() const { return _camara_probador.get(); }
    engine::Vector3 centro() const { return _centro_probador; }
    double radio() const { return _radio_probador; }
    double angulo() const { return _angulo_probador; }
    bool arrastrando() const { return _arrastrando; }
    bool encuadrado() const { return _encuadrado; }

private:
    void encuadrar();
    std::function<void(engine::Node&)> _vestir;

    engine::Ref<engine::ui::SubViewportContainer> _contenedor;
    engine::Ref<engine::SubViewport> _visor;
    engine::Ref<engine::Node3D> _raiz;
    engine::Ref<engine::Node3D> _probador;
    engine::Ref<engine::Node> _probador_jinete;
    engine::Ref<engine::Camera3D> _camara_probador;
    engine::Vector3 _centro_probador{0.0f};
    double _radio_probador = 10.0;
    double _angulo_probador = 0.0;
    bool _arrastrando = false;
    int _turno_probador = 0;
    int _turno_encuadre = -1;  // the turn whose framing is waiting
    int _cuadros_espera = 0;
    bool _encuadrado = false;
};

}  // namespace zrv
