/*
 * Draws a filled polygon whose optional per-point colours and texture coordinates count only when
 * there is one for each point. A texture path set outside a tree waits for _enter_tree, because
 * the loader is reached through the tree.
 */
#include "engine/ui/Polygon2D.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/Texture.h"

namespace engine::ui {

void Polygon2D::load_texture_path() {
    // Cleared first, so an empty path or a failed load does not leave the previous image showing.
    texture = nullptr;
    if (!texture_path.empty() && is_inside_tree()) {
        ResourceLoader& loader = tree().resources();
        if (auto img = loader.load_as<Image>(texture_path)) {
            texture = img;
        } else if (auto tex = loader.load_as<Texture>(texture_path)) {
            texture = tex->image();
        }
    }
}

void Polygon2D::_enter_tree() {
    // An image already assigned takes precedence over the path.
    if (!texture && !texture_path.empty()) {
        load_texture_path();
    }
}

void Polygon2D::_draw(CanvasDrawList& list) {
    if (polygon.size() < 3) {
        return;
    }
    // The offset is applied to a copy; adding it to the member would shift the polygon further on
    // each draw.
    std::vector<Vector2> pts(polygon);
    for (Vector2& p : pts) {
        p += offset;
    }
    std::vector<Color> colours;
    if (vertex_colors.size() == pts.size()) {
        for (const Color& c : vertex_colors) {
            // Multiplied per channel: a vertex alpha of 0.5 under a color alpha of 0.5 gives 0.25.
            colours.emplace_back(c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a);
        }
    } else {
        colours.push_back(color);
    }
    CanvasTexture t;
    t.image = texture;
    list.add_polygon(pts, colours, uv.size() == pts.size() ? std::span<const Vector2>(uv) : std::span<const Vector2>(),
                     t, antialiased, material);
}

void Polygon2D::bind_class(ClassInfo<Polygon2D>& c) {
    c.property("polygon", Variant::Type::Array, [](const Polygon2D& p) { return points_to_variant(p.polygon); },
               [](Polygon2D& p, const Variant& v) { return variant_to_points(v, p.polygon); });
    c.property("uv", Variant::Type::Array, [](const Polygon2D& p) { return points_to_variant(p.uv); },
               [](Polygon2D& p, const Variant& v) { return variant_to_points(v, p.uv); });
    c.tunable("color", &Polygon2D::color);
    c.tunable("offset", &Polygon2D::offset);
    c.tunable("antialiased", &Polygon2D::antialiased);
    c.tunable("texture", &Polygon2D::texture_path, &Polygon2D::load_texture_path);
}

}  // namespace engine::ui
