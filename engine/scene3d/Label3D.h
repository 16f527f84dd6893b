// A line of text standing in the 3D scene (signs, numbers), optionally facing the camera.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/GeometryInstance3D.h"

#include <string>

namespace engine {

enum class BillboardMode { Disabled, Enabled, FixedY };

class Label3D : public GeometryInstance3D {
public:
    std::string text;
    std::string font;            // resource path; "" = the default font
    int font_size = 32;          // px of the glyph raster
    float pixel_size = 0.005f;   // m per pixel
    Color modulate{1, 1, 1, 1};  // sRGB
    int outline_size = 12;
    Color outline_modulate{0, 0, 0, 1};
    BillboardMode billboard = BillboardMode::Disabled;
    bool no_depth_test = false;
    bool double_sided = true;

    explicit Label3D(std::string name = {}) : GeometryInstance3D(std::move(name)) {}

    static void bind_class(ClassInfo<Label3D>& info) {
        info.tunable("text", &Label3D::text);
        info.tunable("font", &Label3D::font);
        info.tunable("font_size", &Label3D::font_size);
        info.tunable("pixel_size", &Label3D::pixel_size);
        info.tunable("modulate", &Label3D::modulate);
        info.tunable("outline_size", &Label3D::outline_size);
        info.tunable("outline_modulate", &Label3D::outline_modulate);
        info.tunable("billboard", &Label3D::billboard);
        info.tunable("no_depth_test", &Label3D::no_depth_test);
        info.tunable("double_sided", &Label3D::double_sided);
    }
};

}  // namespace engine
