// Runs an application's frames in a window: events into the tree's input, the tree's frame,
// then the renderer draws every view and the window shows the main one. The frame-rate cap
// (0 = none) sleeps off what is left of each frame. Registers the GL renderer as the tree's
// Renderer service, hands SdlHaptics to the OS layer as its haptics, and sets the input's touch-screen
// flag from the devices SDL sees.
// Stretch modes, both with aspect "expand" (the base size widened along the window's longer
// side gives the visible size in UI units):
// - Viewport: the whole picture is drawn at the visible size and scaled to the window;
// - CanvasItems: 3D is drawn at the window's size and only the 2D interface is scaled;
// - Disabled (the default until set_stretch): everything in window pixels, nothing scaled.
#pragma once

#include "engine/app/Window.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {

class Application;
class GLRenderer;
class SdlHaptics;

enum class StretchMode { Disabled, Viewport, CanvasItems };

// Where a frame's wall time went, in seconds. On a software renderer the rasterising threads
// finish the picture while `present` copies it out, so `present` also holds the fill.
struct FrameTimes {
    double logic = 0.0;    // events and the tree's frame
    double render = 0.0;   // the renderer's GL calls (culling, uploads, vertex work)
    double present = 0.0;  // copy to the window and swap
    double total = 0.0;    // the whole step, the frame-rate cap's sleep excluded
};

// The visible size in UI units of a window: `base` widened along the window's longer side.
glm::vec2 expanded_size(glm::ivec2 base, glm::ivec2 window);

class WindowDriver {
public:
    explicit WindowDriver(Application& app);
    ~WindowDriver();

    bool open(const WindowOptions& options = {});  // false with a message when no GL context
    void step();                                   // one frame
    void run(long frames = -1);                    // until the window closes, or `frames` frames
    void set_fps_cap(int fps) { fps_cap_ = fps; }
    // A fixed time step given to the tree each frame instead of the time measured (benches and
    // tests that must play the same frames at any speed); 0 measures.
    void set_frame_time(double seconds) { frame_time_ = seconds; }
    int fps_cap() const { return fps_cap_; }
    void set_stretch(StretchMode mode, glm::ivec2 base = {1280, 720});
    StretchMode stretch_mode() const { return stretch_; }
    glm::vec2 visible_size() const;  // UI units
    glm::ivec2 render_size() const;  // pixels the 3D picture is drawn at
    float ui_scale() const;          // window pixels per UI unit
    const FrameTimes& last_frame() const { return last_frame_; }
    Window& window() { return window_; }
    GLRenderer* renderer() const { return renderer_.get(); }

private:
    Application& app_;
    Window window_;
    std::shared_ptr<GLRenderer> renderer_;
    std::shared_ptr<SdlHaptics> haptics_;
    StretchMode stretch_ = StretchMode::Disabled;
    glm::ivec2 base_{1280, 720};
    int fps_cap_ = 0;
    double frame_time_ = 0.0;
    FrameTimes last_frame_;
    ObjectId last_scene_ = 0;
    double last_time_ = -1.0;
};

}  // namespace engine
