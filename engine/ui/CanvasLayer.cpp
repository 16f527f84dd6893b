/*
 * Switches a layer's visibility and binds its properties. A real change of the flag emits
 * visibility_changed on visible canvas items reached through plain nodes. The transform is rebuilt
 * from offset, rotation and scale at each request, so changing those needs no notification.
 */
#include "engine/ui/CanvasLayer.h"

#include "engine/core/ClassInfo.h"
#include "engine/ui/CanvasItem.h"

namespace engine::ui {

namespace {
void notify_items(Node& n) {
    for (const auto& c : n.children()) {
        if (auto* item = dynamic_cast<CanvasItem*>(c.get())) {
            if (item->is_visible()) {
                item->visibility_changed.emit();
            }
        } else if (dynamic_cast<CanvasLayer*>(c.get()) == nullptr) {
            // Plain nodes are searched further, while a nested layer is left out because it keeps
            // its own flag.
            notify_items(*c);
        }
    }
}
}  // namespace

void CanvasLayer::set_visible(bool visible) {
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    notify_items(*this);
}

void CanvasLayer::bind_class(ClassInfo<CanvasLayer>& c) {
    c.tunable("layer", &CanvasLayer::layer);
    c.tunable("offset", &CanvasLayer::offset);
    c.tunable("scale", &CanvasLayer::scale);
    c.tunable("rotation", &CanvasLayer::rotation);
    c.property("visible", Variant::Type::Bool, [](const CanvasLayer& l) { return Variant(l.is_visible()); },
               [](CanvasLayer& l, const Variant& v) {
                   bool b = false;
                   if (!variant_to(v, b)) {
                       return false;
                   }
                   l.set_visible(b);
                   return true;
               });
}

}  // namespace engine::ui
