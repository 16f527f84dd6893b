// A picture in a rectangle. Stretch modes: Scale fills the rectangle; KeepAspectCentered fits
// the whole picture inside, centred; KeepAspectCovered fills the rectangle, cropping the
// picture's overflow evenly; Keep draws it at its own size at the top-left; KeepCentered at
// its own size, centred.
#pragma once

#include "engine/ui/Control.h"

namespace engine::ui {

enum class StretchMode { Scale = 0, Keep = 1, KeepCentered = 2, KeepAspectCentered = 3, KeepAspectCovered = 4 };

// Where the picture lands (`rect`, local px) and which part of it shows (`uv`, 0..1).
struct TexturePlacement {
    Rect2 rect;
    Rect2 uv{0, 0, 1, 1};
};
TexturePlacement place_texture(Vector2 box, Vector2 texture_size, StretchMode mode);

class TextureRect : public Control {
public:
    explicit TextureRect(std::string name = {}) : Control(std::move(name)) {
        mouse_filter = MouseFilter::Pass;
    }

    std::shared_ptr<const Image> texture;
    std::string texture_path;  // scene files: loaded through the tree's resource loader
    StretchMode stretch_mode = StretchMode::Scale;
    bool ignore_texture_size = true;  // false: the picture's size is the minimum size
    bool filter = true;
    bool flip_h = false;
    bool flip_v = false;
    std::shared_ptr<const CanvasMaterial> material;

    void load_texture_path();
    Vector2 get_minimum_size() const override;
    static void bind_class(ClassInfo<TextureRect>& c);

protected:
    void _draw(CanvasDrawList& list) override;
    void _enter_tree() override;
};

}  // namespace engine::ui
