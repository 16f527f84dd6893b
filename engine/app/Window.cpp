/*
 * Owns an SDL window and its OpenGL 3.3 core context, turns SDL events into the engine's input
 * events and copies finished frames to the screen. open comes first and undoes its own steps when
 * it fails, leaving the window and context null and the reason in error_. After that, poll feeds
 * an Input and present shows a framebuffer. Both take the size in pixels from drawable_size,
 * which, like present, also copes with having no window.
 */
#include "engine/app/Window.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace engine {

namespace {
constexpr const char* TAG = "Ventana";
}

// True when nobody chose a video driver and SDL settled on one that shows nothing. With
// SDL_VIDEODRIVER unset and "offscreen" picked it is true; with the variable set to "offscreen" it
// is false, since that was asked for. An empty variable counts as unset, and a null `picked` as no
// driver.
bool is_no_display_fallback(const char* asked, const char* picked) {
    if (asked != nullptr && asked[0] != '\0') {
        return false;
    }
    const std::string p = picked != nullptr ? picked : "";
    return p.empty() || p == "offscreen" || p == "dummy";
}

// The context goes before the window it belongs to. The subsystems are released only when a window
// exists, because a failed open has already released them and SDL counts each start and quit.
Window::~Window() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
}

bool Window::open(const WindowOptions& o) {
    // Mesa's software renderer rasterises on one thread per core by default; with the thread
    // that makes the GL calls busy too, eight (or fewer on a smaller machine) draw a frame
    // sooner. A value the user set stands, and a GPU driver ignores it.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // hardware_concurrency may answer 0, hence the floor of 1 above; 16 cores give 8 threads, 4
    // give 4. The last argument 0 keeps a value already in the environment. Both variables must be
    // set before the context is created, as Mesa reads them while starting its driver.
    setenv("LP_NUM_THREADS", std::to_string(std::min(cores, 8u)).c_str(), 0);
    // Mesa runs the driver on a thread of its own, so the game's logic and draw lists overlap
    // the driver's vertex work instead of waiting for it (other drivers ignore the setting).
    setenv("mesa_glthread", "true", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("cannot start the video system: ") + SDL_GetError();
        log_warn(TAG, error_);
        return false;
    }
    // Checked after the start because SDL names its current driver only then. no_display_ lets a
    // caller tell this case from other failures, and nothing is logged. Only the video subsystem
    // is released, since the controllers have not been started yet.
    if (o.require_display &&
        is_no_display_fallback(std::getenv("SDL_VIDEODRIVER"), SDL_GetCurrentVideoDriver())) {
        no_display_ = true;
        error_ = "no display found";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // optional: no pads is fine
    // SDL applies these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // views draw into their own targets
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.size.x, o.size.y, flags);
    if (window_ == nullptr) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        log_warn(TAG, error_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    // epoxy_gl_version needs a current context, which SDL_GL_CreateContext provides; the null test
    // must therefore come first. It returns ten times the major version plus the minor one, so 33
    // means 3.3.
    if (context_ == nullptr || epoxy_gl_version() < 33) {
        error_ = std::string("cannot make an OpenGL 3.3 context: ") +
                 (context_ == nullptr ? SDL_GetError() : "the driver offers an older version");
        log_warn(TAG, error_);
        if (context_ != nullptr) {
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
        }
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return false;
    }
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    return true;
}

// Size in pixels, which on a high-density screen can exceed the window size asked for. Never below
// 1 x 1, even without a window, so callers can divide by it.
glm::ivec2 Window::drawable_size() const {
    int w = 1, h = 1;
    if (window_ != nullptr) {
        SDL_GL_GetDrawableSize(window_, &w, &h);
    }
    return {std::max(w, 1), std::max(h, 1)};
}

void Window::poll(Input& input) {
    SDL_Event e;
    const glm::ivec2 size = drawable_size();
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                // Only noted here: the window stays open until its owner acts on the request.
                close_requested_ = true;
                break;
            case SDL_WINDOWEVENT:
                // A key let go after the focus has left may send no release to this window, so it
                // would seem held for good.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    input.release_all();
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                input.push_event(InputEvent::key_event(e.key.keysym.sym, e.type == SDL_KEYDOWN,
                                                       e.key.repeat != 0));
                break;
            case SDL_TEXTINPUT: {
                InputEvent ev;
                ev.type = InputEvent::Type::Text;
                ev.text = e.text.text;
                input.push_event(std::move(ev));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) {
                    break;  // touches arrive as finger events
                }
                InputEvent ev = InputEvent::mouse_button(
                    e.button.button == SDL_BUTTON_RIGHT    ? mouse::Right
                    : e.button.button == SDL_BUTTON_MIDDLE ? mouse::Middle
                                                           : mouse::Left,
                    e.type == SDL_MOUSEBUTTONDOWN, Vector2(e.button.x, e.button.y));
                // SDL counts clicks in a row, so the third click of a quick series is marked as
                // double too.
                ev.double_click = e.button.clicks >= 2;
                input.push_event(std::move(ev));
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                InputEvent ev;
                ev.type = InputEvent::Type::MouseMotion;
                ev.position = Vector2(e.motion.x, e.motion.y);
                ev.relative = Vector2(e.motion.xrel, e.motion.yrel);
                // Kept for the wheel case below, which places its events at the last known pointer
                // position.
                last_mouse_ = ev.position;
                input.push_event(std::move(ev));
                break;
            }
            case SDL_MOUSEWHEEL: {
                // One press and release per notch, as the input map expects.
                const int notches = e.wheel.y;
                // The sign gives the direction and the size the count: y = -3 sends three
                // WheelDown pairs. A purely sideways scroll has y = 0 and sends nothing.
                for (int i = 0; i < std::abs(notches); ++i) {
                    const int b = notches > 0 ? mouse::WheelUp : mouse::WheelDown;
                    input.push_event(InputEvent::mouse_button(b, true, last_mouse_));
                    input.push_event(InputEvent::mouse_button(b, false, last_mouse_));
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
                // SDL gives finger positions as fractions of the window, so 0.5 across a width of
                // 1280 becomes 640.
                input.push_event(InputEvent::touch(
                    static_cast<int>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN,
                    Vector2(e.tfinger.x * size.x, e.tfinger.y * size.y)));
                break;
            case SDL_FINGERMOTION:
                input.push_event(
                    InputEvent::drag(static_cast<int>(e.tfinger.fingerId),
                                     Vector2(e.tfinger.x * size.x, e.tfinger.y * size.y),
                                     Vector2(e.tfinger.dx * size.x, e.tfinger.dy * size.y)));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // SDL sends button and axis events only for opened pads, and it also announces
                // pads already connected at the start. Here `which` is a device index; in the
                // button and axis events below it is the instance ID, the number the rumble code
                // looks pads up by.
                SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                input.push_event(InputEvent::joy_button(
                    e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, e.cbutton.which));
                break;
            case SDL_CONTROLLERAXISMOTION: {
                InputEvent ev;
                ev.type = InputEvent::Type::JoyAxis;
                ev.axis = e.caxis.axis;
                // SDL's axis range is -32768 to 32767, so full positive gives exactly 1 and full
                // negative lands just beyond -1.
                ev.axis_value = e.caxis.value / 32767.0f;
                ev.device = e.caxis.which;
                input.push_event(std::move(ev));
                break;
            }
            default:
                break;
        }
    }
}

// `size` is the size of the source framebuffer, which is stretched to the window when they differ.
// Framebuffer 0 means there is no picture to copy, and the window is cleared to black instead.
void Window::present(unsigned framebuffer, glm::ivec2 size) {
    if (window_ == nullptr) {
        return;
    }
    const glm::ivec2 out = drawable_size();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, out.x, out.y);
    if (framebuffer != 0) {
        // Stored top row first; the window wants the bottom row first. The copy covers the
        // whole window, so nothing needs clearing first, and at the same size it is pixel for
        // pixel (a filtered copy costs a software rasteriser a pass of its own).
        glBlitFramebuffer(0, 0, size.x, size.y, 0, out.y, out.x, 0, GL_COLOR_BUFFER_BIT,
                          size == out ? GL_NEAREST : GL_LINEAR);
    } else {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Resets the read and draw bindings together, so later GL calls do not keep reading from the
    // caller's framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
