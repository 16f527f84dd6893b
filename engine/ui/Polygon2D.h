// A filled outline, convex or concave (ear-clipped), in one colour or a colour per point,
// optionally textured with texture coordinates per point (0..1, y down).
#pragma once

#include "engine/ui/Node2D.h"

namespace engine::ui {

class Polygon2D : public Node2D {
public:
    explicit Polygon2D(std::string name = {}) : Node2D(std::move(name)) {}

    std::vector<Vector2> polygon;
    std::vector<Vector2> uv;
    std::vector<Color> vertex_colors;
    Color color{1, 1, 1, 1};
    Vector2 offset{0.0f};
    bool antialiased = false;
    std::shared_ptr<const Image> texture;
    std::string texture_path;  // scene files: loaded through the tree's resource loader
    std::shared_ptr<const CanvasMaterial> material;

    void load_texture_path();
    static void bind_class(ClassInfo<Polygon2D>& c);

protected:
    void _draw(CanvasDrawList& list) override;
    void _enter_tree() override;
};

}  // namespace engine::ui
