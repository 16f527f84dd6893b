/*
 * Lays children out in a grid whose column widths and row heights come from measure, the one place
 * that reads the children's minimum sizes and expand flags. get_minimum_size sums those tracks,
 * and _sort_children widens the expanding ones before placing each child. Both rely on
 * sorted_children giving the same order, as a cell is found purely from a child's index.
 */
#include "engine/ui/GridContainer.h"

#include <algorithm>
#include <numeric>

namespace engine::ui {

void GridContainer::measure(std::vector<float>& col_w, std::vector<float>& row_h,
                            std::vector<bool>& col_x, std::vector<bool>& row_x) const {
    const std::vector<Control*> kids = sorted_children();
    // A columns value below 1 is treated as 1, which also keeps the divisions below valid.
    const int cols = std::max(columns, 1);
    // Rounds up: 5 children in 2 columns need (5 + 1) / 2 = 3 rows, and no children need none.
    const int rows = (static_cast<int>(kids.size()) + cols - 1) / cols;
    // With fewer children than columns, the unused columns get no track and so no separation.
    col_w.assign(std::size_t(std::min<int>(cols, int(kids.size()))), 0.0f);
    row_h.assign(std::size_t(rows), 0.0f);
    col_x.assign(col_w.size(), false);
    row_x.assign(row_h.size(), false);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const std::size_t c = i % std::size_t(cols), r = i / std::size_t(cols);
        const Vector2 m = kids[i]->get_combined_minimum_size();
        col_w[c] = std::max(col_w[c], m.x);
        row_h[r] = std::max(row_h[r], m.y);
        col_x[c] = col_x[c] || (kids[i]->size_flags_horizontal() & size_flags::Expand) != 0;
        row_x[r] = row_x[r] || (kids[i]->size_flags_vertical() & size_flags::Expand) != 0;
    }
}

Vector2 GridContainer::get_minimum_size() const {
    std::vector<float> cw, rh;
    std::vector<bool> cx, rx;
    measure(cw, rh, cx, rx);
    float w = std::accumulate(cw.begin(), cw.end(), 0.0f);
    float h = std::accumulate(rh.begin(), rh.end(), 0.0f);
    // Gaps lie between tracks only: three columns of 50 with a separation of 4 need 150 + 8 = 158.
    if (cw.size() > 1) {
        w += float(h_separation) * float(cw.size() - 1);
    }
    if (rh.size() > 1) {
        h += float(v_separation) * float(rh.size() - 1);
    }
    return {w, h};
}

void GridContainer::_sort_children() {
    std::vector<float> cw, rh;
    std::vector<bool> cx, rx;
    measure(cw, rh, cx, rx);
    const Vector2 size = get_size();
    const Vector2 min = get_minimum_size();
    auto share = [](std::vector<float>& v, const std::vector<bool>& x, float extra) {
        const auto n = std::count(x.begin(), x.end(), true);
        // Tracks never shrink below their minimum; without an expanding track the spare space
        // stays empty. With 100 px spare and two expanding columns, each gains 50.
        if (n == 0 || extra <= 0.0f) {
            return;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (x[i]) {
                v[i] += extra / float(n);
            }
        }
    };
    share(cw, cx, size.x - min.x);
    share(rh, rx, size.y - min.y);
    const std::vector<Control*> kids = sorted_children();
    const std::size_t cols = std::size_t(std::max(columns, 1));
    float y = 0.0f;
    for (std::size_t r = 0; r < rh.size(); ++r) {
        float x = 0.0f;
        for (std::size_t c = 0; c < cw.size(); ++c) {
            const std::size_t i = r * cols + c;
            // The last row may have fewer children than columns.
            if (i < kids.size()) {
                fit_child(*kids[i], Rect2(x, y, cw[c], rh[r]));
            }
            x += cw[c] + float(h_separation);
        }
        y += rh[r] + float(v_separation);
    }
    // Emitted after every child is placed, so handlers see the new layout.
    sort_children.emit();
}

void GridContainer::bind_class(ClassInfo<GridContainer>& c) {
    // All three values feed measure or the gaps, so each is registered with queue_layout.
    c.tunable("columns", &GridContainer::columns, &GridContainer::queue_layout);
    c.tunable("h_separation", &GridContainer::h_separation, &GridContainer::queue_layout);
    c.tunable("v_separation", &GridContainer::v_separation, &GridContainer::queue_layout);
}

}  // namespace engine::ui
