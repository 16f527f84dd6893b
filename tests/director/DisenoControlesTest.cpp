/*
 * Checks the on-screen pad: where its buttons lie, which shapes draw their icons and when the pad
 * is shown. Button centres are worked out from the measures alone, as distances from the screen's
 * corners, and become screen rectangles only once the screen size is known.
 */
#include "director/DisenoControles.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(DisenoControles, DefaultLayout) {
    const auto botones = botones_pad(MedidasPad{});
    ASSERT_EQ(botones.size(), 6u);
    const engine::Vector2 pantalla{1280, 720};
    struct Caso {
        const char* accion;
        engine::Vector2 centro;
        float izquierda, arriba, ancho, alto;  // screen rectangle
    };
    // Centres count from the bottom right corner, except the camera button's, which counts from
    // the bottom left. For "arreo", 1280 - 142 - 36 gives the left edge 1280 - 178; for the
    // camera, 71 - 55 gives 16.
    const Caso casos[] = {
        {"arreo", {142, 232}, 1280 - 178, 720 - 268, 72, 72},
        {"frenar", {142, 52}, 1280 - 178, 720 - 88, 72, 72},
        {"girar_izquierda", {232, 142}, 1280 - 268, 720 - 178, 72, 72},
        {"girar_derecha", {52, 142}, 1280 - 88, 720 - 178, 72, 72},
        {"latigazo_derecho", {142, 142}, 1280 - 186, 720 - 186, 88, 88},
        {"cambiar_camara", {71, 52}, 16, 720 - 88, 110, 72},
    };
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(casos[i].accion);
        EXPECT_STREQ(botones[i].accion, casos[i].accion);
        EXPECT_EQ(botones[i].centro, casos[i].centro);
        engine::Vector2 pos, tam;
        rect_en_pantalla(botones[i], pantalla, pos, tam);
        EXPECT_EQ(pos, engine::Vector2(casos[i].izquierda, casos[i].arriba));
        EXPECT_EQ(tam, engine::Vector2(casos[i].ancho, casos[i].alto));
    }
    EXPECT_EQ(botones[4].etiqueta, "LÁTIGO");
    EXPECT_EQ(botones[5].etiqueta, "CAMBIO DE CÁMARA");
}

TEST(DisenoControles, OtherSizesAndNoCamera) {
    MedidasPad m;
    m.ancho_boton = 60;
    m.alto_boton = 50;
    m.tamano_boton_latigo = 100;
    m.separacion = 4;
    m.margen_borde = 20;
    m.mostrar_boton_camara = false;
    const auto b = botones_pad(m);
    // The camera button is last in the list, so leaving it out does not move the other indices.
    ASSERT_EQ(b.size(), 5u);
    // Cross centre (20 + 60 + 4 + 50, 20 + 50 + 4 + 50); steps 84 across, 79 up and down.
    EXPECT_EQ(b[4].centro, engine::Vector2(134, 124));
    // The step up is 25 + 4 + 50 = 79: half a button, the gap and half the whip button. Sideways
    // it is 30 + 4 + 50 = 84.
    EXPECT_EQ(b[0].centro, engine::Vector2(134, 203));
    EXPECT_EQ(b[2].centro, engine::Vector2(218, 124));
}

TEST(DisenoControles, Icons) {
    const auto arriba = formas_icono(Icono::Arriba, {72, 72}, 24, 20, 0.42, 13);
    ASSERT_EQ(arriba.size(), 1u);
    const engine::Vector2 c{36, 72 * 0.42f};
    // The tip lies half of the 20 above the centre, which sits at 0.42 of the button's height.
    EXPECT_EQ(arriba[0].puntos[0], c + engine::Vector2(0, -10));
    const auto circulo = formas_icono(Icono::Circulo, {88, 88}, 24, 20, 0.42, 13);
    EXPECT_EQ(circulo[0].puntos.size(), 24u);
    EXPECT_NEAR(circulo[0].puntos[0].x, 44 + 13, 1e-4);
    const auto camara = formas_icono(Icono::Camara, {110, 72}, 24, 20, 0.42, 13);
    ASSERT_EQ(camara.size(), 6u);  // body, lens, reel, hub, reel, hub
    EXPECT_TRUE(camara[3].cubo);
    EXPECT_FALSE(camara[2].cubo);
    // Each point moves 2 away from the centre, so 10 becomes 12. A point on the centre has no
    // direction to move in and stays put.
    const auto grande = agrandar({{10, 0}, {0, 0}}, {0, 0}, 2.0);
    EXPECT_EQ(grande[0], engine::Vector2(12, 0));
    EXPECT_EQ(grande[1], engine::Vector2(0, 0));
}

TEST(DisenoControles, Visibility) {
    struct Caso {
        const char* what;
        EstadoPad e;
        bool muestra;
    };
    auto tactil = [] {
        EstadoPad e;
        e.pantalla_tactil = true;
        return e;
    };
    // Each state changes one thing from a plain touch screen, so a failure points to a single
    // rule. Hiding behind the start screen is on by default, which is why the next state has to
    // turn it off.
    EstadoPad inicio = tactil();
    inicio.pantalla_inicio = true;
    EstadoPad inicio_sin_ocultar = inicio;
    inicio_sin_ocultar.ocultar_hasta_la_partida = false;
    EstadoPad pausa = tactil();
    pausa.pausado = true;
    EstadoPad fin = tactil();
    fin.terminada = true;
    // With no touch screen the pad stays hidden until a setting asks for it.
    EstadoPad escritorio;
    EstadoPad ajuste;
    ajuste.controles_en_pantalla = true;
    EstadoPad siempre;
    siempre.mostrar_siempre = true;
    const Caso casos[] = {
        {"touch screen, racing", tactil(), true},
        {"start screen up", inicio, false},
        {"start screen but not hiding for it", inicio_sin_ocultar, true},
        {"paused", pausa, false},
        {"finished", fin, false},
        {"desktop", escritorio, false},
        {"desktop with the setting", ajuste, true},
        {"always", siempre, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mostrar_pad(c.e), c.muestra);
    }
}

}  // namespace
}  // namespace zrv
