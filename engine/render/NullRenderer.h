// The renderer of headless runs: draws nothing, but applies the offscreen views' update modes
// at the same point of the frame (a "once" view turns disabled), so game logic sees the same.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
public:
    void render_frame(SceneTree& tree, glm::ivec2 window_size) override;
    Image capture(Viewport&) override { return Image(); }
    bool is_null() const override { return true; }
};

}  // namespace engine
