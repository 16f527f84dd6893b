/*
 * Turns anchors, offsets and minimum sizes into rectangles, lazily: layout setters bump a
 * generation counter shared by all controls, and the next read of a position, size or transform
 * lays out the whole control tree if its stamp is behind. Parents get their rectangle before their
 * children, and containers place their visible children themselves. Signals for changed sizes wait
 * until the layout is finished. Focus and the visible canvas size are asked of the tree's
 * UiSystem.
 */
#include "engine/ui/Control.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <functional>

namespace engine::ui {

namespace {
// One counter for every control, so a change in one tree makes the others lay out again at their
// next read as well. It also dates the cached minimum sizes.
std::uint64_t g_generation = 1;
// Set while ensure_layout() runs its passes, so that getters called from within them return the
// current rectangle instead of starting another layout.
bool g_in_layout = false;
// Raised during a pass when a control's width changed and its minimum size depends on that width.
bool g_layout_again = false;
}  // namespace

Vector2 visible_canvas_size(const Node& node) {
    if (SceneTree* tree = node.tree_ptr()) {
        if (UiSystem* ui = tree->service<UiSystem>()) {
            return ui->visible_size();
        }
    }
    return UiSystem::DEFAULT_SIZE;
}

Control::Control(std::string name) : CanvasItem(std::move(name)) {}

Control::~Control() { ++g_generation; }

void Control::queue_layout() { ++g_generation; }

bool Control::has_focus() const {
    const SceneTree* tree = tree_ptr();
    const UiSystem* ui = tree != nullptr ? UiSystem::of(*tree) : nullptr;
    return ui != nullptr && ui->focus_owner() == this;
}

void Control::grab_focus() {
    if (SceneTree* tree = tree_ptr()) {
        if (UiSystem* ui = UiSystem::of(*tree)) {
            ui->grab_focus(*this);
        }
    }
}

void Control::release_focus() {
    if (SceneTree* tree = tree_ptr()) {
        if (UiSystem* ui = UiSystem::of(*tree)) {
            ui->release_focus(*this);
        }
    }
}

void Control::set_font(std::shared_ptr<Font> f) {
    font = std::move(f);
    queue_layout();
}

void Control::set_font_size(int size) {
    font_size = size;
    queue_layout();
}
void Control::queue_layout_all() { ++g_generation; }
std::uint64_t Control::layout_generation() { return g_generation; }

void Control::set_anchor(Side side, float value) {
    anchor_[std::size_t(side)] = value;
    queue_layout();
}

void Control::set_offset(Side side, float value) {
    offset_[std::size_t(side)] = value;
    queue_layout();
}

void Control::set_grow_horizontal(GrowDirection g) {
    grow_h_ = g;
    queue_layout();
}

void Control::set_grow_vertical(GrowDirection g) {
    grow_v_ = g;
    queue_layout();
}

void Control::set_custom_minimum_size(Vector2 s) {
    custom_min_ = s;
    // Queued before the signal, so a listener that reads a size gets the new layout.
    queue_layout();
    minimum_size_changed.emit();
}

void Control::set_size_flags_horizontal(int f) {
    size_flags_h_ = f;
    queue_layout();
}

void Control::set_size_flags_vertical(int f) {
    size_flags_v_ = f;
    queue_layout();
}

void Control::set_stretch_ratio(float r) {
    stretch_ratio_ = r;
    queue_layout();
}

void Control::set_anchors_preset(LayoutPreset p) {
    // Sides a case does not name stay 0: RightWide sets left, right and bottom to 1 and top to 0,
    // a full-height strip at the right edge. Offsets are untouched, so where two anchors coincide
    // they and the minimum size give the extent.
    float l = 0, t = 0, r = 0, b = 0;
    switch (p) {
        case LayoutPreset::TopLeft: break;
        case LayoutPreset::TopRight: l = r = 1; break;
        case LayoutPreset::BottomLeft: t = b = 1; break;
        case LayoutPreset::BottomRight: l = r = t = b = 1; break;
        case LayoutPreset::CenterLeft: t = b = 0.5f; break;
        case LayoutPreset::CenterTop: l = r = 0.5f; break;
        case LayoutPreset::CenterRight: l = r = 1; t = b = 0.5f; break;
        case LayoutPreset::CenterBottom: l = r = 0.5f; t = b = 1; break;
        case LayoutPreset::Center: l = r = t = b = 0.5f; break;
        case LayoutPreset::LeftWide: b = 1; break;
        case LayoutPreset::TopWide: r = 1; break;
        case LayoutPreset::RightWide: l = r = 1; b = 1; break;
        case LayoutPreset::BottomWide: t = b = 1; r = 1; break;
        case LayoutPreset::VCenterWide: l = r = 0.5f; b = 1; break;
        case LayoutPreset::HCenterWide: t = b = 0.5f; r = 1; break;
        case LayoutPreset::FullRect: r = b = 1; break;
    }
    anchor_[0] = l;
    anchor_[1] = t;
    anchor_[2] = r;
    anchor_[3] = b;
    queue_layout();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, float margin) {
    set_anchors_preset(preset);
    // Offsets that put the minimum-size rectangle against the anchors, `margin` inside.
    const Vector2 min = raw_combined_minimum_size();
    // Coinciding anchors make the offsets carry the size. With margin 10 and minimum 80, an anchor
    // at 0 gives 10 and 90, at 1 gives -90 and -10, and in between gives -40 and 40 with the
    // margin unused. Separate anchors just inset both ends by the margin.
    auto axis = [&](int lo, int hi, float mn) {
        const float a0 = anchor_[lo], a1 = anchor_[hi];
        if (a0 == a1) {
            if (a0 == 0.0f) {
                offset_[lo] = margin;
                offset_[hi] = margin + mn;
            } else if (a0 == 1.0f) {
                offset_[lo] = -margin - mn;
                offset_[hi] = -margin;
            } else {
                offset_[lo] = -mn * 0.5f;
                offset_[hi] = mn * 0.5f;
            }
        } else {
            offset_[lo] = margin;
            offset_[hi] = -margin;
        }
    };
    axis(0, 2, min.x);
    axis(1, 3, min.y);
    queue_layout();
}

Control* Control::get_parent_control() const { return dynamic_cast<Control*>(get_parent_item()); }

Vector2 Control::get_parent_area_size() const {
    if (const Control* p = get_parent_control()) {
        return p->get_size();
    }
    return visible_canvas_size(*this);
}

void Control::set_position(Vector2 p) {
    // Both sizes are read before an offset changes, since the getters may run a layout. The
    // offsets are then solved from the anchor formula: in a parent 200 wide with left anchor 0.5,
    // x = 30 needs an offset of -70, as 100 - 70 = 30.
    const Vector2 ps = get_parent_area_size();
    const Vector2 s = get_size();
    offset_[0] = p.x - anchor_[0] * ps.x;
    offset_[1] = p.y - anchor_[1] * ps.y;
    offset_[2] = p.x + s.x - anchor_[2] * ps.x;
    offset_[3] = p.y + s.y - anchor_[3] * ps.y;
    queue_layout();
}

void Control::set_size(Vector2 s) {
    const Vector2 ps = get_parent_area_size();
    const Vector2 p = get_position();
    offset_[0] = p.x - anchor_[0] * ps.x;
    offset_[1] = p.y - anchor_[1] * ps.y;
    offset_[2] = p.x + s.x - anchor_[2] * ps.x;
    offset_[3] = p.y + s.y - anchor_[3] * ps.y;
    queue_layout();
}

void Control::set_global_position(Vector2 p) {
    Transform2D parent;
    // An item's global transform already includes its layer, so the layer is consulted only for a
    // top item.
    if (const CanvasItem* item = get_parent_item()) {
        parent = item->get_global_transform();
    } else if (const CanvasLayer* layer = get_canvas_layer()) {
        parent = layer->get_transform();
    }
    // The control's own origin is its position moved by the pivot scale; undo that too.
    const Vector2 local = parent.affine_inverse().xform(p);
    const Transform2D own = get_transform();
    set_position(get_position() + (local - own.origin));
}

Vector2 Control::raw_combined_minimum_size() const {
    // Containers ask their children several times per layout; nothing changes in between.
    if (min_gen_ != g_generation) {
        // Taken per axis: a custom (50, 0) and a content minimum of (30, 20) give (50, 20).
        // Whatever changes a minimum size has to queue a layout, or the cached value stays in use.
        min_cache_ = glm::max(custom_min_, get_minimum_size());
        min_gen_ = g_generation;
    }
    return min_cache_;
}

Vector2 Control::get_combined_minimum_size() const { return raw_combined_minimum_size(); }

void Control::layout_from_anchors(Vector2 ps) {
    float l = anchor_[0] * ps.x + offset_[0];
    float t = anchor_[1] * ps.y + offset_[1];
    float r = anchor_[2] * ps.x + offset_[2];
    float b = anchor_[3] * ps.y + offset_[3];
    const Vector2 min = raw_combined_minimum_size();
    // Enlarges a span shorter than the minimum. From 100..100 with minimum 40, End gives 100..140,
    // Begin 60..100 and Both 80..120.
    auto grow = [](float& lo, float& hi, float mn, GrowDirection g) {
        if (hi - lo >= mn) {
            return;
        }
        switch (g) {
            case GrowDirection::End: hi = lo + mn; break;
            case GrowDirection::Begin: lo = hi - mn; break;
            case GrowDirection::Both: {
                const float c = (lo + hi) * 0.5f;
                lo = c - mn * 0.5f;
                hi = lo + mn;
                break;
            }
        }
    };
    grow(l, r, min.x, grow_h_);
    grow(t, b, min.y, grow_v_);
    rect_ = Rect2(l, t, r - l, b - t);
}

void Control::fit_in_rect(const Rect2& r) { rect_ = r; }

// A canvas item that is not a control ends the search. get_parent_control() is null for a control
// directly below such an item, so that control is laid out as the top of its own tree, against the
// visible canvas.
std::vector<Control*> Control::child_controls() const {
    std::vector<Control*> out;
    // Depth-first through plain nodes, in child order.
    std::function<void(const Node&)> walk = [&](const Node& n) {
        for (const auto& c : n.children()) {
            if (auto* ctl = dynamic_cast<Control*>(c.get())) {
                out.push_back(ctl);
            } else if (dynamic_cast<CanvasItem*>(c.get()) == nullptr &&
                       dynamic_cast<CanvasLayer*>(c.get()) == nullptr) {
                walk(*c);
            }
        }
    };
    walk(*this);
    return out;
}

void Control::layout_subtree(std::vector<ObjectId>& resized_list) {
    laid_out_gen_ = g_generation;
    // The minimum size was measured before this width was known, so a new width asks for another
    // pass.
    if (minimum_size_follows_width() && rect_.size.x != min_width_seen_) {
        min_width_seen_ = rect_.size.x;
        g_layout_again = true;
    }
    if (rect_.size != last_size_) {
        last_size_ = rect_.size;
        resized_list.push_back(id());
    }
    const std::vector<Control*> kids = child_controls();
    for (Control* c : kids) {
        // A container's visible children wait for _sort_children(); hidden ones are left out of
        // sorted_children() and still get a rectangle from their anchors.
        if (!(is_container_ && c->is_visible())) {
            c->layout_from_anchors(rect_.size);
        }
    }
    if (is_container_) {
        _sort_children();
    }
    // Recursion comes last, since a child needs its rectangle for this pass before it can place
    // its own children.
    for (Control* c : kids) {
        c->layout_subtree(resized_list);
    }
}

void Control::ensure_layout() const {
    // A laid-out control was stamped with the generation of its whole tree's last layout.
    if (g_in_layout || laid_out_gen_ == g_generation) {
        return;
    }
    const Control* top = this;
    while (const Control* p = top->get_parent_control()) {
        top = p;
    }
    if (top->laid_out_gen_ == g_generation) {
        return;
    }
    g_in_layout = true;
    std::vector<ObjectId> resized_list;
    auto* t = const_cast<Control*>(top);
    // A pass without such a width change ends the loop; the limit of three keeps widths that never
    // settle from looping forever.
    for (int pass = 0; pass < 3; ++pass) {
        g_layout_again = false;
        t->layout_from_anchors(visible_canvas_size(*t));
        t->layout_subtree(resized_list);
        if (!g_layout_again) {
            break;
        }
        ++g_generation;  // wrapped text measured at its new width
    }
    g_in_layout = false;
    // A control whose size changed in two passes is listed twice but must emit once. The layout
    // flag is already cleared, so listeners may read sizes or queue changes.
    std::sort(resized_list.begin(), resized_list.end());
    resized_list.erase(std::unique(resized_list.begin(), resized_list.end()), resized_list.end());
    for (ObjectId id : resized_list) {
        // Looked up by id each time, since an earlier listener may have destroyed the control.
        if (auto* c = dynamic_cast<Control*>(Object::from_id(id))) {
            c->resized.emit();
        }
    }
}

Vector2 Control::get_position() const {
    ensure_layout();
    return rect_.position;
}

Vector2 Control::get_size() const {
    ensure_layout();
    return rect_.size;
}

Transform2D Control::get_transform() const {
    ensure_layout();
    return Transform2D::from_parts(rect_.position, rotation_, scale_, pivot_);
}

Vector2 Control::get_global_position() const { return get_global_transform().origin; }

Rect2 Control::get_global_rect() const {
    const Transform2D xf = get_global_transform();
    // For size (100, 20) at scale 2 this is 200 by 40 from the transformed origin; the rectangle
    // does not turn with a rotated control.
    return {xf.origin, get_size() * xf.get_scale()};
}

bool Control::has_point(Vector2 local) const { return Rect2(Vector2(0.0f), get_size()).has_point(local); }

void Control::set_hovered(bool h) {
    if (hovered_ == h) {
        return;
    }
    hovered_ = h;
    if (h) {
        _mouse_entered();
        mouse_entered.emit();
    } else {
        _mouse_exited();
        mouse_exited.emit();
    }
}

const Font& Control::get_font() const { return font ? *font : *Font::default_font(); }

int Control::get_font_size() const { return font_size > 0 ? font_size : Font::default_size(); }

void Control::load_font_path() {
    // Outside a tree the font is requested with a null loader. An empty path drops the font, so
    // get_font() falls back to the default one.
    ResourceLoader* loader = is_inside_tree() ? &tree().resources() : nullptr;
    font = font_path.empty() ? nullptr : Font::load(loader, font_path);
    queue_layout();
}

void Control::_enter_tree() {
    queue_layout();
    // A font already set wins over the path. Otherwise the path is tried now that the tree's
    // loader is available.
    if (!font_path.empty() && !font) {
        load_font_path();
    }
}

void Control::bind_class(ClassInfo<Control>& c) {
    auto side_prop = [&c](const std::string& name, Side s, bool anchor) {
        // Side and anchor flag are captured by value, as the accessors are used after this call
        // has returned.
        c.property(name, Variant::Type::Real,
                   [s, anchor](const Control& ctl) {
                       return Variant(anchor ? ctl.get_anchor(s) : ctl.get_offset(s));
                   },
                   [s, anchor](Control& ctl, const Variant& v) {
                       float f = 0;
                       if (!variant_to(v, f)) {
                           return false;
                       }
                       anchor ? ctl.set_anchor(s, f) : ctl.set_offset(s, f);
                       return true;
                   });
    };
    side_prop("anchor_left", Side::Left, true);
    side_prop("anchor_top", Side::Top, true);
    side_prop("anchor_right", Side::Right, true);
    side_prop("anchor_bottom", Side::Bottom, true);
    side_prop("offset_left", Side::Left, false);
    side_prop("offset_top", Side::Top, false);
    side_prop("offset_right", Side::Right, false);
    side_prop("offset_bottom", Side::Bottom, false);
    // These bind the members directly rather than the setters, so each names queue_layout to have
    // a change laid out.
    c.tunable("grow_horizontal", &Control::grow_h_, &Control::queue_layout);
    c.tunable("grow_vertical", &Control::grow_v_, &Control::queue_layout);
    c.tunable("custom_minimum_size", &Control::custom_min_, &Control::queue_layout);
    c.tunable("size_flags_horizontal", &Control::size_flags_h_, &Control::queue_layout);
    c.tunable("size_flags_vertical", &Control::size_flags_v_, &Control::queue_layout);
    c.tunable("size_flags_stretch_ratio", &Control::stretch_ratio_, &Control::queue_layout);
    // No layout is needed here: pivot, scale and rotation enter in get_transform() and leave the
    // rectangle alone.
    c.tunable("pivot_offset", &Control::pivot_);
    c.tunable("scale", &Control::scale_);
    c.tunable("rotation", &Control::rotation_);
    c.tunable("mouse_filter", &Control::mouse_filter);
    c.tunable("focus_mode", &Control::focus_mode);
    c.tunable("focus_color", &Control::focus_color);
    c.property("clip_contents", Variant::Type::Bool, [](const Control& ctl) { return Variant(ctl.clip_children); },
               [](Control& ctl, const Variant& v) { return variant_to(v, ctl.clip_children); });
    c.tunable("font_size", &Control::font_size, &Control::queue_layout);
    c.tunable("font_path", &Control::font_path, &Control::load_font_path);
}

}  // namespace engine::ui
