// Static collision as scene data: a static body, its collision-shape nodes and the concave
// (triangle soup) shape they hold. Nothing simulates them; the shapes are kept, edited by tools
// and carried by scene files, where a shape is written as
// {"type": "ConcavePolygonShape3D", "faces": [[x, y, z], ...]} with three corners per triangle.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/resources/Resource.h"
#include "engine/scene3d/Node3D.h"

#include <memory>
#include <vector>

namespace engine {

class Shape3D : public Resource {};

class ConcavePolygonShape3D : public Shape3D {
public:
    std::vector<Vector3> faces;  // 3 per triangle, in the shape node's space
    size_t triangle_count() const { return faces.size() / 3; }
};

class CollisionShape3D : public Node3D {
public:
    std::shared_ptr<Shape3D> shape;

    explicit CollisionShape3D(std::string name = "CollisionShape3D") : Node3D(std::move(name)) {}
    static void bind_class(ClassInfo<CollisionShape3D>& info);

    // The scene-file form of `shape` (nil without one), and back; false on a malformed value.
    Variant shape_variant() const;
    bool set_shape_variant(const Variant& v);
};

class StaticBody3D : public Node3D {
public:
    explicit StaticBody3D(std::string name = "StaticBody3D") : Node3D(std::move(name)) {}
    static void bind_class(ClassInfo<StaticBody3D>&) {}
};

}  // namespace engine
