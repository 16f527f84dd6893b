/*
 * Builds a hidden panel with one label and shows it for SEGUNDOS_VISIBLE each time save_failed
 * fires. instalar creates the node and connects the signal to mostrar, which adds the name to
 * _que, restarts the countdown and lays out the panel. _process runs the countdown, then hides the
 * panel and empties the list. _restante, not the panel, decides whether a notice counts as
 * showing.
 */
#include "menus/AvisoGuardado.h"

#include "engine/core/Application.h"
#include "engine/ui/Control.h"
#include "engine/ui/StyleBoxFlat.h"

#include <algorithm>

namespace zrv {

namespace {

constexpr const char* COLOR_FONDO = "3a0a14";
constexpr const char* COLOR_BORDE = "c4a159";
constexpr const char* COLOR_LETRA = "ffffff";
constexpr int TAMANO_LETRA = 20;
constexpr float ARRIBA = 56.0f;  // px: under the tuning button, clear of the gear and UNIFORME

}  // namespace

AvisoGuardado::AvisoGuardado(std::string name) : CanvasLayer(std::move(name)) {
    layer = CAPA;
}

AvisoGuardado& AvisoGuardado::instalar(engine::Application& app) {
    auto& aviso = static_cast<AvisoGuardado&>(app.add_singleton(std::make_unique<AvisoGuardado>()));
    app.save_failed.connect(aviso, &AvisoGuardado::mostrar);
    return aviso;
}

void AvisoGuardado::_ready() {
    // The countdown lives in _process, so without this a notice raised during a pause would stay
    // up until play resumed.
    set_process_mode(engine::ProcessMode::Always);
    _construir();
}

void AvisoGuardado::_construir() {
    auto& caja = add_child(std::make_unique<engine::ui::PanelContainer>("Caja"));
    caja.mouse_filter = engine::ui::MouseFilter::Ignore;  // a notice never takes a click
    caja.panel = engine::ui::StyleBoxFlat::make(engine::Color::hex(COLOR_FONDO));
    caja.panel->set_border_width_all(2);
    caja.panel->border_color = engine::Color::hex(COLOR_BORDE);
    caja.panel->set_corner_radius_all(8);
    caja.panel->set_content_margin_all(10);
    auto& texto = caja.add_child(std::make_unique<engine::ui::Label>("Texto"));
    texto.font_size = TAMANO_LETRA;
    texto.font_color = engine::Color::hex(COLOR_LETRA);
    texto.horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    texto.mouse_filter = engine::ui::MouseFilter::Ignore;
    caja.hide();
    _caja = engine::Ref<engine::ui::PanelContainer>(caja);
    _texto = engine::Ref<engine::ui::Label>(texto);
}

std::string AvisoGuardado::texto() const {
    std::string t = TEXTO;
    for (std::size_t i = 0; i < _que.size(); ++i) {
        t += (i == 0 ? "" : ", ") + _que[i];
    }
    return t;
}

void AvisoGuardado::mostrar(std::string que) {
    // Names from an expired notice are dropped, but while the countdown runs a new one joins them:
    // "A" then "B" two seconds later reads "A, B" for another 4 s. A repeated "A" only restarts
    // the time.
    if (!visible_ahora()) {
        _que.clear();
    }
    if (std::find(_que.begin(), _que.end(), que) == _que.end()) {
        _que.push_back(std::move(que));
    }
    _restante = SEGUNDOS_VISIBLE;
    engine::ui::PanelContainer* caja = _caja.get();
    engine::ui::Label* etiqueta = _texto.get();
    if (caja == nullptr || etiqueta == nullptr) {
        return;
    }
    etiqueta->set_text(texto());
    caja->set_size({0.0f, 0.0f});
    // The panel takes the size its new text needs before it is centred: 300 px wide on a 1280 px
    // canvas, it starts at x = 490.
    const engine::Vector2 tamano = caja->get_combined_minimum_size();
    caja->set_size(tamano);
    caja->set_position({(engine::ui::visible_canvas_size(*this).x - tamano.x) * 0.5f, ARRIBA});
    caja->show();
}

void AvisoGuardado::_process(double delta) {
    if (_restante <= 0.0) {
        return;
    }
    _restante -= delta;
    if (_restante <= 0.0) {
        if (engine::ui::PanelContainer* caja = _caja.get()) {
            caja->hide();
        }
        _que.clear();
    }
}

}  // namespace zrv
