// A tree with the UI installed, and helpers to build controls and send pointer events.
#pragma once

#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Control.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace uitest {

// The process id in the folder name keeps test programs running at the same time out of each
// other's files. The fixed seed and manual clock make runs repeatable.
inline engine::ApplicationOptions options() {
    engine::ApplicationOptions o;
    auto dir = std::filesystem::temp_directory_path() / ("zrv_ui_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    o.user_dir = dir.string();
    o.seed = 7;
    o.manual_clock = true;
    return o;
}

class UiTest : public ::testing::Test {
protected:
    // install needs the tree, so app must stay declared before ui: members are built in
    // declaration order.
    UiTest() : app(options()), ui(engine::ui::UiSystem::install(app.tree())) {
        engine::ui::Font::set_default_size(14);
    }

    engine::Node& root() { return app.tree().root(); }

    template <class T>
    T& add(engine::Node& parent, std::unique_ptr<T> node) {
        return parent.add_child(std::move(node));
    }

    engine::ui::CanvasLayer& layer(int index, std::string name) {
        auto l = std::make_unique<engine::ui::CanvasLayer>(std::move(name));
        l->layer = index;
        return root().add_child(std::move(l));
    }

    // A control at a fixed rectangle (top-left anchors).
    template <class T>
    T& place(engine::Node& parent, std::string name, engine::ui::Rect2 r) {
        // Right and bottom offsets are edge positions, not sizes: {100, 0, 200, 28} sets right to
        // 300 and bottom to 28. They are set before the control joins the tree.
        auto c = std::make_unique<T>(std::move(name));
        c->set_offset(engine::ui::Side::Left, r.position.x);
        c->set_offset(engine::ui::Side::Top, r.position.y);
        c->set_offset(engine::ui::Side::Right, r.end().x);
        c->set_offset(engine::ui::Side::Bottom, r.end().y);
        return parent.add_child(std::move(c));
    }

    // Sends one half of a click; a full one takes a call with true and then one with false.
    bool click(engine::Vector2 p, bool pressed) {
        return ui.handle_input(engine::InputEvent::mouse_button(engine::mouse::Left, pressed, p));
    }
    bool touch(int finger, engine::Vector2 p, bool pressed) {
        return ui.handle_input(engine::InputEvent::touch(finger, pressed, p));
    }
    // Only type and position are filled in; the other fields keep their defaults.
    bool motion(engine::Vector2 p) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::MouseMotion;
        e.position = p;
        return ui.handle_input(e);
    }

    engine::Application app;
    engine::ui::UiSystem& ui;
};

}  // namespace uitest
