// Every way an internet room ends, seen by real game processes through the room server: each
// close reason with its message, a refusal after the start, the host leaving mid-race, the
// server asleep, killed or frozen.
#include "tests/fixtures/Procesos.h"

#include "engine/net/WebSocketMultiplayerPeer.h"
#include "engine/storage/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace zrv::prueba {
namespace {

// The player's own options come last, so they win over these.
std::vector<std::string> por_internet(const Sala& sala, const std::vector<std::string>& propias) {
    std::vector<std::string> o{"--internet", "--ritmo", "3", "--segundos", "90", "--servidor", sala.servidor()};
    o.insert(o.end(), propias.begin(), propias.end());
    return o;
}

// The line the driver prints when the challenge ends it: "fuera del desafio: <notice>".
std::string aviso_al_salir(Proceso& p, std::chrono::milliseconds limite) {
    const auto l = p.esperar_texto("fuera del desafio: ", limite);
    return l ? l->substr(l->find("fuera del desafio: ") + 19) : "(no salio)";
}

std::string codigo_de(Proceso& anfitrion) {
    const auto l = anfitrion.esperar_texto("crea la carrera por internet, codigo ", 20s);
    return l ? l->substr(l->rfind(' ') + 1) : "";
}

// A host and a guest in one room, racing: both past the start when this returns true.
struct Carrera {
    CarpetaTemporal carpeta;
    Sala sala;
    std::unique_ptr<Proceso> anfitrion, invitado;

    explicit Carrera(const std::string& etiqueta, std::vector<std::string> del_anfitrion = {},
                     std::vector<std::string> de_la_sala = {})
        : carpeta(etiqueta), sala(std::move(de_la_sala)) {
        const std::string codigo = carpeta / "codigo";
        del_anfitrion.insert(del_anfitrion.begin(), {"--anfitrion", "--archivo-codigo", codigo});
        anfitrion = jugador(carpeta, "anfitrion", por_internet(sala, del_anfitrion));
        std::vector<std::string> del_invitado{"--invitado", "--archivo-codigo", codigo};
        // The guest keeps the host's pace, so both see the same stretch of the race.
        for (size_t i = 0; i + 1 < del_anfitrion.size(); ++i) {
            if (del_anfitrion[i] == "--ritmo") {
                del_invitado.insert(del_invitado.end(), {"--ritmo", del_anfitrion[i + 1]});
            }
        }
        invitado = jugador(carpeta, "invitado", por_internet(sala, del_invitado));
    }
    bool corriendo() {
        return sala.puerto != 0 && anfitrion->esperar_texto("arranca la cuenta", 40s) &&
               invitado->esperar_texto("arranca la cuenta", 20s);
    }
};

TEST(SalaCierres, AGuestWhoseCodeNamesNoRoomIsToldSo) {
    CarpetaTemporal carpeta("sala_no_existe");
    Sala sala;
    auto invitado = jugador(carpeta, "invitado", por_internet(sala, {"--invitado", "--codigo", "zzzzz"}));
    EXPECT_EQ(aviso_al_salir(*invitado, 20s), "ESE CÓDIGO NO EXISTE. REVÍSALO Y VUELVE A INTENTAR");
    EXPECT_TRUE(invitado->esperar_texto("entrando a la carrera ZZZZZ", 1s));  // sent in capitals
    EXPECT_EQ(invitado->esperar_fin(10s), 1);
}

TEST(SalaCierres, AGuestBeyondTheRoomsSizeIsToldItIsFull) {
    Carrera c("sala_llena", {"--jugadores", "3"}, {"--maximo-miembros", "2"});
    ASSERT_TRUE(c.invitado->esperar_texto("escena lista para la carrera", 30s));
    const std::string codigo = *engine::read_file(c.carpeta / "codigo");
    auto tercero = jugador(c.carpeta, "tercero", por_internet(c.sala, {"--invitado", "--codigo", codigo}));
    EXPECT_EQ(aviso_al_salir(*tercero, 20s), "ESA CARRERA YA ESTÁ LLENA");
}

TEST(SalaCierres, AHostWhoseCodeIsTakenIsToldToTryAgain) {
    CarpetaTemporal carpeta("sala_ocupada");
    Sala sala({"--demora-despertar", "1.5"});
    auto anfitrion = jugador(carpeta, "anfitrion", por_internet(sala, {"--anfitrion", "--ritmo", "1"}));
    const std::string codigo = codigo_de(*anfitrion);
    ASSERT_EQ(codigo.size(), 5u);
    // Somebody else opens that very room while the host's wake-up is still waiting.
    auto otro = engine::WebSocketMultiplayerPeer::create_client("ws://" + sala.servidor() + "/sala/" + codigo +
                                                                "?anfitrion=1");
    ASSERT_NE(otro, nullptr);
    std::vector<engine::PeerEvent> eventos;
    for (int i = 0; i < 200 && otro->status() != engine::MultiplayerPeer::Status::Connected; ++i) {
        otro->poll(eventos);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(otro->unique_id(), 1);
    EXPECT_EQ(aviso_al_salir(*anfitrion, 20s), "NO SE PUDO CREAR LA CARRERA. INTÉNTALO DE NUEVO");
    otro->close();
}

TEST(SalaCierres, AGuestArrivingAfterTheStartIsAskedToWait) {
    Carrera c("sala_empezo", {}, {});
    ASSERT_TRUE(c.corriendo());
    const std::string codigo = *engine::read_file(c.carpeta / "codigo");
    auto tarde = jugador(c.carpeta, "tarde", por_internet(c.sala, {"--invitado", "--codigo", codigo}));
    EXPECT_EQ(aviso_al_salir(*tarde, 20s), "LA CARRERA YA EMPEZÓ. ESPERA A QUE TERMINE");
    EXPECT_TRUE(c.anfitrion->esperar_texto("rechazado: la carrera ya empezo", 1s));
}

TEST(SalaCierres, AHostLeavingMidRaceLeavesTheGuestsSceneRunning) {
    Carrera c("sala_se_fue", {"--salir-a", "4"});
    ASSERT_TRUE(c.corriendo());
    EXPECT_EQ(aviso_al_salir(*c.invitado, 20s), "EL QUE CREÓ LA CARRERA SE DESCONECTÓ");
    EXPECT_TRUE(c.invitado->esperar_texto("la carrera sigue", 10s));
    EXPECT_TRUE(c.sala.proceso->esperar_texto("cerrada: anfitrion_salio", 5s));
}

TEST(SalaCierres, AServerThatDoesNotWakeEndsTheChallenge) {
    CarpetaTemporal carpeta("sala_dormida");
    Sala sala({"--estado-despertar", "503"});
    auto anfitrion = jugador(carpeta, "anfitrion", por_internet(sala, {"--anfitrion"}));
    EXPECT_EQ(aviso_al_salir(*anfitrion, 20s), "NO SE PUDO LLEGAR AL SERVIDOR. REVISA TU INTERNET");
}

TEST(SalaCierres, AKilledServerEndsTheRaceForBothWithTheirMessages) {
    Carrera c("sala_muerta");
    ASSERT_TRUE(c.corriendo());
    c.sala.proceso->senal(SIGKILL);
    EXPECT_EQ(aviso_al_salir(*c.anfitrion, 15s), "SE PERDIÓ LA CONEXIÓN CON EL SERVIDOR");
    EXPECT_EQ(aviso_al_salir(*c.invitado, 15s), "SE PERDIÓ LA CONEXIÓN CON LA CARRERA");
}

TEST(SalaCongeladaLenta, AFrozenServerEndsTheRaceForBothWithinItsIdleTime) {
    // In real time, on the long default race: the wait is the transport's idle time-out.
    Carrera c("sala_congelada", {"--ritmo", "1"});
    ASSERT_TRUE(c.corriendo());
    c.sala.proceso->senal(SIGSTOP);
    const auto antes = std::chrono::steady_clock::now();
    EXPECT_EQ(aviso_al_salir(*c.anfitrion, 40s), "SE PERDIÓ LA CONEXIÓN CON EL SERVIDOR");
    EXPECT_EQ(aviso_al_salir(*c.invitado, 10s), "SE PERDIÓ LA CONEXIÓN CON LA CARRERA");
    EXPECT_LT(std::chrono::steady_clock::now() - antes, 40s);
    c.sala.proceso->senal(SIGCONT);
}

}  // namespace
}  // namespace zrv::prueba
