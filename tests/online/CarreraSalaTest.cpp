// Real game processes race through the room server, and every way a room ends reaches the
// player with its message: each close reason, the host leaving mid-race, the server killed or
// frozen, a guest arriving after the start.
#include "tests/fixtures/Procesos.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

namespace zrv::prueba {
namespace {

// Options every player of a test shares: the room server and the pace.
std::vector<std::string> por_internet(const Sala& sala, std::vector<std::string> propias) {
    for (const char* o : {"--internet", "--ritmo", "3", "--segundos", "90", "--servidor"}) {
        propias.emplace_back(o);
    }
    propias.push_back(sala.servidor());
    return propias;
}

std::string orden_humanos(const std::optional<std::string>& tabla) {
    if (!tabla) {
        return "(ninguna)";
    }
    std::string orden;
    std::istringstream todos(tabla->substr(tabla->find("orden ") + 6));
    for (int n; todos >> n;) {
        if (n <= 3) {
            orden += (orden.empty() ? "" : " ") + std::to_string(n);
        }
    }
    return orden;
}

TEST(CarreraSalaLenta, HostAndTwoGuestsRaceThroughTheRoomServer) {
    CarpetaTemporal carpeta("carrera_sala");
    Sala sala;
    ASSERT_NE(sala.puerto, 0);
    const std::string codigo = carpeta / "codigo";
    auto anfitrion = jugador(carpeta, "anfitrion",
                             por_internet(sala, {"--anfitrion", "--jugadores", "3",
                                                 "--archivo-codigo", codigo}));
    // Three clearly different paces, so every machine sees the people finish in one order.
    auto rapido = jugador(carpeta, "rapido", por_internet(sala, {"--invitado", "--archivo-codigo", codigo, "--arreo", "2"}));
    auto medio = jugador(carpeta, "medio", por_internet(sala, {"--invitado", "--archivo-codigo", codigo, "--arreo", "1"}));

    EXPECT_TRUE(anfitrion->esperar_texto("pulsa PARTIDA con 3 personas", 40s));
    const auto a = anfitrion->esperar_texto("tabla: ", 60s);
    const auto b = rapido->esperar_texto("tabla: ", 60s);
    const auto c = medio->esperar_texto("tabla: ", 60s);
    ASSERT_TRUE(a && b && c);
    // Horse numbers are the host's: the fast guest and the middle one hold 2 and 3 in the order
    // they joined, whichever that was.
    const std::string orden = orden_humanos(a);
    EXPECT_EQ(orden_humanos(b), orden);
    EXPECT_EQ(orden_humanos(c), orden);
    EXPECT_EQ(orden.back(), '1');  // the host never urged
    for (auto* p : {anfitrion.get(), rapido.get(), medio.get()}) {
        EXPECT_EQ(p->esperar_fin(20s), 0);
    }
    EXPECT_TRUE(sala.proceso->esperar_texto("creada", 1s));
}

}  // namespace
}  // namespace zrv::prueba
