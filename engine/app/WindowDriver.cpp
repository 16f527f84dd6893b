/*
 * Drives one application's frames in a window and works out the size they are drawn at. The
 * renderer exists only once open() has a window with a GL context; until then step() still runs
 * the tree but draws nothing. Sizes are derived afresh from the stretch mode, base and drawable
 * size on each call, so a resized window needs no extra handling.
 */
#include "engine/app/WindowDriver.h"

#include "engine/app/SdlHaptics.h"
#include "engine/os/OS.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLRenderer.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

namespace {
double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// Keeps the base whole and grows one axis to the window's shape: with base 1280x720, a 2560x1080
// window gives about 1706.7x720 and a 1000x1000 one 1280x1280. Sizes under 1 are raised to 1, so
// no division by zero occurs.
glm::vec2 expanded_size(glm::ivec2 base, glm::ivec2 window) {
    const glm::vec2 b(std::max(base.x, 1), std::max(base.y, 1));
    const glm::vec2 w(std::max(window.x, 1), std::max(window.y, 1));
    const float aspect = w.x / w.y;
    if (aspect >= b.x / b.y) {
        return {b.y * aspect, b.y};
    }
    return {b.x, b.x / aspect};
}

WindowDriver::WindowDriver(Application& app) : app_(app) {}

void WindowDriver::set_stretch(StretchMode mode, glm::ivec2 base) {
    stretch_ = mode;
    base_ = glm::max(base, glm::ivec2(1));
}

glm::vec2 WindowDriver::visible_size() const {
    if (stretch_ == StretchMode::Disabled) {
        return glm::vec2(window_.drawable_size());
    }
    return expanded_size(base_, window_.drawable_size());
}

glm::ivec2 WindowDriver::render_size() const {
    if (stretch_ == StretchMode::Viewport) {
        return glm::max(glm::ivec2(glm::round(visible_size())), glm::ivec2(1));
    }
    return window_.drawable_size();
}

// Height alone is enough when stretching, as expanded_size() keeps the window's aspect: 1080
// pixels over 720 units gives 1.5.
float WindowDriver::ui_scale() const {
    return float(window_.drawable_size().y) / visible_size().y;
}

WindowDriver::~WindowDriver() {
    // The application may already be gone (it may be destroyed first), so the tree is not
    // touched here; the renderer it may still hold stops using the closing GL context.
    if (renderer_) {
        renderer_->context_lost();
    }
}

bool WindowDriver::open(const WindowOptions& options) {
    if (!window_.open(options)) {
        return false;
    }
    renderer_ = std::make_shared<GLRenderer>();
    app_.tree().set_service<Renderer>(std::static_pointer_cast<Renderer>(renderer_));
    haptics_ = std::make_shared<SdlHaptics>();
    OS::of(app_.tree()).set_haptics(haptics_);
    app_.input().set_touch_screen(SDL_GetNumTouchDevices() > 0);
    return true;
}

void WindowDriver::step() {
    const double start = now_seconds();
    // A fixed frame time wins. Otherwise the first step, marked by a negative last_time_, has
    // nothing to measure from and takes 1/60 s.
    const double dt = frame_time_ > 0.0   ? frame_time_
                      : last_time_ < 0.0 ? 1.0 / 60.0
                                         : start - last_time_;
    last_time_ = start;
    window_.poll(app_.input());
    app_.tree().frame(dt);
    const double logic_end = now_seconds();
    double render_end = logic_end;
    if (renderer_) {
        renderer_->settings.canvas_size = visible_size();
        renderer_->render_frame(app_.tree(), render_size());
        render_end = now_seconds();
        window_.present(renderer_->main_framebuffer(), renderer_->main_size());
    }
    // A reload has just freed a whole scene (and the renderer its GPU copies): hand the pages
    // back, or the process keeps the old scene's footprint on top of the new one's.
    const Node* scene = app_.tree().current_scene();
    const ObjectId scene_id = scene != nullptr ? scene->id() : 0;
    if (scene_id != last_scene_) {
        last_scene_ = scene_id;
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
    const double end = now_seconds();
    // The present span also includes the scene check and heap trim above.
    last_frame_ = {logic_end - start, render_end - logic_end, end - render_end, end - start};
    if (fps_cap_ > 0) {
        // At a cap of 50, a step that took 12 ms sleeps 8 ms; one over 20 ms sleeps none, and
        // later frames don't catch up.
        const double left = 1.0 / fps_cap_ - (now_seconds() - start);
        if (left > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(left));
        }
    }
}

void WindowDriver::run(long frames) {
    for (long i = 0; (frames < 0 || i < frames) && !window_.should_close(); ++i) {
        step();
    }
}

}  // namespace engine
