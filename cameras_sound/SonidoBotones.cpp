/*
 * Loads the sounds and builds two child players at start-up, then sends nodes through one filter,
 * enganchar, from two sources: the tree's node_added signal and a single deferred walk from the
 * root. The filter climbs a button's ancestors to choose between silence, a special sound and the
 * plain click, and connects the matching handler. Pressing the button later runs that handler,
 * which plays on the player for its kind.
 */
#include "cameras_sound/SonidoBotones.h"

#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioStreamPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "cameras_sound/SorteoSonido.h"
#include "engine/ui/Button.h"

namespace zrv {

const std::map<std::string, std::string>& SonidoBotones::sonidos_especiales() {
    static const std::map<std::string, std::string> tabla = {
        {"PantallaInicio", "Sonidos/Clic_Moneda.ogg"}};
    return tabla;
}

void SonidoBotones::bind_class(engine::ClassInfo<SonidoBotones>& info) {
    info.property("_conectados", engine::Variant::Type::Int,
                  [](const SonidoBotones& s) { return engine::Variant(s._conectados); }, nullptr);
}

void SonidoBotones::_ready() {
    set_process_mode(engine::ProcessMode::Always);  // menus are used during the pause
    sonido_clic_ = cargar_sonido(tree(), RUTA_SONIDO);
    engine::log_line(std::string("[ZRV-Clic] arranco. Sonido cargado: ") +
                     (sonido_clic_ ? "True" : "False"));
    clic_ = &add_child(std::make_unique<engine::AudioStreamPlayer>("Clic"));
    especial_ = &add_child(std::make_unique<engine::AudioStreamPlayer>("ClicEspecial"));
    clic_->set_process_mode(engine::ProcessMode::Always);
    especial_->set_process_mode(engine::ProcessMode::Always);
    clic_->set_stream(sonido_clic_);
    clic_->set_loop(false);
    especial_->set_loop(false);
    // A class whose sound file is missing gets no entry in especiales_, so its buttons fall
    // through to the plain click.
    for (const auto& [clase, ruta] : sonidos_especiales()) {
        if (auto s = cargar_sonido(tree(), ruta)) {
            especiales_[clase] = std::move(s);
        }
    }
    // The signal is connected before the walk is queued, so a node added in between may reach
    // enganchar twice; the is_connected checks there keep it from being hooked or counted again.
    tree().node_added.connect(*this, &SonidoBotones::enganchar);
    tree().call_deferred(*this, [this] { recorrer(tree().root()); });
}

void SonidoBotones::recorrer(engine::Node& nodo) {
    enganchar(nodo);
    // Index walk: a hook never edits the tree, but a child list may grow behind us.
    for (std::size_t i = 0; i < nodo.get_child_count(); ++i) {
        recorrer(*nodo.get_child(i));
    }
}

void SonidoBotones::enganchar(engine::Node& nodo) {
    auto* boton = dynamic_cast<engine::ui::Button*>(&nodo);
    if (boton == nullptr) {
        return;
    }
    // Starts at the button itself and runs before the special sounds, so an excluded class on the
    // button or above it wins over them.
    for (engine::Node* n = boton; n != nullptr; n = n->parent()) {
        if (n->is_class(EXCLUIR_SCRIPTS)) {
            return;
        }
    }
    // The outer loop climbs, so the nearest ancestor with a special sound decides.
    for (engine::Node* n = boton; n != nullptr; n = n->parent()) {
        for (const auto& [clase, sonido] : especiales_) {
            if (n->is_class(clase)) {
                if (!boton->button_down.is_connected(*this)) {
                    // The lambda holds its own shared_ptr, which keeps the stream alive for as
                    // long as the connection exists.
                    auto s = sonido;
                    boton->button_down.connect(*this, [this, s] { tocar_especial(s); });
                    ++_conectados;
                }
                return;
            }
        }
    }
    if (boton->button_down.is_connected(*this, &SonidoBotones::_tocar_clic)) {
        return;
    }
    boton->button_down.connect(*this, &SonidoBotones::_tocar_clic);
    ++_conectados;
    engine::log_line("[ZRV-Clic] boton conectado: " + boton->name() + " (total " +
                     std::to_string(_conectados) + ")");
}

void SonidoBotones::_tocar_clic() {
    engine::log_line("[ZRV-Clic] boton tocado");
    if (!sonido_clic_ || clic_ == nullptr) {
        return;
    }
    clic_->set_volume_db(VOLUMEN_CLIC_DB);
    clic_->play(0.0);
}

void SonidoBotones::tocar_especial(const std::shared_ptr<engine::AudioStream>& sonido) {
    if (especial_ == nullptr) {
        return;
    }
    if (especial_->stream() != sonido) {
        especial_->set_stream(sonido);
        especial_->set_loop(false);
    }
    especial_->set_volume_db(VOLUMEN_ESPECIAL_DB);
    especial_->play(0.0);
}

}  // namespace zrv
