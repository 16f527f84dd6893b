// The OpenGL 3.3 core renderer (kept to what maps onto OpenGL ES 3.0). Forward shading in a
// linear pipeline: each view draws into a half-float colour target with a float depth buffer,
// then one pass tone-maps and encodes sRGB into the view's picture (offscreen views keep it as
// a texture; the main view is copied to the window). Clockwise front faces, GPU skinning with
// four weights from a bone texture, instanced multimeshes and particles, opaque surfaces then
// transparent ones back to front, alpha scissor, linear fog, one directional shadow map,
// frustum culling per node. Needs a current GL context (the window makes it).
#pragma once

#include "engine/render/Renderer.h"

#include <memory>

namespace engine {

// GL objects the renderer holds right now, by kind: what must stay flat across scene reloads.
struct GLObjectCounts {
    long textures = 0, framebuffers = 0, renderbuffers = 0, buffers = 0, vertex_arrays = 0,
         programs = 0;
    // Of those, the per-frame upload pools (bone buffers and their textures, instance buffers),
    // which grow to the busiest frame seen and stay.
    long pooled_textures = 0, pooled_buffers = 0;
    long total() const {
        return textures + framebuffers + renderbuffers + buffers + vertex_arrays + programs;
    }
};

class GLRenderer final : public Renderer {
public:
    GLRenderer();
    ~GLRenderer() override;

    void render_frame(SceneTree& tree, glm::ivec2 window_size) override;
    Image capture(Viewport& viewport) override;
    // The main view's picture as a GL framebuffer, for the window to show.
    unsigned main_framebuffer() const;
    glm::ivec2 main_size() const;
    // The GL context is closing: from now on frames draw nothing and captures are empty.
    void context_lost() { lost_ = true; }
    GLObjectCounts live_objects() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool lost_ = false;
};

}  // namespace engine
