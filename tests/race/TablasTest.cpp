// The race table, a host's configuration, the running-style tables and the breed quotas.
#include "BancoCarrera.h"

#include "race/MedioFondo.h"
#include "race/Puntero.h"
#include "race/Rematador.h"
#include "race/RepartoRazas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace zrv {
namespace {

// Checks the race rules that can be tested as plain values: a race set up from a table row or from
// a host's dictionary, the speed records of the three running styles, and how breeds are shared
// among the rivals. Only the stall test loads a scene, because a draw belongs to one scene.
// Classes are registered before a style's value is set by name. The breed tests use seeded random
// numbers and check rules rather than exact picks, so a failing seed can be run again.
TEST(Configuracion, DefaultsAndTheNineRaces) {
    ConfiguracionCarrera c;
    EXPECT_DOUBLE_EQ(c.distancia_metros, 1600.0);
    EXPECT_FALSE(c.pista_arena || c.modo_recta || c.modo_vuelta_completa || c.distancia_elegida);
    EXPECT_EQ(c.arreo_limite, 30);
    for (const FilaCarrera& fila : CARRERAS) {
        SCOPED_TRACE(fila.etiqueta);
        c.aplicar_carrera(fila);
        // The same c goes through all the rows, so a row must also clear the straight flag that
        // the 800m row set.
        EXPECT_EQ(c.modo_recta, std::string(fila.etiqueta) == "800m");
        EXPECT_TRUE(c.distancia_elegida);
        // The key stored in the row has to equal the one worked out from surface and length, or
        // progress would be saved under another name.
        EXPECT_EQ(clave_distancia(true, c.pista_arena, c.distancia_metros), fila.clave);
    }
}

TEST(Configuracion, AHostsConfigurationIsTakenOnlyForOneOfTheNineRaces) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Caso {
        double metros;
        bool arena;
        bool aceptada;
    } casos[] = {{2293.5, true, true}, {2293.6, true, true}, {800.0, true, false},
                 {0.0, false, false},  {nan, false, false},  {1e12, false, false}};
    // Length and surface together must match a row: 2293.6 is close enough and becomes the row's
    // 2293.5, while 800 is refused on sand. NaN compares false with everything, so it must not
    // slip through a distance check.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.metros);
        ConfiguracionCarrera c;
        engine::Dictionary m;
        m.set("distancia_metros", caso.metros);
        m.set("pista_arena", caso.arena);
        m.set("arreo_limite", 9999);
        EXPECT_EQ(c.aplicar_configuracion_remota(m), caso.aceptada);
        if (caso.aceptada) {
            EXPECT_DOUBLE_EQ(c.distancia_metros, 2293.5);
            EXPECT_EQ(c.arreo_limite, 50);  // from the row, not the message
            EXPECT_TRUE(c.distancia_elegida);
        } else {
            // A refused message leaves the defaults in place.
            EXPECT_DOUBLE_EQ(c.distancia_metros, 1600.0);
        }
    }
    // "800m" without the straight flag races the oval; with it, the straight race.
    for (bool recta : {false, true}) {
        ConfiguracionCarrera c;
        engine::Dictionary m;
        m.set("distancia_metros", 800.0);
        if (recta) {
            m.set("modo_recta", true);
        }
        ASSERT_TRUE(c.aplicar_configuracion_remota(m));
        EXPECT_EQ(c.modo_recta, recta);
    }
}

TEST(Estilos, ValoresOfTheThreeTables) {
    register_race_classes();  // tunables by name
    Puntero puntero;
    Rematador rematador;
    MedioFondo medio;
    // The front-runner starts faster than it finishes, 27.8 against 18.0. The closer below does
    // the reverse, and the middle style keeps 25.3 throughout.
    RegistroEstilo p = puntero.valores(1200);
    EXPECT_DOUBLE_EQ(p.salida, 27.8);
    EXPECT_DOUBLE_EQ(p.llegada, 18.0);
    EXPECT_DOUBLE_EQ(p.cambio, 0.54);
    EXPECT_DOUBLE_EQ(p.m.empuje_inicio, 1.15);
    EXPECT_DOUBLE_EQ(p.m.gasto_final, 1.4);
    RegistroEstilo r = rematador.valores(1700);
    EXPECT_DOUBLE_EQ(r.salida, 24.0);
    EXPECT_DOUBLE_EQ(r.llegada, 32.5);
    EXPECT_DOUBLE_EQ(r.m.empuje_final, 1.22);
    RegistroEstilo m = medio.valores(2500);
    EXPECT_DOUBLE_EQ(m.salida, 25.3);
    EXPECT_DOUBLE_EQ(m.llegada, 25.3);
    EXPECT_DOUBLE_EQ(m.cambio, 1.0);
    EXPECT_DOUBLE_EQ(m.m.gasto_inicio, 0.85);
    // Nearest style distance, ties to the smaller.
    struct Caso {
        double metros;
        int distancia;
    } casos[] = {{1150, 1100}, {1400, 1200}, {1650, 1600}, {-5, 800},
                 {5000, 3000}, {1150.9, 1100}, {1151, 1200}};
    // 1150 lies halfway and goes to 1100. 1150.9 goes there too, so the fraction is dropped before
    // comparing, while 1151 is nearer to 1200. Lengths beyond either end take the end entry.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.metros);
        EXPECT_EQ(DISTANCIAS_ESTILO[indice_distancia_estilo(c.metros)], c.distancia);
    }
    // A value the scene changes by name is what valores answers.
    ASSERT_TRUE(puntero.set("salida_1200_grama", 30.0));
    ASSERT_TRUE(puntero.set("cortas_gasto_final", 2.0));
    EXPECT_DOUBLE_EQ(puntero.valores(1200).salida, 30.0);
    EXPECT_DOUBLE_EQ(puntero.valores(1200).m.gasto_final, 2.0);
    EXPECT_DOUBLE_EQ(a_diccionario(puntero.valores(1200)).get("salida", 0.0).as_real(), 30.0);
}

// Whether `n` of the sorted lanes can be chosen with no two next to each other.
bool cabe_sin_vecinos(const std::vector<int>& carriles, int n) {
    int elegidos = 0;
    // Far enough below any lane for the first one to be taken.
    int ultimo = -10;
    for (int c : carriles) {  // greedy from the inside is optimal on a line
        // Lanes 1, 2, 3, 6 give 1, 3 and 6, since 2 touches 1. So three fit and four do not.
        if (c - ultimo > 1) {
            ++elegidos;
            ultimo = c;
        }
    }
    return elegidos >= n;
}

TEST(Razas, DefaultRoutersGetTheirQuotas) {
    register_race_classes();
    // Lane order of the default routers: player at 0, then rivals 2..10.
    std::vector<RivalEnCarril> rivales;
    for (int n = 2; n <= 10; ++n) {
        const ValoresRival& v = valores_rival(n);
        RivalEnCarril r;
        // Index and router number differ by one because the player holds index 0, so index 3 is
        // router 4.
        r.indice = n - 1;
        // Only a two-phase rival gets its style from its speeds, and equal speeds count as
        // front-runner. The others keep the default style.
        if (v.ley == LeyVelocidad::DosFases) {
            r.estilo = v.velocidad_inicial >= v.velocidad_final ? EstiloRival::Puntero
                                                                 : EstiloRival::Rematador;
        }
        rivales.push_back(r);
    }
    for (std::uint64_t semilla = 1; semilla <= 20; ++semilla) {
        SCOPED_TRACE(semilla);
        engine::Random azar(semilla);
        // The shuffle is handed in as a function, so the seed above decides the whole result. The
        // numbers 2, 1 and 4 are the quotas of quarter horses, English and Arabians.
        const ReparticionRazas r = repartir_razas(
            rivales, 2, 1, 4, true, [&azar](std::vector<int>& v) { azar.shuffle(v); });
        ASSERT_EQ(r.cuartomilla.size(), 2u);
        for (int i : r.cuartomilla) {
            EXPECT_TRUE(i == 3 || i == 5 || i == 7 || i == 9);  // routers 4, 6, 8, 10
        }
        ASSERT_EQ(r.ingles.size(), 1u);
        EXPECT_TRUE(r.ingles[0] == 4 || r.ingles[0] == 8);  // routers 5, 9
        ASSERT_EQ(r.arabes.size(), 4u);
        std::set<int> todos(r.cuartomilla.begin(), r.cuartomilla.end());
        todos.insert(r.ingles.begin(), r.ingles.end());
        std::vector<int> libres;
        // rivales was filled in lane order, so libres comes out sorted, as cabe_sin_vecinos needs.
        for (const RivalEnCarril& rival : rivales) {
            if (!todos.count(rival.indice)) {
                libres.push_back(rival.indice);
            }
        }
        for (int a : r.arabes) {
            // insert reports false for a lane already in the set, which catches an Arabian listed
            // twice as well as a clash with another breed.
            EXPECT_TRUE(todos.insert(a).second);  // no rival gets two breeds
        }
        // Neighbours only when the lanes left hold no four apart.
        if (cabe_sin_vecinos(libres, 4)) {
            // Spacing cannot be demanded in each draw. With quarter horses at 3 and 5 and the
            // English at 4, lanes 1, 2, 6, 7, 8, 9 remain and only three of them can stand apart.
            for (int a : r.arabes) {
                for (int b : r.arabes) {
                    EXPECT_NE(std::abs(a - b), 1);
                }
            }
        }
    }
}

TEST(Razas, SixConsecutiveLanesFallBackToNeighbours) {
    std::vector<RivalEnCarril> rivales;
    for (int i = 1; i <= 6; ++i) {
        rivales.push_back({i, EstiloRival::Ritmo});
    }
    engine::Random azar(3);
    // Lanes 1 to 6 hold at most three without neighbours, such as 1, 3, 5. Four are asked for, so
    // the quota wins over the spacing.
    const ReparticionRazas r =
        repartir_razas(rivales, 0, 0, 4, true, [&azar](std::vector<int>& v) { azar.shuffle(v); });
    EXPECT_EQ(r.arabes.size(), 4u);
    EXPECT_TRUE(r.cuartomilla.empty());
}

TEST(Razas, StyleSwapsAndBreedKeys) {
    double ini = 19.0;
    double fin = 38.0;
    // The speeds 19 and 38 change places and the new start is held to 32. The second call finds
    // the faster start already there and reports no change. Turning the horse into a closer swaps
    // them back, but the 38 lost to the limit does not return.
    EXPECT_TRUE(hacer_puntero(ini, fin, 32.0));
    EXPECT_DOUBLE_EQ(ini, 32.0);
    EXPECT_DOUBLE_EQ(fin, 19.0);
    EXPECT_FALSE(hacer_puntero(ini, fin, 32.0));
    EXPECT_TRUE(hacer_rematador(ini, fin));
    EXPECT_DOUBLE_EQ(ini, 19.0);
    EXPECT_DOUBLE_EQ(fin, 32.0);
    EXPECT_EQ(raza_o_americano("arabe"), "arabe");
    EXPECT_EQ(raza_o_americano("xyz"), "americano");
    // Text that is no known breed, even one shaped like a path, is replaced and not passed on.
    EXPECT_EQ(raza_o_americano("../../x"), "americano");
}

TEST(Sorteo, StallsArePermutationsStableWithinAScene) {
    prueba::Banco banco("sorteo");
    banco.cargar();
    GestorNivel& g = banco.gestor();
    std::set<int> puestos;
    for (int n = 1; n <= 10; ++n) {
        puestos.insert(g.obtener_puesto(banco.enrutador(n)));
    }
    // Comparing sets shows both that no stall is given twice and that none is outside 1 to 10.
    EXPECT_EQ(puestos, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    const int antes = g.obtener_puesto(banco.enrutador(4));
    EXPECT_EQ(g.obtener_puesto(banco.enrutador(4)), antes);
    const engine::ObjectId escena = g._escena_del_sorteo;
    banco.cargar();
    // The stall is not used. The call makes sure a draw exists for the new scene before the ids
    // are compared.
    g.obtener_puesto(banco.enrutador(4));
    EXPECT_NE(g._escena_del_sorteo, escena);  // a new draw for the new scene
    g.sortear_puestos = false;
    // With the draw switched off, a horse's stall is its router's number.
    EXPECT_EQ(g.obtener_puesto(banco.enrutador(7)), 7);
    // A host's draw must be a permutation of the stalls.
    engine::Dictionary malo;
    for (int n = 1; n <= 10; ++n) {
        // Each value is a valid stall, but they all repeat stall 1, so the range alone cannot be
        // the test.
        malo.set("Enrutador_Caballo" + std::to_string(n), 1);
    }
    EXPECT_FALSE(g.fijar_sorteo_remoto(malo, *banco.pista(), 99));
    engine::Dictionary bueno;
    for (int n = 1; n <= 10; ++n) {
        // Gives stalls 10 down to 1, each once.
        bueno.set("Enrutador_Caballo" + std::to_string(n), 11 - n);
    }
    EXPECT_TRUE(g.fijar_sorteo_remoto(bueno, *banco.pista(), 99));
    // The draw is tied to the scene id passed in, not to the scene that is loaded.
    EXPECT_EQ(g._escena_del_sorteo, 99u);
}

}  // namespace
}  // namespace zrv
