// A canvas shader: our own GLSL 3.30 code hooked into the canvas shader, shared by as many items
// as use it, each material with its own uniform values. The code declares its uniforms and may
// define `void fragment()`; built-ins there: UV (vec2, 0..1, y down), COLOR (vec4, in/out: the
// vertex colour times the texel on entry), TEXTURE (sampler2D, the command's texture or white),
// TIME (float seconds from the canvas clock, which keeps running while the tree is paused).
//     uniform float grosor = 0.1;
//     uniform vec4 c1 : source_color;
//     void fragment() { COLOR = mix(c1, COLOR, step(grosor, UV.x)); }
#pragma once

#include "engine/core/Variant.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace engine::ui {

class CanvasMaterial {
public:
    CanvasMaterial() = default;
    explicit CanvasMaterial(std::string code) : code_(std::move(code)) {}

    const std::string& code() const { return code_; }
    void set_code(std::string code) {
        code_ = std::move(code);
        ++code_version_;
    }
    std::uint64_t code_version() const { return code_version_; }  // moves with every set_code

    // Uniform values by name (colours as Color, sRGB like every UI colour).
    void set_parameter(const std::string& name, Variant value) { params_[name] = std::move(value); }
    Variant get_parameter(const std::string& name) const {  // nil when never set
        auto it = params_.find(name);
        return it == params_.end() ? Variant() : it->second;
    }
    const std::map<std::string, Variant>& parameters() const { return params_; }

    std::shared_ptr<CanvasMaterial> duplicate() const { return std::make_shared<CanvasMaterial>(*this); }

private:
    std::string code_;
    std::uint64_t code_version_ = 0;
    std::map<std::string, Variant> params_;
};

// Seconds on the canvas clock (TIME): advanced by the UI every frame, paused or not, and
// wrapped at 3600 s like the 3D shaders' clock.
// Header-only, so the renderer reads the same clock without linking the UI library.
inline double& canvas_clock() {
    static double seconds = 0.0;
    return seconds;
}
inline double canvas_time() { return canvas_clock(); }
inline void advance_canvas_time(double delta) {
    canvas_clock() = std::fmod(canvas_clock() + std::max(delta, 0.0), 3600.0);
}

}  // namespace engine::ui
