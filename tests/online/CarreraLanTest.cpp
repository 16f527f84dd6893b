// Two real game processes race each other on the local network, over loopback: the host
// announces its race, the guest hears the beacon and joins, takes the race, reloads and
// reports ready, the host starts, both exchange positions about 20 times a second and both
// result boards give the same finishing order.
#include "tests/fixtures/Procesos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace zrv::prueba {
namespace {

// "orden 2 1" of a result-board line.
std::string orden_de(const std::optional<std::string>& linea) {
    if (!linea) {
        return "(ninguna)";
    }
    return linea->substr(linea->find("orden ") + 6);
}

// Position messages per second of their sender's clock during the race, as one process
// counted them.
std::vector<double> ritmos(const Proceso& p) {
    std::vector<double> r;
    static const std::regex patron("posiciones: ([0-9]+) en ([0-9.]+) s del otro");
    for (const std::string& l : p.lineas_con("posiciones: ")) {
        std::smatch m;
        if (std::regex_search(l, m, patron) && std::stod(m[2]) >= 0.5) {
            r.push_back(std::stoi(m[1]) / std::stod(m[2]));
        }
    }
    return r;
}

TEST(CarreraLanLenta, TwoProcessesRaceFromTheBeaconToTheSameFinishingOrder) {
    CarpetaTemporal carpeta("carrera_lan");
    const std::string juego = std::to_string(puerto_libre());
    const std::string busqueda = std::to_string(puerto_libre());
    const std::vector<std::string> red{"--lan", "--puerto-juego", juego, "--puerto-busqueda", busqueda,
                                       "--anuncio", "127.0.0.1", "--ritmo", "3", "--segundos", "90"};
    auto con = [&red](std::vector<std::string> propias) {
        propias.insert(propias.end(), red.begin(), red.end());
        return propias;
    };
    // The guest urges in rhythm, the host does not: the guest wins clearly on both machines.
    auto anfitrion = jugador(carpeta, "anfitrion", con({"--anfitrion", "--sin-ia"}));
    auto invitado = jugador(carpeta, "invitado", con({"--invitado", "--arreo", "2"}));
    ASSERT_TRUE(anfitrion->corre() && invitado->corre());

    EXPECT_TRUE(invitado->esperar_texto("carrera encontrada en 127.0.0.1", 20s));
    EXPECT_TRUE(invitado->esperar_texto("recibida: caballo 2", 20s));
    EXPECT_TRUE(anfitrion->esperar_texto("caballo 2 listo para la carrera", 20s));
    EXPECT_TRUE(anfitrion->esperar_texto("pulsa PARTIDA con 2 personas", 20s));
    EXPECT_TRUE(invitado->esperar_texto("arranca la cuenta", 20s));

    const auto tabla_a = anfitrion->esperar_texto("tabla: ", 60s);
    const auto tabla_b = invitado->esperar_texto("tabla: ", 60s);
    ASSERT_TRUE(tabla_a && tabla_b);
    EXPECT_EQ(orden_de(tabla_a), "2 1");
    EXPECT_EQ(orden_de(tabla_b), orden_de(tabla_a));
    EXPECT_EQ(anfitrion->esperar_fin(20s), 0);
    EXPECT_EQ(invitado->esperar_fin(20s), 0);

    // About 20 a second each way while the race runs. A loaded machine may hold a process back
    // for a moment and the unreliable channel may drop a few, so the typical second is judged,
    // and nearly every second.
    for (const Proceso* p : {anfitrion.get(), invitado.get()}) {
        std::vector<double> r = ritmos(*p);
        ASSERT_GE(r.size(), 10u);
        std::sort(r.begin(), r.end());
        EXPECT_NEAR(r[r.size() / 2], 20.0, 2.0);
        const auto cerca = std::count_if(r.begin(), r.end(), [](double v) { return v >= 16.0 && v <= 24.0; });
        EXPECT_GE(cerca * 10, static_cast<long>(r.size()) * 8) << cerca << " of " << r.size();
    }
}

TEST(CarreraLan, AHostQuittingMidRaceLeavesTheGuestsSceneRunning) {
    CarpetaTemporal carpeta("lan_se_fue");
    const std::vector<std::string> red{"--lan", "--puerto-juego", std::to_string(puerto_libre()),
                                       "--puerto-busqueda", std::to_string(puerto_libre()),
                                       "--anuncio", "127.0.0.1", "--ritmo", "3", "--segundos", "60"};
    auto con = [&red](std::vector<std::string> propias) {
        propias.insert(propias.end(), red.begin(), red.end());
        return propias;
    };
    auto anfitrion = jugador(carpeta, "anfitrion", con({"--anfitrion", "--salir-a", "3"}));
    auto invitado = jugador(carpeta, "invitado", con({"--invitado", "--direccion", " 127.0.0.1 "}));
    EXPECT_TRUE(invitado->esperar_texto("arranca la cuenta", 30s));
    EXPECT_EQ(anfitrion->esperar_fin(20s), 0);
    const auto salida = invitado->esperar_texto("fuera del desafio: ", 15s);
    ASSERT_TRUE(salida);
    EXPECT_NE(salida->find("EL QUE CREÓ LA CARRERA SE DESCONECTÓ"), std::string::npos);
    EXPECT_TRUE(invitado->esperar_texto("la carrera sigue", 10s));
}

}  // namespace
}  // namespace zrv::prueba
