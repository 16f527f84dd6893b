/*
 * Counts each replacement of the shader code and keeps a wrapping clock in seconds.
 */
#include "engine/ui/CanvasMaterial.h"

#include <cmath>

namespace engine::ui {

namespace {
double g_canvas_time = 0.0;
}

void CanvasMaterial::set_code(std::string code) {
    code_ = std::move(code);
    ++code_version_;
}

Variant CanvasMaterial::get_parameter(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? Variant() : it->second;
}

double canvas_time() { return g_canvas_time; }

void advance_canvas_time(double delta) {
    // A negative delta counts as zero; the sum wraps, so 3599.5 plus 1.0 gives 0.5.
    g_canvas_time = std::fmod(g_canvas_time + std::max(delta, 0.0), 3600.0);
}

}  // namespace engine::ui
