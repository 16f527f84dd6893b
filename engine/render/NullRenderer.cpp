/*
 * Does a frame's bookkeeping without drawing: sizes the main view, lets each SubViewport due for a
 * draw count as drawn, and clears the stats.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/SceneTree.h"
#include "engine/render/SubViewport.h"

namespace engine {

namespace {

void mark_views(Node& n) {
    if (auto* sv = dynamic_cast<SubViewport*>(&n); sv && sv->wants_draw()) {
        sv->drawn();
    }
    // The walk continues below a SubViewport, so nested ones are marked in the same frame.
    for (const auto& c : n.children()) {
        mark_views(*c);
    }
}

}  // namespace

void NullRenderer::render_frame(SceneTree& tree, glm::ivec2 window_size) {
    main_viewport(tree).set_size(window_size);
    mark_views(tree.root());
    stats_ = {};
}

Image capture(Viewport& viewport) {
    SceneTree* tree = viewport.tree();
    Renderer* r = tree != nullptr ? tree->service<Renderer>() : nullptr;
    return r != nullptr ? r->capture(viewport) : Image();
}

}  // namespace engine
