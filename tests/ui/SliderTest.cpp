#include "UiFixture.h"

#include "engine/ui/HSlider.h"

using namespace engine;
using namespace engine::ui;

namespace {

TEST(SliderSnap, ClampsAndSnapsToTheStep) {
    struct Case {
        double v, min, max, step, want;
    };
    const Case cases[] = {
        {50.4, 0, 100, 1, 50},   {50.5, 0, 100, 1, 51},    {-3, 0, 100, 1, 0},
        {130, 0, 100, 1, 100},   {0.333, 0, 1, 0.01, 0.33}, {0.7, 0.3, 1, 0.25, 0.8},
        {0.99, 0.3, 1, 0.25, 0.8},  // 1.05 would overshoot the maximum
        {7.3, 0, 10, 0, 7.3},    {std::nan(""), 2, 10, 1, 2},
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(snap_slider_value(k.v, k.min, k.max, k.step), k.want, 1e-9) << k.v;
    }
}

class SliderTest : public uitest::UiTest {};

TEST_F(SliderTest, ValueChangedFiresOnlyOnARealChange) {
    auto& s = place<HSlider>(root(), "general", {0, 0, 200, 28});
    std::vector<double> seen;
    s.value_changed.connect([&](double v) { seen.push_back(v); });
    s.set_value(100);
    s.set_value(100);   // same value
    s.set_value(100.2); // snaps to the same value
    s.set_value(150);   // clamps to the same value
    s.set_value(40);
    EXPECT_EQ(seen, (std::vector<double>{100, 40}));
}

TEST_F(SliderTest, AnOutOfRangeValueFromCodeIsHeldAtTheLimitAndNotWrittenBack) {
    // The tuning panel sets the slider from a target value, then listens for moves.
    double target = 3.5;  // outside the slider's 0..2
    auto& s = place<HSlider>(root(), "ajuste", {0, 0, 200, 20});
    s.set_max(2);
    s.set_step(0.1);
    s.set_value_no_signal(target);
    s.value_changed.connect([&](double v) { target = v; });
    EXPECT_DOUBLE_EQ(s.value(), 2.0);
    EXPECT_DOUBLE_EQ(target, 3.5);
    // Moving it does write: a press at a quarter of the track.
    click({50, 10}, true);
    click({50, 10}, false);
    EXPECT_NEAR(target, 0.5, 1e-9);
}

TEST_F(SliderTest, DraggingFollowsThePointerAndClampsAtTheEnds) {
    auto& s = place<HSlider>(root(), "musica", {100, 0, 200, 28});
    std::vector<double> seen;
    s.value_changed.connect([&](double v) { seen.push_back(v); });
    click({150, 10}, true);  // 25
    motion({200, 10});       // 50
    motion({-500, 10});      // far left: 0, still held by the slider
    click({-500, 10}, false);
    motion({250, 10});       // released: no change
    EXPECT_EQ(seen, (std::vector<double>{25, 50, 0}));
    // Narrowing the range clamps the value, and that is a real change.
    s.set_value(80);
    s.set_max(60);
    EXPECT_DOUBLE_EQ(s.value(), 60);
    EXPECT_EQ(seen.back(), 60);
}

}  // namespace
