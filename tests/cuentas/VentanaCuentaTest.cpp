// The account window: when it opens at launch, its language, what the right column holds, the
// tabs, the busy look, the veil that keeps the game underneath from being touched, the fit to
// the screen, and a picture of it drawn by the real renderer.
#include "tests/cuentas/BancoCuentas.h"

#include "engine/app/WindowDriver.h"
#include "engine/os/FileSecretStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "engine/storage/ConfigFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/UiSystem.h"

#include <cstdlib>

namespace zrv::prueba {
namespace {

using Ventana = BancoCuentas;

// Writes a stored session in its two parts: the uid in the session file, and the token in the
// secret store under the name SesionCuenta declares. Both go to the same directory, so call this
// before lanzar() and with the directory that the launch will use.
void guardar_sesion(const std::string& dir) {
    engine::ConfigFile f;
    f.set_value("sesion", "uid", engine::Variant("u1"));
    f.save(dir + "/" + GestorCuentas::ARCHIVO_SESION);
    engine::FileSecretStore(dir).put(SesionCuenta::SECRETO, "r1");
}

// Read together, the cases give an order of precedence. Without an API key the window stays shut,
// even with mostrar_siempre_en_prueba on. Next, that testing flag opens it whatever is stored.
// Next, a stored session keeps it shut. Next, a required account opens it even if it was seen
// before. What is left is the first launch, which opens it only while no seen mark exists.
TEST_F(Ventana, OpensAtLaunchByTheRule) {
    struct Caso {
        const char* que;
        bool exigir, primera_vez, siempre, sesion, vista, clave;
        bool abre;
    };
    const Caso casos[] = {
        {"required, no session", true, false, false, false, true, true, true},
        {"required, a session", true, true, false, true, false, true, false},
        {"first launch", false, true, false, false, false, true, true},
        {"seen before", false, true, false, false, true, true, false},
        {"not on the first launch", false, false, false, false, false, true, false},
        {"a session, first launch", false, true, false, true, false, true, false},
        {"always, for testing", false, false, true, true, true, true, true},
        {"no API key: accounts are off", true, true, true, false, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Each case needs an empty directory. The first one stores a seen mark, for instance, and
        // if that were left behind the "first launch" case would find it and stay shut.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (c.sesion) {
            guardar_sesion(dir);
        }
        if (c.vista) {
            // Writes the seen mark by hand, so section, key and file name have to match what the
            // manager reads at launch.
            engine::ConfigFile v;
            v.set_value("ventana", "vista", engine::Variant(true));
            v.save(ruta(GestorCuentas::ARCHIVO_VENTANA));
        }
        // The settings go in through the callback because the choice to open is made during the
        // launch; setting them afterwards would be too late for the check below.
        lanzar([&](GestorCuentas& g) {
            g.exigir_cuenta = c.exigir;
            g.mostrar_primera_vez = c.primera_vez;
            g.mostrar_siempre_en_prueba = c.siempre;
            g.url_token = servidor->url();  // a stored session is refused there, harmlessly
            if (!c.clave) {
                g.api_key.clear();
            }
        });
        EXPECT_EQ(ventana().abierta(), c.abre);
        // The layer is checked for shut windows too. It has to stay above the game's own layers,
        // such as the menu on layer 5 in the veil test.
        EXPECT_EQ(ventana().layer, 1000);
    }
}

// The first two cases follow the system: pt_BR has its own texts, while fr_FR falls back to
// English. The third keeps the pt_BR locale but forces "es", and the forced language wins.
TEST_F(Ventana, SpeaksTheSystemsLanguage) {
    struct Caso {
        const char* locale;
        const char* forzado;
        const char* crear;
        const char* nota;
    };
    const Caso casos[] = {
        {"pt_BR", "", "CRIAR CONTA",
         "Você precisa de uma conta para jogar. Seu apelido será seu nome nas corridas."},
        {"fr_FR", "", "CREATE ACCOUNT",
         "You need an account to play. Your username will be your name in the races."},
        {"pt_BR", "es", "CREAR CUENTA",
         "Necesitas una cuenta para jugar. Tu seudónimo será tu nombre en las carreras."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.locale);
        // Set before lanzar(), since the texts are read straight after the launch with no later
        // change of language.
        locale = c.locale;
        lanzar([&](GestorCuentas& g) { g.idioma_forzado = c.forzado; });
        EXPECT_EQ(ventana().pestana_crear_cuenta()->text(), c.crear);
        EXPECT_EQ(ventana().nota_exigida()->text(), c.nota);
    }
}

TEST_F(Ventana, TheRightColumnFollowsWhetherAnAccountIsRequired) {
    lanzar();
    ASSERT_NE(ventana().nota_exigida(), nullptr);
    EXPECT_EQ(ventana().boton_sin_cuenta(), nullptr);  // no way round signing in
    // Being the only child of its parent proves that nothing else, such as a way to play without
    // an account, shares the column with the note.
    EXPECT_EQ(ventana().nota_exigida()->get_parent_control()->get_child_count(), 1u);

    // This second launch uses the same directory. It still counts as the first one because the
    // window was never closed before, so no seen mark was left. Controls must be fetched again
    // after each launch.
    lanzar([](GestorCuentas& g) { g.exigir_cuenta = false; });
    ASSERT_TRUE(ventana().abierta());  // the first launch
    EXPECT_EQ(ventana().nota_exigida(), nullptr);
    engine::ui::Button* sin_cuenta = ventana().boton_sin_cuenta();
    ASSERT_NE(sin_cuenta, nullptr);
    EXPECT_EQ(sin_cuenta->text(), "JUGAR SIN CUENTA");
    EXPECT_EQ(sin_cuenta->get_font_size(), 21);
    // Pressing the button has two effects, checked next: the window closes and the seen file is
    // written. The following launch has the same settings, so that file alone makes it stay shut.
    sin_cuenta->activate();
    EXPECT_FALSE(ventana().abierta());
    EXPECT_TRUE(existe(GestorCuentas::ARCHIVO_VENTANA));
    lanzar([](GestorCuentas& g) { g.exigir_cuenta = false; });
    EXPECT_FALSE(ventana().abierta());  // seen: not again
    // Signing out without a required account hides the window.
    ventana().abrir();
    // The window has to be opened again before this call, otherwise it would already be shut and
    // the check below would prove nothing.
    gestor->cerrar_sesion();
    EXPECT_FALSE(ventana().abierta());
}

TEST_F(Ventana, TabsAndTheBusyLook) {
    lanzar([&](GestorCuentas& g) { g.url_identidad = servidor->url(); });
    VentanaCuenta& v = ventana();
    EXPECT_EQ(v.boton_principal()->text(), "ENTRAR");
    EXPECT_TRUE(v.enlace_olvido()->is_visible());
    EXPECT_TRUE(v.campo_contrasena()->secret);
    // The tabs share the width equally, to within a pixel, although "CREAR CUENTA" is much longer
    // than "ENTRAR".
    EXPECT_NEAR(v.pestana_entrar()->get_size().x, v.pestana_crear_cuenta()->get_size().x, 1.0f);
    v.pestana_crear_cuenta()->activate();
    EXPECT_EQ(v.boton_principal()->text(), "CREAR CUENTA");
    EXPECT_FALSE(v.enlace_olvido()->is_visible());
    EXPECT_EQ(v.pestana_crear_cuenta()->font_color, engine::Color::hex(gestor->color_dorado));
    EXPECT_EQ(
        v.pestana_crear_cuenta()->style_normal->border_width[std::size_t(engine::ui::Side::Bottom)],
        4);
    EXPECT_EQ(v.pestana_entrar()->style_normal->border_width[std::size_t(engine::ui::Side::Bottom)],
              2);
    v.pestana_entrar()->activate();
    EXPECT_EQ(v.boton_principal()->text(), "ENTRAR");

    // Enter in the password field presses the main button; the request never gets an answer.
    servidor->modo("/v1/accounts:signInWithPassword", "silencio");
    v.campo_correo()->set_text("a@b.com");
    teclear(*v.campo_contrasena(), "secreto1");
    // The key event is handed straight to the field, so the test does not depend on which control
    // has the focus. The silent mode must already be set, or an answer could end the busy state
    // before the checks.
    v.campo_contrasena()->_gui_input(engine::InputEvent::key_event(engine::key::Enter, true));
    ASSERT_TRUE(gestor->ocupado);
    // The list covers both tabs, the links and both forms' buttons, so that no second request can
    // start from elsewhere while one is pending.
    for (engine::ui::Button* b :
         {v.boton_principal(), v.enlace_olvido(), v.pestana_entrar(), v.pestana_crear_cuenta(),
          v.enlace_otra_cuenta(), v.boton_confirmar()}) {
        EXPECT_TRUE(b->is_disabled()) << b->name();
    }
    EXPECT_EQ(v.boton_principal()->text(), "UN MOMENTO...");
    EXPECT_EQ(v.boton_confirmar()->text(), "UN MOMENTO...");
    EXPECT_FALSE(v.campo_seudonimo()->editable);
    EXPECT_FLOAT_EQ(v.boton_principal()->font_disabled_color.a, 0.55f);
    // Pressing again while busy does nothing.
    v.boton_principal()->activate();
    // Gives a wrongly sent second request some frames to reach the server before its list of paths
    // is read.
    cuadros(5);
    // The comparison is exact: a second sign-in request would add a third entry and fail.
    EXPECT_EQ(servidor->rutas(),
              (std::vector<std::string>{"/", "/v1/accounts:signInWithPassword"}));
}

TEST_F(Ventana, TheVeilKeepsTheGameUnderneathFromBeingTouched) {
    lanzar();
    auto& debajo = tree().root().add_child(std::make_unique<engine::ui::CanvasLayer>("Menu"));
    debajo.layer = 5;
    auto& boton = debajo.add_child(std::make_unique<engine::ui::Button>("Partida", "PARTIDA"));
    // The button spans x 20 to 140 and y 20 to 70, so the click at (60, 40) lands on it. A click
    // is a press followed by a release at the same point.
    boton.set_position({20, 20});
    boton.set_size({120, 50});
    int pulsado = 0;
    boton.pressed.connect([&] { ++pulsado; });
    auto* ui = engine::ui::UiSystem::of(tree());
    auto clic = [&] {
        ui->handle_input(engine::InputEvent::mouse_button(engine::mouse::Left, true, {60, 40}));
        ui->handle_input(engine::InputEvent::mouse_button(engine::mouse::Left, false, {60, 40}));
    };
    ASSERT_TRUE(ventana().abierta());
    clic();
    EXPECT_EQ(pulsado, 0);
    gestor->cerrar_ventana();
    // The same click now counts, which shows that the earlier zero came from the open window and
    // not from a click that missed.
    clic();
    EXPECT_EQ(pulsado, 1);
}

TEST_F(Ventana, FitsTheScreen) {
    lanzar();
    auto* ui = engine::ui::UiSystem::of(tree());
    for (engine::Vector2 pantalla :
         {engine::Vector2(800, 600), engine::Vector2(1280, 720), engine::Vector2(640, 360)}) {
        SCOPED_TRACE(pantalla.x);
        ui->set_visible_size(pantalla);
        // One frame lets the layout take up the new screen size before anything is measured.
        cuadros(1);
        engine::ui::PanelContainer* panel = ventana().panel_entrar();
        const engine::Vector2 minimo = panel->get_combined_minimum_size();
        // These floors make the test meaningful: 96% of 800 is 768 and of 640 is 614.4, so a panel
        // at least 900 wide must shrink on both screens.
        EXPECT_GE(minimo.x, 900.0f);
        EXPECT_GE(minimo.y, 500.0f);
        const AjustePanel esperado = ajuste_panel(pantalla, minimo, 0.96f);
        EXPECT_FLOAT_EQ(panel->scale().x, esperado.escala);
        EXPECT_NEAR(panel->get_position().x, esperado.posicion.x, 0.5f);
        EXPECT_NEAR(panel->get_position().y, esperado.posicion.y, 0.5f);
        // The global rectangle includes the scale. At 640 by 360 the limits are 614.4 by 345.6, so
        // a minimum width of 900 or more forces a scale of about 0.68 or less.
        const engine::ui::Rect2 r = panel->get_global_rect();
        EXPECT_LE(r.size.x, pantalla.x * 0.96f + 0.5f);
        EXPECT_LE(r.size.y, pantalla.y * 0.96f + 0.5f);
    }
    // The pseudonym panel fits in its turn.
    ventana().mostrar_panel_seudonimo("Ana", "");
    cuadros(1);
    // The 360 is the height of the last size in the loop above, which is still in force.
    EXPECT_TRUE(ventana().panel_seudonimo()->get_global_rect().size.y <= 360 * 0.96f + 0.5f);
}

TEST_F(Ventana, PictureOfBothPanels) {
    // The final 0 keeps a video driver already set in the environment. The variable must be set
    // before the driver opens its window.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::ApplicationOptions o;
    o.user_dir = dir;
    o.manual_clock = true;
    app = std::make_unique<engine::Application>(o);
    engine::WindowDriver driver(*app);
    engine::WindowOptions w;
    w.size = {1280, 720};
    if (!driver.open(w)) {
        GTEST_SKIP() << "no GL context: " << driver.window().error();
    }
    auto& env = tree().root().add_child(std::make_unique<engine::WorldEnvironment>("Env"));
    env.environment->background_color =
        engine::Color::hex("3a6b35");  // a green field behind the veil
    // The UI system, the locale and the secret store must be in place before the manager is added,
    // because adding it already opens the window.
    engine::ui::UiSystem::install(tree());
    engine::OS::of(tree()).set_locale("es_ES");
    engine::OS::of(tree()).set_secrets(secretos(dir));
    auto nodo = std::make_unique<GestorCuentas>();
    nodo->api_key = "clave-de-prueba";
    nodo->url_identidad = servidor->url();  // nothing is sent, and nowhere but here
    nodo->url_token = servidor->url();
    // The application takes ownership of the node; gestor only points to it.
    gestor = &static_cast<GestorCuentas&>(app->add_singleton(std::move(nodo)));
    ASSERT_TRUE(ventana().abierta());
    ventana().campo_correo()->set_text("jinete@correo.com");
    ventana()._mostrar_mensaje("Correo o contraseña incorrectos.",
                               engine::Color::hex(gestor->color_error));

    const std::string carpeta = ZRV_ASSET_BUILD_DIR "/../capturas_cuentas";
    std::filesystem::create_directories(carpeta);
    // Steps one frame, saves what the main viewport shows and returns the image, so the pixel
    // checks read the same picture that is saved.
    auto dibujar = [&](const std::string& nombre) {
        driver.step();
        const engine::Image img = engine::capture(engine::main_viewport(tree()));
        img.save_png(carpeta + "/" + nombre);
        return img;
    };
    const engine::Image entrar = dibujar("ventana_entrar.png");
    // Read after the first drawing, when the panel has been laid out, so that the sample points
    // below match the picture.
    const engine::ui::Rect2 r = ventana().panel_entrar()->get_global_rect();
    // The veil darkens the field: 0.4 of its green remains.
    const engine::Color velo = entrar.get_pixel(5, 5);
    // Hex 6b is 107, or about 0.42 of full green; 0.4 of that is about 0.17.
    EXPECT_NEAR(velo.g, engine::Color::hex("3a6b35").g * 0.4f, 0.05f);
    // The panel's fill inside its gold border.
    const engine::Color fondo = entrar.get_pixel(static_cast<int>(r.position.x + 12),
                                                 static_cast<int>(r.position.y + r.size.y / 2));
    EXPECT_NEAR(fondo.r, engine::Color::hex("2b1215").r, 0.05f);
    // One pixel in from the left edge falls on the border, while 12 pixels in is past it. Half the
    // height keeps both samples away from the corners.
    const engine::Color borde = entrar.get_pixel(static_cast<int>(r.position.x + 1),
                                                 static_cast<int>(r.position.y + r.size.y / 2));
    EXPECT_GT(borde.r, 0.6f);

    // A name of two characters is under the minimum of three, so the panel shows the length
    // message without any request.
    ventana().mostrar_panel_seudonimo("ab", "");
    dibujar("ventana_seudonimo.png");
    EXPECT_EQ(ventana().mensaje_seudonimo()->text(), "Debe tener de 3 a 16 caracteres.");
}

}  // namespace
}  // namespace zrv::prueba
