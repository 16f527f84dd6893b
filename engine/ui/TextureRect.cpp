/*
 * Draws an image in the control's rectangle, with place_texture working out the target rectangle
 * and the part of the image shown. The image is either assigned directly or loaded from
 * texture_path, which needs the tree's loader; a path set before the node is in the tree is loaded
 * on entry.
 */
#include "engine/ui/TextureRect.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

TexturePlacement place_texture(Vector2 box, Vector2 ts, StretchMode mode) {
    TexturePlacement p;
    // An empty picture would divide by zero in the aspect modes.
    if (ts.x <= 0.0f || ts.y <= 0.0f) {
        p.rect = Rect2(Vector2(0.0f), box);
        return p;
    }
    switch (mode) {
        case StretchMode::Scale: p.rect = Rect2(Vector2(0.0f), box); break;
        case StretchMode::Keep: p.rect = Rect2(Vector2(0.0f), ts); break;
        // Rounded down to whole units: a spare 51 gives an offset of 25, not 25.5.
        case StretchMode::KeepCentered: p.rect = Rect2(glm::floor((box - ts) * 0.5f), ts); break;
        case StretchMode::KeepAspectCentered: {
            // The smaller ratio fits both sides: a 100x100 picture in a 200x100 box keeps k = 1
            // and starts at x = 50.
            const float k = std::min(box.x / ts.x, box.y / ts.y);
            const Vector2 s = ts * k;
            p.rect = Rect2((box - s) * 0.5f, s);
            break;
        }
        case StretchMode::KeepAspectCovered: {
            // The larger ratio leaves no gap: for the same sizes k = 2, shown is (1, 0.5) and uv
            // starts at y = 0.25.
            const float k = std::max(box.x / ts.x, box.y / ts.y);
            const Vector2 shown = box / (ts * k);  // share of the picture that fits
            p.rect = Rect2(Vector2(0.0f), box);
            p.uv = Rect2((Vector2(1.0f) - shown) * 0.5f, shown);
            break;
        }
    }
    return p;
}

Vector2 TextureRect::get_minimum_size() const {
    if (ignore_texture_size || !texture) {
        return Vector2(0.0f);
    }
    return {float(texture->width()), float(texture->height())};
}

void TextureRect::load_texture_path() {
    texture = nullptr;
    if (!texture_path.empty() && is_inside_tree()) {
        ResourceLoader& loader = tree().resources();
        if (auto img = loader.load_as<Image>(texture_path)) {
            texture = img;
        } else if (auto tex = loader.load_as<Texture>(texture_path)) {
            texture = tex->image();
        }
    }
    update_minimum_size();
}

void TextureRect::_enter_tree() {
    Control::_enter_tree();
    // An image assigned directly is kept, even when a path is set.
    if (!texture && !texture_path.empty()) {
        load_texture_path();
    }
}

void TextureRect::_draw(CanvasDrawList& list) {
    if (!texture) {
        return;
    }
    TexturePlacement p = place_texture(get_size(), {float(texture->width()), float(texture->height())}, stretch_mode);
    if (flip_h) {
        // Starting at the far edge with a negative width mirrors the same part, so cropping is
        // kept.
        p.uv.position.x += p.uv.size.x;
        p.uv.size.x = -p.uv.size.x;
    }
    if (flip_v) {
        p.uv.position.y += p.uv.size.y;
        p.uv.size.y = -p.uv.size.y;
    }
    CanvasTexture t;
    t.image = texture;
    t.filter = filter;
    list.add_texture_rect(p.rect, t, p.uv, Color(1, 1, 1, 1), material);
}

void TextureRect::bind_class(ClassInfo<TextureRect>& c) {
    c.tunable("texture", &TextureRect::texture_path, &TextureRect::load_texture_path);
    c.tunable("stretch_mode", &TextureRect::stretch_mode);
    c.tunable("ignore_texture_size", &TextureRect::ignore_texture_size, &TextureRect::update_minimum_size);
    c.tunable("flip_h", &TextureRect::flip_h);
    c.tunable("flip_v", &TextureRect::flip_v);
}

}  // namespace engine::ui
