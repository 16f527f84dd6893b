/*
 * Keeps the ownership tree and drives each node's passage into and out of a scene tree. Adding a
 * child under a node inside the tree runs the enter pass and then the ready pass; removing it runs
 * the exit pass before ownership goes back to the caller. Callbacks may edit the tree in the
 * middle of a pass, so the passes walk children by index and check tree_ again after calling out.
 * Changes that affect which nodes get updates, or in what order, only mark the tree's process
 * order dirty.
 */
#include "engine/core/Node.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"

#include <cassert>
#include <deque>

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children go first, deepest first, as their parent still exists for them.
    while (!children_.empty()) {
        // Destroys the last child first; no exit callbacks run from here.
        children_.pop_back();
    }
}

void Node::set_name(std::string name) {
    if (parent_ != nullptr) {
        // Passing this leaves the node's own current name out of the clash test, so setting the
        // same name again adds no suffix.
        name = parent_->unique_child_name(name, this);
    }
    name_ = std::move(name);
}

Node* Node::get_child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int Node::get_index() const {
    if (parent_ == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < parent_->children_.size(); ++i) {
        if (parent_->children_[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns the wanted name if no sibling other than `except` has it, else the stem with the first
// free number from 2 up: "Caja" gives "Caja2". An empty name counts as "Node".
std::string Node::unique_child_name(const std::string& wanted, const Node* except) const {
    const std::string base = wanted.empty() ? std::string("Node") : wanted;
    auto taken = [&](const std::string& n) {
        for (const auto& c : children_) {
            if (c.get() != except && c->name_ == n) {
                return true;
            }
        }
        return false;
    };
    if (!taken(base)) {
        return base;
    }
    // Strip a numeric tail so "Caja2" clashing gives "Caja3", not "Caja22".
    size_t end = base.size();
    while (end > 0 && base[end - 1] >= '0' && base[end - 1] <= '9') {
        --end;
    }
    // A name made only of digits has no stem left, so it is kept whole: "10" clashing gives "102".
    const std::string stem = end > 0 ? base.substr(0, end) : base;
    for (int n = 2;; ++n) {
        std::string candidate = stem + std::to_string(n);
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

void Node::add_child_node(std::unique_ptr<Node> child) {
    assert(child && child->parent_ == nullptr);
    Node& c = *child;
    // Chosen before the child joins children_, so it can't clash with itself. An unnamed child
    // takes its class name.
    c.name_ = unique_child_name(c.name_.empty() ? c.class_name() : c.name_, nullptr);
    c.parent_ = this;
    children_.push_back(std::move(child));
    c._parented();
    if (tree_ != nullptr) {
        tree_->mark_process_order_dirty();
        // Entering here as well would run the child's enter ahead of siblings that come before it
        // in the list.
        if (entering_) {
            return;  // our own enter pass is walking the children and will enter it
        }
        c.propagate_enter(*tree_);
        // The child may have left the tree during its own enter callbacks; it then gets no ready
        // pass.
        if (c.tree_ != nullptr) {
            c.propagate_ready();
        }
    }
}

// Runs the exit pass if needed, then detaches the child and gives its ownership to the caller.
// Null means it was not a child, or that an exit callback had already taken it away.
std::unique_ptr<Node> Node::remove_child(Node& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
            if (child.tree_ != nullptr) {
                child.propagate_exit();
            }
            // The exit callbacks may have moved things around: find it again.
            for (auto again = children_.begin(); again != children_.end(); ++again) {
                if (again->get() == &child) {
                    // Called while parent_ and the slot in children_ are still in place, so the
                    // callback can still reach its parent.
                    child._unparented();
                    std::unique_ptr<Node> owned = std::move(*again);
                    children_.erase(again);
                    owned->parent_ = nullptr;
                    if (tree_ != nullptr) {
                        tree_->mark_process_order_dirty();
                    }
                    return owned;
                }
            }
            return nullptr;
        }
    }
    return nullptr;
}

void Node::move_child(Node& child, size_t index) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == &child) {
            std::unique_ptr<Node> owned = std::move(children_[i]);
            children_.erase(children_.begin() + static_cast<long>(i));
            // The index counts positions after the removal, and a larger one means the end: in A,
            // B, C, moving A to 1 gives B, A, C.
            index = std::min(index, children_.size());
            children_.insert(children_.begin() + static_cast<long>(index), std::move(owned));
            if (tree_ != nullptr) {
                tree_->mark_process_order_dirty();
                tree_->mark_structure_changed();
            }
            return;
        }
    }
}

// A removal followed by an add, so inside a tree the exit and enter callbacks run, but _ready()
// does not run a second time. The name may gain a suffix if it clashes under the new parent.
void Node::reparent(Node& new_parent) {
    if (parent_ == nullptr || &new_parent == parent_) {
        return;
    }
    std::unique_ptr<Node> self = parent_->remove_child(*this);
    if (self) {
        new_parent.add_child_node(std::move(self));
    }
}

SceneTree& Node::tree() const {
    assert(tree_ != nullptr && "tree() needs the node inside the tree");
    return *tree_;
}

bool Node::is_ancestor_of(const Node& other) const {
    for (const Node* p = other.parent_; p != nullptr; p = p->parent_) {
        if (p == this) {
            return true;
        }
    }
    return false;
}

Node* Node::find_child_by_name(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) {
            return c.get();
        }
    }
    return nullptr;
}

// Walks the path one part at a time from this node, or from the root for a leading '/'. Empty
// parts and "." stay in place, so "A//B" equals "A/B". A missing name, or ".." above the topmost
// node, gives null.
Node* Node::get_node_or_null(std::string_view path) const {
    const Node* at = this;
    if (path.empty()) {
        return nullptr;
    }
    if (path.front() == '/') {
        if (tree_ == nullptr) {
            return nullptr;
        }
        at = &tree_->root();
        path.remove_prefix(1);
        // "/root/..." names the root itself first.
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        if (first != at->name_) {
            return nullptr;
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    while (!path.empty() && at != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            at = at->parent_;
            continue;
        }
        at = at->find_child_by_name(part);
    }
    return const_cast<Node*>(at);
}

Node* Node::find_descendant(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) {
            return c.get();
        }
        if (Node* deep = c->find_descendant(name)) {
            return deep;
        }
    }
    return nullptr;
}

Node* Node::find_descendant_containing(std::string_view text) const {
    for (const auto& c : children_) {
        if (c->name_.find(text) != std::string::npos) {
            return c.get();
        }
        if (Node* deep = c->find_descendant_containing(text)) {
            return deep;
        }
    }
    return nullptr;
}

// Unlike find_descendant(), the shallowest match wins: with children A and X, where A also holds
// an X, this returns the direct child and find_descendant() the one under A.
Node* Node::find_descendant_bfs(std::string_view name) const {
    std::deque<const Node*> queue{this};
    while (!queue.empty()) {
        const Node* n = queue.front();
        queue.pop_front();
        for (const auto& c : n->children_) {
            if (c->name_ == name) {
                return c.get();
            }
            queue.push_back(c.get());
        }
    }
    return nullptr;
}

std::vector<Node*> Node::children_with_prefix(std::string_view prefix) const {
    std::vector<Node*> out;
    for (const auto& c : children_) {
        if (c->name_.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(c.get());
        }
    }
    return out;
}

std::string Node::get_path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        chain.push_back(n);
    }
    std::string path = tree_ != nullptr ? "/" : "";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += (*it)->name_;
        if (it + 1 != chain.rend()) {
            path += '/';
        }
    }
    return path;
}

// Climbs to the nearest common ancestor, then goes down by name. From /root/A/B to /root/C/D the
// shared root is dropped, two nodes remain on this side and the result is "../../C/D".
std::string Node::path_to(const Node& other) const {
    if (&other == this) {
        return ".";
    }
    std::vector<const Node*> mine;
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        mine.push_back(n);
    }
    std::vector<const Node*> theirs;
    for (const Node* n = &other; n != nullptr; n = n->parent_) {
        theirs.push_back(n);
    }
    // Drop the common ancestors from the top.
    while (!mine.empty() && !theirs.empty() && mine.back() == theirs.back()) {
        mine.pop_back();
        theirs.pop_back();
    }
    std::string path;
    for (size_t i = 0; i < mine.size(); ++i) {
        path += path.empty() ? ".." : "/..";
    }
    for (auto it = theirs.rbegin(); it != theirs.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += (*it)->name_;
    }
    return path;
}

void Node::queue_free() {
    if (queued_free_) {
        return;
    }
    // Set before queueing, so repeated calls queue the node once.
    queued_free_ = true;
    if (tree_ != nullptr) {
        tree_->queue_delete(*this);
    }
}

void Node::free_now() {
    if (parent_ != nullptr) {
        std::unique_ptr<Node> self = parent_->remove_child(*this);
        return;  // `self` goes out of scope: this node is deleted here
    }
    // A node without parent must be on the heap and held by no unique_ptr, or it would be deleted
    // twice.
    delete this;
}

void Node::set_process(bool on) {
    // Recorded even when the value doesn't change, so that propagate_ready() keeps an explicit
    // choice made before the node was ready.
    process_set_by_user_ = true;
    if (process_ != on) {
        process_ = on;
        if (tree_ != nullptr) {
            tree_->mark_process_order_dirty();
        }
    }
}

// Unknown counts as processing: the first call has to happen to learn whether the class overrides
// the callback.
bool Node::is_processing() const { return process_ && has_process_ != Has::No; }

void Node::set_physics_process(bool on) {
    physics_set_by_user_ = true;
    if (physics_process_ != on) {
        physics_process_ = on;
        if (tree_ != nullptr) {
            tree_->mark_process_order_dirty();
        }
    }
}

bool Node::is_physics_processing() const { return physics_process_ && has_physics_ != Has::No; }

void Node::set_process_unhandled_input(bool on) {
    input_set_by_user_ = true;
    if (unhandled_input_ != on) {
        unhandled_input_ = on;
        if (tree_ != nullptr) {
            tree_->mark_process_order_dirty();
        }
    }
}

bool Node::is_processing_unhandled_input() const {
    return unhandled_input_ && has_input_ != Has::No;
}

void Node::set_process_priority(int priority) {
    if (priority_ != priority) {
        priority_ = priority;
        if (tree_ != nullptr) {
            tree_->mark_process_order_dirty();
        }
    }
}

void Node::set_process_mode(ProcessMode mode) { process_mode_ = mode; }

// The nearest node up the chain with a mode other than Inherit decides, this one included; if
// there is none, the node is pausable. Outside a tree nothing counts as paused, so WhenPaused
// gives false there.
bool Node::can_process() const {
    ProcessMode mode = ProcessMode::Pausable;
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (n->process_mode_ != ProcessMode::Inherit) {
            mode = n->process_mode_;
            break;
        }
    }
    const bool paused = tree_ != nullptr && tree_->paused();
    switch (mode) {
        case ProcessMode::Always: return true;
        case ProcessMode::Disabled: return false;
        case ProcessMode::WhenPaused: return paused;
        default: return !paused;
    }
}

// The base callbacks record that the class has none of its own, so the node leaves the lists.
void Node::_process(double) { has_process_ = Has::No; }
void Node::_physics_process(double) { has_physics_ = Has::No; }
void Node::_unhandled_input(const InputEvent&) { has_input_ = Has::No; }

// An override that doesn't reach the base version leaves the state at Unknown, which becomes Yes
// here. If the base version ran, the state is No and the order must be rebuilt without this node.
void Node::call_process(double delta) {
    _process(delta);
    if (has_process_ == Has::Unknown) {
        has_process_ = Has::Yes;
    } else if (has_process_ == Has::No && tree_ != nullptr) {
        tree_->mark_process_order_dirty();
    }
}

void Node::call_physics_process(double delta) {
    _physics_process(delta);
    if (has_physics_ == Has::Unknown) {
        has_physics_ = Has::Yes;
    } else if (has_physics_ == Has::No && tree_ != nullptr) {
        tree_->mark_process_order_dirty();
    }
}

void Node::call_unhandled_input(const InputEvent& event) {
    _unhandled_input(event);
    if (has_input_ == Has::Unknown) {
        has_input_ = Has::Yes;
    } else if (has_input_ == Has::No && tree_ != nullptr) {
        tree_->mark_process_order_dirty();
    }
}

void Node::propagate_enter(SceneTree& tree) {
    // Set before the callback so that tree() already works inside _enter_tree().
    tree_ = &tree;
    tree.mark_structure_changed();
    entering_ = true;
    _enter_tree();
    if (tree_ == nullptr) {  // removed itself during enter
        entering_ = false;
        return;
    }
    tree.node_added.emit(*this);
    // Index loop: children added meanwhile enter in this pass too.
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        // A child that already entered through other calls must not enter twice.
        if (c->tree_ == nullptr) {
            c->propagate_enter(tree);
        }
    }
    entering_ = false;
}

// Children come before their parent. The walk goes down even when this node was ready before, so
// children added while it was outside the tree still get their _ready().
void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        if (c->tree_ != nullptr) {
            c->propagate_ready();
        }
    }
    // Tested after the children, since one of their _ready() callbacks may have taken this node
    // out of the tree.
    if (ready_done_ || tree_ == nullptr) {
        return;
    }
    // Set before _ready() so that a nested pass started from the callback can't run it again.
    ready_done_ = true;
    // Update switches default to on for classes that have updates (the base versions tell).
    if (!process_set_by_user_) {
        process_ = true;
    }
    if (!physics_set_by_user_) {
        physics_process_ = true;
    }
    if (!input_set_by_user_) {
        unhandled_input_ = true;
    }
    tree_->mark_process_order_dirty();
    _ready();
}

void Node::propagate_exit() {
    for (size_t i = children_.size(); i-- > 0;) {
        // An exit callback may have removed several siblings, leaving i past the end.
        if (i < children_.size() && children_[i]->tree_ != nullptr) {
            children_[i]->propagate_exit();
        }
    }
    SceneTree* tree = tree_;
    // tree_ stays set through the callback and the node_removed signal, so both can still use the
    // tree; it is cleared last. ready_done_ is left alone, so entering again brings no second
    // _ready().
    _exit_tree();
    if (tree != nullptr) {
        tree->mark_structure_changed();
        tree->node_removed.emit(*this);
        tree->mark_process_order_dirty();
    }
    tree_ = nullptr;
}

}  // namespace engine
