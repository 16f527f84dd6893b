// A race-sized stage for the menus: the two singletons they read and a scene factory that
// builds a fresh scene root with whatever nodes a test adds, counting the reloads.
#pragma once

#include "engine/core/Application.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/UiSystem.h"
#include "menus/MenusClasses.h"
#include "race/ConfiguracionCarrera.h"
#include "race/GestorNivel.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace test {

// Base of the menu tests. dir is declared before app because members are built in declaration
// order and the options of app read dir. SetUp installs the singletons and the factory but leaves
// the app unstarted, so a test can still write files, change config or set poblar before it calls
// start().
struct MenusFixture : ::testing::Test {
    // The process id and the test name keep tests that run side by side in separate folders. A
    // folder left under the same name is removed first, so no old settings or progress leak in.
    std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("zrv_menus_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d.string();
    }();
    engine::Application app{[this] {
        engine::ApplicationOptions o;
        o.user_dir = dir;
        o.seed = 11;
        o.manual_clock = true;
        return o;
    }()};
    engine::SceneTree& tree = app.tree();
    zrv::ConfiguracionCarrera* config = nullptr;
    zrv::GestorNivel* gestor = nullptr;
    int cargas = 0;
    std::function<void(engine::Node&)> poblar;
    std::vector<std::string> lineas;

    void SetUp() override {
        // The sink captures this, so TearDown has to replace it before the fixture is destroyed.
        engine::set_log_sink([this](engine::LogLevel, std::string_view l) { lineas.emplace_back(l); });
        zrv::register_menus_classes();
        engine::ui::UiSystem::install(tree);
        config = &static_cast<zrv::ConfiguracionCarrera&>(
            app.add_singleton(std::make_unique<zrv::ConfiguracionCarrera>()));
        config->set_name("ConfiguracionCarrera");
        gestor = &static_cast<zrv::GestorNivel&>(app.add_singleton(std::make_unique<zrv::GestorNivel>()));
        gestor->set_name("GestorNivel");
        // The requested path is ignored. The first start counts as a load too, so cargas is 1
        // after start() and 2 after one reload.
        tree.set_scene_factory([this](const std::string&) {
            ++cargas;
            auto root = std::make_unique<engine::Node>("PistaDeCarrera");
            if (poblar) {
                poblar(*root);
            }
            return root;
        });
    }
    void TearDown() override { engine::set_log_sink({}); }

    void start() { app.start("PistaDeCarrera"); }
    // At the default step 60 frames make one second, so frames(30) advances 0.5 s.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            tree.frame(dt);
        }
    }
    bool logged(const std::string& text) const {
        for (const auto& l : lineas) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string progreso() const { return dir + "/progreso_zrv.cfg"; }
};

}  // namespace test
