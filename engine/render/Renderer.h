// The renderer as the rest of the engine sees it: draws a tree's views once a frame (offscreen
// views whose update mode asks for it, then the main view) and reads a view's last picture
// back. Registered as a tree service (tree.set_service<Renderer>); GLRenderer draws with
// OpenGL, NullRenderer keeps headless runs off the GPU with the same update-mode rules.
#pragma once

#include "engine/resources/Image.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

namespace engine {

class SceneTree;
class Viewport;

struct RenderSettings {
    bool shadows = true;     // the sun's shadow map, when the scene's light asks for one
    int shadow_size = 2048;  // px
    float lod_distance_scale = 1.0f;
    // The 2D interface's size in UI units, mapped onto the main view; 0 = its pixels.
    glm::vec2 canvas_size{0.0f};
};

struct RenderStats {
    std::uint64_t draw_calls = 0;
    std::uint64_t triangles = 0;  // summed over every pass
    std::uint64_t culled = 0;     // nodes skipped by the frustum
    std::uint64_t shadow_triangles = 0;  // of `triangles`, those of the shadow pass
    std::uint64_t views = 0;             // views drawn, the main one included
    // State changes over every pass: programs bound and materials set.
    std::uint64_t program_binds = 0;
    std::uint64_t material_binds = 0;
    // Views that looked as they did last frame and copied their still part instead of drawing.
    std::uint64_t still_reused = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // `window_size` is the main view's size in pixels this frame.
    virtual void render_frame(SceneTree& tree, glm::ivec2 window_size) = 0;
    // The view's last picture, top row first; empty when nothing was drawn.
    virtual Image capture(Viewport& viewport) = 0;
    virtual bool is_null() const { return false; }

    RenderSettings settings;
    const RenderStats& stats() const { return stats_; }  // of the last frame

protected:
    RenderStats stats_;
};

// The renderer registered with the viewport's tree; an empty image without one.
Image capture(Viewport& viewport);

}  // namespace engine
