// The scene tree and its frame. One tree per Application; tests may run several side by side
// (host and guests), since every service is reached through the tree, never a global.
//
// Frame, in this order (frame(dt)):
//  1. pollers (audio, HTTP, network), then the input events queued since the last frame:
//     each goes to the GUI handler first, then to nodes taking unhandled input (last first);
//  2. fixed-rate steps: a 60 Hz accumulator, at most 8 steps, each with delta exactly 1/60 s;
//  3. per-frame updates, by priority (ascending), ties in tree pre-order, over a snapshot:
//     nodes freed or switched off before their turn are skipped, new ones start next frame;
//  4. timers advance and fire;  5. deferred calls, FIFO, until none is left;
//  6. queued frees;  7. a pending scene reload, then 5 and 6 again.
// Rendering follows, outside the tree. The delta given to updates is capped at 0.1 s.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Signal.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Application;
class Input;
class Random;
class Clock;
class ResourceLoader;

class SceneTree {
public:
    static constexpr double PHYSICS_STEP = 1.0 / 60.0;  // s
    static constexpr int MAX_PHYSICS_STEPS = 8;
    static constexpr double MAX_FRAME_TIME = 0.1;       // s

    explicit SceneTree(Application& app);
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Application& app() const { return app_; }
    Node& root() const { return *root_; }
    Input& input() const;
    Random& random() const;
    Clock& clock() const;
    ResourceLoader& resources() const;

    // ---- Scenes ---------------------------------------------------------------------------------
    // Both are deferred to the end of the frame; several requests in one frame give one load.
    void change_scene(std::string path);
    void reload_current_scene();
    Node* current_scene() const;
    const std::string& current_scene_path() const { return scene_path_; }
    // Makes the scene from a path; the default instances it through the resource loader.
    void set_scene_factory(std::function<std::unique_ptr<Node>(const std::string&)> factory);
    // Loads the pending scene now (the application's boot calls it once singletons are ready).
    void load_pending_scene();

    // ---- Pause ----------------------------------------------------------------------------------
    bool paused() const { return paused_; }
    void set_paused(bool paused);

    // ---- Deferred calls and timers (bound to an owner: dropped once it is freed) ----------------
    void call_deferred(const Object& owner, std::function<void()> fn);
    template <class T>
    void call_deferred(T& owner, void (T::*method)()) {
        T* self = &owner;
        call_deferred(owner, [self, method] { (self->*method)(); });
    }
    void call_deferred(std::function<void()> fn);  // unbound
    // One-shot timer; runs while paused unless process_always is false. Returns its handle.
    std::uint64_t create_timer(const Object& owner, double seconds, std::function<void()> fn,
                               bool process_always = true);
    void cancel_timer(std::uint64_t handle);
    bool timer_pending(std::uint64_t handle) const;

    // ---- Notifications --------------------------------------------------------------------------
    Signal<Node&> node_added;    // each node as it enters, right after its _enter_tree()
    Signal<Node&> node_removed;  // each node as it exits
    Signal<> process_frame;      // after the per-frame updates, before the timers

    // Run at the start of every frame, paused or not (audio, HTTP and network polling).
    std::uint64_t add_poller(const Object* owner, std::function<void()> fn);
    void remove_poller(std::uint64_t handle);
    // The UI's hook: returns true when it consumed the event.
    void set_gui_input_handler(std::function<bool(const InputEvent&)> handler);
    void set_input_as_handled() { input_handled_ = true; }

    // ---- Services (render, audio, UI, net servers register here) --------------------------------
    template <class T>
    T* service() const {
        auto it = services_.find(typeid(T));
        return it != services_.end() ? static_cast<T*>(it->second.get()) : nullptr;
    }
    template <class T>
    void set_service(std::shared_ptr<T> service) {
        services_[typeid(T)] = std::shared_ptr<void>(std::move(service));
    }

    // ---- Frame ----------------------------------------------------------------------------------
    void frame(double delta);
    std::uint64_t frame_count() const { return frames_; }
    double time() const { return time_; }  // seconds of frame time since start
    bool is_editor() const { return editor_; }
    void set_editor(bool editor) { editor_ = editor; }
    bool is_processing_frame() const { return in_frame_; }

    // Engine-internal: nodes report structural and switch changes.
    void mark_process_order_dirty() { order_dirty_ = true; }
    // Moves whenever a node enters or leaves the tree or changes place among its siblings: a
    // walk of the whole tree for one kind of node keeps its list until this moves.
    std::uint64_t structure_version() const { return structure_version_; }
    void mark_structure_changed() { ++structure_version_; }
    void queue_delete(Node& node);
    void flush_deferred();
    void flush_deletes();

private:
    struct Deferred {
        ObjectId owner;  // 0: unbound
        std::function<void()> fn;
    };
    struct Timer {
        std::uint64_t handle;
        ObjectId owner;
        double left;
        bool process_always;
        std::function<void()> fn;
    };
    struct Poller {
        std::uint64_t handle;
        ObjectId owner;
        bool bound;
        std::function<void()> fn;
    };

    void rebuild_order();
    void dispatch_input();
    void physics_pass(double delta);
    void process_pass(double delta);
    void advance_timers(double delta);
    void do_scene_load();

    Application& app_;
    std::unique_ptr<Node> root_;
    std::function<std::unique_ptr<Node>(const std::string&)> factory_;
    ObjectId current_scene_ = 0;
    std::string scene_path_;
    bool scene_pending_ = false;
    bool paused_ = false;
    bool editor_ = false;
    bool in_frame_ = false;
    bool input_handled_ = false;

    std::vector<Deferred> deferred_;
    std::vector<Timer> timers_;
    std::vector<Poller> pollers_;
    std::vector<ObjectId> delete_queue_;
    std::uint64_t next_handle_ = 0;
    std::function<bool(const InputEvent&)> gui_handler_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;

    bool order_dirty_ = true;
    std::uint64_t structure_version_ = 0;
    std::vector<Node*> process_order_;
    std::vector<Node*> physics_order_;
    std::vector<Node*> input_order_;
    std::vector<std::pair<Node*, ObjectId>> snapshot_;

    double physics_accumulator_ = 0.0;
    std::uint64_t frames_ = 0;
    double time_ = 0.0;
};

}  // namespace engine
