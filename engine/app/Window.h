// The SDL2 window with its OpenGL 3.3 core context, and the event pump that turns SDL events
// into engine input events. Desktop runs get a resizable window; tests and CI set
// SDL_VIDEODRIVER=offscreen and get an EGL context with no X server. A context that cannot be
// made ends open() with a clear message (and false), never a crash.
#pragma once

#include "engine/input/InputEvent.h"

#include <glm/vec2.hpp>

#include <functional>
#include <string>

struct SDL_Window;

namespace engine {

class Input;

struct WindowOptions {
    std::string title = "ZORVENTA";
    glm::ivec2 size{1280, 720};
    bool resizable = true;
    bool vsync = false;
    // Refuse to fall back on a video driver that shows nothing: with SDL_VIDEODRIVER unset,
    // SDL quietly takes its offscreen driver when there is no display, and the game would
    // run unseen. A driver asked for by name (tests: offscreen) is always taken.
    bool require_display = false;
};

// True when SDL picked a driver that shows nothing (`picked`: offscreen, dummy or none) while
// no driver was asked for (`asked`: SDL_VIDEODRIVER, null or empty when unset).
bool is_no_display_fallback(const char* asked, const char* picked);

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool open(const WindowOptions& options);  // false (one log line) when no GL context
    bool is_open() const { return window_ != nullptr; }
    const std::string& error() const { return error_; }
    bool no_display() const { return no_display_; }  // open() failed for want of a display

    // Sends every pending event to `input` (and quit requests to should_close()).
    void poll(Input& input);
    bool should_close() const { return close_requested_; }
    void request_close() { close_requested_ = true; }
    glm::ivec2 drawable_size() const;
    // Copies a framebuffer of `size` (stored top row first) to the window and presents it.
    void present(unsigned framebuffer, glm::ivec2 size);

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool close_requested_ = false;
    bool no_display_ = false;
    std::string error_;
    glm::vec2 last_mouse_{0.0f};
};

}  // namespace engine
