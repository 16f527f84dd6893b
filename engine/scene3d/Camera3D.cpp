/*
 * Turns a camera node's placement and lens into view and projection matrices, and global points
 * into pixels. The viewport decides which camera is current, while the `current` flag only records
 * the wish, so one set outside a tree takes effect on entering. Matrices and the behind test share
 * one view transform, so they agree on the offsets.
 */
#include "engine/scene3d/Camera3D.h"

#include "engine/render/Viewport.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 perspective_projection(float fov_y_deg, float aspect, float near, float far) {
    return glm::perspective(glm::radians(fov_y_deg), aspect > 0.0f ? aspect : 1.0f, near, far);
}

// With a size of 1280 by 720, clip (0.5, 0.5, z, 1) gives x = 0.75 * 1280 = 960 and y = 0.25 * 720
// = 180. A w near zero is replaced to avoid dividing by zero.
Vector2 clip_to_pixels(const Vector4& clip, glm::ivec2 size) {
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const float nx = clip.x / w, ny = clip.y / w;
    return {(nx * 0.5f + 0.5f) * size.x, (0.5f - ny * 0.5f) * size.y};
}

void Camera3D::bind_class(ClassInfo<Camera3D>& info) {
    info.tunable("fov", &Camera3D::fov);
    info.tunable("near", &Camera3D::near);
    info.tunable("far", &Camera3D::far);
    info.tunable("h_offset", &Camera3D::h_offset);
    info.tunable("v_offset", &Camera3D::v_offset);
    info.tunable("current", &Camera3D::current);
}

Viewport* Camera3D::viewport() const {
    return is_inside_tree() ? viewport_of(*this) : nullptr;
}

void Camera3D::make_current() {
    current = true;
    if (Viewport* v = viewport()) {
        v->set_current_camera(this);
    }
}

// Gives up the viewport's slot only when this camera holds it, so another current camera is left
// alone.
void Camera3D::clear_current() {
    current = false;
    if (Viewport* v = viewport(); v && v->current_camera() == this) {
        v->set_current_camera(nullptr);
    }
}

bool Camera3D::is_current() const {
    const Viewport* v = viewport();
    return v != nullptr && v->current_camera() == this;
}

Transform3D Camera3D::view_transform() const {
    // Orthonormalizing first drops inherited scale, so the offsets below stay in metres.
    Transform3D t = global_transform().orthonormalized();
    t.origin += t.basis[0] * h_offset + t.basis[1] * v_offset;
    return t;
}

glm::mat4 Camera3D::view_matrix() const {
    return view_transform().affine_inverse().to_mat4();
}

glm::mat4 Camera3D::projection_matrix(float aspect) const {
    return perspective_projection(fov, aspect, near, far);
}

Vector2 Camera3D::project_to_pixels(const Vector3& p) const {
    const Viewport* v = viewport();
    return project_to_pixels(p, v ? v->size() : glm::ivec2(1280, 720));
}

Vector2 Camera3D::project_to_pixels(const Vector3& p, glm::ivec2 size) const {
    const float aspect = size.y > 0 ? float(size.x) / float(size.y) : 1.0f;
    const Vector4 clip = projection_matrix(aspect) * view_matrix() * Vector4(p, 1.0f);
    return clip_to_pixels(clip, size);
}

bool Camera3D::is_position_behind(const Vector3& p) const {
    const Transform3D t = view_transform();
    // Depth is measured along the view's −Z, so a point 0.03 m ahead still counts as behind when
    // near is 0.05.
    return glm::dot(p - t.origin, -t.basis[2]) < near;
}

void Camera3D::_enter_tree() {
    Viewport* v = viewport();
    if (v == nullptr) {
        return;
    }
    v->camera_entered(*this);
    if (current) {
        v->set_current_camera(this);
    }
}

void Camera3D::_exit_tree() {
    if (Viewport* v = viewport()) {
        v->camera_exited(*this);
    }
}

}  // namespace engine
