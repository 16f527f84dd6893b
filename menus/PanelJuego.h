// The tuning panel without the pause and restart row.
#pragma once

#include "menus/PanelAjustes.h"

namespace zrv {

class PanelJuego : public PanelAjustes {
public:
    explicit PanelJuego(std::string name = "PanelJuego") : PanelAjustes(std::move(name), false) {}
};

}  // namespace zrv
