// A perspective camera. One camera per viewport is current; the first to enter becomes current
// and make_current() switches. The view offsets h and v shift the view along the camera's own
// right and up (the director's shake) and are never stored in the node's transform.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Node3D.h"

#include <glm/vec2.hpp>

namespace engine {

class Viewport;

// A right-handed perspective projection to OpenGL clip space (depth -1..1).
glm::mat4 perspective_projection(float fov_y_deg, float aspect, float near, float far);
// Pixels of a `size` view (origin upper-left, y down) of a point already in clip space.
Vector2 clip_to_pixels(const Vector4& clip, glm::ivec2 size);

class Camera3D : public Node3D {
public:
    float fov = 75.0f;      // degrees, vertical
    float near = 0.05f;     // m
    float far = 4000.0f;    // m
    float h_offset = 0.0f;  // m along the camera's right
    float v_offset = 0.0f;  // m along the camera's up
    bool current = false;   // scene files: make current on entering

    explicit Camera3D(std::string name = {}) : Node3D(std::move(name)) {}

    static void bind_class(ClassInfo<Camera3D>& info);

    void make_current();
    void clear_current();  // the viewport is left without a current camera
    bool is_current() const;
    Viewport* viewport() const;  // null outside a tree

    // The transform the picture is taken from: orthonormal, offsets applied.
    Transform3D view_transform() const;
    glm::mat4 view_matrix() const;
    glm::mat4 projection_matrix(float aspect) const;
    // The pixel of the camera's viewport where a global point lands (size given, or the
    // viewport's own); points behind the camera land mirrored, so check is_position_behind.
    Vector2 project_to_pixels(const Vector3& global_point) const;
    Vector2 project_to_pixels(const Vector3& global_point, glm::ivec2 size) const;
    Vector2 unproject_position(const Vector3& p) const { return project_to_pixels(p); }
    bool is_position_behind(const Vector3& global_point) const;

protected:
    void _enter_tree() override;
    void _exit_tree() override;
};

}  // namespace engine
