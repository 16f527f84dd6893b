// The user interface's frame: laying out and drawing 300 controls showing 3,000 glyphs.
#include "Budgets.h"

#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VBoxContainer.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

engine::ApplicationOptions quiet() {
    engine::ApplicationOptions o;
    o.user_dir = (std::filesystem::temp_directory_path() / "zrv_bench").string();
    o.seed = 1;
    o.manual_clock = true;
    return o;
}

// 20 rows of 15 controls (panels, labels and buttons), 10 letters each; every frame something
// moves, so the whole layout is redone before the drawing is gathered.
void BM_UiLayoutAndDraw300Controls(benchmark::State& state) {
    using namespace engine::ui;
    engine::Application app(quiet());
    UiSystem& ui = UiSystem::install(app.tree());
    auto& layer = app.tree().root().add_child(std::make_unique<CanvasLayer>("hud"));
    auto& column = layer.add_child(std::make_unique<VBoxContainer>("column"));
    // One style object is shared by all the buttons and panels, so changing it here changes both.
    // The rounded corners and the border are set to make the boxes more than plain rectangles.
    auto style = StyleBoxFlat::make(engine::Color(0.1f, 0.1f, 0.2f, 0.8f));
    style->set_corner_radius_all(4);
    style->set_border_width_all(1);
    int glyphs = 0;
    for (int r = 0; r < 20; ++r) {
        auto& row = column.add_child(std::make_unique<HBoxContainer>("row"));
        for (int c = 0; c < 15; ++c) {
            // The columns cycle through three kinds: button, label, and a panel followed by a
            // label of its own. The texts are all ten characters long, counting the space.
            if (c % 3 == 0) {
                auto& b = row.add_child(std::make_unique<Button>("b", "ALAZÁN 123"));
                b.style_normal = style;
            } else if (c % 3 == 1) {
                row.add_child(std::make_unique<Label>("l", "ñandú 4567"));
            } else {
                auto& p = row.add_child(std::make_unique<Panel>("p"));
                p.panel = style;
                p.set_custom_minimum_size({20, 20});
                // Column 14 is the last of the row and falls in the panel case (14 % 3 is 2), so
                // one label in each row is hidden.
                row.add_child(std::make_unique<Label>("l", "caballo 89")).set_visible(c != 14);
            }
            // Counted per column instead of being read from the draw list: 20 × 15 × 10 = 3,000.
            glyphs += 10;
        }
    }
    CanvasDrawList list;
    float x = 0.0f;
    for (auto _ : state) {
        column.set_position({x, 0.0f});
        // x steps through 0, 1, ... 11 and then returns to 0, so two consecutive frames never get
        // the same position. A repeated position could let the layout be skipped and the figure
        // would look too good.
        x = x > 10.0f ? 0.0f : x + 1.0f;
        ui.collect(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["glyphs"] = glyphs;
}
// The unit changes how the time is reported, not how the budget is written: the reporter converts
// to nanoseconds before comparing, so the 1'000'000 below is 1 ms.
BENCHMARK(BM_UiLayoutAndDraw300Controls)->Unit(benchmark::kMicrosecond);

const bool budgets = [] {
    bench::set_budget("BM_UiLayoutAndDraw300Controls", 1'000'000);
    return true;
}();

}  // namespace
