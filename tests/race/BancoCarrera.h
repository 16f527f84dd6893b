// The race suites' bench: an application with a temporary user folder and a seeded
// generator, the race singletons, and a race scene built in code (TrackPath with its finish,
// gate holder and ten routers, each with a stand-in box for a horse model).
#pragma once

#include "race/CajaSustituta.h"
#include "race/ClasesCarrera.h"
#include "race/ConfiguracionCarrera.h"
#include "race/EnrutadorJugador.h"
#include "race/EnrutadorRival.h"
#include "race/GestorNivel.h"
#include "race/RepartidorCaballos.h"
#include "race/TrackPath.h"

#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zrv::prueba {

// The process id and a counter that grows on each call keep folders apart, between test programs
// running side by side and between benches in one program.
inline std::string carpeta_temporal(const std::string& etiqueta) {
    static std::atomic<int> contador{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("zrv_race_" + etiqueta + "_" + std::to_string(::getpid()) + "_" +
                std::to_string(contador++));
    // Process ids get reused, so an earlier run may have left this same path behind; clearing it
    // keeps old saves out of the new test.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

inline engine::ApplicationOptions opciones(const std::string& etiqueta, std::uint64_t semilla = 7) {
    engine::ApplicationOptions o;
    o.user_dir = carpeta_temporal(etiqueta);
    o.seed = semilla;
    o.manual_clock = true;
    return o;
}

// A horse model stand-in: a body box 2.4 m long, 1.6 m high, its nose 1.5 m ahead (-Z).
inline std::unique_ptr<engine::Node3D> modelo_sustituto(const std::string& nombre) {
    auto modelo = std::make_unique<engine::Node3D>(nombre);
    auto cuerpo = std::make_unique<CajaSustituta>("Cuerpo");
    cuerpo->tamano = engine::Vector3(0.8f, 1.6f, 2.4f);
    // Half the length is 1.2, so a centre at z -0.3 puts the nose at -1.5 and the tail at 0.9;
    // half the height is 0.8, so the box stands on y 0.
    cuerpo->centro = engine::Vector3(0.0f, 0.8f, -0.3f);
    modelo->add_child(std::move(cuerpo));
    return modelo;
}

// Banco keeps one of these and the scene factory reads it on every build, so a change takes effect
// at the next cargar().
struct OpcionesEscena {
    double meta_llegada = 2205.0;  // where the scene puts Meta_LLegada on turf
    int enrutadores = 10;
    bool con_meta = true;
    bool con_repartidor = false;  // RepartidorCaballos after TrackPath
};

inline std::unique_ptr<engine::Node> escena_de_carrera(const OpcionesEscena& o = {}) {
    auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
    auto pista = std::make_unique<TrackPath>();
    if (o.con_meta) {
        auto meta = std::make_unique<engine::PathFollow3D>("Meta_LLegada");
        meta->set_progress(o.meta_llegada);
        pista->add_child(std::move(meta));
    }
    pista->add_child(std::make_unique<engine::PathFollow3D>("Aparato_Partida"));
    // The rival's number is a template argument and must be known at compile time, hence one case
    // per router. Router 1 is the player, and a count above 10 would add further
    // EnrutadorRivalN<10> nodes.
    for (int n = 1; n <= o.enrutadores; ++n) {
        std::unique_ptr<EnrutadorCaballo> e;
        switch (n) {
            case 1: e = std::make_unique<EnrutadorJugador>(); break;
            case 2: e = std::make_unique<EnrutadorRivalN<2>>(); break;
            case 3: e = std::make_unique<EnrutadorRivalN<3>>(); break;
            case 4: e = std::make_unique<EnrutadorRivalN<4>>(); break;
            case 5: e = std::make_unique<EnrutadorRivalN<5>>(); break;
            case 6: e = std::make_unique<EnrutadorRivalN<6>>(); break;
            case 7: e = std::make_unique<EnrutadorRivalN<7>>(); break;
            case 8: e = std::make_unique<EnrutadorRivalN<8>>(); break;
            case 9: e = std::make_unique<EnrutadorRivalN<9>>(); break;
            default: e = std::make_unique<EnrutadorRivalN<10>>(); break;
        }
        // Both names begin with "Caballo", the prefix the alignment test searches for. The model
        // goes in before the router joins the path, so it is already there when the scene enters
        // the tree.
        e->add_child(modelo_sustituto(n == 1 ? "Caballo_Americano_Completo" : "Caballo_Americano"));
        pista->add_child(std::move(e));
    }
    raiz->add_child(std::move(pista));
    if (o.con_repartidor) {
        raiz->add_child(std::make_unique<RepartidorCaballos>());
    }
    return raiz;
}

// Member order matters: the driver is built from app, so app must come first. The factory captures
// this, so a bench has to stay at the address where it was constructed.
struct Banco {
    engine::Application app;
    engine::HeadlessDriver driver{app};
    OpcionesEscena escena;

    explicit Banco(const std::string& etiqueta, std::uint64_t semilla = 7,
                   std::vector<std::string> raices = {})
        : app([&] {
              engine::ApplicationOptions o = opciones(etiqueta, semilla);
              o.asset_roots = std::move(raices);
              return o;
          }()) {
        // The singletons join the tree before any scene exists, which lets a test choose its race
        // through config() before calling cargar().
        agregar_singletons_carrera(app);
        // The requested scene name is ignored, so a start and a reload both build the scene from
        // the current options.
        app.tree().set_scene_factory(
            [this](const std::string&) { return escena_de_carrera(escena); });
    }

    ConfiguracionCarrera& config() {
        return *app.tree().root().get_node_as<ConfiguracionCarrera>("ConfiguracionCarrera");
    }
    GestorNivel& gestor() { return *app.tree().root().get_node_as<GestorNivel>("GestorNivel"); }
    TrackPath* pista() {
        return app.tree().root().get_node_as<TrackPath>("PistaDeCarrera/TrackPath");
    }
    // Gives null when there is no track. Fetch routers again after a reload, since the scene they
    // belonged to has been replaced.
    EnrutadorCaballo* enrutador(int n) {
        TrackPath* p = pista();
        return p != nullptr ? p->get_node_as<EnrutadorCaballo>("Enrutador_Caballo" + std::to_string(n))
                            : nullptr;
    }

    void cargar() {
        if (app.tree().current_scene() == nullptr) {
            app.start("PistaDeCarrera");
        } else {
            // A reload is followed by one frame, so the routers may already be slightly past their
            // start when this returns.
            app.tree().reload_current_scene();
            driver.step();
        }
    }
};

}  // namespace zrv::prueba
