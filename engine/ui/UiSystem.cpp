/*
 * Turns the scene tree into ordered layers of canvas items, draws them, and routes input back
 * through the same structure. Drawing walks layers and children from back to front, while hit
 * tests and shortcuts walk them in reverse, so what is drawn last is asked first. Pointer capture,
 * hover, keyboard and focus are held as object ids and looked up at each use, because any handler
 * may free a control. Raw events are first brought into UI units in handle_input, then go to
 * pointer routing, or to the keyboard owner, focus movement and shortcuts in that order.
 */
#include "engine/ui/UiSystem.h"

#include "engine/app/WindowDriver.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasItem.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/CanvasMaterial.h"
#include "engine/ui/Control.h"
#include "engine/ui/UiCanvasProducer.h"
#include "engine/ui/UiTextMeshProvider.h"

#include <algorithm>

namespace engine::ui {

namespace {

// The same key as the left button's, so motion goes to the control that captured the left press.
constexpr int MOUSE_POINTER = -1;

// The canvas items directly below `n` in drawing order, looking through plain nodes.
void child_items(const Node& n, std::vector<CanvasItem*>& out) {
    // The search stops at each item, whose own children are reached by the caller's recursion, and
    // at each CanvasLayer, which gather puts in a group of its own.
    for (const auto& c : n.children()) {
        if (auto* item = dynamic_cast<CanvasItem*>(c.get())) {
            out.push_back(item);
        } else if (dynamic_cast<CanvasLayer*>(c.get()) == nullptr) {
            child_items(*c, out);
        }
    }
}

// The current group is passed as an index because push_back may move the groups and leave a
// reference dangling. Only the topmost items are stored; inside_item keeps their descendants out,
// since draw_item and hit reach those themselves.
void gather(const Node& n, std::vector<CanvasLayerItems>& groups, std::size_t current,
            bool inside_item) {
    for (const auto& c : n.children()) {
        if (auto* layer = dynamic_cast<CanvasLayer*>(c.get())) {
            groups.push_back({layer->layer, layer, {}});
            // The flag starts again at false, so a layer nested inside an item still collects its
            // own top items.
            gather(*layer, groups, groups.size() - 1, false);
        } else if (auto* item = dynamic_cast<CanvasItem*>(c.get())) {
            if (!inside_item) {
                groups[current].items.push_back(item);
            }
            gather(*item, groups, current, true);  // only layers nested inside it matter now
        } else {
            gather(*c, groups, current, inside_item);
        }
    }
}

InputEvent localised(const InputEvent& e, const Control& c) {
    InputEvent out = e;
    const Transform2D inv = c.get_global_transform().affine_inverse();
    out.position = inv.xform(e.position);
    // A movement has no position, so only the basis applies; the full transform would add the
    // control's offset to it.
    out.relative = inv.basis_xform(e.relative);
    return out;
}

// Finds the topmost control under p, which is in the coordinates of parent_xf's target space.
// Children are tried in reverse drawing order and before the item itself, as they are drawn over
// it. A hidden item hides its whole subtree.
Control* hit(CanvasItem& item, const Transform2D& parent_xf, Vector2 p) {
    if (!item.is_visible()) {
        return nullptr;
    }
    const Transform2D xf = parent_xf * item.get_transform();
    const Vector2 local = xf.affine_inverse().xform(p);
    // Outside the clip rectangle only the children are out of reach; the item itself is still
    // tested below.
    if (!item.clip_children || item.get_clip_rect().has_point(local)) {
        std::vector<CanvasItem*> kids;
        child_items(item, kids);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (Control* found = hit(**it, xf, p)) {
                return found;
            }
        }
    }
    auto* ctl = dynamic_cast<Control*>(&item);
    // A control stopped by the pause is not there for the pointer (the pause menu runs always).
    if (ctl != nullptr && ctl->mouse_filter != MouseFilter::Ignore && ctl->can_process() &&
        ctl->has_point(local)) {
        return ctl;
    }
    return nullptr;
}

// Asks the subtree in the same order as hit, last drawn first and children before their parent,
// and stops at the first control that uses the event. Paused controls are passed over, but their
// children are still asked.
bool shortcut(CanvasItem& item, const InputEvent& e) {
    if (!item.is_visible()) {
        return false;
    }
    std::vector<CanvasItem*> kids;
    child_items(item, kids);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (shortcut(**it, e)) {
            return true;
        }
    }
    auto* ctl = dynamic_cast<Control*>(&item);
    return ctl != nullptr && ctl->can_process() && ctl->_shortcut_input(e);
}

// Focusable controls under `item`, visible ones only, in tree order.
void gather_focusable(CanvasItem& item, std::vector<Control*>& out) {
    if (!item.is_visible()) {
        return;
    }
    // Paused or covered controls are still listed here; is_focus_reachable removes them later.
    if (auto* ctl = dynamic_cast<Control*>(&item); ctl != nullptr && ctl->focus_mode != focus::None) {
        out.push_back(ctl);
    }
    std::vector<CanvasItem*> kids;
    child_items(item, kids);
    for (CanvasItem* k : kids) {
        gather_focusable(*k, out);
    }
}

Vector2 direction_of(FocusAction move) {
    switch (move) {
        case FocusAction::Up: return {0.0f, -1.0f};
        case FocusAction::Down: return {0.0f, 1.0f};
        case FocusAction::Left: return {-1.0f, 0.0f};
        case FocusAction::Right: return {1.0f, 0.0f};
        case FocusAction::Accept: break;
    }
    return {0.0f, 0.0f};
}

// Gap between the spans [a0, a1] and [b0, b1]; 0 when they overlap.
float span_gap(float a0, float a1, float b0, float b1) {
    // For [0, 10] and [15, 20] the differences are 5 and -20, so the gap is 5. With overlapping
    // spans both are zero or less.
    return std::max(0.0f, std::max(b0 - a1, a0 - b1));
}

Rect2 bounds(const Transform2D& xf, const Rect2& r) {
    // All four corners are needed because a rotation can make any of them the extreme one.
    const Vector2 pts[4] = {xf.xform(r.position), xf.xform({r.end().x, r.position.y}),
                            xf.xform(r.end()), xf.xform({r.position.x, r.end().y})};
    Vector2 lo = pts[0], hi = pts[0];
    for (Vector2 q : pts) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return {lo, hi - lo};
}

}  // namespace

std::optional<FocusAction> focus_action_of(const InputEvent& e) {
    if (e.type == InputEvent::Type::Key && e.pressed) {
        switch (e.key) {
            case key::Enter:
            case key::KpEnter:
            case key::Space:
                // Holding the key must not accept again and again, while the arrow keys below do
                // repeat.
                return e.echo ? std::nullopt : std::optional(FocusAction::Accept);
            case key::Up: return FocusAction::Up;
            case key::Down: return FocusAction::Down;
            case key::Left: return FocusAction::Left;
            case key::Right: return FocusAction::Right;
            default: return std::nullopt;
        }
    }
    if (e.type == InputEvent::Type::JoyButton && e.pressed) {
        switch (e.button) {
            case joy::A: return FocusAction::Accept;
            case joy::DpadUp: return FocusAction::Up;
            case joy::DpadDown: return FocusAction::Down;
            case joy::DpadLeft: return FocusAction::Left;
            case joy::DpadRight: return FocusAction::Right;
            default: return std::nullopt;
        }
    }
    return std::nullopt;
}

// Returns the index of the best candidate in the given direction, or -1 when none lies that way or
// the action is no direction. Candidates with aside no larger than along beat all others; then the
// lower score wins, then the shorter distance between centres. A complete tie keeps the earlier
// candidate.
int focus_neighbour(const Rect2& from, const std::vector<Rect2>& candidates, FocusAction move) {
    const Vector2 d = direction_of(move);
    if (d == Vector2(0.0f)) {
        return -1;
    }
    const bool across = d.x != 0.0f;
    const Vector2 c0 = from.position + from.size * 0.5f;
    int best = -1;
    bool best_in_cone = false;
    float best_score = 0.0f, best_distance = 0.0f;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Rect2& r = candidates[i];
        const Vector2 c = r.position + r.size * 0.5f;
        if (glm::dot(c - c0, d) <= 0.5f) {
            continue;  // not beyond the centre that way
        }
        const float along = across ? span_gap(from.position.x, from.end().x, r.position.x, r.end().x)
                                   : span_gap(from.position.y, from.end().y, r.position.y, r.end().y);
        const float aside = across ? span_gap(from.position.y, from.end().y, r.position.y, r.end().y)
                                   : span_gap(from.position.x, from.end().x, r.position.x, r.end().x);
        const bool in_cone = aside <= along;
        // Sideways gaps count double. Moving down, a control 40 below and aligned scores 40; one 5
        // below and 6 aside scores 17 but lies outside the cone, so the aligned one still wins.
        const float score = along + 2.0f * aside;
        const float distance = glm::length(c - c0);
        const bool better = best < 0 || (in_cone != best_in_cone ? in_cone
                                         : score != best_score  ? score < best_score
                                                                : distance < best_distance);
        if (better) {
            best = static_cast<int>(i);
            best_in_cone = in_cone;
            best_score = score;
            best_distance = distance;
        }
    }
    return best;
}

UiSystem::UiSystem(SceneTree& tree) : tree_(tree) {}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::install(SceneTree& tree) {
    // A second call returns the installed system and registers nothing again.
    if (UiSystem* existing = of(tree)) {
        return *existing;
    }
    auto ui = std::make_shared<UiSystem>(tree);
    // The tree's service entry keeps the system alive; the input handler and the poller hold only
    // this raw pointer and must not run once that entry is gone.
    UiSystem* raw = ui.get();
    tree.set_service<UiSystem>(ui);
    tree.set_service<CanvasProducer>(std::make_shared<UiCanvasProducer>(*raw));
    tree.set_service<TextMeshProvider>(std::make_shared<UiTextMeshProvider>(&tree.resources()));
    tree.set_gui_input_handler([raw](const InputEvent& e) { return raw->handle_input(e); });
    // The canvas clock runs on frame time, paused or not.
    raw->last_time_ = tree.time();
    raw->poller_ = tree.add_poller(nullptr, [raw] {
        // last_time_ was set at install, so the first step covers only the time since then and not
        // the tree's whole running time.
        const double now = raw->tree_.time();
        advance_canvas_time(now - raw->last_time_);
        raw->last_time_ = now;
        raw->focus_owner();  // a control hidden or freed since loses the focus for good
        // In a window, the UI follows its visible size and takes pointer positions in UI units,
        // whatever the stretch mode; this runs before the frame's events are dispatched.
        if (const WindowDriver* w = raw->tree_.service<WindowDriver>()) {
            const glm::vec2 visible = w->visible_size();
            raw->set_visible_size({visible.x, visible.y});
            // The inverse of the UI scale: at scale 2, k is 0.5 and a pointer at 200 lands at 100.
            // A scale of zero or less leaves positions unchanged.
            const float k = w->ui_scale() > 0.0f ? 1.0f / w->ui_scale() : 1.0f;
            raw->set_input_transform(Transform2D::scaling({k, k}));
        }
    });
    return *raw;
}

UiSystem* UiSystem::of(const SceneTree& tree) { return tree.service<UiSystem>(); }

void UiSystem::set_visible_size(Vector2 size) {
    // The poller sets this repeatedly; without the check every call would queue a full layout and
    // emit the signal.
    if (size == size_) {
        return;
    }
    size_ = size;
    Control::queue_layout_all();
    screen_resized.emit();
}

std::vector<CanvasLayerItems> UiSystem::layers() const {
    std::vector<CanvasLayerItems> groups;
    // Group 0 takes the items that are under no CanvasLayer. Its null node means an identity
    // transform, and the group is never removed as hidden.
    groups.push_back({0, nullptr, {}});
    gather(tree_.root(), groups, 0, false);
    // Stable, so layers with equal numbers keep tree order and group 0 stays behind other layers
    // numbered 0; negative layers go behind it. The indices gather used are no longer valid after
    // this.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CanvasLayerItems& a, const CanvasLayerItems& b) { return a.layer < b.layer; });
    std::erase_if(groups, [](const CanvasLayerItems& g) { return g.node != nullptr && !g.node->is_visible(); });
    return groups;
}

// Walks groups and items from front to back with the base transforms collect draws with, so the
// pointer finds what is seen on top.
Control* UiSystem::control_at(Vector2 p) const {
    const std::vector<CanvasLayerItems> groups = layers();
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        const Transform2D base = g->node != nullptr ? g->node->get_transform() : Transform2D();
        for (auto it = g->items.rbegin(); it != g->items.rend(); ++it) {
            if (Control* found = hit(**it, base, p)) {
                return found;
            }
        }
    }
    return nullptr;
}

Control* UiSystem::keyboard_owner() const { return dynamic_cast<Control*>(Object::from_id(keyboard_)); }

void UiSystem::grab_keyboard(Control& c) {
    Control* old = keyboard_owner();
    // The new owner is stored before the old one is told, so a release_keyboard call from the old
    // owner's handler no longer matches and cannot clear it.
    keyboard_ = c.id();
    if (old != nullptr && old != &c) {
        old->_keyboard_lost();
    }
}

void UiSystem::release_keyboard(const Control& c) {
    if (keyboard_ == c.id()) {
        // Cleared before the callback, so a nested release of the same control does nothing.
        keyboard_ = 0;
        const_cast<Control&>(c)._keyboard_lost();
    }
}

Control* UiSystem::focus_owner() const {
    auto* c = dynamic_cast<Control*>(Object::from_id(focus_));
    if (c == nullptr || !c->is_inside_tree() || !c->is_visible_in_tree() ||
        c->focus_mode == focus::None) {
        // Clearing the id in a const query means a control that was hidden and is shown again does
        // not get the focus back.
        focus_ = 0;
        return nullptr;
    }
    return c;
}

void UiSystem::grab_focus(Control& c) {
    // A request that fails these checks is dropped and the present focus stays.
    if (c.is_inside_tree() && c.is_visible_in_tree() && c.can_take_focus()) {
        focus_ = c.id();
    }
}

void UiSystem::release_focus(const Control& c) {
    if (focus_ == c.id()) {
        focus_ = 0;
    }
}

// Besides its own state, the control must be what the pointer would find at its centre, so one
// covered by another panel does not count. The climb through the parents accepts a hit on a child,
// such as a label lying over its button.
bool UiSystem::is_focus_reachable(const Control& c) const {
    if (!c.is_inside_tree() || !c.is_visible_in_tree() || !c.can_take_focus() || !c.can_process()) {
        return false;
    }
    const Rect2 r = c.get_global_rect();
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) {
        return false;
    }
    for (const Control* h = control_at(r.position + r.size * 0.5f); h != nullptr;
         h = h->get_parent_control()) {
        if (h == &c) {
            return true;
        }
    }
    return false;
}

std::vector<Control*> UiSystem::focusable_controls() const {
    std::vector<Control*> out;
    const std::vector<CanvasLayerItems> groups = layers();
    // Front layers come first and tree order holds within a layer, so the first entry is what
    // focus_input picks when nothing has the focus.
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        std::vector<Control*> layer;
        for (CanvasItem* item : g->items) {
            gather_focusable(*item, layer);
        }
        for (Control* c : layer) {
            if (is_focus_reachable(*c)) {
                out.push_back(c);
            }
        }
    }
    return out;
}

bool UiSystem::focus_input(FocusAction action) {
    Control* owner = focus_owner();
    if (owner == nullptr || !is_focus_reachable(*owner)) {
        const std::vector<Control*> all = focusable_controls();
        if (all.empty()) {
            return false;  // no menu on screen grants the focus: the key is the game's
        }
        // The first press only places the focus; it neither moves on nor activates the control.
        focus_ = all.front()->id();
        return true;
    }
    // The owner may use a direction itself before the focus moves. Accept ends here even when
    // unused, as it has no neighbour to go to.
    if (owner->_focus_action(action) || action == FocusAction::Accept) {
        return true;
    }
    std::vector<Control*> others = focusable_controls();
    // rects is built from this list in the same order, so the index from focus_neighbour is valid
    // for both.
    std::erase(others, owner);
    std::vector<Rect2> rects;
    rects.reserve(others.size());
    for (const Control* c : others) {
        rects.push_back(c->get_global_rect());
    }
    const int next = focus_neighbour(owner->get_global_rect(), rects, action);
    if (next >= 0) {
        focus_ = others[std::size_t(next)]->id();
    }
    // Used even with no neighbour that way, which keeps the key from also reaching the shortcuts.
    return true;
}

Control* UiSystem::pointer_owner(int pointer) const {
    auto it = captures_.find(pointer);
    return it == captures_.end() ? nullptr : dynamic_cast<Control*>(Object::from_id(it->second));
}

bool UiSystem::deliver(Control& target, const InputEvent& e) {
    // Wheel notches go up through stopping controls to the scroll view that wants them.
    const bool wheel = e.type == InputEvent::Type::MouseButton &&
                       (e.button == mouse::WheelUp || e.button == mouse::WheelDown);
    bool stopped = false;
    // Offers the event to the target and then to its parents until one uses it or a Stop control
    // ends the climb. Each control gets the event in its own coordinates, made from the untouched
    // e.
    for (Control* c = &target; c != nullptr; c = c->get_parent_control()) {
        if (c->mouse_filter == MouseFilter::Ignore) {
            continue;
        }
        // Taken before the handlers run, because either the virtual call or the signal may free
        // the control, and then c must not be touched again.
        const ObjectId id = c->id();
        const InputEvent local = localised(e, *c);
        const bool used = c->_gui_input(local);
        if (Object::from_id(id) == nullptr) {
            return true;  // freed by its own handler
        }
        c->gui_input.emit(local);
        if (Object::from_id(id) == nullptr) {
            return true;
        }
        if (used) {
            return true;
        }
        if (c->mouse_filter == MouseFilter::Stop) {
            stopped = true;
            if (!wheel) {
                return true;
            }
        }
    }
    // A wheel event that nobody used still counts as handled if it passed a Stop control, so it
    // does not fall through to the game behind.
    return stopped;
}

void UiSystem::update_hover(Vector2 p) {
    Control* now = control_at(p);
    auto* before = dynamic_cast<Control*>(Object::from_id(hovered_));
    if (now == before) {
        return;
    }
    // Stored before the two notifications, so a handler that looks at the hover state finds the
    // new control.
    hovered_ = now != nullptr ? now->id() : 0;
    if (before != nullptr) {
        before->set_hovered(false);
    }
    if (now != nullptr) {
        now->set_hovered(true);
    }
}

// A press captures the control under the pointer, and later motion and the release go to that
// control alone, wherever the pointer is. A press on a button, a drag off it and a release there
// all reach the button. Without a capture the event goes to whatever lies under the pointer.
bool UiSystem::route_pointer(const InputEvent& e, int pointer, bool press, bool release) {
    Control* owner = pointer_owner(pointer);
    if (owner == nullptr) {
        // Drops an entry whose control has been freed, so that a new press can capture again.
        captures_.erase(pointer);
    }
    if (owner != nullptr && !press) {
        if (release) {
            // Ended before the handler runs, since the handler may free the owner or open
            // something new.
            captures_.erase(pointer);
        }
        const ObjectId id = owner->id();
        const InputEvent local = localised(e, *owner);
        owner->_gui_input(local);
        if (auto* still = dynamic_cast<Control*>(Object::from_id(id))) {
            still->gui_input.emit(local);
        }
        return true;
    }
    Control* target = control_at(e.position);
    if (press) {
        // Pressing anywhere but on the keyboard owner, empty space included, takes the keyboard
        // from it.
        if (Control* kb = keyboard_owner(); kb != nullptr && kb != target) {
            release_keyboard(*kb);
        }
        if (target == nullptr) {
            return false;
        }
        // A press that arrives while a capture is still held does not move the capture.
        if (owner == nullptr) {
            captures_[pointer] = target->id();
        }
    }
    return target != nullptr && deliver(*target, e);
}

bool UiSystem::handle_input(const InputEvent& raw) {
    InputEvent e = raw;
    e.position = input_xf_.xform(raw.position);
    e.relative = input_xf_.basis_xform(raw.relative);
    switch (e.type) {
        case InputEvent::Type::MouseButton: {
            if (e.button == mouse::WheelUp || e.button == mouse::WheelDown) {
                // Wheel notches skip route_pointer, so they neither capture the pointer nor take
                // the keyboard from its owner.
                Control* target = control_at(e.position);
                return target != nullptr && deliver(*target, e);
            }
            // Each mouse button is its own pointer (left -1, right -2, ...).
            return route_pointer(e, -e.button, e.pressed, !e.pressed);
        }
        case InputEvent::Type::MouseMotion:
            update_hover(e.position);
            return route_pointer(e, MOUSE_POINTER, false, false);
        case InputEvent::Type::Touch:
            return route_pointer(e, e.finger, e.pressed, !e.pressed);
        case InputEvent::Type::Drag:
            return route_pointer(e, e.finger, false, false);
        case InputEvent::Type::Key:
        case InputEvent::Type::Text: {
            if (Control* kb = keyboard_owner(); kb != nullptr) {
                // A hidden owner keeps the keyboard but is passed over, so the key can still serve
                // focus and shortcuts.
                if (kb->is_visible_in_tree() && kb->_gui_input(e)) {
                    return true;
                }
            }
            if (e.type != InputEvent::Type::Key || !e.pressed) {
                return false;
            }
            // Comes before the echo check so that a held arrow key keeps moving the focus, while
            // shortcuts run once per press.
            if (const auto action = focus_action_of(e); action && focus_input(*action)) {
                return true;
            }
            if (e.echo) {
                return false;
            }
            const std::vector<CanvasLayerItems> groups = layers();
            for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
                for (auto it = g->items.rbegin(); it != g->items.rend(); ++it) {
                    if (shortcut(**it, e)) {
                        return true;
                    }
                }
            }
            return false;
        }
        case InputEvent::Type::JoyButton: {
            const auto action = focus_action_of(e);
            return action && focus_input(*action);
        }
        default:
            return false;
    }
}

// Draws the item and then its children over it, carrying transform, colour and clip down by value
// or pointer, so a sibling is not affected by what was drawn before it.
void UiSystem::draw_item(CanvasItem& item, const Transform2D& parent_xf, Color parent_mod,
                         const Rect2* clip, CanvasDrawList& out) {
    if (!item.is_visible()) {
        return;
    }
    const Transform2D xf = parent_xf * item.get_transform();
    const Color m = item.modulate;
    const Color mod(parent_mod.r * m.r, parent_mod.g * m.g, parent_mod.b * m.b, parent_mod.a * m.a);
    const Color s = item.self_modulate;
    out.set_transform(xf);
    // self_modulate tints only this item; the children get mod without it. An alpha of 0.5 under a
    // parent at 0.5 gives 0.25 for both.
    out.set_modulate(Color(mod.r * s.r, mod.g * s.g, mod.b * s.b, mod.a * s.a));
    out.set_clip(clip);
    item.draw_self(out);
    Rect2 child_clip;
    const Rect2* cc = clip;
    if (item.clip_children) {
        // The clip is an upright rectangle in canvas space, so a rotated item clips to the bounds
        // of its rotated rectangle. The intersection keeps a nested clip from reaching outside its
        // parent's.
        child_clip = bounds(xf, item.get_clip_rect());
        if (clip != nullptr) {
            child_clip = child_clip.intersection(*clip);
        }
        cc = &child_clip;
    }
    std::vector<CanvasItem*> kids;
    child_items(item, kids);
    for (CanvasItem* k : kids) {
        draw_item(*k, xf, mod, cc, out);
    }
}

void UiSystem::collect(CanvasDrawList& out) {
    // The list may be reused from an earlier frame, so old commands go first.
    out.clear();
    for (const CanvasLayerItems& g : layers()) {
        const Transform2D base = g.node != nullptr ? g.node->get_transform() : Transform2D();
        for (CanvasItem* item : g.items) {
            draw_item(*item, base, Color(1, 1, 1, 1), nullptr, out);
        }
    }
    out.reset_state();
}

void collect_canvas(SceneTree& tree, CanvasDrawList& out) {
    if (UiSystem* ui = UiSystem::of(tree)) {
        ui->collect(out);
        return;
    }
    // Built directly and not through install, so drawing a tree that has no UI system leaves its
    // services and input handler unchanged.
    UiSystem temporary(tree);
    temporary.collect(out);
}

CanvasDrawList collect_canvas(SceneTree& tree) {
    CanvasDrawList out;
    collect_canvas(tree, out);
    return out;
}

}  // namespace engine::ui
