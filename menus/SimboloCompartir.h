// The share symbol (three dots joined by two strokes) drawn over the share button's face.
#pragma once

#include "engine/ui/Control.h"

namespace zrv {

class SimboloCompartir : public engine::ui::Control {
public:
    engine::Color color{1, 1, 1, 1};
    explicit SimboloCompartir(std::string name = "Simbolo") : Control(std::move(name)) {
        mouse_filter = engine::ui::MouseFilter::Ignore;
    }

protected:
    void _draw(engine::ui::CanvasDrawList& list) override;
};

}  // namespace zrv
