/*
 * Registers the canvas and control node classes under the names of their C++ types, passing each
 * one's parent class as the second template argument. The core classes go in first, and then each
 * base in the list comes ahead of the classes derived from it, an order to keep when adding a
 * class.
 */
#include "engine/ui/UiClasses.h"

#include "engine/app/CoreClasses.h"
#include "engine/core/ClassInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSlider.h"
#include "engine/ui/Label.h"
#include "engine/ui/Line2D.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/Polygon2D.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/SubViewportContainer.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"

namespace engine {

void register_ui_classes() {
    using namespace engine::ui;
    // Node, the parent given for CanvasLayer and CanvasItem, is not registered in this list.
    register_core_classes();
    // CanvasLayer hangs off Node and not CanvasItem, which matches how UiSystem treats a layer as
    // a separate drawing group and not as an item.
    register_class<CanvasLayer, Node>("CanvasLayer");
    register_class<CanvasItem, Node>("CanvasItem");
    register_class<Node2D, CanvasItem>("Node2D");
    register_class<Polygon2D, Node2D>("Polygon2D");
    register_class<Line2D, Node2D>("Line2D");
    // Classes that place their children belong under Container below; the plain widgets are
    // registered directly on Control.
    register_class<Control, CanvasItem>("Control");
    register_class<Container, Control>("Container");
    register_class<BoxContainer, Container>("BoxContainer");
    register_class<HBoxContainer, BoxContainer>("HBoxContainer");
    register_class<VBoxContainer, BoxContainer>("VBoxContainer");
    register_class<GridContainer, Container>("GridContainer");
    register_class<CenterContainer, Container>("CenterContainer");
    register_class<MarginContainer, Container>("MarginContainer");
    register_class<ScrollContainer, Container>("ScrollContainer");
    register_class<PanelContainer, Container>("PanelContainer");
    register_class<Panel, Control>("Panel");
    register_class<ColorRect, Control>("ColorRect");
    register_class<TextureRect, Control>("TextureRect");
    register_class<Label, Control>("Label");
    register_class<Button, Control>("Button");
    register_class<HSlider, Control>("HSlider");
    register_class<LineEdit, Control>("LineEdit");
    register_class<SubViewportContainer, Control>("SubViewportContainer");
}

}  // namespace engine
