// Ready-made meshes for builders and placeholders, centred on the origin (the plane lies in
// XZ facing +Y). All have normals, UVs and tangents; faces are clockwise from outside.
#pragma once

#include "engine/resources/ArrayMesh.h"

#include <memory>

namespace engine::primitives {

std::shared_ptr<ArrayMesh> box(const Vector3& size = {1, 1, 1});
std::shared_ptr<ArrayMesh> cylinder(double radius, double height, int segments = 16,
                                    double top_radius = -1.0);  // -1: same as radius
std::shared_ptr<ArrayMesh> sphere(double radius, int segments = 24, int rings = 12);
std::shared_ptr<ArrayMesh> plane(const Vector2& size = {1, 1}, int subdivide = 0);
// Triangular prism: the ridge runs along Z at the top, the base is `size.x` wide.
std::shared_ptr<ArrayMesh> prism(const Vector3& size = {1, 1, 1});

}  // namespace engine::primitives
