/*
 * Checks the strings and rectangles the race display is built from: the live readout, the stamina
 * bar, the finish board with its two buttons, the pause row and the distance names. The functions
 * under test take plain structs and numbers and return values, so no window or scene is set up.
 * The text tests fill a base input, copy it, change a few fields and compare the whole result, so
 * a changed accent, space or line break fails here.
 */
#include "director/TextosCarrera.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

// These values pin down the number formats: 21.26 prints as 21.3, 19.96 as 20.0 and -1.6 as -2,
// all rounded, while 75.5 of 100 prints as 75%, cut down and not rounded.
EntradaPantalla ovalo() {
    EntradaPantalla e;
    e.hay_gestor = true;
    e.puesto = 3;
    e.total = 10;
    e.velocidad = 21.26;
    e.estamina = 75.5;
    e.estamina_maxima = 100.0;
    e.por_escalones = true;
    e.ritmo = -1.6;
    e.recorrido = 412.345;
    e.tiempo = 19.96;
    e.nivel = 10;
    return e;
}

TEST(TextosCarrera, DisplayTexts) {
    struct Caso {
        const char* what;
        EntradaPantalla e;
        const char* texto;
        // Zero-based index of the blank line left for the bar: 3 after place, speed and stamina, 2
        // once the place line is gone.
        int linea_barra;
    };
    EntradaPantalla sin_puesto = ovalo();
    sin_puesto.mostrar_puesto_en_vivo = false;
    EntradaPantalla recta11 = ovalo();
    // Without steps the Ritmo line disappears, and at level 11 with arreo_ritmo the limits show as
    // one count out of 60 instead of separate Arreo and Látigo lines.
    recta11.por_escalones = false;
    recta11.arreo_ritmo = true;
    recta11.limites = true;
    recta11.nivel = 11;
    recta11.mostrar_puesto_en_vivo = false;
    EntradaPantalla vueltas = ovalo();
    vueltas.mostrar_puesto_en_vivo = false;
    vueltas.vueltas_totales = 2;
    vueltas.vueltas_completadas = 2;
    vueltas.limites = true;
    // Above the cap of 30 for this level, so the line must read 30 / 30.
    vueltas.arreos = 45;
    vueltas.latigazos = 3;
    EntradaPantalla fin = ovalo();
    // mostrar_puesto_en_vivo keeps its default here, yet the expected text has no live place line:
    // a finished race drops it and adds the final place at the end.
    fin.terminada = true;
    fin.posicion_llegada = 3;
    fin.total_llegada = 10;
    const Caso casos[] = {
        {"oval with the live place", ovalo(),
         "Puesto: 3 / 10\nVelocidad: 21.3\nEstamina: 75%\n\nRitmo: -2\n"
         "Distancia recorrida: 412.3 m\nTiempo: 20.0 s\nNivel: 10 / 25\n",
         3},
        {"panels took the place line", sin_puesto,
         "Velocidad: 21.3\nEstamina: 75%\n\nRitmo: -2\nDistancia recorrida: 412.3 m\n"
         "Tiempo: 20.0 s\nNivel: 10 / 25\n",
         2},
        {"straight level 11", recta11,
         "Velocidad: 21.3\nEstamina: 75%\n\nDistancia recorrida: 412.3 m\nTiempo: 20.0 s\n"
         "Nivel: 11 / 25\nArreos: 0 / 60\n",
         2},
        {"two laps, counters capped", vueltas,
         "Velocidad: 21.3\nEstamina: 75%\n\nRitmo: -2\nDistancia recorrida: 412.3 m\n"
         "Tiempo: 20.0 s\nNivel: 10 / 25\nArreo: 30 / 30\nLátigo: 3 / 10\nVuelta: 2 / 2\n",
         2},
        {"finish", fin,
         "Velocidad: 21.3\nEstamina: 75%\n\nRitmo: -2\nDistancia recorrida: 412.3 m\n"
         "Tiempo: 20.0 s\nNivel: 10 / 25\nCARRERA TERMINADA!\nPosicion: 3 de 10\n",
         2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        const TextoPantalla t = texto_pantalla(c.e);
        EXPECT_EQ(t.texto, c.texto);
        EXPECT_EQ(t.linea_barra, c.linea_barra);
    }
    EntradaPantalla una_vuelta = sin_puesto;
    una_vuelta.vueltas_totales = 1;
    EXPECT_EQ(texto_pantalla(una_vuelta).texto.find("Vuelta"), std::string::npos);
    EntradaPantalla sin_gestor;
    EXPECT_EQ(texto_pantalla(sin_gestor).texto, "Velocidad: 0.0\nEstamina: 0%\n\n");
}

TEST(TextosCarrera, StaminaBar) {
    const AjustesBarra a;
    const auto verde = *engine::Color::from_hex("#3fbf5f");
    const auto amarillo = *engine::Color::from_hex("#f2c94c");
    const auto rojo = *engine::Color::from_hex("#e5484d");
    struct Caso {
        double porcentaje;
        engine::Color color;
    };
    // Both limits belong to yellow: 50.1 is green, 50.0 and 20.0 are yellow, 19.9 is red.
    for (const Caso& c :
         {Caso{50.1, verde}, Caso{50.0, amarillo}, Caso{20.0, amarillo}, Caso{19.9, rojo}}) {
        SCOPED_TRACE(c.porcentaje);
        EXPECT_EQ(barra_estamina(a, c.porcentaje, 2, 24.0, 300).color_relleno, c.color);
    }
    const Barra b = barra_estamina(a, 50.0, 2, 24.0, 0);
    EXPECT_EQ(b.borde.posicion, engine::Vector2(0.0f, 2 * 24 + 5));
    EXPECT_EQ(b.borde.tamano, engine::Vector2(180.0f, 14.0f));
    EXPECT_EQ(b.fondo.tamano, engine::Vector2(176.0f, 10.0f));
    EXPECT_EQ(b.relleno.tamano, engine::Vector2(88.0f, 10.0f));
    // The red border flashes in every other quarter second.
    EXPECT_EQ(barra_estamina(a, 10.0, 2, 24.0, 100).color_borde, rojo);
    // 300 ms falls in the second quarter second, where the border is black even at 10%. At 60% it
    // stays black at 100 ms too.
    EXPECT_EQ(barra_estamina(a, 10.0, 2, 24.0, 300).color_borde, engine::Color(0, 0, 0, 1));
    EXPECT_EQ(barra_estamina(a, 60.0, 2, 24.0, 100).color_borde, engine::Color(0, 0, 0, 1));
}

std::vector<std::string> orden(int n) {
    std::vector<std::string> o;
    for (int i = 1; i <= n; ++i) {
        o.push_back("Enrutador_Caballo" + std::to_string(i));
    }
    return o;
}

TEST(TextosCarrera, BoardTexts) {
    struct Caso {
        const char* what;
        EntradaTabla e;
        const char* texto;
    };
    // The first five rows are listed, then an ellipsis stands for place 6 before the player's row,
    // and places 8 to 10 are left out. A player in place 6 follows the fifth row directly, so
    // there is no ellipsis.
    EntradaTabla septimo;
    septimo.puesto = 7;
    septimo.total = 10;
    septimo.orden = orden(10);
    septimo.indice_jugador = 6;
    EntradaTabla sexto = septimo;
    sexto.puesto = 6;
    sexto.indice_jugador = 5;
    EntradaTabla foto;
    foto.photo_finish = true;
    foto.diferencia = 0.4567;
    foto.puesto = 1;
    foto.total = 10;
    foto.orden = orden(2);
    foto.indice_jugador = 0;
    foto.subio_nivel = true;
    foto.nivel = 25;
    EntradaTabla meta;
    meta.puesto = 1;
    meta.total = 10;
    meta.nivel = 25;
    meta.todas_completadas = true;
    meta.mostrar_orden_llegada = false;
    const Caso casos[] = {
        {"place 7 with an ellipsis", septimo,
         "META\nPuesto 7 de 10\n\n1.  Caballo1\n2.  Caballo2\n3.  Caballo3\n4.  Caballo4\n"
         "5.  Caballo5\n...\n7.  Caballo7   <-- TÚ"},
        {"place 6 without", sexto,
         "META\nPuesto 6 de 10\n\n1.  Caballo1\n2.  Caballo2\n3.  Caballo3\n4.  Caballo4\n"
         "5.  Caballo5\n6.  Caballo6   <-- TÚ"},
        {"photo finish and level-up", foto,
         "¡PHOTO FINISH!\nPuesto 1 de 10\nDefinido por 0.46\n\n1.  Caballo1   <-- TÚ\n"
         "2.  Caballo2\n\n¡SUBISTE A NIVEL 25!"},
        {"top level with every distance done", meta, "META\nPuesto 1 de 10\n\n¡BETA COMPLETADA!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(texto_tabla(c.e), c.texto);
    }
    EntradaTabla hueco = sexto;
    hueco.orden[1] = "";  // a freed runner is skipped
    // Rows below the gap keep their own number: had the list closed up, Caballo3 would now be row
    // 2 and the search would find it.
    EXPECT_EQ(texto_tabla(hueco).find("2."), std::string::npos);
}

TEST(TextosCarrera, BoardAndButtonPlacement) {
    // Text of 300 x 200 plus 54 and 38 on both sides gives 408 x 276. Held to the right edge,
    // centred in height and moved 16 px left, it lands at (856, 222).
    const Rect r = colocar_tabla({300, 200}, {54, 38}, {1280, 720}, {1.0f, 0.5f}, {-16, 0});
    EXPECT_EQ(r.tamano, engine::Vector2(408, 276));
    EXPECT_EQ(r.posicion, engine::Vector2(1280 - 408 - 16, (720 - 276) / 2.0f));
    const BotonesFin b = botones_bajo_tabla(r, {1280, 720}, {280, 64}, 14.0);
    EXPECT_EQ(b.otra_vez, engine::Vector2(r.posicion.x + 64, r.posicion.y + 276 + 14));
    EXPECT_EQ(b.reiniciar, engine::Vector2(b.otra_vez.x, b.otra_vez.y + 78));
    // Too low for a second row: side by side, 14 px apart, the pair kept on screen.
    const Rect bajo{{1000, 500}, {408, 150}};
    // Stacked, the second button would start at 742 on a 720 px screen. The pair is 574 px wide
    // and is pushed back to 8 px from the right and bottom edges: 1280 - 8 - 574 = 698 and 720 - 8
    // - 64 = 648.
    const BotonesFin c = botones_bajo_tabla(bajo, {1280, 720}, {280, 64}, 14.0);
    EXPECT_EQ(c.otra_vez, engine::Vector2(698, 648));
    EXPECT_EQ(c.reiniciar, engine::Vector2(992, 648));
    // Positions are relative to the horizontal centre and the given height, so -140 is half a
    // button. From 500 two rows end at 656 and fit; from 600 they would end at 756, so the buttons
    // go side by side.
    const BotonesFin pila = botones_en_foto(500.0, 720.0, {280, 64}, 14.0);
    EXPECT_EQ(pila.otra_vez, engine::Vector2(-140, 14));
    EXPECT_EQ(pila.reiniciar, engine::Vector2(-140, 92));
    const BotonesFin lado = botones_en_foto(600.0, 720.0, {280, 64}, 14.0);
    EXPECT_EQ(lado.otra_vez, engine::Vector2(-287, 14));
    EXPECT_EQ(lado.reiniciar, engine::Vector2(7, 14));
}

TEST(TextosCarrera, BoardFitsTheRoomTheOtherFinishPanelsLeave) {
    // Text 20 px wide per font pixel over 10 lines: 30 px gives 600 x 300.
    const auto medir = [](int tamano) { return engine::Vector2(20.0f * tamano, 10.0f * tamano); };
    const engine::Vector2 pantalla{1280, 720};
    const Rect foto{{16, 15}, {896, 531}};
    const Rect paneles{{1081, 60}, {183, 93}};
    // The room starts one 14 px gap right of the photo (912 + 14) and below the panels (153 + 14),
    // and ends 8 px short of the right and bottom screen edges.
    const Rect libre = espacio_para_tabla(pantalla, foto, paneles, 0.0, 14.0);
    EXPECT_EQ(libre.posicion, engine::Vector2(926, 167));
    EXPECT_EQ(libre.tamano, engine::Vector2(1272 - 926, 712 - 167));
    EXPECT_EQ(espacio_para_tabla(pantalla, std::nullopt, std::nullopt, 64.0, 14.0).tamano,
              engine::Vector2(1264, 704 - 78));
    struct Caso {
        const char* what;
        Rect espacio;
        int letra;
        engine::Vector2 relleno;
    };
    const Caso casos[] = {
        {"room to spare: its own size and margin", {{8, 8}, {1264, 704}}, 30, {54, 38}},
        {"a little short: the margin gives way first", {{8, 8}, {640, 704}}, 30, {20, 38}},
        {"short even so: then the font", libre, 14, {16, 38}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        // In 640 px the side margin shrinks from 54 to 20. In the 346 px of libre it stops at 16,
        // where a 16 px font needs 352 and a 14 px one 312. A 15 px font would need 332, so the
        // expected size is not simply the largest that fits.
        const TablaAjustada t =
            ajustar_tabla(medir, 30, {54, 38}, c.espacio, pantalla, {1.0f, 0.5f}, {-16, 0});
        EXPECT_EQ(t.tamano_letra, c.letra);
        EXPECT_EQ(t.relleno, c.relleno);
        // The far corner matters in the 640 px case: placed by the screen's right edge the board
        // would end at 1264, past the room's end at 648, so it has to be moved in.
        const engine::Vector2 fin = t.rect.posicion + t.rect.tamano;
        EXPECT_GE(t.rect.posicion.x, c.espacio.posicion.x);
        EXPECT_GE(t.rect.posicion.y, c.espacio.posicion.y);
        EXPECT_LE(fin.x, c.espacio.posicion.x + c.espacio.tamano.x);
        EXPECT_LE(fin.y, c.espacio.posicion.y + c.espacio.tamano.y);
    }
}

TEST(TextosCarrera, PauseRowAndDistanceNames) {
    EXPECT_EQ(derecha_fila_pausa(66.0, 52), 74.0);  // 8 px left of the gear
    EXPECT_EQ(derecha_fila_pausa(std::nullopt, 52), 62.0);
    EXPECT_STREQ(texto_boton_pausa(true), "REANUDAR");
    EXPECT_STREQ(texto_boton_pausa(false), "PAUSAR");
    const std::vector<EntradaDistancia> arena = {{"1100m", 764.5}, {"1700m", 2293.5}};
    // The label is looked up by length with some tolerance: 2293.9 still finds 2293.5. Without a
    // table the length itself is rounded, and 764.5 becomes 765.
    EXPECT_EQ(texto_distancia(764.5, &arena), "1100m");
    EXPECT_EQ(texto_distancia(2293.9, &arena), "1700m");
    EXPECT_EQ(texto_distancia(1600.0, nullptr), "1600m");
    EXPECT_EQ(texto_distancia(764.5, nullptr), "765m");
}

}  // namespace
}  // namespace zrv
