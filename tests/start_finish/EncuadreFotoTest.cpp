/*
 * Checks the arithmetic of the photo finish: when to freeze, where the camera stands, how the
 * panel is laid out, what its texts say and how the picture zooms and pans. The functions work on
 * values passed in, so each test feeds them numbers and needs no scene or viewport. Two parts
 * carry state between calls: EstadoCongelado remembers earlier frames for the freeze decision, and
 * VistaFoto holds the zoom and position that zoom_a and arrastrar change in place.
 */
#include "start_finish/EncuadreFoto.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

using engine::Vector2;
using engine::Vector3;

// The frame (1-based) in which the check freezes the picture, 0 when it never does; also the
// frame in which it switched the view on.
struct Resultado {
    int encendida = 0;
    int congelada = 0;
};
// Plays a list of frames through the check, one state object for all of them, because the
// prediction needs the distance of the frame before. It stops at the first freeze, so later frames
// in a case would go unread.
Resultado correr(const ParametrosCongelado& p, const std::vector<std::pair<double, bool>>& cuadros) {
    EstadoCongelado e;
    Resultado r;
    for (size_t i = 0; i < cuadros.size(); ++i) {
        const DecisionFoto d = chequear_congelado(p, e, cuadros[i].first, cuadros[i].second);
        if (d.encender) {
            // Switching on has to be reported once per race, even though the leader stays within
            // the distance in the frames that follow.
            EXPECT_EQ(r.encendida, 0) << "switched on twice";
            r.encendida = static_cast<int>(i) + 1;
        }
        if (d.congelar) {
            r.congelada = static_cast<int>(i) + 1;
            break;
        }
    }
    return r;
}

TEST(EncuadreFoto, FreezeTiming) {
    ParametrosCongelado prediccion;
    ParametrosCongelado sin_prediccion;
    sin_prediccion.usar_prediccion = false;
    ParametrosCongelado encender_cero;
    encender_cero.distancia_para_encender = 0.0;
    struct Caso {
        const char* what;
        ParametrosCongelado p;
        std::vector<std::pair<double, bool>> cuadros;  // leader's distance, winner known
        Resultado esperado;
    };
    // With prediction the picture is taken when the next step would reach the line: after a step
    // of 0.25 m, 0.25 m left freezes and 0.375 m left waits. Once the leader has crossed, the
    // distance wraps to nearly a full lap, so a known winner must trigger the freeze by itself. A
    // distance of -1 means there is none to use yet.
    const Caso casos[] = {
        {"several laps: -1 never switches on", prediccion,
         {{-1.0, false}, {-1.0, false}, {-1.0, false}}, {0, 0}},
        {"switches on at 200 m", prediccion, {{250.0, false}, {200.0, false}, {190.0, false}}, {2, 0}},
        {"prediction: 0.25 m left after a 0.25 m step", prediccion,
         {{1.0, false}, {0.75, false}, {0.5, false}, {0.25, false}}, {1, 4}},
        {"prediction: 0.375 m left after a 0.25 m step waits", prediccion,
         {{0.875, false}, {0.625, false}, {0.375, false}}, {1, 0}},
        {"prediction: a lap-wrapped distance freezes through the winner", prediccion,
         {{0.9, false}, {0.5, false}, {1999.0, true}}, {1, 3}},
        {"no prediction: 8.0 m freezes at once", sin_prediccion, {{8.1, false}, {8.0, false}}, {1, 2}},
        {"switch-on 0: only at exactly 0", encender_cero, {{0.5, false}, {0.0, false}}, {2, 2}},
        {"switch-on 0: a winner switches on and freezes", encender_cero, {{5.0, false}, {1990.0, true}},
         {2, 2}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        const Resultado r = correr(c.p, c.cuadros);
        EXPECT_EQ(r.encendida, c.esperado.encendida);
        EXPECT_EQ(r.congelada, c.esperado.congelada);
    }
}

TEST(EncuadreFoto, CameraStandsAcrossTheTrackFromTheFieldCentre) {
    const Vector3 punto(100, 2, 50);
    const Vector3 avance(0, 0, -1);  // travelling toward -z: the right of travel is +x
    EXPECT_NEAR(lado_camara_foto(avance, false).x, 1.0f, 1e-6);
    // The flag turns the side round; the camera is later placed against this vector, so -1 here
    // puts it on the +x side.
    const Vector3 lado = lado_camara_foto(avance, true);
    EXPECT_NEAR(lado.x, -1.0f, 1e-6);

    // Routers spread from 5 m to 25 m out (toward the camera, -lado = +x) around the line.
    double menor = 0, mayor = 0;
    // Each position is projected on the line across the track, giving 5, 25 and 10 m. The result
    // is halfway between the extremes, 15 m from the finish point, and not the average of 13.3, so
    // a bunched group cannot pull the picture off centre.
    const Vector3 centro = centro_del_lote(
        punto, -lado, {{105, 0, 40}, {125, 3, 60}, {110, 1, 55}}, &menor, &mayor);
    EXPECT_DOUBLE_EQ(menor, 5.0);
    EXPECT_DOUBLE_EQ(mayor, 25.0);
    EXPECT_NEAR(centro.x, 115.0f, 1e-4);
    EXPECT_NEAR(centro.y, 2.0f, 1e-6);  // at the height of the finish point
    EXPECT_NEAR(centro.z, 50.0f, 1e-4);  // stays on the finish's cross-line
    // Without any routers there is no spread to centre on, so the finish point itself comes back.
    EXPECT_EQ(centro_del_lote(punto, -lado, {}), punto);

    // The camera goes from the centre against lado: 115 + 115 = 230 in x, and 30 m above the
    // centre's height of 2.
    const CamaraFoto cam = ubicar_camara_foto(centro, lado, 115.0, 30.0, 0.0);
    EXPECT_NEAR(cam.posicion.x, 230.0f, 1e-4);  // 115 m to the right of travel
    EXPECT_NEAR(cam.posicion.y, 32.0f, 1e-4);
    EXPECT_NEAR(cam.posicion.z, 50.0f, 1e-4);
    const Vector3 mirada = glm::normalize(cam.mira - cam.posicion);
    // The vector has unit length, so the arcsine of its drop is the downward tilt, the same as
    // atan(30 / 115).
    EXPECT_NEAR(engine::rad_to_deg(std::asin(-mirada.y)), 14.62, 0.01);
}

TEST(EncuadreFoto, PanelLayoutAtThreeScreenSizes) {
    struct Caso {
        const char* what;
        double W, H;
        bool titulo, cerrar;
        Vector2 posicion;
        double ancho, banda;
        Vector2 marco_tamano;
        bool cubre;
    };
    // The panel takes 70% of the screen's width and the picture frame is 20 narrower, with a
    // height of 420/1200 of its own width. On the 300-high screen that would be 306.6, but the
    // panel stops at 80% of the height, 240, which leaves 220 for the frame, and the picture then
    // has to cover a frame of another shape.
    const Caso casos[] = {
        {"1920x1080 with the close band", 1920, 1080, false, true, {16, 15}, 1344, 36,
         {1324, 1324.0f * 420 / 1200}, false},
        {"1280x720 with the title", 1280, 720, true, true, {16, 15}, 896, 40.8,
         {876, 876.0f * 420 / 1200}, false},
        {"1280x300 capped, no band", 1280, 300, false, false, {16, 15}, 896, 0, {876, 220}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        ParametrosPanel p;
        p.mostrar_titulo = c.titulo;
        p.mostrar_boton_cerrar = c.cerrar;
        const DisenoPanel d = disenar_panel(p, c.W, c.H);
        EXPECT_NEAR(d.posicion.x, c.posicion.x, 1e-3);
        EXPECT_NEAR(d.posicion.y, c.posicion.y, 1e-3);
        EXPECT_NEAR(d.tamano.x, c.ancho, 1e-3);
        EXPECT_NEAR(d.banda, c.banda, 1e-9);
        EXPECT_NEAR(d.marco_tamano.x, c.marco_tamano.x, 1e-3);
        EXPECT_NEAR(d.marco_tamano.y, c.marco_tamano.y, 1e-3);
        // The 20 is a border of 10 above and below, and the band for title and close button sits
        // between the top border and the frame.
        EXPECT_NEAR(d.tamano.y, d.marco_tamano.y + d.banda + 20, 1e-3);
        EXPECT_NEAR(d.marco_posicion.y, 10 + c.banda, 1e-3);
        EXPECT_EQ(d.foto_cubre, c.cubre);
        if (c.cubre) {
            EXPECT_NEAR(d.tamano.y, c.H * 0.8, 1e-3);
        }
        // The close button is tied to the right edge and moves with the panel's width, while the
        // zoom buttons keep fixed places from the left.
        EXPECT_NEAR(d.cerrar_posicion.x, c.ancho - 120, 1e-3);
        EXPECT_NEAR(d.cerrar_posicion.y, 10, 1e-3);
        EXPECT_NEAR(d.alejar_posicion.x, 10, 1e-3);
        EXPECT_NEAR(d.acercar_posicion.x, 68, 1e-3);
    }
    // Placed at the bottom right of the space the panel leaves free.
    ParametrosPanel abajo;
    abajo.posicion_foto = {1.0f, 2.0f};  // clamped to 1
    // The fixed shift and the top margin are cleared so that only the fraction decides the place:
    // a panel 700 wide on a 1000 screen leaves 300 free, and fraction 1 uses all of it.
    abajo.desplazar_foto = {0.0f, 0.0f};
    abajo.margen_arriba = 0.0;
    const DisenoPanel d = disenar_panel(abajo, 1000, 1000);
    EXPECT_NEAR(d.posicion.x, 300, 1e-3);
    EXPECT_NEAR(d.posicion.y + d.tamano.y, 1000, 1e-3);
}

TEST(EncuadreFoto, StripeFraction) {
    EXPECT_DOUBLE_EQ(fraccion_raya(true, 600.0, 0.2, 1200), 0.5);
    EXPECT_DOUBLE_EQ(fraccion_raya(true, -50.0, 0.2, 1200), 0.0);
    EXPECT_DOUBLE_EQ(fraccion_raya(true, 5000.0, 0.2, 1200), 1.0);
    // Without a projected column, or with the projection turned off as in the next check, the
    // fixed fraction is used, and it is clamped to 0..1 as well.
    EXPECT_DOUBLE_EQ(fraccion_raya(true, std::nullopt, 0.2, 1200), 0.2);
    EXPECT_DOUBLE_EQ(fraccion_raya(false, 600.0, 1.7, 1200), 1.0);
    // Taking the width as 1 avoids dividing by zero; 3 / 1 is then clamped to 1.
    EXPECT_DOUBLE_EQ(fraccion_raya(true, 3.0, 0.5, 0), 1.0);  // a zero width counts as 1
}

TEST(EncuadreFoto, TitleAndOrderTexts) {
    // The gap is rounded to two decimals, so 0.0456 reads 0.05.
    EXPECT_EQ(texto_titulo(true, 0.0456), "¡PHOTO FINISH!   por 0.05");
    EXPECT_EQ(texto_titulo(false, 0.01), "FOTO DE LLEGADA");
    EXPECT_EQ(nombre_corto("Enrutador_Caballo7", false), "N° 7");
    EXPECT_EQ(nombre_corto("Enrutador_Caballo1", true), "N° 1   <-- TU");
    EXPECT_EQ(nombre_corto("Enrutador_Extra", false), "Extra");

    // Builds an order of total names with the player, who is horse 1, at puesto. The others take
    // numbers from 2 upwards in turn, and a puesto of 0 matches no place, which leaves the player
    // out.
    auto orden_con_jugador = [](int puesto, int total) {
        std::vector<std::optional<std::string>> orden;
        for (int i = 1, otro = 2; i <= total; ++i) {
            orden.push_back(i == puesto ? nombre_corto("Enrutador_Caballo1", true)
                                        : nombre_corto("Enrutador_Caballo" + std::to_string(otro++), false));
        }
        return orden;
    };
    const std::string cinco = "1.  N° 2\n2.  N° 3\n3.  N° 4\n4.  N° 5\n5.  N° 6\n";
    struct Caso {
        const char* what;
        int puesto;
        std::string esperado;
    };
    // The first five places are listed, then the player if further back. Dots stand for skipped
    // places, so sixth place has none and eighth, with 6 and 7 left out, does.
    const Caso casos[] = {
        {"player third", 3, "1.  N° 2\n2.  N° 3\n3.  N° 1   <-- TU\n4.  N° 4\n5.  N° 5\n"},
        {"player sixth: no dots", 6, cinco + "6.  N° 1   <-- TU\n"},
        {"player eighth: dots", 8, cinco + "...\n8.  N° 1   <-- TU\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(texto_orden(orden_con_jugador(c.puesto, 10), 5, c.puesto), c.esperado);
    }
    // Not in the order; a freed router's line is left out and the others keep their places.
    auto sin_jugador = orden_con_jugador(0, 4);
    // An empty entry stands for a router that no longer exists. Its line is dropped but its place
    // still counts, so the next line starts with 3.
    sin_jugador[1].reset();
    EXPECT_EQ(texto_orden(sin_jugador, 5, 0), "1.  N° 2\n3.  N° 4\n4.  N° 5\n");
    EXPECT_EQ(texto_orden({}, 5, 0), "");
}

TEST(EncuadreFoto, ZoomAndPanKeepThePictureCoveringTheFrame) {
    const Vector2 marco(800, 280);
    VistaFoto v;
    // Zoom-out at 1 and anything below: nothing.
    EXPECT_FALSE(zoom_a(v, 1.0 / 1.25, {400, 140}, marco, 4.0));
    EXPECT_FALSE(zoom_a(v, 1.0, {400, 140}, marco, 4.0));
    // The pivot stays where it was on screen.
    ASSERT_TRUE(zoom_a(v, 2.0, {200, 100}, marco, 4.0));
    // The picture's corner moves so that the pivot keeps its point: 200 - 200 * 2 = -200 and 100 -
    // 100 * 2 = -100.
    EXPECT_FLOAT_EQ(v.posicion.x, -200.0f);
    EXPECT_FLOAT_EQ(v.posicion.y, -100.0f);
    // Beyond the maximum: clamped to 4, then at 4 nothing more.
    ASSERT_TRUE(zoom_a(v, 9.0, {200, 100}, marco, 4.0));
    EXPECT_DOUBLE_EQ(v.zoom, 4.0);
    EXPECT_FALSE(zoom_a(v, 4.0 * 1.25, {200, 100}, marco, 4.0));
    // A pivot at the corner would uncover the frame: clamped back.
    VistaFoto w;
    ASSERT_TRUE(zoom_a(w, 2.0, {800, 280}, marco, 4.0));
    // At zoom 2 the picture is 1600 wide in a frame of 800, so its corner may range from -800 to
    // 0. Beyond either end the frame would show an empty strip.
    EXPECT_FLOAT_EQ(w.posicion.x, -800.0f);
    EXPECT_FLOAT_EQ(w.posicion.y, -280.0f);
    arrastrar(w, {-500, -500}, marco);
    EXPECT_FLOAT_EQ(w.posicion.x, -800.0f);
    EXPECT_FLOAT_EQ(w.posicion.y, -280.0f);
    arrastrar(w, {1000, 100}, marco);
    // 1000 would carry x past 0, so it stops there, while y has room and moves from -280 to -180.
    // Each axis is clamped by itself.
    EXPECT_FLOAT_EQ(w.posicion.x, 0.0f);
    EXPECT_FLOAT_EQ(w.posicion.y, -180.0f);
    // Back to 1: the picture returns to the frame's corner; a drag then moves nothing.
    ASSERT_TRUE(zoom_a(w, 1.0, {123, 45}, marco, 4.0));
    EXPECT_FLOAT_EQ(w.posicion.x, 0.0f);
    EXPECT_FLOAT_EQ(w.posicion.y, 0.0f);
    arrastrar(w, {50, 50}, marco);
    EXPECT_FLOAT_EQ(w.posicion.x, 0.0f);
    // A maximum below 1 counts as 1.
    VistaFoto u;
    // The request for 2 is cut down to 1, which the view already has, so nothing changes.
    EXPECT_FALSE(zoom_a(u, 2.0, {0, 0}, marco, 0.5));
    // The buttons' pivot: the stripe's centre, half the frame down.
    VistaFoto z;
    z.zoom = 2.0;
    z.posicion = {-100, -50};
    // The stripe's centre is 398.5 + 3 / 2 = 400 in the unzoomed frame. Scaled by 2 and moved by
    // the picture's -100 it appears at 700, and zooming about that point keeps the finish line in
    // place.
    const Vector2 q = pivote_botones(z, 398.5, 3.0, marco);
    EXPECT_FLOAT_EQ(q.x, -100.0f + 400.0f * 2.0f);
    EXPECT_FLOAT_EQ(q.y, 140.0f);
}

}  // namespace
}  // namespace zrv
