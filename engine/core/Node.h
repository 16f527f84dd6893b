// A node of the scene tree. A parent owns its children; names are unique among siblings.
//
// Lifecycle, driven by the tree:
// - attach (add_child): _parented() runs at once, inside the tree or not.
// - enter: pre-order. For each node: _enter_tree(), the tree's node_added signal, then its
//   children. Children added during an _enter_tree() enter in the same pass.
// - ready: post-order, once in a node's life, after the whole subtree has entered. Just before
//   its _ready(), a node whose class has a _process/_physics_process gets that switched on.
// - exit: children first (last child first), then the node.
// Tree edits are always allowed; a node freed during a pass is skipped by it.
#pragma once

#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneTree;
struct InputEvent;

enum class ProcessMode { Inherit, Pausable, WhenPaused, Always, Disabled };

class Node : public Object {
public:
    explicit Node(std::string name = {});
    ~Node() override;

    // ---- Tree ----------------------------------------------------------------------------------
    const std::string& name() const { return name_; }
    void set_name(std::string name);  // a clash with a sibling gets a numeric suffix
    Node* parent() const { return parent_; }
    size_t get_child_count() const { return children_.size(); }
    Node* get_child(size_t index) const;  // null when out of range
    int get_index() const;                // position among its siblings, -1 without parent
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    template <class T>
    T& add_child(std::unique_ptr<T> child) {
        T& ref = *child;
        add_child_node(std::unique_ptr<Node>(std::move(child)));
        return ref;
    }
    void add_child_node(std::unique_ptr<Node> child);
    std::unique_ptr<Node> remove_child(Node& child);  // exits the tree if inside; keeps ready
    void move_child(Node& child, size_t index);
    void reparent(Node& new_parent);  // keeps the local transform and the ready state

    bool is_inside_tree() const { return tree_ != nullptr; }
    bool is_ready() const { return ready_done_; }
    SceneTree& tree() const;       // only while inside the tree (asserts)
    SceneTree* tree_ptr() const { return tree_; }
    bool is_ancestor_of(const Node& other) const;

    // ---- Lookups (borrowed pointers: use them on the spot) --------------------------------------
    // Paths: "A/B", "../C", ".", "/root/GestorNivel". Absolute paths need the node in a tree.
    Node* get_node_or_null(std::string_view path) const;
    template <class T>
    T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node_or_null(path));
    }
    Node* find_child_by_name(std::string_view name) const;  // direct child
    // First descendant with this exact name, depth-first pre-order.
    Node* find_descendant(std::string_view name) const;
    // First descendant whose name contains `text`, depth-first pre-order.
    Node* find_descendant_containing(std::string_view text) const;
    // First descendant with this exact name, breadth-first.
    Node* find_descendant_bfs(std::string_view name) const;
    template <class T>
    T* find_child_of_type() const {  // first direct child of class T
        for (const auto& c : children_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    T* find_descendant_of_type() const {  // depth-first pre-order
        for (const auto& c : children_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
            if (T* deep = c->find_descendant_of_type<T>()) {
                return deep;
            }
        }
        return nullptr;
    }
    template <class T>
    T* find_ancestor_of_type() const {  // nearest
        for (Node* p = parent_; p != nullptr; p = p->parent_) {
            if (auto* t = dynamic_cast<T*>(p)) {
                return t;
            }
        }
        return nullptr;
    }
    std::vector<Node*> children_with_prefix(std::string_view prefix) const;
    std::string get_path() const;                  // "/root/A/B" inside a tree, else relative
    std::string path_to(const Node& other) const;  // relative path usable with get_node_or_null

    // ---- Lifetime -------------------------------------------------------------------------------
    void queue_free();  // freed at the end of the frame, after the deferred calls
    bool is_queued_for_deletion() const { return queued_free_; }
    void free_now();    // detaches and frees at once (this object is gone on return)

    // ---- Processing -----------------------------------------------------------------------------
    void set_process(bool on);
    bool is_processing() const;
    void set_physics_process(bool on);
    bool is_physics_processing() const;
    void set_process_unhandled_input(bool on);
    bool is_processing_unhandled_input() const;
    void set_process_priority(int priority);
    int process_priority() const { return priority_; }
    void set_process_mode(ProcessMode mode);
    ProcessMode process_mode() const { return process_mode_; }
    bool can_process() const;  // the resolved mode allows running in the tree's pause state

    // Scene file the node was instanced from ("" for nodes made in code or inside an instance).
    const std::string& scene_file_path() const { return scene_file_path_; }
    void set_scene_file_path(std::string path) { scene_file_path_ = std::move(path); }

protected:
    virtual void _parented() {}    // attached to a parent (not necessarily inside the tree)
    virtual void _unparented() {}  // about to be detached from its parent
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _process(double delta);          // per frame
    virtual void _physics_process(double delta);  // fixed rate, delta = 1/60 s
    virtual void _exit_tree() {}
    virtual void _unhandled_input(const InputEvent& event);

private:
    friend class SceneTree;
    enum class Has : unsigned char { Unknown, Yes, No };

    std::string unique_child_name(const std::string& wanted, const Node* except) const;
    void propagate_enter(SceneTree& tree);
    void propagate_ready();
    void propagate_exit();
    void call_process(double delta);
    void call_physics_process(double delta);
    void call_unhandled_input(const InputEvent& event);
    void structure_changed();

    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    SceneTree* tree_ = nullptr;
    std::string scene_file_path_;
    int priority_ = 0;
    ProcessMode process_mode_ = ProcessMode::Inherit;
    bool ready_done_ = false;
    bool entering_ = false;  // between its _enter_tree() and the end of its children's enter
    bool queued_free_ = false;
    bool process_ = false;
    bool physics_process_ = false;
    bool unhandled_input_ = false;
    bool process_set_by_user_ = false;
    bool physics_set_by_user_ = false;
    bool input_set_by_user_ = false;
    Has has_process_ = Has::Unknown;  // learnt on the first call: the base version marks No
    Has has_physics_ = Has::Unknown;
    Has has_input_ = Has::Unknown;
    bool in_base_callback_ = false;
};

}  // namespace engine
