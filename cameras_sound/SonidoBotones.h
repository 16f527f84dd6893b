// Gives every button of the game a click the moment it is pressed down, without any menu
// knowing: it hooks each button as it enters the tree (and, once, every button already there).
// Start-screen buttons sound a coin instead; touch-pad buttons stay silent. Process-wide node.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"

#include <map>
#include <memory>
#include <string>

namespace engine {
class AudioStream;
class AudioStreamPlayer;
namespace ui {
class Button;
}
}  // namespace engine

namespace zrv {

class SonidoBotones : public engine::Node {
public:
    static constexpr const char* RUTA_SONIDO = "Sonidos/clic.ogg";
    static constexpr double VOLUMEN_CLIC_DB = 0.0;
    static constexpr const char* EXCLUIR_SCRIPTS = "ControlesAndroid";
    static constexpr double VOLUMEN_ESPECIAL_DB = 0.0;
    // Class -> its own sound.
    static const std::map<std::string, std::string>& sonidos_especiales();

    explicit SonidoBotones(std::string name = "SonidoBotones") : Node(std::move(name)) {}
    static void bind_class(engine::ClassInfo<SonidoBotones>& info);

    int conectados() const { return _conectados; }
    engine::AudioStreamPlayer* reproductor_clic() const { return clic_; }
    engine::AudioStreamPlayer* reproductor_especial() const { return especial_; }

    // Connects one node's press-down to its sound, when it is a button that should sound.
    void enganchar(engine::Node& nodo);
    void _tocar_clic();

protected:
    void _ready() override;

private:
    void recorrer(engine::Node& nodo);
    void tocar_especial(const std::shared_ptr<engine::AudioStream>& sonido);

    engine::AudioStreamPlayer* clic_ = nullptr;
    engine::AudioStreamPlayer* especial_ = nullptr;
    std::shared_ptr<engine::AudioStream> sonido_clic_;
    std::map<std::string, std::shared_ptr<engine::AudioStream>> especiales_;
    int _conectados = 0;
};

}  // namespace zrv
