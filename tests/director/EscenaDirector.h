// The director suites' bench: an application with a temporary user folder, a seeded generator
// and a manual clock, the race singletons, and a race scene built in code: TrackPath with its
// finish and gate holder, ten routers each with a box-bodied horse model, the director under
// router 1, the display label, a photo node and, when asked, a start screen.
#pragma once

#include "director/ClasesDirector.h"
#include "director/FotoEnLaRaya.h"
#include "director/GateraCuadrable.h"
#include "director/Jockey.h"
#include "director/PantallaQueCuenta.h"
#include "race/ClasesCarrera.h"
#include "race/ConfiguracionCarrera.h"
#include "race/EnrutadorJugador.h"
#include "race/EnrutadorRival.h"
#include "race/GestorNivel.h"
#include "race/TrackPath.h"

#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ArrayMesh.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/Skin.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Label.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace zrv::prueba_director {

// The process id keeps parallel test runs apart and the counter keeps benches within one process
// apart. The folder is emptied first because a process id can come round again and would bring old
// progress files with it.
inline std::string carpeta_temporal(const std::string& etiqueta) {
    static std::atomic<int> contador{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("zrv_director_" + etiqueta + "_" + std::to_string(::getpid()) + "_" +
                std::to_string(contador++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The start screen as the director sees it.
class PantallaFalsa final : public engine::Node, public PantallaQueCuenta {
public:
    PantallaFalsa() : engine::Node("PantallaInicio") {}
    int llamadas = 0;
    // Unpausing and leaving the tree are the visible effects of the call, so a test can tell that
    // the countdown was asked for by looking for the node, without keeping a pointer to it.
    void _iniciar_cuenta() override {
        ++llamadas;
        tree().set_paused(false);
        queue_free();
    }
};

// A photo node: the finish point from the race manager, and a record of the freeze.
class FotoFalsa final : public engine::Node, public FotoEnLaRaya {
public:
    FotoFalsa() : engine::Node("FotoFinish") {}
    int congelada = 0;
    double distancia = 0.0;
    // Returns false and leaves both outputs untouched while there is no race manager or no finish
    // holder; the caller may read them only after true.
    bool _obtener_datos_meta(engine::Vector3& punto, engine::Vector3& avance) override {
        auto* g = tree().root().get_node_as<GestorNivel>("GestorNivel");
        engine::PathFollow3D* meta = g != nullptr ? g->meta_actual() : nullptr;
        if (meta == nullptr) {
            return false;
        }
        punto = meta->global_position();
        avance = meta->direction_of_travel();
        return true;
    }
    // Counts instead of setting a flag, so that a test can tell one freeze from several.
    void _congelar_imagen(double d) override {
        ++congelada;
        distancia = d;
    }
    void _ubicar_camara() override {}
    void _redimensionar(int, int) override {}
    void _marcar_punto_meta(const engine::Vector3&) override {}
};

// A starting gate with the stall row and the full variant's stall-1 hooks.
class GateFalsa final : public engine::Node3D, public GateraCuadrable {
public:
    // Ten stalls of 3 m make a row 30 m wide, from -15 to 15 about the gate's origin. The gate
    // test works out its stall centres from these two numbers, so change them together.
    int cantidad_casillas = 10;
    double ancho_casilla = 3.0;
    bool _uno_en_menos_x = true;
    bool _numeracion_revisada = false;
    bool _uno_actual = true;
    int reconstrucciones = 0;
    GateFalsa() : engine::Node3D("Gate") {}
    // Binding makes the fields reachable by name on a node whose C++ type the caller does not
    // know. It takes effect through the register_class call in Banco, which has to come before a
    // scene is built.
    static void bind_class(engine::ClassInfo<GateFalsa>& c) {
        c.tunable("cantidad_casillas", &GateFalsa::cantidad_casillas);
        c.tunable("ancho_casilla", &GateFalsa::ancho_casilla);
        c.tunable("_uno_en_menos_x", &GateFalsa::_uno_en_menos_x);
        c.tunable("_numeracion_revisada", &GateFalsa::_numeracion_revisada);
        c.tunable("_uno_actual", &GateFalsa::_uno_actual);
    }
    // A rebuild is what makes the wanted side the current one: setting _uno_en_menos_x alone
    // leaves _uno_actual as it was.
    void _reconstruir() override {
        ++reconstrucciones;
        _uno_actual = _uno_en_menos_x;
    }
};

// The body is raised by half its height so that it stands on the ground, and moved 0.3 towards -Z
// so that its centre differs from the model's origin. With no skin on it, the nose search has to
// fall back to the box. Tests find the mesh by the name Cuerpo.
inline std::unique_ptr<engine::Node3D> modelo(const std::string& nombre) {
    auto m = std::make_unique<engine::Node3D>(nombre);
    auto cuerpo = std::make_unique<engine::MeshInstance3D>("Cuerpo");
    cuerpo->set_mesh(engine::primitives::box({0.8f, 1.6f, 2.4f}));
    cuerpo->set_position({0.0f, 0.8f, -0.3f});
    m->add_child(std::move(cuerpo));
    return m;
}

// A small skinned horse facing -Z: a body bone and a head bone, the muzzle on the head.
inline std::unique_ptr<engine::Node3D> modelo_con_piel(const std::string& nombre) {
    auto m = std::make_unique<engine::Node3D>(nombre);
    auto esqueleto = std::make_unique<engine::Skeleton3D>("Esqueleto");
    const int cuerpo = esqueleto->add_bone("cuerpo");
    const int cabeza = esqueleto->add_bone("cabeza");
    // With the head under the body, its rest is relative to the body: 1.0 + 0.8 puts it 1.8 high
    // and 1.0 forward in skeleton space.
    esqueleto->set_bone_parent(cabeza, cuerpo);
    engine::Transform3D rc;
    rc.origin = {0.0f, 1.0f, 0.0f};
    engine::Transform3D rh;
    rh.origin = {0.0f, 0.8f, -1.0f};
    esqueleto->set_bone_rest(cuerpo, rc);
    esqueleto->set_bone_rest(cabeza, rh);
    engine::SurfaceArrays a;
    // Each call adds one triangle's worth of vertices, all bound fully to a single bone. The
    // points of interest land on indices 0, 3, 6, 9 and 12, and the fillers sit low in the middle
    // where they cannot pass for a nose.
    auto vertice = [&a](engine::Vector3 v, int hueso) {
        for (int k = 0; k < 3; ++k) {  // every third vertex is examined: the first of each
            a.positions.push_back(k == 0 ? v : engine::Vector3(0.0f, 0.5f, 0.0f));
            a.bones.push_back({hueso, 0, 0, 0});
            a.weights.push_back({1.0f, 0.0f, 0.0f, 0.0f});
        }
    };
    vertice({-0.4f, 0.6f, 1.6f}, 0);
    vertice({0.4f, 1.4f, 1.2f}, 0);
    vertice({0.0f, 2.2f, -1.1f}, 1);  // ears
    vertice({0.0f, 1.6f, -1.9f}, 1);  // muzzle
    // This is the foremost point of all, at -2.0 against the muzzle's -1.9, but only 0.1 high. A
    // search that looked at forward reach alone would pick it and name the body bone instead of
    // the head.
    vertice({0.0f, 0.1f, -2.0f}, 0);  // a hoof, low
    auto malla = std::make_shared<engine::ArrayMesh>();
    // The lambda above writes into these arrays by reference, so every vertex has to be added
    // before they are moved away.
    malla->add_surface(std::move(a));
    auto piel = std::make_shared<engine::Skin>();
    piel->add_bind(-1, "cuerpo", rc.affine_inverse());
    // The inverse of the full rest chain cancels the bone's pose at rest, so the skinned vertices
    // appear exactly where they were written above.
    piel->add_bind(-1, "cabeza", (rc * rh).affine_inverse());
    auto nodo = std::make_unique<engine::MeshInstance3D>("Piel");
    nodo->set_mesh(malla);
    nodo->set_skin(piel);
    esqueleto->add_child(std::move(nodo));
    m->add_child(std::move(esqueleto));
    return m;
}

// Read each time a scene is built, so set them before cargar(). Routers are numbered from 1, which
// is why 0 in girado_180 means that none is turned.
struct OpcionesEscena {
    bool pantalla_inicio = false;
    bool foto = true;
    bool gatera = false;
    int girado_180 = 0;      // a router calibrated to face against the path
    bool piel_en_2 = false;  // router 2 carries the skinned horse
    const char* raza_rivales = "Caballo_Americano";
};

// Builds a fresh tree on each call and hands it to the caller. The node names are part of the
// contract: the lookups in Banco and in the tests go by path.
inline std::unique_ptr<engine::Node> escena(const OpcionesEscena& o) {
    auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
    auto capa = std::make_unique<engine::ui::CanvasLayer>("CanvasLayer2");
    capa->add_child(std::make_unique<engine::ui::Label>("Label"));
    raiz->add_child(std::move(capa));
    auto pista = std::make_unique<TrackPath>();
    auto meta = std::make_unique<engine::PathFollow3D>("Meta_LLegada");
    meta->set_progress(2205.0);
    pista->add_child(std::move(meta));
    auto aparato = std::make_unique<engine::PathFollow3D>("Aparato_Partida");
    if (o.gatera) {
        aparato->add_child(std::make_unique<GateFalsa>());
    }
    pista->add_child(std::move(aparato));
    // One breed for each rival, read as razas[n - 2]: router 2 takes entry 0 and router 10 takes
    // entry 8.
    const char* razas[] = {"Caballo_CuartoMilla", "Caballo_Arabe",     "Caballo_Americano",
                           "Caballo_Ingles",      "Caballo_Arabe",     "Caballo_CuartoMilla",
                           "Caballo_Arabe",       "Caballo_Americano", "Caballo_Arabe"};
    for (int n = 1; n <= 10; ++n) {
        std::unique_ptr<EnrutadorCaballo> e;
        // The rival's number is a template argument and must be known at compile time, so the loop
        // variable cannot be passed and each number needs its own case.
        switch (n) {
            case 1:
                e = std::make_unique<EnrutadorJugador>();
                break;
            case 2:
                e = std::make_unique<EnrutadorRivalN<2>>();
                break;
            case 3:
                e = std::make_unique<EnrutadorRivalN<3>>();
                break;
            case 4:
                e = std::make_unique<EnrutadorRivalN<4>>();
                break;
            case 5:
                e = std::make_unique<EnrutadorRivalN<5>>();
                break;
            case 6:
                e = std::make_unique<EnrutadorRivalN<6>>();
                break;
            case 7:
                e = std::make_unique<EnrutadorRivalN<7>>();
                break;
            case 8:
                e = std::make_unique<EnrutadorRivalN<8>>();
                break;
            case 9:
                e = std::make_unique<EnrutadorRivalN<9>>();
                break;
            default:
                e = std::make_unique<EnrutadorRivalN<10>>();
                break;
        }
        // Added before the model, so on router 1 the model is child 1 while on the others it is
        // child 0. The gate test picks the child by this order.
        if (n == 1) {
            e->add_child(std::make_unique<Jockey>());
        }
        if (n == o.girado_180) {
            e->_rotacion_calibrada = true;
            e->_calibracion_rotacion = 180.0;
        }
        // The skinned model takes the name the box model would have had, so only the body differs.
        if (n == 2 && o.piel_en_2) {
            e->add_child(modelo_con_piel(razas[0]));
        } else {
            e->add_child(modelo(n == 1 ? "Caballo_Americano_Completo" : razas[n - 2]));
        }
        pista->add_child(std::move(e));
    }
    raiz->add_child(std::move(pista));
    if (o.foto) {
        raiz->add_child(std::make_unique<FotoFalsa>());
    }
    if (o.pantalla_inicio) {
        raiz->add_child(std::make_unique<PantallaFalsa>());
    }
    return raiz;
}

// Owns one whole application for a test. The order of the members matters: the driver is built
// from app and so must come after it.
struct Banco {
    engine::Application app;
    engine::HeadlessDriver driver{app};
    OpcionesEscena opciones;

    // Static because it runs in the constructor's initialiser list, before any member exists. With
    // the manual clock, time moves only when step() advances it, so a run does not depend on the
    // speed of the machine.
    static engine::ApplicationOptions opciones_app(const std::string& etiqueta,
                                                   std::uint64_t semilla) {
        engine::ApplicationOptions o;
        o.user_dir = carpeta_temporal(etiqueta);
        o.seed = semilla;
        o.manual_clock = true;
        return o;
    }

    explicit Banco(const std::string& etiqueta, std::uint64_t semilla = 7)
        : app(opciones_app(etiqueta, semilla)) {
        register_director_classes();
        engine::register_class<GateFalsa, engine::Node3D>("GateFalsa");
        registrar_acciones_director(app.input());
        agregar_singletons_carrera(app);
        // The factory reads opciones when a scene is loaded, not here, so a test can change them
        // after construction and a reload uses them again. It holds this, so the bench must stay
        // where it was built.
        app.tree().set_scene_factory([this](const std::string&) { return escena(opciones); });
    }

    ConfiguracionCarrera& config() {
        return *app.tree().root().get_node_as<ConfiguracionCarrera>("ConfiguracionCarrera");
    }
    GestorNivel& gestor() { return *app.tree().root().get_node_as<GestorNivel>("GestorNivel"); }
    // This and the next two lookups give null before cargar(). They search afresh on each call;
    // after a reload, ask again instead of keeping the old pointer.
    TrackPath* pista() {
        return app.tree().root().get_node_as<TrackPath>("PistaDeCarrera/TrackPath");
    }
    Jockey* jockey() {
        return app.tree().root().get_node_as<Jockey>(
            "PistaDeCarrera/TrackPath/Enrutador_Caballo1/Jockey");
    }
    EnrutadorCaballo* enrutador(int n) {
        TrackPath* p = pista();
        return p != nullptr
                   ? p->get_node_as<EnrutadorCaballo>("Enrutador_Caballo" + std::to_string(n))
                   : nullptr;
    }
    // One key tap: pressed in this frame, released in the next.
    void tocar(std::int32_t tecla) {
        app.input().push_event(engine::InputEvent::key_event(tecla, true));
        step();
        app.input().push_event(engine::InputEvent::key_event(tecla, false));
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The clock moves first, so that the frame run next sees the time that has passed.
            app.clock().advance(driver.frame_time());
            driver.step();
        }
    }
    void cargar() { app.start("PistaDeCarrera"); }
    // Rides to the line urging every 20 frames; false if the finish never came.
    bool correr_hasta_meta(int max_cuadros = 8000) {
        // The pointer is taken once, so the scene must not be reloaded during the ride. A tap also
        // takes one frame, so max_cuadros is a true count of frames.
        Jockey* j = jockey();
        for (int s = 0; s < max_cuadros && j != nullptr && !j->carrera_terminada; ++s) {
            if (s % 20 == 0) {
                tocar(engine::key::W);
            } else {
                step();
            }
        }
        return j != nullptr && j->carrera_terminada;
    }
};

}  // namespace zrv::prueba_director
