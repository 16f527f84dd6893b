// A surface the 3D world is drawn into: the window's main view or an offscreen SubViewport.
// It knows its size in pixels, its current camera, which world it shows and when it redraws.
// Cameras register with the viewport they belong to (the nearest SubViewport above them, else
// the main view). The main view is a service of the tree, made on first use.
#pragma once

#include "engine/core/Variant.h"
#include "engine/math/Math.h"

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace engine {

class Camera3D;
class Node;
class SceneTree;
class Texture;

enum class UpdateMode { Disabled, Once, WhenVisible, Always };

class Viewport {
public:
    virtual ~Viewport() = default;

    glm::ivec2 size() const { return size_; }
    void set_size(glm::ivec2 size);
    bool transparent_bg = false;
    UpdateMode update_mode = UpdateMode::Always;
    bool upright = true;  // false: the picture is mirrored top to bottom

    Camera3D* current_camera() const;  // null when no camera is current
    void set_current_camera(Camera3D* camera);
    void camera_entered(Camera3D& camera);  // the first one becomes current
    void camera_exited(Camera3D& camera);   // a current one leaving hands over to another

    // The node whose subtree is drawn (nested own-world SubViewports are skipped).
    virtual Node* world_root() const = 0;
    virtual SceneTree* tree() const = 0;
    virtual ObjectId viewport_id() const = 0;  // render-target key

    // The renderer calls this after drawing: a "once" view turns to disabled, keeping its picture.
    void drawn();
    bool wants_draw() const {
        return update_mode == UpdateMode::Always || update_mode == UpdateMode::WhenVisible ||
               update_mode == UpdateMode::Once;
    }

private:
    glm::ivec2 size_{1280, 720};
    ObjectId current_ = 0;
    std::vector<ObjectId> cameras_;
};

// The window's view: draws the whole tree.
class MainViewport final : public Viewport {
public:
    explicit MainViewport(SceneTree& tree) : tree_(tree) {}
    Node* world_root() const override;
    SceneTree* tree() const override { return &tree_; }
    ObjectId viewport_id() const override { return 0; }

private:
    SceneTree& tree_;
};

MainViewport& main_viewport(SceneTree& tree);  // made and registered on first use
// The viewport a node draws into (and whose cameras it may be), or null outside a tree.
Viewport* viewport_of(const Node& node);

}  // namespace engine
