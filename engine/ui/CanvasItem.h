// Base of everything drawn on a canvas layer: controls and Node2D shapes. An item draws itself
// into its own list in local pixels (_draw, then the custom draw callback), children on top in
// child order. Visibility is the item's flag and those of its canvas-item ancestors up to its
// canvas layer; 3D nodes and plain nodes in between do not hide it. Modulate tints the item
// and its children, self_modulate only the item.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/ui/CanvasDrawList.h"
#include "engine/ui/Geometry2D.h"

#include <functional>

namespace engine::ui {

class CanvasLayer;

class CanvasItem : public Node {
public:
    explicit CanvasItem(std::string name = {});

    bool is_visible() const { return visible_; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // This flag and every canvas-item ancestor's, up to the layer (which must be visible too).
    bool is_visible_in_tree() const;

    Color modulate{1, 1, 1, 1};
    Color self_modulate{1, 1, 1, 1};
    bool clip_children = false;  // children draw and take the pointer only inside this item

    // Transform into the parent canvas item's space (or the layer's, for a top item).
    virtual Transform2D get_transform() const { return {}; }
    // Into canvas pixels: every canvas-item ancestor and the layer's transform.
    Transform2D get_global_transform() const;
    // The nearest canvas-item ancestor, skipping plain nodes; null at the top of a layer.
    CanvasItem* get_parent_item() const;
    // The canvas layer this item draws on, null for the default layer.
    CanvasLayer* get_canvas_layer() const;

    // Custom drawing: called after _draw() every time the item is drawn, in local pixels.
    void set_draw_callback(std::function<void(CanvasDrawList&)> fn) { draw_callback_ = std::move(fn); }
    void queue_redraw() {}  // items are drawn every frame; kept for callers that ask

    // Draws just this item (not its children) into `list`, in local pixels.
    void draw_self(CanvasDrawList& list);
    // The rectangle children are clipped to when clip_children is set (local pixels).
    virtual Rect2 get_clip_rect() const { return {}; }

    Signal<> visibility_changed;
    Signal<> draw;  // before every draw of this item

    static void bind_class(ClassInfo<CanvasItem>& c);

protected:
    virtual void _draw(CanvasDrawList& list) {}
    virtual void _visibility_changed() {}
    void _parented() override;
    void _unparented() override;

private:
    void notify_visibility(bool emit);

    bool visible_ = true;
    std::function<void(CanvasDrawList&)> draw_callback_;
};

}  // namespace engine::ui
