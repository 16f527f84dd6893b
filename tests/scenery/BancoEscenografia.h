// The scenery suites' bench: an application with the race singletons and a race scene built in
// code (TrackPath with its finish, the sand-track stand-in and whatever builders a test adds).
#pragma once

#include "scenery/trackside/ClasesEscenografia.h"

#include "race/ClasesCarrera.h"
#include "race/ConfiguracionCarrera.h"
#include "race/GestorNivel.h"
#include "race/TrackPath.h"

#include "engine/app/GfxClasses.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zrv::prueba {

// Builds a repeatable race scene without a window, for suites that plant scenery and then inspect
// the resulting nodes. A test constructs BancoEscenografia, which registers classes, resources and
// a scene factory, then changes its public settings and armar, and calls cargar(), which makes the
// factory run escena(). The settings are read only while the scene is being built, so they must be
// set before that call. The free helpers then pick out children and count triangles, and LineasLog
// captures log output on the side.
inline engine::ApplicationOptions opciones_escenografia(const std::string& etiqueta) {
    static std::atomic<int> contador{0};
    // Tag, process id and a counter keep benches apart, whether they run in parallel processes or
    // follow one another in one test: the first "rail_turf" bench of process 123 gets
    // zrv_scenery_rail_turf_123_0.
    auto dir = std::filesystem::temp_directory_path() /
               ("zrv_scenery_" + etiqueta + "_" + std::to_string(::getpid()) + "_" +
                std::to_string(contador++));
    // Process ids are reused, so leftovers of an earlier run may sit under the same name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::ApplicationOptions o;
    o.user_dir = dir.string();
    o.seed = 11;
    o.manual_clock = true;
    o.asset_roots = {ZRV_ASSET_BUILD_DIR};
    return o;
}

// Log lines of one tag, collected while the object lives.
class LineasLog {
public:
    // The sink captures this, so the object must stay where it is while it lives. Every line is
    // stored whatever its level, and con() does the filtering.
    LineasLog() {
        engine::set_log_sink([this](engine::LogLevel, std::string_view linea) {
            std::lock_guard<std::mutex> l(m_);
            lineas_.emplace_back(linea);
        });
    }
    // Leaves an empty sink and does not bring back one that was set before.
    ~LineasLog() { engine::set_log_sink({}); }
    // Returns copies in logging order, so the result stays valid while more lines arrive.
    std::vector<std::string> con(const std::string& texto) const {
        std::lock_guard<std::mutex> l(m_);
        std::vector<std::string> r;
        for (const auto& s : lineas_) {
            if (s.find(texto) != std::string::npos) {
                r.push_back(s);
            }
        }
        return r;
    }

private:
    mutable std::mutex m_;
    std::vector<std::string> lineas_;
};

struct BancoEscenografia {
    engine::Application app;
    // Declared after app because it is built from it; members are initialised in declaration
    // order.
    engine::HeadlessDriver driver{app};
    double meta_llegada = 2205.0;
    bool con_meta = true;
    // Adds the builders under the scene root (after TrackPath and the sand stand-in).
    std::function<void(engine::Node3D& raiz)> armar;

    explicit BancoEscenografia(const std::string& etiqueta) : app(opciones_escenografia(etiqueta)) {
        agregar_singletons_carrera(app);
        register_trackside_classes();
        engine::register_gfx_resources(app.tree().resources());
        // The factory ignores the requested name and builds from the bench's current settings. It
        // captures this, so the bench must outlive any scene load.
        app.tree().set_scene_factory([this](const std::string&) { return escena(); });
    }

    std::unique_ptr<engine::Node> escena() {
        auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
        auto pista = std::make_unique<TrackPath>();
        if (con_meta) {
            auto meta = std::make_unique<engine::PathFollow3D>("Meta_LLegada");
            meta->set_progress(meta_llegada);
            pista->add_child(std::move(meta));
        }
        raiz->add_child(std::move(pista));
        // The sand surface stand-in: the stadium ring of the rails' defaults, scaled to the oval.
        auto arena = std::make_unique<engine::Node3D>("PistaArena");
        // Rail tests rely on this factor: an inner radius of 159 m becomes 135.15 m, and a 402 m
        // straight 341.7 m.
        arena->set_scale(engine::Vector3(0.85f));
        raiz->add_child(std::move(arena));
        if (armar) {
            // Runs last, so the builders follow the path and the sand node they refer to as
            // siblings.
            armar(*raiz);
        }
        return raiz;
    }

    engine::SceneTree& arbol() { return app.tree(); }
    // Valid only after cargar(), unlike config(), whose node is already there once the constructor
    // has run.
    engine::Node& raiz() { return *app.tree().current_scene(); }
    ConfiguracionCarrera& config() {
        return *app.tree().root().get_node_as<ConfiguracionCarrera>("ConfiguracionCarrera");
    }
    GestorNivel& gestor() { return *app.tree().root().get_node_as<GestorNivel>("GestorNivel"); }
    TrackPath& pista() { return *app.tree().root().get_node_as<TrackPath>("PistaDeCarrera/TrackPath"); }
    template <class T>
    T& nodo(const std::string& ruta) {
        T* n = raiz().get_node_as<T>(ruta);
        if (n == nullptr) {
            // The exception names the path, and GoogleTest reports it as a failure of the running
            // test instead of a crash.
            throw std::runtime_error("missing node " + ruta);
        }
        return *n;
    }

    void cargar() { app.start("PistaDeCarrera"); }
};

// The children of `padre` whose names start with `prefijo`.
inline std::vector<engine::Node*> hijos_con(const engine::Node& padre, const std::string& prefijo) {
    std::vector<engine::Node*> r;
    // Looks at direct children only. The pointers stay owned by padre, so a rebuild that frees
    // those children leaves them dangling.
    for (const auto& h : padre.children()) {
        if (h->name().starts_with(prefijo)) {
            r.push_back(h.get());
        }
    }
    return r;
}

inline size_t triangulos(const engine::Node& n) {
    const auto* m = dynamic_cast<const engine::MeshInstance3D*>(&n);
    // A node that is no mesh instance, or has no mesh, counts as 0, so a check for an exact count
    // fails cleanly.
    return m != nullptr && m->mesh() ? m->mesh()->triangle_count() : 0;
}

}  // namespace zrv::prueba
