/*
 * Builds a live tuning panel from the AJUSTES table and moves numbers between sliders, scene nodes
 * and a JSON file. The nodes hold the real values: leer and escribir look them up on each call,
 * while the sliders show them and pass changes on. iniciar, deferred from _ready, notes the
 * defaults, loads the file and then builds the controls. The footer buttons save the current
 * numbers, restore the defaults or log what the nodes hold.
 */
#include "menus/PanelAjustes.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zrv {

using engine::ui::Button;
using engine::ui::HSlider;
using engine::ui::Label;

// Columns are label, target, property, minimum, maximum and step. The property name is also the
// key in the JSON file and in _defectos, so it has to be unique, and a renamed one no longer finds
// its saved number. The limits bound both the slider and loaded numbers.
const std::vector<FilaAjuste> AJUSTES = {
    {"1. Suavidad lateral rivales", "rivales", "velocidad_ajuste_lateral", 0.1, 8.0, 0.1},
    {"2. Limite baranda exterior", "gestor", "limite_baranda_exterior", 5.0, 170.0, 5.0},
    {"3. Separacion entre caballos", "gestor", "distancia_minima_lateral", 0.5, 20.0, 0.5},
    {"4. Regreso a baranda en curva", "gestor", "velocidad_regreso_baranda_curva", 0.0, 3.0, 0.05},
    {"5. Suavidad del freno", "gestor", "velocidad_correccion_choque", 0.2, 10.0, 0.1},
    {"6. Freno: ancho de lado", "gestor", "distancia_frenado_lateral", 0.5, 15.0, 0.5},
    {"7. Freno: largo adelante", "gestor", "distancia_frenado_longitudinal", 0.5, 15.0, 0.5},
    {"8. Freno: margen para soltar", "gestor", "margen_liberacion_freno", 0.0, 15.0, 0.5},
    {"9. Rango de 'me esta tapando'", "gestor", "distancia_cuerpos_seguridad", 1.0, 40.0, 0.5},
    {"10. Margen cambio de bloqueo", "gestor", "margen_cambio_bloqueo", 0.0, 10.0, 0.5},
    {"11. Margen de empate", "gestor", "margen_empate_recorrido", 0.0, 5.0, 0.1},
};

std::string texto_ajuste(double valor) {
    char buf[64];
    // Whole numbers keep one decimal, so 5 shows as 5.0; others get six significant digits, which
    // turns 0.30000000000000004 into 0.3. The 1e15 limit keeps the %.1f text well inside the
    // buffer.
    if (std::isfinite(valor) && valor == std::round(valor) && std::abs(valor) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.1f", valor);
    } else {
        std::snprintf(buf, sizeof buf, "%.6g", valor);
    }
    return buf;
}

std::optional<std::vector<std::pair<std::string, double>>>
leer_ajustes_json(const std::string& texto, bool& malos) {
    // With exceptions off, malformed or empty text yields a discarded value, which is not an
    // object and so ends in nullopt.
    const nlohmann::json doc = nlohmann::json::parse(texto, nullptr, false);
    if (!doc.is_object()) {
        return std::nullopt;
    }
    std::vector<std::pair<std::string, double>> valores;
    // Walking the table means unknown keys are ignored and missing ones skipped without raising
    // malos. malos is never cleared here, so the caller starts it at false. A number outside the
    // limits is clamped, not bad: 200 for limite_baranda_exterior becomes 170.
    for (const FilaAjuste& fila : AJUSTES) {
        auto it = doc.find(fila.propiedad);
        if (it == doc.end()) {
            continue;
        }
        const double v = it->is_number() ? it->get<double>() : 0.0;
        if (!it->is_number() || !std::isfinite(v)) {
            malos = true;
            continue;
        }
        valores.emplace_back(fila.propiedad, std::clamp(v, fila.minimo, fila.maximo));
    }
    return valores;
}

PanelAjustes::PanelAjustes(std::string name, bool con_pausa)
    : CanvasLayer(std::move(name)), _con_pausa(con_pausa) {
    layer = 100;
}

void PanelAjustes::bind_class(engine::ClassInfo<PanelAjustes>& info) {
    info.tunable("mostrar_al_arrancar", &PanelAjustes::mostrar_al_arrancar)
        .tunable("ancho_panel", &PanelAjustes::ancho_panel)
        .tunable("alto_panel", &PanelAjustes::alto_panel);
}

void PanelAjustes::_ready() {
    // The panel's own button can pause the tree, so the panel has to keep running then, or
    // REANUDAR could not be pressed.
    set_process_mode(engine::ProcessMode::Always);
    layer = 100;
    set_process_unhandled_input(true);
    // iniciar reads other nodes, so it waits for a deferred call instead of running inside this
    // _ready.
    tree().call_deferred(*this, &PanelAjustes::iniciar);
}

engine::Node* PanelAjustes::gestor() const { return get_node_or_null("/root/GestorNivel"); }

// Searches the current scene at any depth on each call, so rivals that come or go later are
// followed. Without a scene the list is empty.
std::vector<engine::Node*> PanelAjustes::rivales() const {
    std::vector<engine::Node*> lista;
    engine::Node* escena = tree().current_scene();
    if (escena == nullptr) {
        return lista;
    }
    auto recorrer = [&](auto&& self, engine::Node& n) -> void {
        for (const auto& hijo : n.children()) {
            // Exactly the player's router is left out: a prefix test would drop the tenth rival.
            if (hijo->name().starts_with("Enrutador_Caballo") && hijo->name() != "Enrutador_Caballo1") {
                lista.push_back(hijo.get());
            }
            self(self, *hijo);
        }
    };
    recorrer(recorrer, *escena);
    return lista;
}

// The first rival with the property speaks for the rest, as escribir gives them all the same
// number. A missing target or property reads as 0.
double PanelAjustes::leer(const FilaAjuste& fila) const {
    if (std::string_view(fila.objetivo) == "gestor") {
        const engine::Node* g = gestor();
        return g != nullptr && g->has_property(fila.propiedad) ? g->get(fila.propiedad).as_real() : 0.0;
    }
    for (const engine::Node* r : rivales()) {
        if (r->has_property(fila.propiedad)) {
            return r->get(fila.propiedad).as_real();
        }
    }
    return 0.0;
}

void PanelAjustes::escribir(const FilaAjuste& fila, double valor) {
    if (std::string_view(fila.objetivo) == "gestor") {
        engine::Node* g = gestor();
        if (g != nullptr && g->has_property(fila.propiedad)) {
            g->set(fila.propiedad, engine::Variant(valor));
        }
        return;
    }
    for (engine::Node* r : rivales()) {
        if (r->has_property(fila.propiedad)) {
            r->set(fila.propiedad, engine::Variant(valor));
        }
    }
}

// The order matters: defaults are read before cargar overwrites the nodes, and sliders are built
// after it so they open at the loaded values. If a node starts at 20 and the file says 30, the
// slider opens at 30 and RESET returns to 20.
void PanelAjustes::iniciar() {
    for (const FilaAjuste& fila : AJUSTES) {
        _defectos[fila.propiedad] = leer(fila);
    }
    cargar();
    construir();
    _abierto = mostrar_al_arrancar;
    if (engine::ui::Panel* p = _panel.get()) {
        p->set_visible(_abierto);
    }
    _iniciado = true;
}

void PanelAjustes::construir() {
    const float w = engine::ui::visible_canvas_size(*this).x;
    auto& abrir = add_child(std::make_unique<Button>("BotonAjustes", "AJUSTES (F1)"));
    abrir.focus_mode = 0;
    abrir.set_position({w / 2.0f - 65.0f, 8.0f});
    abrir.set_size({130.0f, 30.0f});
    abrir.pressed.connect(*this, [this] { alternar(); });

    if (_con_pausa) {
        auto& fila = add_child(std::make_unique<engine::ui::HBoxContainer>("FilaPausa"));
        fila.set_position({w - 220.0f, 8.0f});
        fila.set_size({210.0f, 30.0f});
        auto& pausa = fila.add_child(std::make_unique<Button>("Pausar", "PAUSAR"));
        pausa.focus_mode = 0;
        pausa.set_custom_minimum_size({95.0f, 30.0f});
        // _boton_pausa is assigned further down, which works because this body runs on a click,
        // after construir has finished.
        pausa.pressed.connect(*this, [this] {
            tree().set_paused(!tree().paused());
            if (Button* b = _boton_pausa.get()) {
                b->set_text(tree().paused() ? "REANUDAR" : "PAUSAR");
            }
        });
        auto& reiniciar = fila.add_child(std::make_unique<Button>("Reiniciar", "REINICIAR"));
        reiniciar.focus_mode = 0;
        reiniciar.set_custom_minimum_size({105.0f, 30.0f});
        reiniciar.pressed.connect(*this, [this] {
            // The pause belongs to the tree, not to the scene, so it is lifted before the reload.
            tree().set_paused(false);
            if (Button* b = _boton_pausa.get()) {
                b->set_text("PAUSAR");
            }
            tree().reload_current_scene();
        });
        _boton_pausa = engine::Ref<Button>(pausa);
        _boton_reiniciar = engine::Ref<Button>(reiniciar);
    }

    const float ancho = static_cast<float>(ancho_panel);
    const float alto = static_cast<float>(alto_panel);
    auto& panel = add_child(std::make_unique<engine::ui::Panel>("Ventana"));
    panel.set_position({w - ancho - 10.0f, 80.0f});
    panel.set_size({ancho, alto});
    panel.panel = engine::ui::StyleBoxFlat::make(engine::Color(0.1f, 0.1f, 0.12f, 0.92f));
    _panel = engine::Ref<engine::ui::Panel>(panel);

    auto& titulo = panel.add_child(std::make_unique<Label>("Titulo", "AJUSTES EN VIVO"));
    titulo.set_position({12.0f, 8.0f});
    auto& scroll = panel.add_child(std::make_unique<engine::ui::ScrollContainer>("Desplazable"));
    scroll.set_position({10.0f, 34.0f});
    scroll.set_size({ancho - 20.0f, alto - 80.0f});
    auto& caja = scroll.add_child(std::make_unique<engine::ui::VBoxContainer>("Filas"));
    caja.set_custom_minimum_size({ancho - 40.0f, 0.0f});

    _filas.clear();
    for (const FilaAjuste& ajuste : AJUSTES) {
        const double v = leer(ajuste);
        Fila f;
        f.ajuste = &ajuste;
        auto& l = caja.add_child(std::make_unique<Label>("Etiqueta"));
        auto& s = caja.add_child(std::make_unique<HSlider>("Slider"));
        // The range comes before the value so that the right limits apply to it, and value_changed
        // is connected last, so building a row writes nothing to the nodes.
        s.set_min(ajuste.minimo);
        s.set_max(ajuste.maximo);
        s.set_step(ajuste.paso);
        s.set_value_no_signal(v);  // held at its limit when out of range; the target keeps v
        s.focus_mode = 0;
        s.set_size_flags_horizontal(engine::ui::size_flags::ExpandFill);
        s.set_custom_minimum_size({0.0f, 20.0f});
        f.slider = engine::Ref<HSlider>(s);
        f.valor = engine::Ref<Label>(l);
        // The handler captures an index because _filas can move its rows as it grows, which would
        // leave a reference dangling.
        const std::size_t i = _filas.size();
        s.value_changed.connect(*this, [this, i](double nuevo) {
            escribir(*_filas[i].ajuste, nuevo);
            mostrar_valor(_filas[i], nuevo);
        });
        _filas.push_back(f);
        mostrar_valor(f, v);
    }

    auto& pie = panel.add_child(std::make_unique<engine::ui::HBoxContainer>("Pie"));
    pie.set_position({10.0f, alto - 40.0f});
    pie.set_size({ancho - 20.0f, 30.0f});
    auto boton = [&](const char* texto, void (PanelAjustes::*accion)()) {
        auto& b = pie.add_child(std::make_unique<Button>(texto, texto));
        b.focus_mode = 0;
        b.set_size_flags_horizontal(engine::ui::size_flags::ExpandFill);
        b.pressed.connect(*this, [this, accion] { (this->*accion)(); });
    };
    boton("GUARDAR", &PanelAjustes::guardar);
    boton("RESET", &PanelAjustes::reset);
    boton("IMPRIMIR", &PanelAjustes::imprimir);
}

void PanelAjustes::mostrar_valor(const Fila& fila, double valor) {
    if (Label* l = fila.valor.get()) {
        l->set_text(std::string(fila.ajuste->etiqueta) + ":  " + texto_ajuste(valor));
    }
}

// Gives null for an index outside the rows, and so for any index before construir has filled
// _filas.
HSlider* PanelAjustes::slider(int fila) const {
    return fila >= 0 && fila < static_cast<int>(_filas.size()) ? _filas[fila].slider.get() : nullptr;
}

Label* PanelAjustes::etiqueta(int fila) const {
    return fila >= 0 && fila < static_cast<int>(_filas.size()) ? _filas[fila].valor.get() : nullptr;
}

void PanelAjustes::alternar() {
    _abierto = !_abierto;
    if (engine::ui::Panel* p = _panel.get()) {
        p->set_visible(_abierto);
    }
}

void PanelAjustes::_unhandled_input(const engine::InputEvent& event) {
    // Ignoring echo events makes a held F1 toggle the panel just once.
    if (event.type == engine::InputEvent::Type::Key && event.pressed && !event.echo && event.key == TECLA_F1) {
        alternar();
    }
}

// Opened on first use, with an empty path meaning not yet opened. Later calls return the same
// object, so damage marked by cargar is still known when guardar saves.
engine::PlayerFile& PanelAjustes::archivo() {
    if (_archivo.path().empty()) {
        _archivo = tree().app().player_file(ARCHIVO, "AJUSTES EN VIVO");
    }
    return _archivo;
}

void PanelAjustes::guardar() {
    nlohmann::json doc = nlohmann::json::object();
    // Saves what the nodes hold, which can differ from the slider when a value lies outside its
    // range.
    for (const FilaAjuste& fila : AJUSTES) {
        doc[fila.propiedad] = leer(fila);
    }
    // The file keeps a damaged tuning file aside before this replaces it; a failure is shown.
    if (archivo().save(doc.dump(2))) {
        engine::log_line("[ZRV-Ajustes] Numeros guardados.");
    } else {
        engine::log_line("[ZRV-Ajustes] No se pudo guardar.");
    }
}

void PanelAjustes::cargar() {
    std::string texto;
    if (archivo().read(texto) != engine::LoadResult::Ok) {
        return;  // missing, or unreadable (logged, and kept aside before the next save)
    }
    bool malos = false;
    const auto valores = leer_ajustes_json(texto, malos);
    // One bad entry marks the file, yet the good ones are still applied below. Text that is no
    // JSON object also marks it, and the nodes keep their values.
    if (!valores || malos) {
        archivo().mark_damaged(valores ? "holds a value that is not a number"
                                       : "is not a JSON object (corrupt or cut short)");
    }
    if (!valores) {
        return;
    }
    for (const auto& [propiedad, valor] : *valores) {
        for (const FilaAjuste& fila : AJUSTES) {
            if (propiedad == fila.propiedad) {
                escribir(fila, valor);
            }
        }
    }
    engine::log_line("[ZRV-Ajustes] Numeros guardados cargados.");
}

// Restores nodes and controls but leaves the file alone until GUARDAR. The slider is set without a
// signal because its handler would write back the clamped number: a default of 200 on a slider
// ending at 170 would become 170.
void PanelAjustes::reset() {
    for (const Fila& f : _filas) {
        auto it = _defectos.find(f.ajuste->propiedad);
        if (it == _defectos.end()) {
            continue;
        }
        escribir(*f.ajuste, it->second);
        if (HSlider* s = f.slider.get()) {
            s->set_value_no_signal(it->second);
        }
        mostrar_valor(f, it->second);
    }
    engine::log_line("[ZRV-Ajustes] Volvio a los numeros originales.");
}

void PanelAjustes::imprimir() {
    engine::log_line("=== AJUSTES ZRV - valores actuales ===");
    for (const FilaAjuste& fila : AJUSTES) {
        engine::log_line(std::string(fila.propiedad) + " = " + texto_ajuste(leer(fila)));
    }
    // 38 is the length of the heading line above the values.
    engine::log_line(std::string(38, '='));
}

}  // namespace zrv
