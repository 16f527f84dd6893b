// A headless app with the generated assets and a breed model under a router, for the rider
// and tack tests.
#pragma once

#include "Caballos/ClasesCaballos.h"

#include "engine/app/GfxClasses.h"
#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zrv {
namespace prueba {

struct AppJinete {
    std::unique_ptr<engine::Application> app;

    explicit AppJinete(uint64_t semilla = 3) {
        engine::ApplicationOptions o;
        o.user_dir = (std::filesystem::temp_directory_path() / "zrv_jinete_test").string();
        o.seed = semilla;
        o.manual_clock = true;
        app = std::make_unique<engine::Application>(o);
        engine::register_gfx_classes();
        engine::register_gfx_resources(app->resources());
        register_caballos_classes();
    }
    engine::SceneTree& tree() { return app->tree(); }
    void cuadros(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            app->tree().frame(dt);
        }
    }
    // Makes `raiz` the tree's current scene (the saddle cloths and the silks registry use it).
    engine::Node& escena(const std::string& nombre = "Carrera") {
        tree().set_scene_factory([nombre](const std::string&) { return std::make_unique<engine::Node>(nombre); });
        tree().change_scene("prueba");
        tree().load_pending_scene();
        return *tree().current_scene();
    }
    // The generated rider model turned into a rider of class T, under `padre`.
    template <class T>
    T& jinete(engine::Node& padre, const std::string& nombre = "Jinete",
              const std::function<void(T&)>& antes = {}) {
        std::unique_ptr<engine::Node> modelo = app->resources().instance("Caballos/Modelos/Jinete.glb");
        auto nuevo = std::make_unique<T>(nombre);
        if (modelo) {
            while (modelo->get_child_count() > 0) {
                nuevo->add_child_node(modelo->remove_child(*modelo->get_child(0)));
            }
        }
        if (antes) {
            antes(*nuevo);
        }
        return padre.add_child(std::move(nuevo));
    }
    // A breed scene under a straight path's router named `enrutador`; returns the horse root.
    engine::Node* caballo(const std::string& escena, const std::string& enrutador = "Enrutador_Caballo2",
                          engine::Node* dentro = nullptr) {
        engine::Node& raiz = dentro != nullptr ? *dentro : tree().root();
        auto& camino = raiz.add_child(std::make_unique<engine::Path3D>("TrackPath"));
        auto curva = std::make_shared<engine::Curve3D>();
        curva->add_point({0, 0, 0});
        curva->add_point({0, 0, -550});
        camino.set_curve(curva);
        auto& r = camino.add_child(std::make_unique<engine::PathFollow3D>(enrutador));
        auto modelo = app->resources().instance(escena);
        if (!modelo) {
            return nullptr;
        }
        engine::Node* c = modelo.get();
        r.add_child_node(std::move(modelo));
        return c;
    }
};

}  // namespace prueba
}  // namespace zrv
