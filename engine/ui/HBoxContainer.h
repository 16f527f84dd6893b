/*
 * Passes false and the name on to BoxContainer, adding nothing else.
 */
#pragma once

#include "engine/ui/BoxContainer.h"

namespace engine::ui {

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = {}) : BoxContainer(false, std::move(name)) {}
};

}  // namespace engine::ui
