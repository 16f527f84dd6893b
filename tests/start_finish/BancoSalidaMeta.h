// The start-and-finish suites' bench: an application with a temporary user folder, a seeded
// generator and a temporary asset root holding stand-in pictures (number atlas, banner, door
// leaf, logo), the race singletons, and a race scene built in code: TrackPath with the finish
// line and its post, the start-line holder with the gate and the starter's podium, ten routers
// with stand-in horse boxes, and FotoFinish beside the track.
#pragma once

#include "race/CajaSustituta.h"
#include "race/ClasesCarrera.h"
#include "race/ConfiguracionCarrera.h"
#include "race/EnrutadorJugador.h"
#include "race/EnrutadorRival.h"
#include "race/GestorNivel.h"
#include "race/TrackPath.h"
#include "start_finish/AparatoPartida.h"
#include "start_finish/AparatoPartidaReducida.h"
#include "start_finish/ClasesSalidaMeta.h"
#include "start_finish/FotoFinish.h"
#include "start_finish/JuezPartida.h"
#include "start_finish/Juez_Partida.h"
#include "start_finish/Juez_PartidaTexturas.h"
#include "start_finish/PosteMeta.h"

#include "engine/app/GfxClasses.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/Image.h"
#include "engine/ui/UiSystem.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zrv::prueba_sm {

inline std::string carpeta_temporal(const std::string& etiqueta) {
    // The counter separates folders made within one process, and the process id separates
    // processes running at the same time.
    static std::atomic<int> contador{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("zrv_sm_" + etiqueta + "_" + std::to_string(::getpid()) + "_" +
                std::to_string(contador++));
    // A process id can come round again, so a leftover folder of the same name is cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// White pictures with crisp alpha, laid out as the gate and the post read them.
inline std::string raiz_con_imagenes(const std::string& etiqueta) {
    const std::string raiz = carpeta_temporal(etiqueta + "_assets");
    std::filesystem::create_directories(raiz + "/Caballos");
    auto atlas = engine::Image::create(64, 64, engine::ImageFormat::RGBA8);
    atlas->fill(engine::Color(1, 1, 1, 1));
    atlas->save_png(raiz + "/Aparato_Numeros.png");
    auto cartel = engine::Image::create(256, 64, engine::ImageFormat::RGBA8);
    cartel->fill(engine::Color(1, 1, 1, 1));
    cartel->save_png(raiz + "/Aparato_Cartel_Forma.png");
    cartel->save_png(raiz + "/Aparato_Cartel_Texto.png");
    auto puerta = engine::Image::create(16, 64, engine::ImageFormat::RGBA8);
    puerta->fill(engine::Color(1, 1, 1, 1));
    puerta->save_png(raiz + "/Aparato_Puerta.png");
    auto logo = engine::Image::create(32, 32, engine::ImageFormat::RGBA8);
    logo->fill(engine::Color(0.5f, 0.2f, 0.2f, 1));
    logo->save_png(raiz + "/Caballos/Logo_Moneda_ZRV_transparente.png");
    return raiz;
}

inline std::unique_ptr<engine::Node3D> modelo_sustituto(const std::string& nombre) {
    auto modelo = std::make_unique<engine::Node3D>(nombre);
    auto cuerpo = std::make_unique<CajaSustituta>("Cuerpo");
    // A height of 1.6 centred at 0.8 puts the box's base at y = 0. Along z it runs from -1.5 to
    // 0.9, since the centre is shifted by -0.3.
    cuerpo->tamano = engine::Vector3(0.8f, 1.6f, 2.4f);
    cuerpo->centro = engine::Vector3(0.0f, 0.8f, -0.3f);
    modelo->add_child(std::move(cuerpo));
    return modelo;
}

struct OpcionesEscena {
    // Routers are numbered from 1, and the count is meant to stay within 0 to 10: an 11th would be
    // built as a second rival 10.
    int enrutadores = 10;
    bool gate_reducida = false;
    bool con_pista = true;  // false: the gate's holder hangs off a plain node
    bool con_foto = true;
    bool con_poste = true;
    bool con_podio = true;
    bool juez_texturas = false;  // the judge model carries the texture-swapping script
    double giro_pista = 0.0;  // degrees about y, to test placements on a turned course
    std::function<void(AparatoPartida&)> ajustar_gate;
    std::function<void(FotoFinish&)> ajustar_foto;
    std::function<void(engine::Node&)> ajustar_escena;  // on the root, after the build
};

// The rival's number is a template argument, fixed at compile time, so a number known at run time
// needs a case for each type. The default serves 10 and also whatever falls outside 1 to 9.
inline std::unique_ptr<EnrutadorCaballo> enrutador(int n) {
    switch (n) {
        case 1: return std::make_unique<EnrutadorJugador>();
        case 2: return std::make_unique<EnrutadorRivalN<2>>();
        case 3: return std::make_unique<EnrutadorRivalN<3>>();
        case 4: return std::make_unique<EnrutadorRivalN<4>>();
        case 5: return std::make_unique<EnrutadorRivalN<5>>();
        case 6: return std::make_unique<EnrutadorRivalN<6>>();
        case 7: return std::make_unique<EnrutadorRivalN<7>>();
        case 8: return std::make_unique<EnrutadorRivalN<8>>();
        case 9: return std::make_unique<EnrutadorRivalN<9>>();
        default: return std::make_unique<EnrutadorRivalN<10>>();
    }
}

// Ownership passes to the parent at each add_child. The std::move leaves the local pointer null,
// so a node has to be configured before it is handed over.
inline std::unique_ptr<engine::Node> escena(const OpcionesEscena& o) {
    auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
    std::unique_ptr<engine::Node3D> pista;
    if (o.con_pista) {
        pista = std::make_unique<TrackPath>();
        // The turn applies to the real track alone; with con_pista false, giro_pista has no
        // effect.
        pista->set_rotation_degrees({0.0f, static_cast<float>(o.giro_pista), 0.0f});
    } else {
        pista = std::make_unique<engine::Node3D>("SinPista");
    }
    auto meta = std::make_unique<engine::PathFollow3D>("Meta_LLegada");
    meta->set_progress(2205.0);
    if (o.con_poste) {
        meta->add_child(std::make_unique<PosteMeta>());
    }
    pista->add_child(std::move(meta));
    auto aparato = std::make_unique<engine::PathFollow3D>("Aparato_Partida");
    std::unique_ptr<AparatoPartida> gate;
    if (o.gate_reducida) {
        gate = std::make_unique<AparatoPartidaReducida>();
    } else {
        gate = std::make_unique<AparatoPartida>();
    }
    if (o.ajustar_gate) {
        // Runs before the gate has a parent, so the hook can set fields but finds no other nodes
        // around it.
        o.ajustar_gate(*gate);
    }
    aparato->add_child(std::move(gate));
    if (o.con_podio) {
        auto podio = std::make_unique<JuezPartida>();
        if (o.juez_texturas) {
            podio->add_child(std::make_unique<Juez_PartidaTexturas>());
        } else {
            podio->add_child(std::make_unique<Juez_Partida>());
        }
        aparato->add_child(std::move(podio));
    }
    pista->add_child(std::move(aparato));
    for (int n = 1; n <= o.enrutadores; ++n) {
        auto e = enrutador(n);
        e->add_child(modelo_sustituto(n == 1 ? "Caballo_Americano_Completo" : "Caballo_Americano"));
        pista->add_child(std::move(e));
    }
    raiz->add_child(std::move(pista));
    if (o.con_foto) {
        auto foto = std::make_unique<FotoFinish>();
        if (o.ajustar_foto) {
            o.ajustar_foto(*foto);
        }
        raiz->add_child(std::move(foto));
    }
    if (o.ajustar_escena) {
        // The tree below the root is complete by now, but it is not yet the current scene.
        o.ajustar_escena(*raiz);
    }
    return raiz;
}

// Removes the bench's temporary folders once everything that used them is gone.
struct CarpetasTemporales {
    std::vector<std::string> rutas;
    ~CarpetasTemporales() {
        // With an error code, remove_all reports file errors through it and does not throw, which
        // matters in a destructor. A folder that can't be removed does not stop the next one.
        std::error_code ec;
        for (const std::string& r : rutas) {
            std::filesystem::remove_all(r, ec);
        }
    }
};

// Member order matters. carpetas is ready before the initialiser of app writes to it, and is
// destroyed after app has let go of its files. driver is constructed from app and so follows it.
struct Banco {
    CarpetasTemporales carpetas;  // first member: destroyed last
    engine::Application app;
    engine::HeadlessDriver driver;
    OpcionesEscena opciones;

    // `raices` are searched before the stand-in pictures (the generated assets, say).
    explicit Banco(const std::string& etiqueta, double cuadro = 1.0 / 16.0, std::uint64_t semilla = 5,
                   std::vector<std::string> raices = {})
        : app([&] {
              engine::ApplicationOptions o;
              o.user_dir = carpeta_temporal(etiqueta);
              o.seed = semilla;
              o.manual_clock = true;
              o.asset_roots = std::move(raices);
              o.asset_roots.push_back(raiz_con_imagenes(etiqueta));
              // Just the two folders made here are listed for deletion; roots passed in by the
              // caller are left alone.
              carpetas.rutas = {o.user_dir, o.asset_roots.back()};
              return o;
          }()),
          driver(app, cuadro) {
        register_start_finish_classes();
        engine::register_gfx_resources(app.resources());
        engine::ui::UiSystem::install(app.tree());
        agregar_singletons_carrera(app);
        // The requested scene name is ignored. opciones is read when the factory runs, not now,
        // and the captured this ties the bench to its address.
        app.tree().set_scene_factory([this](const std::string&) { return escena(opciones); });
    }

    void cargar() { app.start("PistaDeCarrera"); }

    // Dereferences the current scene, so it must not be called before cargar.
    engine::Node& raiz() { return *app.tree().current_scene(); }
    GestorNivel& gestor() { return *app.tree().root().get_node_as<GestorNivel>("GestorNivel"); }
    ConfiguracionCarrera& config() {
        return *app.tree().root().get_node_as<ConfiguracionCarrera>("ConfiguracionCarrera");
    }
    // The name follows con_pista, so that option has to keep its value after cargar.
    engine::Node* pista() { return raiz().find_child_by_name(opciones.con_pista ? "TrackPath" : "SinPista"); }
    AparatoPartida* gate() { return raiz().get_node_as<AparatoPartida>(std::string(opciones.con_pista ? "TrackPath" : "SinPista") + "/Aparato_Partida/Gate"); }
    // This path and the one for juez start at TrackPath, so they fit scenes built with con_pista
    // and con_podio on.
    JuezPartida* podio() { return raiz().get_node_as<JuezPartida>("TrackPath/Aparato_Partida/PodioPartida"); }
    Juez_Partida* juez() { return raiz().get_node_as<Juez_Partida>("TrackPath/Aparato_Partida/PodioPartida/Juez"); }
    FotoFinish* foto() { return raiz().get_node_as<FotoFinish>("FotoFinish"); }
    EnrutadorCaballo* enrutador(int n) {
        return pista()->get_node_as<EnrutadorCaballo>("Enrutador_Caballo" + std::to_string(n));
    }
};

// Collects the log lines while it lives.
struct CapturaLog {
    std::vector<std::string> lineas;
    CapturaLog() {
        // The view is copied into a string because its text may not outlive the call. The sink
        // captures this, hence the reset in the destructor.
        engine::set_log_sink([this](engine::LogLevel, std::string_view l) { lineas.emplace_back(l); });
    }
    // Installs an empty sink, not the one that was there before, so two captures must not overlap.
    ~CapturaLog() { engine::set_log_sink({}); }
    bool contiene(const std::string& texto) const {
        for (const auto& l : lineas) {
            if (l.find(texto) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace zrv::prueba_sm
