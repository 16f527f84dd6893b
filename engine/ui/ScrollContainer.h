// A vertical scroll view: its children are as wide as it is and as tall as they need (at least
// its height), moved up by the scroll offset; it clips them. The mouse wheel scrolls by
// `wheel_step`, a finger or a held mouse drags the content; horizontal scrolling is not done.
#pragma once

#include "engine/ui/Container.h"

namespace engine::ui {

class ScrollContainer : public Container {
public:
    explicit ScrollContainer(std::string name = {}) : Container(std::move(name)) {
        clip_children = true;
        mouse_filter = MouseFilter::Stop;
    }

    float wheel_step = 40.0f;
    int scrollbar_width = 6;
    Color scrollbar_color{1, 1, 1, 0.35f};

    float get_scroll() const { return scroll_; }
    void set_scroll(float y);  // clamped to the content
    float get_max_scroll() const;

    Vector2 get_minimum_size() const override;
    bool _gui_input(const InputEvent& event) override;
    static void bind_class(ClassInfo<ScrollContainer>& c);

protected:
    void _sort_children() override;
    void _draw(CanvasDrawList& list) override;

private:
    float content_height() const;
    float scroll_ = 0.0f;
    bool dragging_ = false;
};

}  // namespace engine::ui
