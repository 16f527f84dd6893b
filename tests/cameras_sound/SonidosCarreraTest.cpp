#include "cameras_sound/CamerasSoundClasses.h"
#include "cameras_sound/MusicaPrevia.h"
#include "cameras_sound/SonidoBotones.h"
#include "cameras_sound/SonidoCascos.h"
#include "cameras_sound/SonidoFotoFinish.h"
#include "cameras_sound/SonidoLargada.h"
#include "cameras_sound/SonidoPublico.h"
#include "cameras_sound/SorteoSonido.h"
#include "engine/audio/AudioClasses.h"
#include "engine/audio/AudioServer.h"
#include "engine/audio/null/NullBackend.h"
#include "engine/core/Application.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Random.h"
#include "engine/scene3d/Node3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Stand-ins for the neighbours, read by member name like the real ones.
struct GateFalso : engine::Node3D {
    // Zero stands both for a countdown not yet armed and for one that has ended; _largaron tells
    // the two apart. The bell test uses both meanings.
    double _conteo_restante = 0.0;
    bool _largaron = false;
    GateFalso() : Node3D("Gate") {}
    static void bind_class(engine::ClassInfo<GateFalso>& c) {
        // The sound nodes find these values by string, so the registered names have to stay equal
        // to the ones they look up. The compiler cannot notice a mismatch.
        c.tunable("_conteo_restante", &GateFalso::_conteo_restante).tunable("_largaron", &GateFalso::_largaron);
    }
};
struct FotoFalsa : engine::Node {
    bool _congelada = false;
    FotoFalsa() : Node("FotoFinish") {}
    static void bind_class(engine::ClassInfo<FotoFalsa>& c) { c.tunable("_congelada", &FotoFalsa::_congelada); }
};
struct JockeyFalsoSonidos : engine::Node {
    // The hooves test sets this by name through the node interface, so it depends on the
    // registration below and not just on the field.
    bool carrera_terminada = false;
    JockeyFalsoSonidos() : Node("Jockey") {}
    static void bind_class(engine::ClassInfo<JockeyFalsoSonidos>& c) {
        c.tunable("carrera_terminada", &JockeyFalsoSonidos::carrera_terminada);
    }
};
struct PantallaFalsa : engine::ui::CanvasLayer {
    bool contando = false;
    PantallaFalsa() : CanvasLayer("PantallaInicio") {}
    static void bind_class(engine::ClassInfo<PantallaFalsa>& c) { c.tunable("contando", &PantallaFalsa::contando); }
};
// Holds no state. It is a parent whose buttons must be left without a click sound.
struct TeclasFalsas : engine::ui::CanvasLayer {
    TeclasFalsas() : CanvasLayer("ControlesAndroid") {}
    static void bind_class(engine::ClassInfo<TeclasFalsas>&) {}
};

// The generated sounds, copied into a private asset root so a test can take one away.
std::string fuente_de(const std::string& ruta) {
    // The first root that holds the file wins. When none does the result is empty, which SetUp
    // turns into a skipped test.
    for (const std::string& r : engine::default_asset_roots()) {
        if (fs::exists(fs::path(r) / ruta)) {
            return (fs::path(r) / ruta).string();
        }
    }
    return {};
}

struct Sonidos : ::testing::Test {
    // The process id keeps test programs running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("zrv_sonidos_" + std::to_string(::getpid()));
    std::unique_ptr<engine::Application> app;
    // Must be assigned before start, because an empty std::function throws when called.
    std::function<std::unique_ptr<engine::Node>()> escena;

    void SetUp() override {
        // Leftovers have to go first: copy_file without options fails when the target already
        // exists.
        fs::remove_all(dir);
        fs::create_directories(dir / "Sonidos");
        for (const char* s : {"Sonidos/campanada.ogg", "Sonidos/Campanada_Grave.ogg", "Sonidos/gatera.ogg",
                              "Sonidos/Timbre_Hipodromo.ogg", "Sonidos/clic.ogg", "Sonidos/Clic_Moneda.ogg",
                              "Sonidos/Beneath_the_Bit.ogg", "Sonidos/Recta_Final.ogg",
                              "Sonidos/Musica_Carrera.ogg", "Sonidos/publico_murmullo.ogg",
                              "Sonidos/publico_llegada.ogg", "Sonidos/foto_flash.ogg", "Sonidos/cascos.ogg"}) {
            std::string f = fuente_de(s);
            if (f.empty()) {
                // Skipping returns from SetUp before the application exists. The test body is then
                // not run, but TearDown still is, and resetting a null app there does nothing.
                GTEST_SKIP() << "generated sounds missing (build zrv_assets): " << s;
            }
            fs::copy_file(f, dir / s);
        }
        engine::ApplicationOptions o;
        o.user_dir = (dir / "user").string();
        o.asset_roots = {dir.string()};
        // The fixed seed and the manual clock keep a run repeatable: neither the draws nor the
        // fades should depend on the machine.
        o.seed = 11;
        o.manual_clock = true;
        app = std::make_unique<engine::Application>(o);
        engine::register_audio_classes();
        engine::register_audio_resources(app->resources());
        zrv::register_cameras_sound_classes();
        engine::register_class<GateFalso, engine::Node3D>("GateFalsoSonidos");
        engine::register_class<FotoFalsa, engine::Node>("FotoFalsaSonidos");
        engine::register_class<JockeyFalsoSonidos, engine::Node>("JockeyFalsoSonidos");
        engine::register_class<PantallaFalsa, engine::ui::CanvasLayer>("PantallaInicio");
        engine::register_class<TeclasFalsas, engine::ui::CanvasLayer>("ControlesAndroid");
        engine::AudioServer::install(app->tree(), std::make_unique<engine::NullBackend>());
        // The path is ignored, so the "carrera" passed to start selects nothing. The lambda reads
        // escena when it is called, which lets each test assign it after SetUp.
        app->tree().set_scene_factory([this](const std::string&) { return escena(); });
    }
    void TearDown() override {
        // The application goes before the folder, since its asset root and user folder are inside
        // it.
        app.reset();
        fs::remove_all(dir);
    }
    // Steps n frames of dt seconds each. At the default rate 15 frames are 0.25 s and 120 are 2 s,
    // and the tests count their fades this way.
    void cuadros(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            app->tree().frame(dt);
        }
    }
    // Gives null both when no node has the name and when the node is of another type. The pointer
    // is owned by the tree and dies with the scene.
    template <class T>
    T* buscar(const char* nombre) {
        return dynamic_cast<T*>(app->tree().root().find_descendant(nombre));
    }
};

}  // namespace

TEST(SorteoSonido, NeverRepeatsTheLastPickWhenThereIsAChoice) {
    engine::Random azar(3);
    struct Caso {
        std::vector<std::string> opciones;
        std::string ultima;
        // Indexes into opciones, with -1 as the answer for an empty list.
        std::vector<int> posibles;
    };
    const Caso casos[] = {
        {{}, "a", {-1}},
        {{"a"}, "a", {0}},           // the only option is drawn again
        {{"a", "b"}, "a", {1}},      // two alternate
        {{"a", "b", "c"}, "b", {0, 2}},
        {{"a", "a", "b"}, "a", {1, 2}},  // only the first equal one is left out
        {{"a", "b"}, "z", {0, 1}},
    };
    for (const Caso& c : casos) {
        // One draw could miss the excluded index by luck, so each case is drawn 40 times. With
        // options a, b, c and last pick b, index 1 must not turn up in any of them.
        for (int i = 0; i < 40; ++i) {
            int p = zrv::sortear_sin_repetir(c.opciones, c.ultima, azar);
            EXPECT_NE(std::find(c.posibles.begin(), c.posibles.end(), p), c.posibles.end())
                << "ultima=" << c.ultima << " got " << p;
        }
    }
}

TEST_F(Sonidos, BellsAndGateFollowTheCountdownAndMusicWaitsForTheRelease) {
    escena = [] {
        auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
        auto& gate = raiz->add_child(std::make_unique<GateFalso>());
        auto& s = gate.add_child(std::make_unique<zrv::SonidoLargada>());
        s.lista_timbres = {};  // bells only, to read the strikes
        auto& m = raiz->add_child(std::make_unique<engine::AudioStreamPlayer>("MusicaCarrera"));
        m.set_stream_path("Sonidos/Musica_Carrera.ogg");
        m.set_autoplay(true);
        return raiz;
    };
    app->start("carrera");
    auto* gate = buscar<GateFalso>("Gate");
    auto* s = buscar<zrv::SonidoLargada>("SonidoLargada");
    auto* musica = buscar<engine::AudioStreamPlayer>("MusicaCarrera");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->campanadas().size(), 3u);
    // Started by hand on top of autoplay, to show that the hold before the release beats both.
    musica->play();
    cuadros(2);
    EXPECT_FALSE(musica->is_playing());  // held silent before the release
    // 0.0 before the gate arms it: nothing rings yet.
    EXPECT_EQ(s->_siguiente, 0);
    struct Paso {
        double conteo;
        int campanadas;
        bool gatera;
    };
    // _siguiente counts the bells already struck. The rows close in on the limits: 2.51 leaves it
    // at 0 and 2.5 makes it 1, so a bell is due at its exact time. The second falls due between
    // 1.95 and 1.9, and the gate sound comes with 1.0, after all three bells.
    for (const Paso& p : {Paso{3.0, 0, false}, Paso{2.51, 0, false}, Paso{2.5, 1, false},
                          Paso{1.95, 1, false}, Paso{1.9, 2, false}, Paso{1.3, 3, false},
                          Paso{1.0, 3, true}}) {
        gate->_conteo_restante = p.conteo;
        // A single frame per row means the bell must strike in the very frame that sees the new
        // countdown.
        cuadros(1);
        EXPECT_EQ(s->_siguiente, p.campanadas) << "at " << p.conteo;
        EXPECT_EQ(s->_gatera_sonada, p.gatera) << "at " << p.conteo;
    }
    EXPECT_TRUE(s->gatera()->is_playing());
    // Released: the race music starts 0.5 s later.
    gate->_largaron = true;
    gate->_conteo_restante = 0.0;
    // Still short of the 0.5 s wait, so the music has to stay silent.
    cuadros(15);  // 0.25 s
    EXPECT_FALSE(musica->is_playing());
    // Makes 31 frames since the release, about 0.52 s, just past the wait.
    cuadros(16);
    EXPECT_TRUE(s->_musica_lista);
    EXPECT_TRUE(musica->is_playing());
}

TEST_F(Sonidos, ACountdownJumpStrikesEveryDueBellInOneFrame) {
    escena = [] {
        auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
        auto& gate = raiz->add_child(std::make_unique<GateFalso>());
        // add_child returns the node it added, so the ring list can be emptied in the same
        // statement, before the scene starts and the draw is made.
        gate.add_child(std::make_unique<zrv::SonidoLargada>()).lista_timbres = {};
        return raiz;
    };
    app->start("carrera");
    auto* gate = buscar<GateFalso>("Gate");
    auto* s = buscar<zrv::SonidoLargada>("SonidoLargada");
    gate->_conteo_restante = 3.0;
    cuadros(1);
    app->tree().set_paused(true);
    // Going from 3.0 to 1.5 passes the first two bells at once and stops before the third, hence
    // the expected count of 2.
    gate->_conteo_restante = 1.5;
    cuadros(3);
    EXPECT_EQ(s->_siguiente, 0);  // the bells wait while paused
    app->tree().set_paused(false);
    // The first frame after the pause must catch up with both bells, not strike one per frame.
    cuadros(1);
    EXPECT_EQ(s->_siguiente, 2);
}

TEST_F(Sonidos, StartSoundDrawAlternatesAcrossReloads) {
    escena = [] {
        auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
        raiz->add_child(std::make_unique<GateFalso>()).add_child(std::make_unique<zrv::SonidoLargada>());
        return raiz;
    };
    app->start("carrera");
    // Three options (two bells and one ring): never the same twice in a row.
    std::string antes = buscar<zrv::SonidoLargada>("SonidoLargada")->_sorteada;
    for (int i = 0; i < 12; ++i) {
        // The reload destroys the old node, so the comparison relies on antes being a copied
        // string and on a fresh lookup below.
        app->tree().reload_current_scene();
        cuadros(1);
        auto* s = buscar<zrv::SonidoLargada>("SonidoLargada");
        EXPECT_NE(s->_sorteada, antes);
        // The node does not survive the reload, so the last draw is kept in the application's
        // metadata. That is what lets the next node avoid it.
        EXPECT_EQ(app->get_meta(zrv::SonidoLargada::CLAVE_LARGADA).as_string(), s->_sorteada);
        // The ring variant makes no bell players.
        EXPECT_EQ(s->timbre() != nullptr, s->campanadas().empty());
        antes = s->_sorteada;
    }
}

TEST_F(Sonidos, MenuSongSurvivesAStartScreenReloadAndFadesOutAtTheStart) {
    escena = [] {
        auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
        raiz->add_child(std::make_unique<PantallaFalsa>());
        raiz->add_child(std::make_unique<zrv::MusicaPrevia>());
        return raiz;
    };
    app->start("carrera");
    auto* m = buscar<zrv::MusicaPrevia>("MusicaPrevia");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->bus(), "Musica");
    // Read before any frame has run: the fade must start from silence, or the song would be heard
    // at full volume for an instant.
    EXPECT_DOUBLE_EQ(m->volume_db(), zrv::MusicaPrevia::SILENCIO);  // a fresh song fades in
    cuadros(120);  // 2 s: fully in
    EXPECT_NEAR(m->volume_db(), 6.0, 1e-9);
    // Copied by value, because m points at a destroyed node after the reload.
    const std::string cancion = m->_cancion_actual;
    const double pos = m->get_playback_position();
    EXPECT_GT(pos, 0.5);
    app->tree().reload_current_scene();  // a distance change on the start screen
    cuadros(1);
    m = buscar<zrv::MusicaPrevia>("MusicaPrevia");
    EXPECT_EQ(m->_cancion_actual, cancion);
    // The small margin lets the resumed position fall slightly behind the one noted before the
    // reload, but a song started again from zero would fail.
    EXPECT_GE(m->get_playback_position(), pos - 0.05);
    EXPECT_NEAR(m->volume_db(), 6.0, 1e-9);  // resumed at full volume, no fade
    // Were the position left behind, a later reload could resume from a stale place.
    EXPECT_FALSE(app->has_meta(zrv::MusicaPrevia::CLAVE_POS));  // removed on reading
    // The start: 2.5 s of fade, then paused and silent.
    buscar<PantallaFalsa>("PantallaInicio")->contando = true;
    cuadros(1);
    EXPECT_EQ(m->_estado, "saliendo");
    // With the frame before it, about 1.27 s into the 2.5 s fade: the volume must lie strictly
    // between full and silent, which rules out a sudden cut.
    cuadros(75);
    EXPECT_LT(m->volume_db(), 6.0);
    EXPECT_GT(m->volume_db(), -60.0);
    // Brings the total to 166 frames, about 2.77 s, so the fade is over.
    cuadros(90);
    EXPECT_EQ(m->_estado, "carrera");
    EXPECT_TRUE(m->stream_paused());
    // A reload after the start draws a new song and fades it in from silence.
    app->tree().reload_current_scene();
    cuadros(1);
    m = buscar<zrv::MusicaPrevia>("MusicaPrevia");
    // Once the race has started nothing is carried over, so the reload behaves like a first launch
    // and not like the resumed case above.
    EXPECT_NE(m->_cancion_actual, cancion);
    EXPECT_LT(m->volume_db(), 0.0);
}

TEST_F(Sonidos, ACarriedSongThatNoLongerExistsIsDrawnAfresh) {
    escena = [] {
        auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
        raiz->add_child(std::make_unique<zrv::MusicaPrevia>());
        return raiz;
    };
    // Set before start, as a reload would have left it, but naming a song that is not in the asset
    // folder.
    app->set_meta(zrv::MusicaPrevia::CLAVE_POS, engine::Variant(12.0));
    app->set_meta(zrv::MusicaPrevia::CLAVE_CANCION, engine::Variant(std::string("Sonidos/Borrada.ogg")));
    app->start("carrera");
    auto* m = buscar<zrv::MusicaPrevia>("MusicaPrevia");
    EXPECT_NE(m->_cancion_actual, "Sonidos/Borrada.ogg");
    // The 12 s belonged to the missing song, so the position must be dropped along with it.
    EXPECT_LT(m->get_playback_position(), 1.0);
    EXPECT_NEAR(m->volume_db(), 6.0, 1e-9);  // full volume, as for a carried song
    EXPECT_FALSE(app->has_meta(zrv::MusicaPrevia::CLAVE_CANCION));
}

TEST_F(Sonidos, MenuSongComesBackAfterTheFinishAndStopsTheRaceMusic) {
    escena = [] {
        auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
        raiz->add_child(std::make_unique<GateFalso>());
        auto& carrera = raiz->add_child(std::make_unique<engine::AudioStreamPlayer>("MusicaCarrera"));
        carrera.set_stream_path("Sonidos/Musica_Carrera.ogg");
        raiz->add_child(std::make_unique<zrv::SonidoPublico>());
        raiz->add_child(std::make_unique<zrv::MusicaPrevia>());
        return raiz;
    };
    app->start("carrera");
    auto* m = buscar<zrv::MusicaPrevia>("MusicaPrevia");
    auto* publico = buscar<zrv::SonidoPublico>("SonidoPublico");
    auto* carrera = buscar<engine::AudioStreamPlayer>("MusicaCarrera");
    carrera->play();
    buscar<GateFalso>("Gate")->_largaron = true;  // no start screen: the gate starts it
    // A third of a second after the release: the fade is under way but not finished.
    cuadros(20);
    EXPECT_EQ(m->_estado, "saliendo");
    // Three seconds in all since the release, past the 2.5 s fade.
    cuadros(160);
    EXPECT_EQ(m->_estado, "carrera");
    // Written directly, so this test needs neither a photo nor a leader near the finish.
    publico->_en_climax = true;
    cuadros(1);
    EXPECT_EQ(m->_estado, "final");
    // The crowd brings the race music back to this volume after its climax. Setting it to silence
    // keeps the race music from rising again under the returning menu song.
    EXPECT_DOUBLE_EQ(publico->_musica_volumen, -60.0);
    cuadros(60);  // inside the 1.5 s climax: still silent
    EXPECT_TRUE(m->stream_paused());
    // 361 frames since the climax began, about 6.02 s, against the 5.5 s needed for the climax and
    // the fade-in together.
    cuadros(300);  // past 1.5 + 4 s
    EXPECT_NEAR(m->volume_db(), 6.0, 1e-6);
    EXPECT_FALSE(carrera->is_playing());
}

TEST_F(Sonidos, ClicksHookEveryButtonOnceAndLeaveTheTouchPadSilent) {
    escena = [] {
        auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
        auto& pantalla = raiz->add_child(std::make_unique<PantallaFalsa>());
        pantalla.add_child(std::make_unique<engine::ui::Button>("Empezar"));
        auto& pad = pantalla.add_child(std::make_unique<TeclasFalsas>());
        pad.add_child(std::make_unique<engine::ui::Button>("Camara"));
        raiz->add_child(std::make_unique<engine::ui::Button>("Ajustes"));
        return raiz;
    };
    app->start("carrera");
    auto& clic = static_cast<zrv::SonidoBotones&>(
        app->add_singleton(std::make_unique<zrv::SonidoBotones>()));  // after the scene: the walk hooks it
    auto* empezar = buscar<engine::ui::Button>("Empezar");
    auto* camara = buscar<engine::ui::Button>("Camara");
    auto* ajustes = buscar<engine::ui::Button>("Ajustes");
    // Empezar and Ajustes count; Camara does not, since it hangs from the touch pad.
    EXPECT_EQ(clic.conectados(), 2);
    EXPECT_TRUE(ajustes->button_down.is_connected(clic, &zrv::SonidoBotones::_tocar_clic));
    // The check with a method asks for that exact slot, while the one with the object alone
    // accepts any of its slots. Together they show that Empezar is hooked, but to a different
    // sound.
    EXPECT_FALSE(empezar->button_down.is_connected(clic, &zrv::SonidoBotones::_tocar_clic));
    EXPECT_TRUE(empezar->button_down.is_connected(clic));  // the coin
    EXPECT_FALSE(camara->button_down.is_connected(clic));
    ajustes->button_down.emit();
    EXPECT_TRUE(clic.reproductor_clic()->is_playing());
    empezar->button_down.emit();
    EXPECT_TRUE(clic.reproductor_especial()->is_playing());
    // A reload brings new buttons: each is hooked as it enters, once.
    app->tree().reload_current_scene();
    cuadros(1);
    // The count is a running total: the two buttons destroyed by the reload stay in it and the two
    // new ones are added.
    EXPECT_EQ(clic.conectados(), 4);
    auto& tarde = buscar<engine::Node>("PistaDeCarrera")->add_child(std::make_unique<engine::ui::Button>("Tarde"));
    // Tarde was already hooked on entering the tree. This second visit must leave the total at 5,
    // otherwise one press would sound twice.
    clic.enganchar(tarde);  // met again by a walk
    EXPECT_EQ(clic.conectados(), 5);
}

TEST_F(Sonidos, ThePhotoFlashesOnceAndStartsTheCrowdClimaxAtTheRoarsPeak) {
    escena = [] {
        auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
        raiz->add_child(std::make_unique<FotoFalsa>()).add_child(std::make_unique<zrv::SonidoFotoFinish>());
        auto& m = raiz->add_child(std::make_unique<engine::AudioStreamPlayer>("MusicaCarrera"));
        m.set_stream_path("Sonidos/Musica_Carrera.ogg");
        // A volume other than the default lets the last checks tell a true return to the earlier
        // level from a reset.
        m.set_volume_db(-2.0);
        auto& router = raiz->add_child(std::make_unique<engine::Node3D>("Enrutador_Caballo3"));
        router.add_child(std::make_unique<zrv::SonidoPublico>());
        return raiz;
    };
    app->start("carrera");
    auto* foto = buscar<FotoFalsa>("FotoFinish");
    auto* flash = buscar<zrv::SonidoFotoFinish>("SonidoFotoFinish");
    auto* publico = buscar<zrv::SonidoPublico>("SonidoPublico");
    auto* musica = buscar<engine::AudioStreamPlayer>("MusicaCarrera");
    musica->play();
    EXPECT_DOUBLE_EQ(publico->_musica_volumen, -2.0);  // the race music's volume at ready
    EXPECT_TRUE(publico->is_playing());                 // the murmur, looped
    // Half a second with no photo, to show that neither the flash nor the roar starts by itself.
    cuadros(30);
    EXPECT_FALSE(publico->_grito_sonado);  // no leader distance: no roar yet
    EXPECT_FALSE(flash->is_playing());
    foto->_congelada = true;
    cuadros(1);
    EXPECT_TRUE(flash->_sonado);
    EXPECT_TRUE(flash->is_playing());
    EXPECT_TRUE(publico->_en_climax);
    ASSERT_TRUE(publico->grito()->is_playing());
    EXPECT_NEAR(publico->grito()->get_playback_position(), 9.5, 0.3);  // started at its loudest
    cuadros(80);  // 1.33 s into the climax: music ducked toward −32 dB
    // The limit stands above the -32 dB target because the music may still be on its way down at
    // this moment.
    EXPECT_LT(musica->volume_db(), -25.0);
    cuadros(60 * 5);  // climax and relay over
    EXPECT_NEAR(musica->volume_db(), -2.0, 1e-6);
    EXPECT_NEAR(publico->volume_db(), -10.0, 1e-6);
    EXPECT_NEAR(publico->grito()->volume_db(), -30.0, 1e-6);
    // The photo is still frozen here, so a flash triggered by the state itself, and not by its
    // change, would start again in the next frames.
    flash->stop();
    cuadros(5);
    EXPECT_FALSE(flash->is_playing());  // once only
}

TEST_F(Sonidos, HoovesFollowTheSpeedAndSettleAfterThePlayersFinish) {
    escena = [] {
        auto raiz = std::make_unique<engine::Node3D>("PistaDeCarrera");
        auto& jugador = raiz->add_child(std::make_unique<engine::Node3D>("Enrutador_Caballo1"));
        jugador.add_child(std::make_unique<JockeyFalsoSonidos>());
        jugador.add_child(std::make_unique<zrv::SonidoCascos>());
        auto& rival = raiz->add_child(std::make_unique<engine::Node3D>("Enrutador_Caballo2"));
        rival.add_child(std::make_unique<zrv::SonidoCascos>());
        return raiz;
    };
    app->start("carrera");
    auto* jugador = buscar<engine::Node3D>("Enrutador_Caballo1");
    auto* rival = buscar<engine::Node3D>("Enrutador_Caballo2");
    // Both horses have a child with this name, so a search from the root could not tell them
    // apart. Each is looked up below its own parent.
    auto* cascos = dynamic_cast<zrv::SonidoCascos*>(jugador->find_child_by_name("SonidoCascos"));
    auto* cascos_rival = dynamic_cast<zrv::SonidoCascos*>(rival->find_child_by_name("SonidoCascos"));
    cuadros(10);
    EXPECT_FALSE(cascos->is_playing());  // standing still: silent
    double z = 0.0;
    // Moves both horses by the same step before each frame, so the Jockey is the one difference
    // between them that can change the sound.
    auto galopar = [&](int n) {
        for (int i = 0; i < n; ++i) {
            z -= 0.25;  // 15 m/s
            jugador->set_position({0, 0, static_cast<float>(z)});
            rival->set_position({3, 0, static_cast<float>(z)});
            cuadros(1);
        }
    };
    // Three seconds at 15 m/s, which leaves both horses at z = -45.
    galopar(180);
    EXPECT_TRUE(cascos->is_playing());
    EXPECT_NEAR(cascos->volume_db(), 4.0, 0.05);
    EXPECT_NEAR(cascos->pitch_scale(), 1.0, 1e-6);
    // A jump back to the start is no speed.
    jugador->set_position({0, 0, 0});
    rival->set_position({3, 0, 0});
    cuadros(1);
    // Going from -45 to 0 in one frame would read as 2700 m/s, in the wrong direction. The speed
    // held before the jump must not collapse because of it.
    EXPECT_GT(cascos->_velocidad, 14.0);
    // Without this the next step would go from 0 to about -45 and make a second jump.
    z = 0.0;
    jugador->find_child_by_name("Jockey")->set("carrera_terminada", engine::Variant(true));
    // The player keeps moving at 15 m/s for these seven seconds, so the lower pitch and volume
    // come from the finished flag and not from a slower horse.
    galopar(60 * 7);
    EXPECT_NEAR(cascos->pitch_scale(), 0.6, 1e-6);
    EXPECT_NEAR(cascos->volume_db(), -20.0, 1e-6);
    EXPECT_TRUE(cascos->is_playing());
    EXPECT_NEAR(cascos_rival->pitch_scale(), 1.0, 1e-6);  // no Jockey: no slowdown
    EXPECT_NEAR(cascos_rival->volume_db(), 4.0, 0.05);
}
