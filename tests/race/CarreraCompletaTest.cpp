// Ten routers run whole races headless to `todos_terminaron`: the finishing order must agree
// with the frames in which the runners finished, and the player's result is saved.
#include "BancoCarrera.h"

#include "engine/storage/ConfigFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace zrv {
namespace {

// The label selects the row of CARRERAS, while the laps are the expected result that the loaded
// course is checked against.
struct CasoCarrera {
    const char* etiqueta;
    int vueltas;
};

class CarreraCompleta : public ::testing::TestWithParam<CasoCarrera> {};

TEST_P(CarreraCompleta, TenRoutersFinishInAConsistentOrder) {
    const CasoCarrera caso = GetParam();
    prueba::Banco banco(std::string("completa_") + caso.etiqueta, 11);
    // The race has to be applied before cargar(), because start, finish and laps are worked out
    // while the scene loads.
    for (const FilaCarrera& fila : CARRERAS) {
        if (std::string(fila.etiqueta) == caso.etiqueta) {
            banco.config().aplicar_carrera(fila);
        }
    }
    banco.cargar();
    GestorNivel& g = banco.gestor();
    g.mostrar_diagnostico = false;
    g.margen_photo_finish = 15.0;
    ASSERT_EQ(g.vueltas_totales, caso.vueltas);
    ASSERT_EQ(g.obtener_total_corredores(), 10);

    int fotos = 0;
    g.photo_finish_detectado.connect([&](Corredor*, double) { ++fotos; });
    std::map<engine::ObjectId, int> cuadro_llegada;
    int cuadro = 0;
    const bool terminaron = banco.driver.run_until(
        [&] {
            // Recording comes before the end check, so the last runners to finish are noted in the
            // same call that stops the run. Only the first sighting counts, and runners seen
            // finishing together share a frame number.
            for (Corredor* c : g.corredores_vivos()) {
                if (g.ha_terminado(c) && !cuadro_llegada.count(c->id())) {
                    cuadro_llegada[c->id()] = cuadro;
                }
            }
            ++cuadro;
            return g.todos_terminaron();
        },
        60 * 60 * 4);
    ASSERT_TRUE(terminaron);
    EXPECT_EQ(fotos, 1);

    const std::vector<Corredor*> orden = g.obtener_orden_llegada_congelado();
    ASSERT_EQ(orden.size(), 10u);
    // A set drops duplicates, so ten distinct entries out of ten mean that no runner is listed
    // twice.
    EXPECT_EQ(std::set<Corredor*>(orden.begin(), orden.end()).size(), 10u);
    EXPECT_EQ(g.obtener_ganador(), orden.front());
    for (size_t i = 1; i < orden.size(); ++i) {
        // Equal frames are allowed because two runners can finish within one frame: 3100, 3100,
        // 3104 passes, while 3104 followed by 3100 fails.
        EXPECT_LE(cuadro_llegada[orden[i - 1]->id()], cuadro_llegada[orden[i]->id()]) << i;
        // Positions count from 1, so the runner at index 1 is second; index 0 was checked above as
        // the winner.
        EXPECT_EQ(g.obtener_posicion(orden[i]), static_cast<int>(i) + 1);
    }
    // Everyone ran at least the race on the oval, and the laps count on the line.
    for (Corredor* c : orden) {
        EXPECT_EQ(g.obtener_vueltas_completadas(c), caso.vueltas);
        // The bound leaves 200 units of slack below the configured distance.
        EXPECT_GT(g.obtener_recorrido(c), banco.config().distancia_metros - 200.0);
    }

    EnrutadorCaballo* jugador = banco.enrutador(1);
    // This call must precede the load below, which reads what it saved. The race count is expected
    // to be 1 whatever place the player took, as the user folder started empty.
    g.subir_nivel_si_gano(g.obtener_posicion(jugador));
    engine::ConfigFile archivo;
    ASSERT_EQ(archivo.load(banco.app.user_path("progreso_zrv.cfg")), engine::LoadResult::Ok);
    EXPECT_EQ(archivo.get_value(g._clave_distancia(), "carreras_corridas", 0).as_int(), 1);
}

// Test names depend only on the lap count, so another one-lap case would repeat "Grama1200", and
// GoogleTest requires unique names.
INSTANTIATE_TEST_SUITE_P(Ovalos, CarreraCompleta,
                         ::testing::Values(CasoCarrera{"1200m", 1}, CasoCarrera{"1700m", 2}),
                         [](const auto& info) {
                             return info.param.vueltas == 1 ? std::string("Grama1200")
                                                            : std::string("Arena1700");
                         });

}  // namespace
}  // namespace zrv
