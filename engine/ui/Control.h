// A rectangle of the user interface. Its place comes from anchors (fractions of the parent's
// rectangle, or of the visible UI size for a top control) plus offsets in pixels; when that is
// smaller than the combined minimum size, the grow direction decides which side moves. Inside a
// container the container places it instead. Layout is computed on read: size, position,
// global rectangle and combined minimum size read after any change are the laid-out values.
// Pivot, scale and rotation transform the laid-out rectangle for drawing and hit-testing.
#pragma once

#include "engine/input/InputEvent.h"
#include "engine/ui/CanvasItem.h"

#include <memory>

namespace engine::ui {

class Font;

enum class MouseFilter { Stop = 0, Pass = 1, Ignore = 2 };
enum class GrowDirection { Begin = 0, End = 1, Both = 2 };
enum class HorizontalAlignment { Left = 0, Center = 1, Right = 2 };
enum class VerticalAlignment { Top = 0, Center = 1, Bottom = 2 };

// Keyboard and gamepad focus (see UiSystem): None never holds it; All takes it from the menu
// that shows it (grab_focus) and from the arrows and the d-pad. A pointer never moves it.
namespace focus {
constexpr int None = 0, All = 2;
}  // namespace focus

// What a focused control is asked to do: the accept key (Enter, Space, gamepad A) or a move.
enum class FocusAction { Accept, Up, Down, Left, Right };

namespace size_flags {
constexpr int Fill = 1, Expand = 2, ShrinkCenter = 4, ShrinkEnd = 8;
constexpr int ExpandFill = Fill | Expand;
}  // namespace size_flags

enum class LayoutPreset {
    TopLeft, TopRight, BottomLeft, BottomRight, CenterLeft, CenterTop, CenterRight, CenterBottom,
    Center, LeftWide, TopWide, RightWide, BottomWide, VCenterWide, HCenterWide, FullRect
};

class Control : public CanvasItem {
public:
    explicit Control(std::string name = {});
    ~Control() override;

    // ---- Placement (setters mark the layout stale) ----------------------------------------------
    float get_anchor(Side side) const { return anchor_[std::size_t(side)]; }
    void set_anchor(Side side, float value);
    float get_offset(Side side) const { return offset_[std::size_t(side)]; }
    void set_offset(Side side, float value);
    // Anchors and offsets together; `margin` keeps that distance from the anchored edges.
    void set_anchors_preset(LayoutPreset preset);
    void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0.0f);
    GrowDirection grow_horizontal() const { return grow_h_; }
    GrowDirection grow_vertical() const { return grow_v_; }
    void set_grow_horizontal(GrowDirection g);
    void set_grow_vertical(GrowDirection g);
    // Moves the control: offsets change so the rectangle lands at `p` (parent space).
    void set_position(Vector2 p);
    void set_size(Vector2 s);  // keeps the position; anchors stay
    void set_global_position(Vector2 p);

    Vector2 custom_minimum_size() const { return custom_min_; }
    void set_custom_minimum_size(Vector2 s);
    // Own minimum (text, style margins, children for containers), without the custom one.
    virtual Vector2 get_minimum_size() const { return Vector2(0.0f); }
    Vector2 get_combined_minimum_size() const;
    // True when get_minimum_size() reads the control's own width (wrapped text): the layout
    // then runs again once that width is known.
    virtual bool minimum_size_follows_width() const { return false; }
    // Something that changes get_minimum_size() changed (text, font, style, a child).
    void update_minimum_size() { queue_layout(); }

    int size_flags_horizontal() const { return size_flags_h_; }
    int size_flags_vertical() const { return size_flags_v_; }
    void set_size_flags_horizontal(int f);
    void set_size_flags_vertical(int f);
    float stretch_ratio() const { return stretch_ratio_; }
    void set_stretch_ratio(float r);

    Vector2 pivot_offset() const { return pivot_; }
    void set_pivot_offset(Vector2 p) { pivot_ = p; }
    Vector2 scale() const { return scale_; }
    void set_scale(Vector2 s) { scale_ = s; }
    float rotation() const { return rotation_; }
    void set_rotation(float rad) { rotation_ = rad; }

    // ---- Laid-out values ------------------------------------------------------------------------
    Vector2 get_position() const;  // in the parent's space, before pivot/scale
    Vector2 get_size() const;
    Rect2 get_rect() const { return {get_position(), get_size()}; }
    Vector2 get_global_position() const;
    Rect2 get_global_rect() const;  // position in canvas px; size times the global scale
    Vector2 get_parent_area_size() const;
    Transform2D get_transform() const override;
    Rect2 get_clip_rect() const override { return {Vector2(0.0f), get_size()}; }

    // ---- Input ----------------------------------------------------------------------------------
    MouseFilter mouse_filter = MouseFilter::Stop;
    // focus::None (the default) or focus::All; any other value counts as All.
    int focus_mode = focus::None;
    Color focus_color{1, 1, 1, 0.95f};  // the ring a focused control draws around itself
    bool has_focus() const;
    void grab_focus();     // nothing when the control cannot hold the focus now
    void release_focus();  // when it holds it
    bool clip_contents() const { return clip_children; }
    void set_clip_contents(bool clip) { clip_children = clip; }
    // Hit test in local pixels (inside the laid-out rectangle).
    virtual bool has_point(Vector2 local) const;
    // Pointer and key events, in local pixels; true when the control used the event.
    virtual bool _gui_input(const InputEvent& event) { return false; }
    // Key presses no control holds: button shortcuts; true when it used the key.
    virtual bool _shortcut_input(const InputEvent& event) { return false; }
    // The focused control's turn at a focus action; false leaves a move to the UI system.
    virtual bool _focus_action(FocusAction action) { return false; }
    // False while the control would do nothing with the focus (a disabled button).
    virtual bool can_take_focus() const { return focus_mode != focus::None; }
    virtual void _mouse_entered() {}
    virtual void _mouse_exited() {}
    bool is_hovered() const { return hovered_; }

    // ---- Text theme (controls that show text) ---------------------------------------------------
    // Written directly, call update_minimum_size() after; the setters do it.
    std::shared_ptr<Font> font;  // null: the default font
    int font_size = 0;           // 0: the default size
    void set_font(std::shared_ptr<Font> f);
    void set_font_size(int size);
    const Font& get_font() const;
    int get_font_size() const;
    std::string font_path;  // scene files: loaded through the tree's resource loader
    void load_font_path();

    // ---- Signals --------------------------------------------------------------------------------
    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<const InputEvent&> gui_input;
    Signal<> mouse_entered;
    Signal<> mouse_exited;

    // Layout bookkeeping (containers and the UI system).
    void queue_layout();  // marks every layout stale
    static void queue_layout_all();
    static std::uint64_t layout_generation();
    void ensure_layout() const;
    // Containers place children with this (parent space); it bypasses anchors.
    void fit_in_rect(const Rect2& r);
    Control* get_parent_control() const;
    bool is_top_level_control() const { return get_parent_control() == nullptr; }

    static void bind_class(ClassInfo<Control>& c);

protected:
    void _visibility_changed() override { queue_layout(); }
    void _enter_tree() override;
    // Containers override to place their children after their own rectangle is known.
    virtual void _sort_children() {}
    bool is_container_ = false;

    // The Control children (and those under plain nodes in between), visible or not.
    std::vector<Control*> child_controls() const;
    friend class UiSystem;
    void set_hovered(bool h);
    virtual void _keyboard_lost() {}  // a text field loses the keyboard

private:
    friend class Container;
    void layout_from_anchors(Vector2 parent_size);
    void layout_subtree(std::vector<ObjectId>& resized_list);
    Vector2 raw_combined_minimum_size() const;

    float anchor_[4] = {0, 0, 0, 0};
    float offset_[4] = {0, 0, 0, 0};
    GrowDirection grow_h_ = GrowDirection::End;
    GrowDirection grow_v_ = GrowDirection::End;
    Vector2 custom_min_{0.0f};
    int size_flags_h_ = size_flags::Fill;
    int size_flags_v_ = size_flags::Fill;
    float stretch_ratio_ = 1.0f;
    Vector2 pivot_{0.0f};
    Vector2 scale_{1.0f};
    float rotation_ = 0.0f;
    bool hovered_ = false;

    // Laid-out rectangle, valid while laid_out_gen_ matches the global generation.
    mutable Rect2 rect_;
    mutable Vector2 last_size_{-1.0f};
    mutable std::uint64_t laid_out_gen_ = 0;
    mutable Vector2 min_cache_{0.0f};
    float min_width_seen_ = -1.0f;
    mutable std::uint64_t min_gen_ = 0;
    bool placed_by_container_ = false;
};

// The visible UI size of the tree the node is in (1280 x 720 without a UI system).
Vector2 visible_canvas_size(const Node& node);

}  // namespace engine::ui
