/*
 * Runs the node tree frame by frame and swaps its scenes. Work requested by callbacks (deferred
 * calls, deletes, timers, a scene change) is stored in member queues and flags, and frame() drains
 * them at fixed points, so nodes are not freed by these queues in the middle of an update pass.
 * Owners and queued nodes are held by id and looked up again just before use. The update passes
 * work from flat node lists that rebuild_order() makes again when order_dirty_ is set, and they
 * walk copies of those lists because a callback may change the tree.
 */
#include "engine/core/SceneTree.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/resources/ResourceLoader.h"

#include <algorithm>

namespace engine {

SceneTree::SceneTree(Application& app) : app_(app), root_(std::make_unique<Node>("root")) {
    root_->propagate_enter(*this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    // Exit everything while the tree and its services still exist.
    if (root_->tree_ != nullptr) {
        root_->propagate_exit();
    }
    // Nodes go before services_, so their destructors run while the tree still holds the services.
    root_.reset();
    services_.clear();
}

Input& SceneTree::input() const { return app_.input(); }
Random& SceneTree::random() const { return app_.random(); }
Clock& SceneTree::clock() const { return app_.clock(); }
ResourceLoader& SceneTree::resources() const { return app_.resources(); }

void SceneTree::change_scene(std::string path) {
    // The path changes at once, so current_scene_path() names the new scene before it is loaded.
    // With several requests in a frame the last path wins.
    scene_path_ = std::move(path);
    scene_pending_ = true;
}

void SceneTree::reload_current_scene() {
    if (!scene_path_.empty()) {
        scene_pending_ = true;
    }
}

Node* SceneTree::current_scene() const {
    return static_cast<Node*>(Object::from_id(current_scene_));
}

void SceneTree::set_scene_factory(std::function<std::unique_ptr<Node>(const std::string&)> f) {
    factory_ = std::move(f);
}

// Same sequence as the end of frame(): what the new scene's enter and ready queue is run and freed
// before this returns.
void SceneTree::load_pending_scene() {
    if (scene_pending_) {
        do_scene_load();
        flush_deferred();
        flush_deletes();
    }
}

void SceneTree::do_scene_load() {
    // Cleared first, so a change requested while this load runs stays pending for a later one
    // instead of being lost.
    scene_pending_ = false;
    if (Node* old = current_scene()) {
        // Zeroed before the removal, so exit handlers of the old scene already see no current
        // scene.
        current_scene_ = 0;
        if (old->parent() != nullptr) {
            // Takes ownership; the old scene is destroyed at the end of this block, before the new
            // one is made.
            std::unique_ptr<Node> gone = old->parent()->remove_child(*old);
        }
    }
    std::unique_ptr<Node> scene =
        factory_ ? factory_(scene_path_) : app_.resources().instance(scene_path_);
    // On failure current_scene_ stays 0 but scene_path_ is kept, so reload_current_scene() tries
    // the same path again.
    if (!scene) {
        log_warn("SceneTree", "could not load scene " + scene_path_ + "; the tree stays empty");
        return;
    }
    // Current before it enters: its nodes' enter and ready see it as the current scene.
    current_scene_ = scene->id();
    root_->add_child_node(std::move(scene));
}

void SceneTree::set_paused(bool paused) { paused_ = paused; }

void SceneTree::call_deferred(const Object& owner, std::function<void()> fn) {
    deferred_.push_back({owner.id(), std::move(fn)});
}

void SceneTree::call_deferred(std::function<void()> fn) { deferred_.push_back({0, std::move(fn)}); }

std::uint64_t SceneTree::create_timer(const Object& owner, double seconds,
                                      std::function<void()> fn, bool process_always) {
    // Timers and pollers share one handle counter. It is incremented before use, so 0 is never
    // handed out and can mean "no timer" to a caller.
    timers_.push_back({++next_handle_, owner.id(), seconds, process_always, std::move(fn)});
    return next_handle_;
}

void SceneTree::cancel_timer(std::uint64_t handle) {
    for (Timer& t : timers_) {
        if (t.handle == handle) {
            // Only emptied here, since advance_timers() may be walking the vector by index; it
            // erases empty entries after its loop.
            t.fn = nullptr;
        }
    }
}

bool SceneTree::timer_pending(std::uint64_t handle) const {
    for (const Timer& t : timers_) {
        // False already inside the timer's own callback, because fn is moved out before it is
        // called.
        if (t.handle == handle && t.fn) {
            return true;
        }
    }
    return false;
}

std::uint64_t SceneTree::add_poller(const Object* owner, std::function<void()> fn) {
    // The bound flag, not the id, decides whether a poller can expire: without an owner it runs
    // until it is removed.
    pollers_.push_back({++next_handle_, owner != nullptr ? owner->id() : 0, owner != nullptr,
                        std::move(fn)});
    return next_handle_;
}

void SceneTree::remove_poller(std::uint64_t handle) {
    std::erase_if(pollers_, [handle](const Poller& p) { return p.handle == handle; });
}

void SceneTree::set_gui_input_handler(std::function<bool(const InputEvent&)> handler) {
    gui_handler_ = std::move(handler);
}

// Queued by id, so queueing a node twice is harmless: the second lookup finds nothing.
void SceneTree::queue_delete(Node& node) { delete_queue_.push_back(node.id()); }

void SceneTree::flush_deferred() {
    // Calls queued during the flush run in it, after the earlier ones.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out before the call, because the callback may queue more and reallocate the
        // vector.
        Deferred call = std::move(deferred_[i]);
        if (call.owner == 0 || Object::from_id(call.owner) != nullptr) {
            call.fn();
        }
    }
    deferred_.clear();
}

void SceneTree::flush_deletes() {
    while (!delete_queue_.empty()) {
        std::vector<ObjectId> queue;
        // Takes the batch away first; deletes queued while nodes are being freed land in the
        // emptied queue and are handled by the next turn of the outer loop.
        queue.swap(delete_queue_);
        for (ObjectId id : queue) {
            auto* node = static_cast<Node*>(Object::from_id(id));
            if (node == nullptr || node == root_.get()) {
                continue;  // already gone with an ancestor
            }
            if (id == current_scene_) {
                current_scene_ = 0;
            }
            node->free_now();
        }
    }
}

void SceneTree::rebuild_order() {
    order_dirty_ = false;
    process_order_.clear();
    physics_order_.clear();
    input_order_.clear();
    // Pre-order walk; the stable sort by priority keeps tree order for ties.
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->is_processing()) {
            process_order_.push_back(n);
        }
        if (n->is_physics_processing()) {
            physics_order_.push_back(n);
        }
        if (n->is_processing_unhandled_input()) {
            input_order_.push_back(n);
        }
        // Pushed in reverse so that the first child is popped first. A root with children A (child
        // A1) and B is visited as root, A, A1, B.
        for (size_t i = n->children_.size(); i-- > 0;) {
            stack.push_back(n->children_[i].get());
        }
    }
    auto by_priority = [](const Node* a, const Node* b) { return a->priority_ < b->priority_; };
    // input_order_ is left unsorted: priority does not affect input, which dispatch_input()
    // delivers in reverse tree order, for example B, A1, A, root.
    std::stable_sort(process_order_.begin(), process_order_.end(), by_priority);
    std::stable_sort(physics_order_.begin(), physics_order_.end(), by_priority);
}

void SceneTree::dispatch_input() {
    input().begin_frame();
    std::vector<InputEvent> events = input().take_events();
    for (const InputEvent& event : events) {
        // A key or gamepad button press the UI uses (a focused button, a text field, a
        // shortcut) is not also a game action: the Space that starts the race does not whip.
        const bool press = event.pressed && (event.type == InputEvent::Type::Key ||
                                             event.type == InputEvent::Type::JoyButton);
        // Releases and motion reach the input state even when the GUI consumes them, so a key
        // released over the UI does not stay held.
        if (!press) {
            input().apply(event);
        }
        input_handled_ = false;
        if (gui_handler_ && gui_handler_(event)) {
            continue;
        }
        if (press) {
            input().apply(event);
        }
        // Checked for each event, so a node that one event's handlers add or switch on can receive
        // the next event.
        if (order_dirty_) {
            rebuild_order();
        }
        snapshot_.clear();
        for (auto it = input_order_.rbegin(); it != input_order_.rend(); ++it) {
            snapshot_.emplace_back(*it, (*it)->id());
        }
        // A separate copy, so the walk stays valid if a handler causes snapshot_ to be refilled.
        const auto nodes = snapshot_;
        for (const auto& [node, id] : nodes) {
            if (input_handled_) {
                break;
            }
            // The id test must come first: the pointer may belong to a freed node, and only a live
            // id makes it valid to read.
            if (Object::from_id(id) == nullptr || node->tree_ != this ||
                !node->is_processing_unhandled_input() || !node->can_process()) {
                continue;
            }
            node->call_unhandled_input(event);
        }
    }
}

void SceneTree::physics_pass(double delta) {
    if (order_dirty_) {
        rebuild_order();
    }
    // Built anew for each step, so a node added in one step can take part in the next step of the
    // same frame.
    std::vector<std::pair<Node*, ObjectId>> nodes;
    nodes.reserve(physics_order_.size());
    for (Node* n : physics_order_) {
        nodes.emplace_back(n, n->id());
    }
    for (const auto& [node, id] : nodes) {
        if (Object::from_id(id) == nullptr || node->tree_ != this ||
            !node->is_physics_processing() || !node->can_process()) {
            continue;
        }
        node->call_physics_process(delta);
    }
}

void SceneTree::process_pass(double delta) {
    if (order_dirty_) {
        rebuild_order();
    }
    snapshot_.clear();
    for (Node* n : process_order_) {
        snapshot_.emplace_back(n, n->id());
    }
    for (size_t i = 0; i < snapshot_.size(); ++i) {
        // Copied by value, so the pair does not depend on snapshot_ while the callback runs.
        const auto [node, id] = snapshot_[i];
        if (Object::from_id(id) == nullptr || node->tree_ != this || !node->is_processing() ||
            !node->can_process()) {
            continue;
        }
        node->call_process(delta);
    }
}

void SceneTree::advance_timers(double delta) {
    const size_t count = timers_.size();  // timers made while firing wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        if (!timers_[i].fn || (paused_ && !timers_[i].process_always)) {
            continue;
        }
        // Skipped timers keep their remaining time. With 0.25 s left and a delta of 0.1 the value
        // goes to 0.15, 0.05 and -0.05, so the timer fires in the third frame.
        timers_[i].left -= delta;
        if (timers_[i].left <= 0.0) {
            // Taken out before the call, as the callback may create timers and move the vector's
            // storage.
            std::function<void()> fn = std::move(timers_[i].fn);
            timers_[i].fn = nullptr;
            // A timer whose owner is gone keeps counting down and is dropped unfired when due.
            if (Object::from_id(timers_[i].owner) != nullptr) {
                fn();
            }
        }
    }
    std::erase_if(timers_, [](const Timer& t) { return !t.fn; });
}

void SceneTree::frame(double delta) {
    in_frame_ = true;
    // A negative delta becomes 0; the clamped value feeds everything below, including time_ and a
    // manual clock.
    delta = std::clamp(delta, 0.0, MAX_FRAME_TIME);
    ++frames_;
    time_ += delta;
    if (app_.clock().manual()) {
        app_.clock().advance(delta);
    }

    // 1. Polling and input.
    for (size_t i = 0; i < pollers_.size(); ++i) {
        if (pollers_[i].bound && Object::from_id(pollers_[i].owner) == nullptr) {
            continue;
        }
        // Copied because the callback may add pollers and reallocate the vector while it runs.
        std::function<void()> fn = pollers_[i].fn;
        fn();
    }
    std::erase_if(pollers_,
                  [](const Poller& p) { return p.bound && Object::from_id(p.owner) == nullptr; });
    dispatch_input();

    // 2. Fixed-rate steps.
    physics_accumulator_ += delta;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum just under 1/60. From an
    // empty accumulator, a delta of 0.04 gives two steps and carries about 0.0067 over to the next
    // frame.
    while (physics_accumulator_ + 1e-9 >= PHYSICS_STEP && steps < MAX_PHYSICS_STEPS) {
        physics_accumulator_ -= PHYSICS_STEP;
        physics_pass(PHYSICS_STEP);
        ++steps;
    }
    if (steps == MAX_PHYSICS_STEPS && physics_accumulator_ > PHYSICS_STEP) {
        physics_accumulator_ = 0.0;  // too far behind: drop the backlog, never spiral
    }
    // A step admitted by the tolerance can leave a tiny negative remainder.
    physics_accumulator_ = std::max(0.0, physics_accumulator_);

    // 3. Per-frame updates.
    process_pass(delta);
    process_frame.emit();

    // 4-6. Timers, deferred calls, frees.
    advance_timers(delta);
    flush_deferred();
    flush_deletes();

    // 7. A pending reload, then what its enter and ready queued.
    if (scene_pending_) {
        do_scene_load();
        flush_deferred();
        flush_deletes();
    }
    in_frame_ = false;
}

}  // namespace engine
