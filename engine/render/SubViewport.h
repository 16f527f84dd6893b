// An offscreen view: its children are drawn into a render target of its own size, shown by
// the UI through texture(). With own_world its subtree is a separate world (the fitting room);
// without, it shows the world of the view above it through its own camera (the photo finish).
// Update modes: Disabled keeps the last picture, Once draws at the end of the frame in which
// it was set (after every update) and then turns Disabled, Always draws every frame.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/render/Viewport.h"

#include <memory>

namespace engine {

class SubViewport : public Node, public Viewport {
public:
    bool own_world_3d = false;

    explicit SubViewport(std::string name = {});

    static void bind_class(ClassInfo<SubViewport>& info);

    // Stays the same object across resizes, so a UI texture showing it stays valid.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    Node* world_root() const override;
    SceneTree* tree() const override { return tree_ptr(); }
    ObjectId viewport_id() const override { return id(); }

private:
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine
