// The account manager's modal window, built in code from GestorCuentas's tunables when the
// manager is ready and hidden until needed: a black veil over the whole screen that takes every
// mouse event, a sign-in panel (sign-in and create-account tabs, e-mail and password, the
// forgotten-password link, a message line and the main button, beside the notes on what an
// account gives) and a pseudonym panel. It lives on its own layer above everything else, runs
// while the tree is paused and is never freed. Its texts are in the manager's language.
#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"

#include <memory>
#include <string>

namespace engine::ui {
class Font;
class VBoxContainer;
}  // namespace engine::ui

namespace zrv {

class GestorCuentas;

// How the window fits the screen: the panel keeps its combined minimum size, scaled down
// uniformly (never up) to `margen` of the screen on both axes, and centred.
struct AjustePanel {
    float escala = 1.0f;
    engine::Vector2 posicion{0.0f};
};
AjustePanel ajuste_panel(engine::Vector2 pantalla, engine::Vector2 panel, float margen);

class VentanaCuenta final : public engine::ui::CanvasLayer {
public:
    using Color = engine::Color;

    explicit VentanaCuenta(GestorCuentas& gestor);

    void construir();  // once, from the manager's tunables and language

    // ---- What the manager drives -------------------------------------------------------------
    void abrir();    // the sign-in panel, message cleared, controls enabled, sign-in tab
    void ocultar();  // the layer only; the manager writes the window-seen file
    bool abierta() const { return is_visible(); }
    void mostrar_panel_seudonimo(const std::string& texto, const std::string& mensaje);
    bool panel_seudonimo_visible() const;
    void avisar_despertando();  // the pseudonym panel's message, in silver
    void _poner_ocupado(bool ocupado);
    void _mostrar_mensaje(const std::string& texto, Color color);
    void seleccionar_pestana(bool crear);
    bool pestana_crear() const { return _crear; }

    // Answers to the manager's notifications.
    void al_iniciar_sesion();
    void al_cerrar_sesion();
    void al_error(const std::string& mensaje);
    void al_correo_enviado();

    // ---- Controls (read by the tests and the fitting) ----------------------------------------
    engine::ui::PanelContainer* panel_entrar() const { return _panel_entrar.get(); }
    engine::ui::PanelContainer* panel_seudonimo() const { return _panel_seudonimo.get(); }
    engine::ui::Button* pestana_entrar() const { return _pestana_entrar.get(); }
    engine::ui::Button* pestana_crear_cuenta() const { return _pestana_crear.get(); }
    engine::ui::LineEdit* campo_correo() const { return _campo_correo.get(); }
    engine::ui::LineEdit* campo_contrasena() const { return _campo_contrasena.get(); }
    engine::ui::Button* enlace_olvido() const { return _olvido.get(); }
    engine::ui::Label* mensaje_entrar() const { return _mensaje_entrar.get(); }
    engine::ui::Button* boton_principal() const { return _principal.get(); }
    engine::ui::Button* boton_sin_cuenta() const { return _sin_cuenta.get(); }
    engine::ui::Label* nota_exigida() const { return _nota_exigida.get(); }
    engine::ui::LineEdit* campo_seudonimo() const { return _campo_seudonimo.get(); }
    engine::ui::Label* mensaje_seudonimo() const { return _mensaje_seudonimo.get(); }
    engine::ui::Button* boton_confirmar() const { return _confirmar.get(); }
    engine::ui::Button* enlace_otra_cuenta() const { return _otra_cuenta.get(); }

    void _ajustar_panel();

private:
    // Building blocks, after the window's styles.
    std::shared_ptr<engine::ui::StyleBoxFlat> _caja(Color fondo, Color borde, int ancho, int radio,
                                                    int margen) const;
    engine::ui::Label& _etiqueta(engine::Node& padre, const std::string& nombre,
                                 const std::string& texto, int tamano, Color color);
    engine::ui::Label& _nota(engine::Node& padre, const std::string& nombre,
                             const std::string& texto, int ancho);
    engine::ui::Button& _boton(engine::Node& padre, const std::string& nombre,
                               const std::string& texto, int tamano, Color fondo, Color borde,
                               int ancho_borde, Color letra);
    engine::ui::Button& _boton_dorado(engine::Node& padre, const std::string& nombre,
                                      const std::string& texto);
    engine::ui::Button& _enlace(engine::Node& padre, const std::string& nombre,
                                const std::string& texto);
    engine::ui::LineEdit& _campo(engine::Node& padre, const std::string& nombre,
                                 const std::string& ayuda);
    // A panel with its column and title; the column, to fill.
    engine::ui::VBoxContainer& _panel(const std::string& nombre, int alto,
                                      engine::Ref<engine::ui::PanelContainer>& panel);
    void _construir_entrar();
    void _construir_seudonimo();
    void _pintar_pestana(engine::ui::Button& pestana, bool activa);
    void _pintar_campo(engine::ui::LineEdit& campo, bool editable);

    void _al_principal();
    void _al_olvido();
    void _al_confirmar();
    void _al_otra_cuenta();
    void _revisar_campo_seudonimo();
    void _habilitar_confirmar();
    void _ajustar_al_final();

    GestorCuentas& _gestor;
    std::shared_ptr<engine::ui::Font> _fuente;
    bool _crear = false;
    bool _ocupado = false;
    bool _ajuste_pedido = false;

    engine::Ref<engine::ui::PanelContainer> _panel_entrar;
    engine::Ref<engine::ui::PanelContainer> _panel_seudonimo;
    engine::Ref<engine::ui::Button> _pestana_entrar;
    engine::Ref<engine::ui::Button> _pestana_crear;
    engine::Ref<engine::ui::LineEdit> _campo_correo;
    engine::Ref<engine::ui::LineEdit> _campo_contrasena;
    engine::Ref<engine::ui::Button> _olvido;
    engine::Ref<engine::ui::Label> _mensaje_entrar;
    engine::Ref<engine::ui::Button> _principal;
    engine::Ref<engine::ui::Button> _sin_cuenta;
    engine::Ref<engine::ui::Label> _nota_exigida;
    engine::Ref<engine::ui::LineEdit> _campo_seudonimo;
    engine::Ref<engine::ui::Label> _mensaje_seudonimo;
    engine::Ref<engine::ui::Button> _confirmar;
    engine::Ref<engine::ui::Button> _otra_cuenta;
};

}  // namespace zrv
