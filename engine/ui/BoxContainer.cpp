/*
 * Lays out children along one axis, measured first and placed second. Minimum sizes add up along
 * the axis and take the largest across it. Placement then turns those minimums, the separation and
 * the stretch ratios into one slot per child, handing each rectangle to fit_child. Both passes
 * read sorted_children, so they agree on which children count and in what order.
 */
#include "engine/ui/BoxContainer.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

Vector2 BoxContainer::get_minimum_size() const {
    Vector2 total(0.0f);
    // a indexes the layout axis and o the one across it, so one body serves rows and columns.
    const int a = vertical_ ? 1 : 0, o = 1 - a;
    int n = 0;
    for (const Control* c : sorted_children()) {
        const Vector2 m = c->get_combined_minimum_size();
        total[a] += m[a];
        total[o] = std::max(total[o], m[o]);
        ++n;
    }
    // Gaps lie between children, so three children add two separations and an empty box adds none.
    if (n > 1) {
        total[a] += float(separation * (n - 1));
    }
    return total;
}

void BoxContainer::_sort_children() {
    const std::vector<Control*> kids = sorted_children();
    const int a = vertical_ ? 1 : 0, o = 1 - a;
    const Vector2 size = get_size();
    const int n = static_cast<int>(kids.size());
    if (n == 0) {
        // Listeners hear about an empty layout pass too.
        sort_children.emit();
        return;
    }
    struct Slot {
        float min, final;
        bool expand;
        float ratio;
    };
    std::vector<Slot> slots(kids.size());
    float used = float(separation * (n - 1));
    float ratio_sum = 0.0f;
    int expanders = 0;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const int flags = vertical_ ? kids[i]->size_flags_vertical() : kids[i]->size_flags_horizontal();
        const float mn = kids[i]->get_combined_minimum_size()[a];
        // A negative ratio counts as 0, which keeps it from taking space away from the siblings.
        slots[i] = {mn, mn, (flags & size_flags::Expand) != 0, std::max(kids[i]->stretch_ratio(), 0.0f)};
        used += mn;
        if (slots[i].expand) {
            ratio_sum += slots[i].ratio;
            ++expanders;
        }
    }
    float free = std::max(size[a] - used, 0.0f);
    if (expanders > 0 && ratio_sum > 0.0f) {
        // Share the whole stretchable space by ratio; children whose share is under their
        // minimum keep the minimum and leave the sharing, and the rest is shared again.
        float stretch_space = free;
        for (const Slot& s : slots) {
            stretch_space += s.expand ? s.min : 0.0f;
        }
        std::vector<bool> fixed(slots.size(), false);
        bool again = true;
        // Each repeat fixes one more child, so the loop ends. With 196 px to share, equal ratios
        // and minimums of 150 and 20, the first share of 98 is too small: that child keeps 150 and
        // the other gets 46.
        while (again) {
            again = false;
            float rs = 0.0f, space = stretch_space;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (slots[i].expand && !fixed[i]) {
                    rs += slots[i].ratio;
                } else if (slots[i].expand) {
                    space -= slots[i].min;
                }
            }
            if (rs <= 0.0f) {
                break;
            }
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (slots[i].expand && !fixed[i]) {
                    const float share = space * slots[i].ratio / rs;
                    if (share < slots[i].min) {
                        fixed[i] = true;
                        slots[i].final = slots[i].min;
                        again = true;
                        // The shares after this one relied on space the child now keeps, so the
                        // pass restarts; finals already set are recomputed.
                        break;
                    }
                    slots[i].final = share;
                }
            }
        }
        free = 0.0f;
    }
    float pos = 0.0f;
    if (expanders == 0) {
        if (alignment == BoxAlignment::Center) {
            pos = std::floor(free * 0.5f);
        } else if (alignment == BoxAlignment::End) {
            pos = free;
        }
    }
    // Whole pixels: each edge is rounded, so the slots tile without gaps.
    for (std::size_t i = 0; i < kids.size(); ++i) {
        // For example, three equal shares of 92 px with separation 4 become 31, 30 and 31 px wide,
        // with both gaps exactly 4.
        const float start = std::round(pos);
        const float end = std::round(pos + slots[i].final);
        Rect2 r;
        r.position[a] = start;
        r.size[a] = end - start;
        r.position[o] = 0.0f;
        r.size[o] = size[o];
        fit_child(*kids[i], r);
        pos += slots[i].final + float(separation);
    }
    sort_children.emit();
}

void BoxContainer::bind_class(ClassInfo<BoxContainer>& c) {
    c.tunable("separation", &BoxContainer::separation, &BoxContainer::queue_layout);
    c.tunable("alignment", &BoxContainer::alignment, &BoxContainer::queue_layout);
}

}  // namespace engine::ui
