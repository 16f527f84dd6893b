// The challenge's panel on the shipped start screen, its Windows firewall step through the
// program runner, and internet rooms over TLS and a slow server, with booted games.
#include "tests/fixtures/Desafio.h"
#include "tests/fixtures/Procesos.h"
#include "tests/fixtures/TestCertificate.h"

#include "online/ArchivoServicios.h"
#include "online/CortafuegosWindows.h"

#include "engine/net/Multiplayer.h"
#include "engine/os/OS.h"
#include "engine/os/ProcessRunner.h"
#include "engine/storage/ConfigFile.h"
#include "engine/storage/Files.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"

#include <gtest/gtest.h>

#include <thread>

namespace zrv {
namespace {

using namespace std::chrono_literals;
using prueba::Juego;
using prueba::Mesa;

// The program runner as a test sees it: every start recorded, finished at the next poll with
// the exit code the test chose.
class Grabadora final : public engine::ProcessRunner {
public:
    // Read when poll() runs, not when start() is called, so a test may set it at any time before
    // the frame that delivers the answer.
    int codigo = 0;
    // Grows with each start and is never cleared, so its size is the total number of launches in
    // the test. That is what lets a test prove a second attempt launched nothing.
    std::vector<std::vector<std::string>> lanzados;

    // Stores the callback without calling it, so the caller always gets its handle back before the
    // answer arrives. The handle is the list size after the push: the first start returns 1, the
    // second 2, and 0 is never handed out.
    std::uint64_t start(const engine::Object* owner, std::vector<std::string> argv, Done done) override {
        lanzados.push_back(argv);
        pendientes_.push_back(std::move(done));
        return lanzados.size();
    }
    void poll() override {
        // The queue is emptied before any callback runs. A callback that calls start() again then
        // appends to a fresh list instead of growing the one being iterated, and its own answer
        // waits for the next poll.
        auto listos = std::move(pendientes_);
        pendientes_.clear();
        for (auto& d : listos) {
            engine::ProcessResult r;
            // A nonzero codigo therefore means a program that ran and reported failure, not one
            // that could not be launched.
            r.started = true;
            r.exit_code = codigo;
            d(r);
        }
    }
    std::size_t running() const override { return pendientes_.size(); }

private:
    std::vector<Done> pendientes_;
};

// Turns a game into a Windows one and swaps in the recording runner. It has to be called before
// the race is created, since that is when the firewall step is decided. The OS object owns the
// runner, so the returned reference is only good while that game keeps it.
Grabadora& en_windows(Juego& j) {
    engine::OS& os = engine::OS::of(j.app.tree());
    os.set_platform("Windows", {"windows", "pc"});
    auto g = std::make_unique<Grabadora>();
    // Taken before the move, because g is empty afterwards.
    Grabadora& ref = *g;
    os.set_process_runner(std::move(g));
    return ref;
}

TEST(DesafioPanel, TheChallengeButtonSitsUnderTheDistanceListOnlyWhenShown) {
    Juego solo("panel_oculto");
    solo.arrancar();
    solo.cuadros(3);
    DesafioMultijugador& d = prueba::desafio(solo);
    ASSERT_NE(d.panel(), nullptr);
    EXPECT_EQ(d.panel()->layer, 120);  // above the start screen and the menus
    // The game's service settings show it.
    engine::ui::Button& boton = *d.panel()->boton.get();
    EXPECT_TRUE(d.mostrar_multijugador);
    EXPECT_FALSE(d.panel()->boton_ia->is_visible());
    EXPECT_TRUE(boton.is_visible());
    EXPECT_EQ(boton.text(), "DESAFÍO MULTIJUGADOR");
    auto* selector = solo.escena().find_child_by_name("SelectorDistancias");
    engine::ui::VBoxContainer* lista = selector->find_child_of_type<engine::ui::VBoxContainer>();
    const engine::ui::Rect2 r = lista->get_global_rect();
    const engine::ui::Rect2 b = boton.get_global_rect();
    EXPECT_EQ(b.position.x, r.position.x);
    // The button starts 6 pixels below the list's bottom edge: a list at y 100 with height 200
    // puts it at 306.
    EXPECT_EQ(b.position.y, r.position.y + r.size.y + 6);
    EXPECT_EQ(b.size.y, 48);
    EXPECT_GE(b.size.x, r.size.x);

    // The panel: both columns and their buttons, the join box hidden until asked for.
    boton.activate();
    solo.cuadros(1);
    PanelDesafio& p = *d.panel();
    EXPECT_TRUE(p.panel->is_visible());
    EXPECT_EQ(p.estado->text(), "¿CREAS LA CARRERA O TE UNES A UNA?");
    EXPECT_FALSE(p.caja_unirse->is_visible());
    EXPECT_EQ(p.crear_lan->text(), "CREAR CARRERA");
    EXPECT_EQ(p.unirse->text(), "UNIRSE");
    EXPECT_EQ(p.entrar->text(), "ENTRAR");
    EXPECT_EQ(p.campo_codigo->placeholder_text, "ESCRIBE EL CÓDIGO");
    EXPECT_EQ(p.campo_direccion->placeholder_text, "ESCRIBE AQUÍ LA DIRECCIÓN");
    p.campo_codigo->insert_text_at_caret("ab2cd");
    EXPECT_EQ(p.campo_codigo->text(), "AB2CD");  // capitals as typed
    // The space makes this no usable address, so connecting has to end in a message. The status is
    // read with no frame in between, which means the check happens inside the button press itself.
    p.campo_direccion->insert_text_at_caret("una casa");
    p.conectar->activate();
    EXPECT_EQ(p.estado->text(), "ESCRIBE LA DIRECCIÓN DEL QUE CREÓ LA CARRERA");
    // Replaces the AB2CD typed earlier with four characters, one short of the required five.
    p.campo_codigo->set_text("AB2C");
    p.entrar->activate();
    EXPECT_EQ(p.estado->text(), "ESCRIBE EL CÓDIGO DE 5 LETRAS");
    // Neither rejected input may have started a connection, so the player still has no role.
    EXPECT_EQ(d._rol, DesafioMultijugador::NADA);
    p.cerrar->activate();
    solo.cuadros(1);
    EXPECT_FALSE(p.panel->is_visible());

    // A web build never shows it.
    engine::OS::of(solo.app.tree()).set_platform("Web", {"web"});
    // The platform changed while the game was running, so this frame shows that visibility is
    // worked out again and not just fixed at startup.
    solo.cuadros(1);
    EXPECT_FALSE(boton.is_visible());
}

TEST(DesafioPanel, APlayersServiceSettingsWinOverTheGames) {
    Juego j("panel_apagado");
    engine::ConfigFile propio;
    propio.set_value("desafio", "mostrar_multijugador", false);
    propio.set_value("desafio", "servidor_internet", "127.0.0.1:9");
    // Saved after the Juego exists, since its app supplies the user path, and before arrancar(),
    // so the file is already in place when the challenge starts.
    ASSERT_TRUE(propio.save(j.app.user_path(ARCHIVO_SERVICIOS)));
    j.arrancar();
    j.cuadros(3);
    DesafioMultijugador& d = prueba::desafio(j);
    EXPECT_FALSE(d.mostrar_multijugador);
    EXPECT_EQ(d.servidor_internet, "127.0.0.1:9");
    EXPECT_FALSE(d.panel()->boton->is_visible());
}

TEST(DesafioPanel, TheHostSeesItsAIButtonStatusLineAndNoticesForFourSeconds) {
    Mesa m("panel_anfitrion", 1);
    DesafioMultijugador& d = m.d(0);
    d._crear_carrera();
    m.cuadros(1);
    PanelDesafio& p = *d.panel();
    EXPECT_EQ(p.boton->text(), "SALIR");
    EXPECT_TRUE(p.boton_ia->is_visible());
    EXPECT_EQ(p.boton_ia->text(), "CON IA");
    // Beside SALIR there is no room before the level chooser: the AI button goes underneath.
    EXPECT_EQ(p.boton_ia->get_global_rect().position.x, p.boton->get_global_rect().position.x);
    EXPECT_EQ(p.boton_ia->get_global_rect().position.y,
              p.boton->get_global_rect().position.y + p.boton->get_global_rect().size.y + 8);
    EXPECT_FALSE(p.panel_codigo->is_visible());  // no room code on the local network
    // Only the beginning is compared, because the address that follows depends on the machine
    // running the test.
    EXPECT_TRUE(p.linea->text().starts_with("ESPERANDO JUGADORES...   TU DIRECCIÓN: "));
    p.boton_ia->activate();
    m.cuadros(1);
    EXPECT_EQ(p.boton_ia->text(), "SIN IA");

    p.boton->activate();  // SALIR
    m.cuadros(1);
    EXPECT_EQ(p.linea->text(), "SALISTE DEL DESAFÍO MULTIJUGADOR");
    EXPECT_TRUE(m[0].app.tree().paused());  // the start screen: notices count down all the same
    // At 60 frames a second the notice's four seconds are 240 frames. With the frame already run
    // this makes 231, so the text must still be there; the 20 that follow reach 251, when it must
    // be gone.
    m.cuadros(60 * 3 + 50);
    EXPECT_EQ(p.linea->text(), "SALISTE DEL DESAFÍO MULTIJUGADOR");
    m.cuadros(20);
    EXPECT_FALSE(p.linea->is_visible());
    EXPECT_FALSE(p.boton_ia->is_visible());
}

TEST(DesafioPanel, WindowsAsksForTheFirewallRuleOncePerExecutable) {
    Mesa m("panel_cortafuegos", 1);
    DesafioMultijugador& d = m.d(0);
    Grabadora& runner = en_windows(m[0]);
    d._crear_carrera();
    EXPECT_EQ(d.aviso(), "WINDOWS VA A PEDIR PERMISO PARA QUE ENTREN LOS DEMÁS: PULSA SÍ");
    // The role stays empty while the permission is pending: hosting begins once the runner has
    // answered.
    EXPECT_EQ(d._rol, DesafioMultijugador::NADA);
    // 30 frames are half a second of game time. The notice takes about 18 of them, which leaves 12
    // for the launch and for the poll that delivers its result.
    m.cuadros(30);  // 0.3 s for the notice to show, then the elevation and its answer
    ASSERT_EQ(runner.lanzados.size(), 1u);
    const std::string exe = engine::OS::of(m[0].app.tree()).executable_path();
    // The expected arguments come from the same helper the program has, so this checks that the
    // right executable and both ports are passed, not the wording of the command.
    EXPECT_EQ(runner.lanzados[0], argumentos_cortafuegos(exe, d.puerto_juego, d.puerto_busqueda));
    EXPECT_EQ(d.aviso(), "LISTO: WINDOWS YA DEJA ENTRAR A LOS DEMÁS");
    EXPECT_EQ(d._rol, DesafioMultijugador::ANFITRION);
    engine::ConfigFile red;
    // Loaded from disk rather than asked of the challenge, to show that the permission is stored
    // under a key made from the executable's path.
    ASSERT_EQ(red.load(m[0].app.user_path(ARCHIVO_RED)), engine::LoadResult::Ok);
    EXPECT_TRUE(red.get_value("firewall", clave_cortafuegos(exe), false).as_bool());

    d._salir();
    d._crear_carrera();  // the same executable: nothing to ask
    // Checked with no frame run since the call: with the permission stored, hosting starts at once
    // and skips the notice delay.
    EXPECT_EQ(d._rol, DesafioMultijugador::ANFITRION);
    EXPECT_EQ(runner.lanzados.size(), 1u);
}

TEST(DesafioPanel, ARefusedElevationOnlyCostsTheNotice) {
    Mesa m("panel_sin_permiso", 1);
    DesafioMultijugador& d = m.d(0);
    Grabadora& runner = en_windows(m[0]);
    // Set before any frame runs, so the poll that answers the elevation reports a failure.
    runner.codigo = 1;
    d._crear_carrera();
    m.cuadros(30);
    EXPECT_EQ(d.aviso(), "WINDOWS NO DIO PERMISO: LOS DEMÁS NO PODRÁN ENTRAR");
    EXPECT_EQ(d._rol, DesafioMultijugador::ANFITRION);
    // A refusal leaves no file behind, so it is not remembered as an answer for later attempts.
    EXPECT_FALSE(engine::file_exists(m[0].app.user_path(ARCHIVO_RED)));

    // Elsewhere than Windows, or with the step switched off, nothing is ever run.
    Mesa otra("panel_linux", 1);
    auto g = std::make_unique<Grabadora>();
    Grabadora& nadie = *g;
    // Only the runner is replaced here and the platform is left as it is, so an empty list means
    // the firewall step did not launch anything.
    engine::OS::of(otra[0].app.tree()).set_process_runner(std::move(g));
    otra.d(0)._crear_carrera();
    otra.cuadros(30);
    EXPECT_TRUE(nadie.lanzados.empty());
    EXPECT_EQ(otra.d(0)._rol, DesafioMultijugador::ANFITRION);
}

TEST(DesafioPanel, ABusyPortKeepsThePlayerOutWithThePortInTheStatus) {
    Mesa m("panel_puerto", 1);
    engine::UdpSocket ocupado;
    // Holds the race's port on all interfaces until the test ends, so the host's own bind has to
    // fail.
    ASSERT_TRUE(ocupado.bind(static_cast<std::uint16_t>(m.puerto_juego), "0.0.0.0", false));
    DesafioMultijugador& d = m.d(0);
    d._crear_carrera();
    m.cuadros(1);
    EXPECT_EQ(d._rol, DesafioMultijugador::NADA);
    EXPECT_TRUE(d.panel()->panel->is_visible());
    EXPECT_EQ(d.panel()->estado->text(), "NO SE PUDO CREAR (PUERTO " + std::to_string(m.puerto_juego) + " OCUPADO)");
}

// Steps until `hecho` holds, letting real time pass for the sockets and HTTP (bounded).
bool esperar(Mesa& m, const std::function<bool()>& hecho, std::chrono::seconds limite = 20s) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto fin = std::chrono::steady_clock::now() + limite;
    while (std::chrono::steady_clock::now() < fin) {
        // Tested before stepping, so a condition that already holds costs no frame.
        if (hecho()) {
            return true;
        }
        m.cuadros(1);
        std::this_thread::sleep_for(2ms);
    }
    // One last look, because the final step may have fulfilled the condition just as the time ran
    // out.
    return hecho();
}

TEST(DesafioPanel, InternetRoomsWorkOverVerifiedTls) {
    prueba::CarpetaTemporal carpeta("panel_tls");
    engine::fixtures::TestCertificate cert;
    // The certificate is issued for the very address the room server is given below. With a
    // different one, verification would fail even with the right authority.
    ASSERT_TRUE(cert.make(carpeta.ruta, "IP:127.0.0.2"));
    prueba::Sala sala({"--certificado", cert.cert_file, "--clave", cert.key_file}, "127.0.0.2");
    ASSERT_NE(sala.puerto, 0);
    Mesa m("panel_tls", 2);
    for (size_t i = 0; i < 2; ++i) {
        m.d(i).servidor_internet = sala.servidor();
        // The certificate file doubles as the authority the players check the server against.
        m.d(i).archivo_ca = cert.cert_file;
    }
    m.d(0)._crear_carrera_internet();
    EXPECT_EQ(m.d(0).texto_de_estado(), "");
    m.cuadros(1);
    EXPECT_EQ(m.d(0).texto_de_estado(), "DESPERTANDO EL SERVIDOR (PUEDE TARDAR UN MINUTO)...");
    // Peer id 1 marks the host, so seeing it means the room is open and its code can be handed to
    // the second player.
    ASSERT_TRUE(esperar(m, [&] { return engine::Multiplayer::of(m[0].app.tree()).unique_id() == 1; }));
    m.cuadros(1);
    EXPECT_TRUE(m.d(0).panel()->panel_codigo->is_visible());
    EXPECT_EQ(m.d(0).panel()->codigo->text(), m.d(0)._codigo);
    m.d(1)._entrar_con_codigo(m.d(0)._codigo);
    ASSERT_TRUE(esperar(m, [&] { return m.d(0)._todos_listos(); }));
    EXPECT_EQ(m.d(1)._mi_numero, 2);
    // Looks at the server process's own output, so the entry is confirmed from outside the two
    // games.
    EXPECT_TRUE(sala.proceso->esperar_texto("entra el 2", 2s));

    // Without our certificate authority the same server is refused before anything is sent.
    Mesa fuera("panel_tls_sin_ca", 1);
    // archivo_ca is left untouched here, so trust in the certificate is the difference from the
    // host that got in.
    fuera.d(0).servidor_internet = sala.servidor();
    fuera.d(0)._crear_carrera_internet();
    ASSERT_TRUE(esperar(fuera, [&] { return fuera.d(0)._rol == DesafioMultijugador::NADA; }));
    EXPECT_EQ(fuera.d(0).aviso(), "NO SE PUDO LLEGAR AL SERVIDOR. REVISA TU INTERNET");
}

TEST(DesafioPanel, AServerTooSleepyForTheWakeUpTimeEndsTheChallenge) {
    prueba::Sala sala({"--demora-despertar", "5"});
    Mesa m("panel_dormido", 1);
    DesafioMultijugador& d = m.d(0);
    d.servidor_internet = sala.servidor();
    // Far below the server's delay of 5 seconds. Ending in under 4 seconds therefore proves that
    // the challenge gave up by itself and did not wait for the reply.
    d.segundos_para_despertar = 0.5;
    const auto antes = std::chrono::steady_clock::now();
    d._crear_carrera_internet();
    ASSERT_TRUE(esperar(m, [&] { return d._rol == DesafioMultijugador::NADA; }, 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - antes, 4s);
    EXPECT_EQ(d.aviso(), "NO SE PUDO LLEGAR AL SERVIDOR. REVISA TU INTERNET");
}

TEST(DesafioPanel, LeavingWhileTheServerWakesCancelsTheWakeUp) {
    prueba::Sala sala({"--demora-despertar", "1"});
    Mesa m("panel_despertar", 1);
    DesafioMultijugador& d = m.d(0);
    d.servidor_internet = sala.servidor();
    d._crear_carrera_internet();
    m.cuadros(2);
    EXPECT_TRUE(d._despertando);
    d._al_pulsar_boton();  // SALIR
    // No frame has run since the press, so the cancellation is immediate.
    EXPECT_FALSE(d._despertando);
    EXPECT_EQ(d.aviso(), "SALISTE DEL DESAFÍO MULTIJUGADOR");
    // Past the server's answer (real time) and past the notice's four seconds (game time).
    const auto fin = std::chrono::steady_clock::now() + 2s;
    // The loop goes on until both conditions are met. 300 frames are 5 seconds of game time, but
    // their sleeps guarantee just 0.6 real seconds, less than the server's 1 second delay, so the
    // clock has to be watched too.
    for (int cuadro = 0; cuadro < 300 || std::chrono::steady_clock::now() < fin; ++cuadro) {
        m.cuadros(1);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(d._rol, DesafioMultijugador::NADA);
    EXPECT_EQ(engine::Multiplayer::of(m[0].app.tree()).peer(), nullptr);
    EXPECT_EQ(d.aviso(), "");  // no later notice of a server that answered
    EXPECT_FALSE(sala.proceso->esperar_texto("sala ", 200ms));  // no room was ever asked for
}

}  // namespace
}  // namespace zrv
