// The on-screen touch pad for phones and tablets, and for any device where the player chose
// on-screen controls: a 2D layer that builds six buttons in code (a cross of urge, brake and
// the two lane changes around the whip in the bottom right corner, the camera button in the
// bottom left) and holds each one's input action pressed while its button is held, so the
// director and the camera director read it exactly like the keyboard. It shows only while a
// race is being ridden and releases every action it holds when it hides or leaves the tree.
#pragma once

#include "director/DisenoControles.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasLayer.h"

#include <string>
#include <vector>

namespace zrv {

class ControlesAndroid final : public engine::ui::CanvasLayer {
public:
    bool mostrar_siempre = false;
    bool ocultar_hasta_la_partida = true;
    bool ocultar_en_pausa = true;
    bool ocultar_al_terminar = true;
    std::string nombre_pantalla_inicio = "PantallaInicio";
    int margen_borde = 16;
    int separacion = 10;
    int ancho_boton = 72;
    int alto_boton = 72;
    int tamano_boton_latigo = 88;
    bool mostrar_boton_camara = true;
    std::string texto_boton_camara = "CAMBIO DE CÁMARA";
    int ancho_boton_camara = 110;
    engine::Color color_almohadilla{0.0f, 0.0f, 0.0f, 0.13f};
    engine::Color color_almohadilla_presionada{1.0f, 1.0f, 1.0f, 0.2f};
    engine::Color color_borde_almohadilla{1.0f, 1.0f, 1.0f, 0.1f};
    int grosor_borde_almohadilla = 1;
    int redondeo_esquinas = 14;
    double ancho_flecha = 24.0;
    double alto_flecha = 20.0;
    double altura_flecha_en_boton = 0.42;
    engine::Color color_flecha{0.937f, 0.808f, 0.353f, 0.62f};
    double grosor_contorno_flecha = 0.0;
    double radio_circulo_latigo = 13.0;
    engine::Color color_contorno_flecha{0.0f, 0.0f, 0.0f, 0.45f};
    bool mostrar_etiquetas = true;
    double escala_texto_etiqueta = 0.8;
    int grosor_contorno_etiqueta = 1;
    engine::Color color_etiqueta{1.0f, 1.0f, 1.0f, 0.78f};
    engine::Color color_contorno_etiqueta{0.0f, 0.0f, 0.0f, 0.85f};

    static void bind_class(engine::ClassInfo<ControlesAndroid>& clase);

    ControlesAndroid() : engine::ui::CanvasLayer("ControlesAndroid") {}

    bool visible_ahora() const { return _visible; }
    const std::vector<std::string>& acciones() const { return _acciones; }
    size_t cantidad_botones() const { return _botones.size(); }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

private:
    void _construir_boton(const BotonPad& b);
    bool _pantalla_inicio_presente() const;
    bool _jugador_termino();
    void _soltar_todo();

    std::vector<engine::Ref<engine::Node>> _botones;
    std::vector<std::string> _acciones;
    bool _visible = true;
    engine::Ref<engine::Node> _jockey;
};

}  // namespace zrv
