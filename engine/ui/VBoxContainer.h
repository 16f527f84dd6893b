/*
 * A BoxContainer built with true as its first argument, nothing more.
 */
#pragma once

#include "engine/ui/BoxContainer.h"

namespace engine::ui {

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = {}) : BoxContainer(true, std::move(name)) {}
};

}  // namespace engine::ui
