/*
 * Creates UI objects by class name through ClassDB and writes their properties as Variants, then
 * reads the values back through the typed C++ classes. The fixture registers the UI classes before
 * each test, because creation looks the names up in that registry. The second case gives a button
 * a font path that cannot be loaded and expects the default font.
 */
#include "UiFixture.h"

#include "engine/core/ClassInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Polygon2D.h"
#include "engine/ui/UiClasses.h"

using namespace engine;
using namespace engine::ui;

namespace {

class ClassesTest : public uitest::UiTest {
protected:
    // gtest calls this once per test, so registration is repeated within one process and has to
    // tolerate that.
    void SetUp() override { register_ui_classes(); }
};

TEST_F(ClassesTest, SceneFilesCanMakeEveryControlAndSetItsTunables) {
    for (const char* name : {"CanvasLayer", "Node2D", "Polygon2D", "Line2D", "Control", "HBoxContainer",
                             "VBoxContainer", "GridContainer", "CenterContainer", "MarginContainer",
                             "ScrollContainer", "PanelContainer", "Panel", "ColorRect", "TextureRect",
                             "Label", "Button", "HSlider", "LineEdit", "SubViewportContainer"}) {
        EXPECT_NE(ClassDB::instance().create(name), nullptr) << name;
    }
    // The registry hands over an owning base pointer; label merely borrows from it, so made has to
    // stay in scope for the rest of the test.
    std::unique_ptr<Object> made = ClassDB::instance().create("Label");
    auto* label = dynamic_cast<Label*>(made.get());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->set("text", Variant("¡Ganó!")));
    EXPECT_TRUE(label->set("anchor_left", Variant(1.0)));
    EXPECT_TRUE(label->set("offset_left", Variant(-120.0)));
    EXPECT_TRUE(label->set("font_color", Variant(Color(1, 0, 0, 1))));
    EXPECT_TRUE(label->set("visible", Variant(false)));
    EXPECT_FALSE(label->set("text", Variant(3.5)));  // wrong type, nothing written
    EXPECT_EQ(label->text(), "¡Ganó!");
    EXPECT_FLOAT_EQ(label->get_anchor(Side::Left), 1.0f);
    EXPECT_FALSE(label->is_visible());
    EXPECT_TRUE(label->is_class("Control"));
    EXPECT_TRUE(label->is_class("CanvasItem"));

    auto poly = ClassDB::instance().create("Polygon2D");
    EXPECT_TRUE(poly->set("polygon", Variant(Array{Variant(Vector2(0, 0)), Variant(Vector2(1, 0)), Variant(Vector2(0, 1))})));
    EXPECT_EQ(dynamic_cast<Polygon2D&>(*poly).polygon.size(), 3u);
    // The property takes points or a flat run of numbers read in x, y pairs: 0, 0, 4, 0 becomes
    // (0, 0) and (4, 0), replacing the three points above.
    EXPECT_TRUE(poly->set("polygon", Variant(Array{Variant(0.0), Variant(0.0), Variant(4.0), Variant(0.0)})));
    EXPECT_EQ(dynamic_cast<Polygon2D&>(*poly).polygon, (std::vector<Vector2>{{0, 0}, {4, 0}}));
}

TEST_F(ClassesTest, AFontPathThatFailsFallsBackToTheDefaultFont) {
    auto& b = root().add_child(std::make_unique<Button>("b", "OK"));
    EXPECT_TRUE(b.set("font_path", Variant("Fuentes/no_existe.ttf")));
    EXPECT_EQ(b.font, Font::default_font());
}

}  // namespace
