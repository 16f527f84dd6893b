/*
 * Works out whether an item shows, and where it lands, by walking up the parent chain each time it
 * is asked. The walks pass through nodes that are neither items nor layers and end at the nearest
 * canvas layer. A change of the flag travels the other way: first the hook and signal on the item
 * itself, then signals down to its shown descendants.
 */
#include "engine/ui/CanvasItem.h"

#include "engine/core/ClassInfo.h"
#include "engine/ui/CanvasLayer.h"

namespace engine::ui {

namespace {
// Visible descendants hear of a change above them; hidden ones stay hidden either way.
void propagate_visibility(Node& n) {
    for (const auto& c : n.children()) {
        if (auto* item = dynamic_cast<CanvasItem*>(c.get())) {
            if (item->is_visible()) {
                item->visibility_changed.emit();
                propagate_visibility(*item);
            }
        } else if (dynamic_cast<CanvasLayer*>(c.get()) == nullptr) {
            // Plain nodes are passed through, but a canvas layer is not entered: its visibility
            // does not depend on the nodes above it.
            propagate_visibility(*c);
        }
    }
}
}  // namespace

CanvasItem::CanvasItem(std::string name) : Node(std::move(name)) {}

void CanvasItem::set_visible(bool visible) {
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    notify_visibility(true);
}

void CanvasItem::notify_visibility(bool emit) {
    _visibility_changed();
    if (emit) {
        visibility_changed.emit();
        propagate_visibility(*this);
    }
}

bool CanvasItem::is_visible_in_tree() const {
    const Node* n = this;
    while (n != nullptr) {
        if (auto* item = dynamic_cast<const CanvasItem*>(n)) {
            if (!item->visible_) {
                return false;
            }
        } else if (auto* layer = dynamic_cast<const CanvasLayer*>(n)) {
            // The layer's flag settles it: nodes above a layer do not hide it, so the walk ends
            // here.
            return layer->is_visible();
        }
        n = n->parent();
    }
    return true;
}

CanvasItem* CanvasItem::get_parent_item() const {
    for (Node* n = parent(); n != nullptr; n = n->parent()) {
        if (auto* item = dynamic_cast<CanvasItem*>(n)) {
            return item;
        }
        if (dynamic_cast<CanvasLayer*>(n) != nullptr) {
            return nullptr;
        }
    }
    return nullptr;
}

CanvasLayer* CanvasItem::get_canvas_layer() const {
    for (Node* n = parent(); n != nullptr; n = n->parent()) {
        if (auto* layer = dynamic_cast<CanvasLayer*>(n)) {
            return layer;
        }
    }
    return nullptr;
}

Transform2D CanvasItem::get_global_transform() const {
    Transform2D xf = get_transform();
    const CanvasItem* item = get_parent_item();
    for (; item != nullptr; item = item->get_parent_item()) {
        // Each ancestor goes on the left, so the item's own transform applies first. Without
        // rotation or scale, an item at (10, 5) in a parent at (100, 50) ends with origin (110,
        // 55).
        xf = item->get_transform() * xf;
    }
    if (const CanvasLayer* layer = get_canvas_layer()) {
        xf = layer->get_transform() * xf;
    }
    return xf;
}

void CanvasItem::draw_self(CanvasDrawList& list) {
    draw.emit();
    _draw(list);
    if (draw_callback_) {
        draw_callback_(list);
    }
}

// The ancestors decide visibility too, so a change of parent runs the hook, though without the
// signal.
void CanvasItem::_parented() { _visibility_changed(); }
void CanvasItem::_unparented() { _visibility_changed(); }

void CanvasItem::bind_class(ClassInfo<CanvasItem>& c) {
    c.tunable("modulate", &CanvasItem::modulate);
    c.tunable("self_modulate", &CanvasItem::self_modulate);
    c.tunable("clip_children", &CanvasItem::clip_children);
    c.property("visible", Variant::Type::Bool, [](const CanvasItem& i) { return Variant(i.is_visible()); },
               [](CanvasItem& i, const Variant& v) {
                   bool b = false;
                   if (!variant_to(v, b)) {
                       return false;
                   }
                   i.set_visible(b);
                   return true;
               });
}

}  // namespace engine::ui
