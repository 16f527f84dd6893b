/*
 * Tracks which camera a view looks through and finds the view a node belongs to. Cameras are held
 * by id and looked up at each use, so one that is gone or outside the tree reads as no camera.
 */
#include "engine/render/Viewport.h"

#include "engine/core/SceneTree.h"
#include "engine/render/SubViewport.h"
#include "engine/scene3d/Camera3D.h"

#include <algorithm>

namespace engine {

void Viewport::set_size(glm::ivec2 size) {
    size_ = glm::max(size, glm::ivec2(1));
}

Camera3D* Viewport::current_camera() const {
    auto* c = dynamic_cast<Camera3D*>(Object::from_id(current_));
    return c != nullptr && c->is_inside_tree() ? c : nullptr;
}

void Viewport::set_current_camera(Camera3D* camera) {
    current_ = camera ? camera->id() : 0;
}

void Viewport::camera_entered(Camera3D& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera.id()) == cameras_.end()) {
        cameras_.push_back(camera.id());
    }
    // This also replaces a current id that no longer resolves to a camera in the tree.
    if (current_camera() == nullptr) {
        current_ = camera.id();
    }
}

void Viewport::camera_exited(Camera3D& camera) {
    // The leaving camera goes first, so the search below cannot pick it again. With cameras 5, 8
    // and 9 and 5 current, 8 takes over if it is still in the tree.
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), camera.id()), cameras_.end());
    if (current_ != camera.id()) {
        return;
    }
    current_ = 0;
    for (ObjectId id : cameras_) {
        if (auto* c = dynamic_cast<Camera3D*>(Object::from_id(id)); c && c->is_inside_tree()) {
            current_ = id;
            break;
        }
    }
}

void Viewport::drawn() {
    if (update_mode == UpdateMode::Once) {
        update_mode = UpdateMode::Disabled;
    }
}

Node* MainViewport::world_root() const {
    return &tree_.root();
}

MainViewport& main_viewport(SceneTree& tree) {
    if (auto* v = tree.service<MainViewport>()) {
        return *v;
    }
    auto v = std::make_shared<MainViewport>(tree);
    tree.set_service<MainViewport>(v);
    return *v;
}

Viewport* viewport_of(const Node& node) {
    // Starting at the parent means a SubViewport belongs to the view above it, not to itself.
    for (Node* p = node.parent(); p != nullptr; p = p->parent()) {
        if (auto* sv = dynamic_cast<SubViewport*>(p)) {
            return sv;
        }
    }
    SceneTree* t = node.tree_ptr();
    return t != nullptr ? &main_viewport(*t) : nullptr;
}

}  // namespace engine
