// A padlock drawn in a square: the shackle as an upper half circle over a filled body.
#pragma once

#include "engine/ui/Control.h"

namespace zrv {

class Candado : public engine::ui::Control {
public:
    engine::Color color{1, 1, 1, 1};
    explicit Candado(std::string name = "Candado") : Control(std::move(name)) {
        mouse_filter = engine::ui::MouseFilter::Ignore;
    }

protected:
    void _draw(engine::ui::CanvasDrawList& list) override;
};

}  // namespace zrv
