// What the player sees of the challenge, drawn offscreen: the panel over the start screen, and
// a host's lobby with its room code and status line. Pictures go to build/capturas_desafio/.
#include "tests/fixtures/Desafio.h"
#include "tests/fixtures/Procesos.h"
#include "tests/fixtures/Ventana.h"

#include "engine/app/WindowDriver.h"
#include "engine/net/Multiplayer.h"
#include "engine/render/Viewport.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"

#include <gtest/gtest.h>

#include <thread>

namespace zrv {
namespace {

using namespace std::chrono_literals;

// The colour drawn at the middle of a control, read back from the picture.
engine::Color centro(const engine::Image& img, const engine::ui::Control& c) {
    // The sample is taken 6 pixels in from the left edge at mid height, not at the exact centre: a
    // control at (100, 50) sized 200 by 40 is read at (106, 70). This needs a picture whose pixels
    // match interface coordinates.
    const engine::ui::Rect2 r = c.get_global_rect();
    return img.get_pixel(static_cast<int>(r.position.x + 6), static_cast<int>(r.center().y));
}

bool cerca(engine::Color a, engine::Color b) {
    // Each channel may differ by just under 0.05, about 12 steps out of 255, and alpha is ignored.
    // A red of 0.20 matches 0.24 but not 0.26.
    return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
}

TEST(DesafioVista, ThePanelAndTheHostsLobbyAsDrawn) {
    const glm::ivec2 tam{1280, 720};
    prueba::Juego j("desafio_vista", false);
    std::string error;
    auto ventana = zrv::prueba::abrir_ventana(j.app, tam, error);
    if (!ventana) {
        // Ends the test as skipped, so a machine without graphics does not count as a failure.
        GTEST_SKIP() << "no GL context: " << error;
    }
    j.arrancar();
    DesafioMultijugador& d = prueba::desafio(j);
    // Set after arrancar(), so it overrides whatever the service settings said.
    d.mostrar_multijugador = true;
    // Returns the same image it saves, so a failed colour check can be compared with the file on
    // disk.
    auto dibujar = [&](const std::string& archivo) {
        engine::Image img = zrv::prueba::dibujar(*ventana, j.app, tam);
        zrv::prueba::guardar_captura(img, "capturas_desafio", archivo);
        return img;
    };
    j.cuadros(3);
    d.panel()->boton->activate();
    j.cuadros(1);
    const engine::Image panel = dibujar("1_panel.png");
    EXPECT_TRUE(cerca(centro(panel, *d.panel()->panel.get()), d.aspecto.color_fondo_ventana));
    EXPECT_TRUE(cerca(centro(panel, *d.panel()->crear_lan.get()), d.aspecto.color_fondo_botones));

    // A host on this machine's network: its race shows in the join box.
    prueba::Juego otro("desafio_vista_otro");
    otro.arrancar();
    DesafioMultijugador& host = prueba::desafio(otro);
    // Both games must share the two ports, or the search would not hear the host's announcements.
    host.puerto_juego = d.puerto_juego = prueba::puerto_libre();
    host.puerto_busqueda = d.puerto_busqueda = prueba::puerto_libre();
    host.direccion_anuncio = "127.0.0.1";
    otro.cuadros(3);
    host._crear_carrera();
    d.panel()->unirse->activate();
    // Steps the two games in turn so that one can announce while the other listens, for at most
    // 200 rounds. If no race is found, the status check further down fails.
    for (int i = 0; i < 200 && d._encontrados.empty(); ++i) {
        otro.cuadros(1);
        j.cuadros(1);
    }
    j.cuadros(1);
    dibujar("3_unirse.png");
    EXPECT_EQ(d.panel()->estado->text(), "TOCA LA CARRERA PARA UNIRTE");
    d.panel()->cerrar->activate();
    host._salir();

    prueba::Sala sala;
    ASSERT_NE(sala.puerto, 0);
    d.servidor_internet = sala.servidor();
    d.panel()->crear_internet->activate();
    const auto fin = std::chrono::steady_clock::now() + 20s;
    // Reaching the deadline does not fail here; the lobby checks after the picture do.
    while (engine::Multiplayer::of(j.app.tree()).unique_id() != 1 && std::chrono::steady_clock::now() < fin) {
        j.cuadros(1);
        std::this_thread::sleep_for(2ms);
    }
    j.cuadros(2);
    const engine::Image sala_img = dibujar("2_sala_del_anfitrion.png");
    EXPECT_TRUE(d.panel()->panel_codigo->is_visible());
    EXPECT_TRUE(cerca(centro(sala_img, *d.panel()->panel_codigo.get()), d.aspecto.color_fondo_ventana));
    // An exact match: unlike a local race, an internet room shows no address after the dots.
    EXPECT_EQ(d.panel()->linea->text(), "ESPERANDO JUGADORES...");
    // Releases the window while the game it was opened for still exists.
    ventana.reset();
}

}  // namespace
}  // namespace zrv
