// The one notice of a failed save. Every player file (progress, settings, silks, tuning values)
// reports its failed saves to the application's save_failed; this layer, above every menu,
// then shows "NO SE PUDO GUARDAR: " and the file as the player knows it for a few seconds,
// paused or not. The boot installs it before the other process-wide nodes, so a save that
// fails while they start is shown too.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"

#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace zrv {

class AvisoGuardado final : public engine::ui::CanvasLayer {
public:
    static constexpr int CAPA = 1100;  // above every menu and the account window (1000)
    static constexpr double SEGUNDOS_VISIBLE = 4.0;  // s
    static constexpr const char* TEXTO = "NO SE PUDO GUARDAR: ";

    explicit AvisoGuardado(std::string name = "AvisoGuardado");

    // A notice under `app`'s root that hears every failed save of a player file.
    static AvisoGuardado& instalar(engine::Application& app);

    // Shows the notice for `que` (several failures close together are named together).
    void mostrar(std::string que);
    bool visible_ahora() const { return _restante > 0.0; }
    std::string texto() const;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void _construir();

    engine::Ref<engine::ui::PanelContainer> _caja;
    engine::Ref<engine::ui::Label> _texto;
    std::vector<std::string> _que;  // the files named by the notice now on screen
    double _restante = 0.0;         // s
};

}  // namespace zrv
