// Gives its world an Environment (background, ambient light, fog, tone mapping). The renderer
// uses the first one in the world being drawn; without one, a plain grey background.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/resources/Environment.h"

#include <memory>

namespace engine {

class WorldEnvironment : public Node {
public:
    std::shared_ptr<Environment> environment = std::make_shared<Environment>();

    explicit WorldEnvironment(std::string name = {}) : Node(std::move(name)) {}

    static void bind_class(ClassInfo<WorldEnvironment>& info);
};

}  // namespace engine
