// The user interface of one scene tree: installed as a tree service, it takes every input event
// first (the tree's GUI handler), and gathers the canvas layers' drawing for the renderer.
//
// Routing, in canvas pixels (window pixels through the input transform):
// - a press (mouse button or finger) goes to the topmost control under it, top layer first,
//   later siblings first, that is visible and whose filter is not Ignore; children take the
//   pointer outside their parent's rectangle unless an ancestor clips. The event reaches that
//   control in its local pixels, then bubbles to parents while they pass (Pass), skipping
//   Ignore ones, up to the first Stop. A Stop control (or one that used the event) consumes it.
//   Wheel notches go on past Stop controls to the first that uses them (a scroll view).
// - the control that took a press keeps that pointer (the mouse, or that finger) until its
//   release: motion, drags and the release go to it wherever the pointer is, so every finger
//   works its own button.
// - keys and text go to the text field holding the keyboard, if any (only a field takes it;
//   a press elsewhere drops it); then keys and gamepad buttons go to the focus: the accept key
//   (Enter, Space, gamepad A) presses the focused control, the arrows and the d-pad move the
//   focus to the nearest focusable control that way. A focus key with no focus, or with the
//   focus covered (a modal veil above it) or stopped by the pause, gives the focus to the top
//   layer's first reachable focusable control; with none on screen (the ride) the key goes
//   on untouched. Only menus make controls focusable (focus::All), and a pointer never moves
//   the focus. Last, button shortcuts: the first visible, enabled button whose shortcut
//   matches, top layer first.
// - while the tree is paused, controls that do not run then (process mode) take neither the
//   pointer nor shortcuts; a pause menu sets its mode to Always or WhenPaused.
// - anything not consumed goes on to the nodes taking unhandled input.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/CanvasDrawList.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SceneTree;
}

namespace engine::ui {

class CanvasItem;
class CanvasLayer;
class Control;
enum class FocusAction;

// The focus action a key or gamepad button press asks for: Enter, keypad Enter, Space and
// gamepad A accept (not on key repeat); arrows and the d-pad move (repeats too).
std::optional<FocusAction> focus_action_of(const InputEvent& event);

// Where a move from `from` goes among `candidates` (canvas rectangles): the index of the
// nearest one whose centre lies beyond `from`'s centre that way, preferring those within 45
// degrees of the move (measured between the facing edges); -1 when none lies that way.
int focus_neighbour(const Rect2& from, const std::vector<Rect2>& candidates, FocusAction move);

// The items of one layer, in drawing order.
struct CanvasLayerItems {
    int layer = 0;
    CanvasLayer* node = nullptr;  // null for the default layer
    std::vector<CanvasItem*> items;  // top items (no canvas-item parent in the layer)
};

class UiSystem {
public:
    static constexpr Vector2 DEFAULT_SIZE{1280.0f, 720.0f};

    explicit UiSystem(SceneTree& tree);
    ~UiSystem();
    // Makes the system, registers it as the tree's service and GUI handler, and registers the
    // renderer's hooks (CanvasProducer for the layers, TextMeshProvider for Label3D); returns it.
    static UiSystem& install(SceneTree& tree);
    static UiSystem* of(const SceneTree& tree);

    Vector2 visible_size() const { return size_; }
    void set_visible_size(Vector2 size);  // a window resize; emits screen_resized
    Signal<> screen_resized;
    // Window pixels -> canvas pixels for incoming events (identity by default).
    void set_input_transform(const Transform2D& xf) { input_xf_ = xf; }

    // True when the UI consumed the event.
    bool handle_input(const InputEvent& event);

    // Every visible layer, lowest first; within a layer, items in tree order.
    std::vector<CanvasLayerItems> layers() const;
    // The topmost control under a canvas point that takes the pointer (see above), or null.
    Control* control_at(Vector2 canvas_point) const;
    // The drawing of every visible layer in order, in canvas pixels.
    void collect(CanvasDrawList& out);
    CanvasDrawList collect() {
        CanvasDrawList l;
        collect(l);
        return l;
    }

    // Keyboard owner (a LineEdit); 0 when none.
    Control* keyboard_owner() const;
    void grab_keyboard(Control& c);
    void release_keyboard(const Control& c);
    // Clipboard for paste (Ctrl+V); the window backend may replace it with the system one.
    std::function<std::string()> clipboard_get;
    std::function<void(const std::string&)> clipboard_set;
    std::string clipboard;

    // Keyboard and gamepad focus: the control holding it while it is focusable, in the tree and
    // visible; null otherwise (a hidden or freed owner loses it for good).
    Control* focus_owner() const;
    void grab_focus(Control& c);  // ignored when `c` cannot hold the focus now
    void release_focus(const Control& c);
    // True when focus keys can reach `c` now: it can take the focus and runs (pause), and the
    // pointer would find it (or a child of it) at its centre, so nothing covers it.
    bool is_focus_reachable(const Control& c) const;
    // Every reachable focusable control, top layer first, each layer's in tree order.
    std::vector<Control*> focusable_controls() const;

    // The control holding a pointer (mouse = -1, fingers 0...), null when free.
    Control* pointer_owner(int pointer) const;
    void release_pointer(int pointer) { captures_.erase(pointer); }

private:
    bool route_pointer(const InputEvent& event, int pointer, bool press, bool release);
    bool focus_input(FocusAction action);
    bool deliver(Control& target, const InputEvent& canvas_event);
    void update_hover(Vector2 p);
    void draw_item(CanvasItem& item, const Transform2D& parent_xf, Color parent_mod,
                   const Rect2* clip, CanvasDrawList& out);

    SceneTree& tree_;
    Vector2 size_ = DEFAULT_SIZE;
    Transform2D input_xf_;
    std::map<int, ObjectId> captures_;
    ObjectId keyboard_ = 0;
    mutable ObjectId focus_ = 0;
    ObjectId hovered_ = 0;
    std::uint64_t poller_ = 0;
    double last_time_ = 0.0;
};

// The drawing of every visible canvas layer of the tree, lowest first, for the renderer.
// Installs nothing: a tree without a UI system is drawn at the default size.
void collect_canvas(SceneTree& tree, CanvasDrawList& out);
CanvasDrawList collect_canvas(SceneTree& tree);

}  // namespace engine::ui
