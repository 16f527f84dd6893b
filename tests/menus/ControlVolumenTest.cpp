/*
 * Runs the settings control against a real settings file, the audio buses, a window driver and a
 * scene tree. The control is added to the application as a singleton and reads its file at that
 * moment, so a test prepares the file, buses, window service or touch hint before calling
 * arrancar. After that, changes go in through sliders, buttons or the pause state, and results are
 * read back from the buses, the recorded signals, the scene nodes and the file on disk.
 * Scene-dependent tests fill poblar first and then step frames, because that work happens while
 * the tree runs.
 */
#include "MenusFixture.h"

#include "engine/app/WindowDriver.h"
#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioStreamPlayer.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Node3D.h"
#include "engine/storage/Files.h"
#include "menus/ControlVolumen.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using zrv::ControlVolumen;

// The application owns the control. volumen is a borrowed pointer, null until a control has been
// added.
struct ControlVolumenTest : test::MenusFixture {
    ControlVolumen* volumen = nullptr;
    // Each emission is appended in order, so a repeated or missing signal shows up as a different
    // vector.
    std::vector<int> calidades;
    std::vector<bool> controles;

    // The recorders are connected after the control is added but before start(), in time for the
    // quality signal that goes out at the end of the first frame. Anything emitted while the
    // control is being added is not recorded.
    void arrancar() {
        volumen = &static_cast<ControlVolumen&>(app.add_singleton(std::make_unique<ControlVolumen>()));
        volumen->calidad_cambiada.connect([this](int c) { calidades.push_back(c); });
        volumen->controles_cambiados.connect([this](bool c) { controles.push_back(c); });
        start();
    }
    std::string archivo() const { return dir + "/volumen_zrv.cfg"; }
    void escribir(const std::string& texto) { escribir_en(archivo(), texto); }
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before the control can read it. Earlier content is replaced.
    void escribir_en(const std::string& ruta, const std::string& texto) { std::ofstream(ruta) << texto; }
    // Parses the file afresh on each call, so it shows what was really saved and not the control's
    // memory. It uses EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    engine::ConfigFile leido() const {
        engine::ConfigFile f;
        EXPECT_EQ(f.load(archivo()), engine::LoadResult::Ok);
        return f;
    }
    engine::AudioServer& audio() { return engine::AudioServer::of(tree); }
};

TEST_F(ControlVolumenTest, WithoutFileDefaultsApplyAndNothingIsWritten) {
    arrancar();
    EXPECT_TRUE(calidades.empty());  // sent at the end of the first frame
    frames(1);
    EXPECT_EQ(calidades, std::vector<int>{1});
    // Five more frames must add no second entry: the quality is announced once, not on every
    // frame.
    frames(5);
    EXPECT_EQ(calidades, std::vector<int>{1});
    EXPECT_EQ(volumen->calidad, ControlVolumen::MEDIO);
    EXPECT_FALSE(volumen->controles_en_pantalla);
    EXPECT_EQ(volumen->slider_general()->value(), 100.0);
    EXPECT_EQ(volumen->slider_musica()->value(), 100.0);
    EXPECT_TRUE(volumen->elegido(*volumen->boton_calidad(1)));
    EXPECT_FALSE(volumen->elegido(*volumen->boton_calidad(0)));
    EXPECT_TRUE(volumen->elegido(*volumen->boton_controles(false)));
    EXPECT_FALSE(engine::file_exists(archivo()));
    const int musica = audio().get_bus_index("Musica");
    // Bus 0 is the one the general slider drives, so the music bus needs an index above it.
    ASSERT_GT(musica, 0);
    EXPECT_EQ(volumen->bus_musica(), musica);
    EXPECT_EQ(audio().get_bus_send(musica), "Master");
}

TEST_F(ControlVolumenTest, AnExistingMusicBusIsReused) {
    // The bus has to exist before the control is added, because that is when the control looks for
    // one or makes its own.
    const int propio = engine::AudioServer::of(tree).add_bus("Musica");
    const int cuantos = engine::AudioServer::of(tree).bus_count();
    arrancar();
    EXPECT_EQ(volumen->bus_musica(), propio);
    EXPECT_EQ(audio().bus_count(), cuantos);
}

TEST_F(ControlVolumenTest, SliderValuesGoToTheBusesAndEveryStepIsSaved) {
    arrancar();
    struct Caso {
        double v, db;
        bool mudo;
    };
    // The level is 20 * log10(v / 100): 50 gives -6.0206 dB and 1 gives -40 dB. For 0 the
    // logarithm has no finite value, so the bus stays at -40 dB and is muted. The 30 that follows
    // also checks that the mute is lifted again.
    const Caso casos[] = {{50, -6.0206, false}, {1, -40.0, false}, {0, -40.0, true}, {30, -10.4576, false}, {100, 0.0, false}};
    for (const Caso& c : casos) {
        volumen->slider_general()->set_value(c.v);
        volumen->slider_musica()->set_value(c.v);
        for (int bus : {0, volumen->bus_musica()}) {
            EXPECT_NEAR(audio().get_bus_volume_db(bus), c.db, 1e-3) << c.v;
            EXPECT_EQ(audio().is_bus_mute(bus), c.mudo) << c.v;
        }
        // Read inside the loop, so that a save that happened only for the last value would fail.
        engine::ConfigFile f = leido();
        EXPECT_EQ(f.get_value("volumen", "general").as_real(), c.v);
        EXPECT_EQ(f.get_value("volumen", "musica").as_real(), c.v);
    }
}

TEST_F(ControlVolumenTest, StoredSettingsLoadWithoutRewritingAndApplyToBusesAndPicture) {
    const std::string texto = "[volumen]\ngeneral=40.0\nmusica=0.0\n[calidad]\nnivel=0\n[controles]\nen_pantalla=true\n";
    escribir(texto);
    engine::WindowDriver ventana(app);
    // The driver lives on the stack, so the shared pointer gets a deleter that does nothing. It is
    // registered before arrancar so that the stored quality finds a window to act on while
    // loading.
    tree.set_service<engine::WindowDriver>(std::shared_ptr<engine::WindowDriver>(&ventana, [](auto*) {}));
    arrancar();
    EXPECT_EQ(volumen->slider_general()->value(), 40.0);
    EXPECT_EQ(volumen->slider_musica()->value(), 0.0);
    // 40 on the slider is a factor of 0.4, about -7.96 dB.
    EXPECT_NEAR(audio().get_bus_volume_db(0), 20.0 * std::log10(0.4), 1e-9);
    EXPECT_TRUE(audio().is_bus_mute(volumen->bus_musica()));
    EXPECT_EQ(volumen->calidad, ControlVolumen::BAJO);
    EXPECT_TRUE(volumen->controles_en_pantalla);
    EXPECT_TRUE(volumen->elegido(*volumen->boton_calidad(0)));
    EXPECT_TRUE(volumen->elegido(*volumen->boton_controles(true)));
    EXPECT_EQ(ventana.stretch_mode(), engine::StretchMode::Viewport);
    EXPECT_EQ(ventana.fps_cap(), 30);
    EXPECT_EQ(*engine::read_file(archivo()), texto);  // loading saved nothing
    frames(1);
    EXPECT_EQ(calidades, std::vector<int>{0});

    // Unlike the stored quality, which is announced at the end of the first frame, a press takes
    // effect at once: window, signal and marked button are checked with no frame in between.
    volumen->boton_calidad(2)->activate();
    EXPECT_EQ(ventana.stretch_mode(), engine::StretchMode::CanvasItems);
    EXPECT_EQ(ventana.fps_cap(), 0);
    EXPECT_EQ(calidades, (std::vector<int>{0, 2}));
    EXPECT_TRUE(volumen->elegido(*volumen->boton_calidad(2)));
    EXPECT_FALSE(volumen->elegido(*volumen->boton_calidad(0)));
    volumen->boton_controles(false)->activate();
    // One entry only: the stored true was loaded without a recorded signal, and the press added
    // the false.
    EXPECT_EQ(controles, std::vector<bool>{false});

    // A save after changing quality and controls must carry the loaded volumes along, or 40 and 0
    // would be lost from the file.
    engine::ConfigFile f = leido();
    EXPECT_EQ(f.get_value("calidad", "nivel").as_int(), 2);
    EXPECT_EQ(f.get_value("controles", "en_pantalla").as_bool(), false);
    EXPECT_EQ(f.get_value("volumen", "general").as_real(), 40.0);
    EXPECT_EQ(f.get_value("volumen", "musica").as_real(), 0.0);
}

TEST_F(ControlVolumenTest, AQualityOutOfRangeMarksNoButtonAndRendersAsMedio) {
    escribir("[calidad]\nnivel=7\n");
    engine::WindowDriver ventana(app);
    tree.set_service<engine::WindowDriver>(std::shared_ptr<engine::WindowDriver>(&ventana, [](auto*) {}));
    arrancar();
    frames(1);
    // The 7 is passed on unclamped to listeners. Only the window treats it as a known level, with
    // the stretch mode and frame cap checked below.
    EXPECT_EQ(calidades, std::vector<int>{7});
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(volumen->elegido(*volumen->boton_calidad(i))) << i;
    }
    EXPECT_EQ(ventana.stretch_mode(), engine::StretchMode::CanvasItems);
    EXPECT_EQ(ventana.fps_cap(), 0);
}

TEST_F(ControlVolumenTest, BadInputTakesTheKeysDefaultAndTheFileIsKeptAsideBeforeTheFirstSave) {
    struct Caso {
        const char* que;
        const char* texto;
        double general;
        bool en_pantalla;
    };
    // A bad entry costs only itself. In the first case the 55 read ahead of the broken line
    // survives; in the third the 70 does, while the quoted "false" is text and gives way to the
    // default. Both rejected values look like their defaults, so it is the .bad copy checked below
    // that shows they counted as damage.
    const Caso casos[] = {
        {"a broken line", "[volumen]\ngeneral=55.0\nesto no es una linea\n", 55.0, false},
        {"the volume as text", "[volumen]\ngeneral=\"100\"\n", 100.0, false},
        {"the controls as text", "[volumen]\ngeneral=70\n[controles]\nen_pantalla=\"false\"\n", 70.0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Frees the plain .bad name, so that each case finds its own copy there and not the
        // previous case's.
        std::filesystem::remove(archivo() + ".bad");
        escribir(c.texto);
        if (volumen != nullptr) {
            volumen->free_now();  // a new process: the settings load once, at start
        }
        // Added directly, without arrancar: the values are already loaded when add_singleton
        // returns, so no scene has to be started.
        volumen = &static_cast<ControlVolumen&>(app.add_singleton(std::make_unique<ControlVolumen>()));
        EXPECT_EQ(volumen->slider_general()->value(), c.general);  // what could be read still counts
        EXPECT_FALSE(audio().is_bus_mute(0));
        EXPECT_EQ(volumen->controles_en_pantalla, c.en_pantalla);
        EXPECT_EQ(*engine::read_file(archivo()), c.texto);  // nothing written at start
        // The first change triggers the first save, which must set the damaged text aside before
        // replacing the file.
        volumen->slider_musica()->set_value(20);
        EXPECT_EQ(*engine::read_file(archivo() + ".bad"), c.texto);
        EXPECT_EQ(leido().get_value("volumen", "musica").as_real(), 20.0);
    }
}

TEST_F(ControlVolumenTest, WhenTheDamagedFileCannotBeKeptAsideItIsNotOverwritten) {
    // Takes each name a copy could use: .bad for 0, then .bad1, .bad2 and so on up to
    // MAX_KEPT_COPIES - 1.
    for (int i = 0; i < engine::PlayerFile::MAX_KEPT_COPIES; ++i) {
        escribir_en(archivo() + ".bad" + (i == 0 ? std::string() : std::to_string(i)), "earlier");
    }
    const std::string texto = "[volumen]\ngeneral=\"100\"\nmusica=30\n";
    escribir(texto);
    std::vector<std::string> avisos;
    // Connected before the control is added, so a warning raised during loading would be counted
    // as well.
    app.save_failed.connect([&](std::string que) { avisos.push_back(que); });
    arrancar();
    // With no free name for the copy, the save is given up: the file keeps its text and one
    // warning goes out.
    volumen->slider_general()->set_value(50);
    EXPECT_EQ(*engine::read_file(archivo()), texto);
    EXPECT_EQ(avisos, std::vector<std::string>{"CONFIGURACIÓN"});
}

TEST_F(ControlVolumenTest, TheGearShowsOnlyWhilePausedAndUnpausingClosesTheWindow) {
    arrancar();
    tree.set_paused(true);
    frames(1);
    ASSERT_TRUE(volumen->_engranaje);
    EXPECT_TRUE(volumen->_engranaje->is_visible());
    volumen->_engranaje->activate();
    EXPECT_TRUE(volumen->ventana_abierta());
    // Changing the pause state is not enough by itself; the frame after it hides the gear and
    // closes the window.
    tree.set_paused(false);
    frames(1);
    EXPECT_FALSE(volumen->_engranaje->is_visible());
    EXPECT_FALSE(volumen->ventana_abierta());
    EXPECT_EQ(volumen->get("_engranaje").as_object_id(), volumen->_engranaje.id());
}

TEST_F(ControlVolumenTest, ATouchScreenHintLeavesOutTheControlsRow) {
    // The hint must be set before the control builds its rows. The stored choice is still loaded
    // although there is no button for it.
    app.input().set_touch_screen(true);
    escribir("[controles]\nen_pantalla=true\n");
    arrancar();
    EXPECT_EQ(volumen->boton_controles(true), nullptr);
    EXPECT_TRUE(volumen->controles_en_pantalla);
}

TEST_F(ControlVolumenTest, RaceMusicIsMovedOntoTheMusicBus) {
    // poblar also fills the scene again on reload, which is how a second MusicaCarrera comes to
    // exist below.
    poblar = [](engine::Node& root) {
        root.add_child(std::make_unique<engine::Node>("Pista"))
            .add_child(std::make_unique<engine::AudioStreamPlayer>("MusicaCarrera"));
    };
    arrancar();
    frames(1);
    auto* m = dynamic_cast<engine::AudioStreamPlayer*>(tree.current_scene()->find_descendant("MusicaCarrera"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->bus(), "Musica");
    // After a reload the new player is found once the 1 s countdown has run out.
    tree.reload_current_scene();
    frames(2);
    // Looked up again because the earlier pointer belonged to the scene that was replaced. The new
    // player still sits on the default bus here.
    m = dynamic_cast<engine::AudioStreamPlayer*>(tree.current_scene()->find_descendant("MusicaCarrera"));
    EXPECT_EQ(m->bus(), "Master");
    frames(60);
    EXPECT_EQ(m->bus(), "Musica");
}

TEST_F(ControlVolumenTest, AtBajoDistantTackIsHiddenAndStopped) {
    escribir("[calidad]\nnivel=0\n");
    poblar = [](engine::Node& root) {
        auto& cam = root.add_child(std::make_unique<engine::Camera3D>("Camara"));
        (void)cam;
        auto& caballo = root.add_child(std::make_unique<engine::Node3D>("Caballo"));
        auto& lejos = caballo.add_child(std::make_unique<engine::Node3D>("RiendasLejos"));
        // The limit lies at 60 and is inclusive: 60.5 from the camera at the origin is hidden,
        // while Estribos at exactly 60.0 stays. BridaCorta, 70 away along another axis and outside
        // the horse, shows that neither direction nor parent matters.
        lejos.set_position({60.5f, 0, 0});
        lejos.add_child(std::make_unique<engine::Node3D>("Riendas_dentro"));
        auto& cerca = caballo.add_child(std::make_unique<engine::Node3D>("Estribos"));
        cerca.set_position({60.0f, 0, 0});
        auto& otra = root.add_child(std::make_unique<engine::Node3D>("BridaCorta"));
        otra.set_position({0, 0, -70.0f});
        // The fitting room's copy lives in another world: never measured against our camera.
        root.add_child(std::make_unique<engine::SubViewport>("Visor"))
            .add_child(std::make_unique<engine::Node3D>("RiendasCopia"))
            .set_position({500.0f, 0, 0});
    };
    arrancar();
    engine::Node& escena = *tree.current_scene();
    // The camera must be current before the first frame, since distances are measured from it.
    engine::main_viewport(tree).set_current_camera(dynamic_cast<engine::Camera3D*>(escena.find_descendant("Camara")));
    frames(1);
    auto* lejos = dynamic_cast<engine::Node3D*>(escena.find_descendant("RiendasLejos"));
    auto* cerca = dynamic_cast<engine::Node3D*>(escena.find_descendant("Estribos"));
    auto* brida = dynamic_cast<engine::Node3D*>(escena.find_descendant("BridaCorta"));
    EXPECT_EQ(volumen->detalles().size(), 3u);  // the nested tack node is not listed
    EXPECT_FALSE(lejos->is_visible());
    EXPECT_FALSE(lejos->is_processing());
    EXPECT_TRUE(cerca->is_visible());
    EXPECT_FALSE(brida->is_visible());
    EXPECT_TRUE(dynamic_cast<engine::Node3D*>(escena.find_descendant("RiendasCopia"))->is_visible());

    // Leaving the lowest quality does not bring the tack back inside the call; the frames that
    // follow restore both visibility and processing.
    volumen->elegir_calidad(ControlVolumen::MEDIO);
    frames(31);  // within 0.5 s
    EXPECT_TRUE(lejos->is_visible());
    EXPECT_TRUE(lejos->is_processing());
    EXPECT_TRUE(brida->is_visible());
}

}  // namespace
