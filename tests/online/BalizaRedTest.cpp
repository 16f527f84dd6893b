// The real local-network beacon: a host in one network namespace broadcasts to
// 255.255.255.255 on the default ports, a guest in another, joined to it by a veth pair, hears
// it and joins the address it came from. Needs root with CAP_SYS_ADMIN; skipped elsewhere.
#include "tests/fixtures/Procesos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace zrv::prueba {
namespace {

// Runs a command (no shell) and gives back its output when it exits 0.
std::optional<std::string> ejecutar(std::vector<std::string> argv) {
    Proceso p(std::move(argv), "ip", false);
    const std::optional<int> codigo = p.esperar_fin(10s);
    std::string salida;
    for (const std::string& l : p.lineas()) {
        salida += l + "\n";
    }
    if (codigo != 0) {
        return std::nullopt;
    }
    return salida;
}

// Two namespaces joined by a veth pair, 10.251.N.1 and 10.251.N.2, removed on destruction.
struct DosRedes {
    std::string a, b, error;
    int red = static_cast<int>(::getpid() % 200) + 20;
    bool lista = false;

    DosRedes() {
        const std::string id = std::to_string(::getpid());
        a = "zrvA" + id;
        b = "zrvB" + id;
        const std::string va = "zva" + id, vb = "zvb" + id;
        const std::string pre = "10.251." + std::to_string(red) + ".";
        const std::vector<std::vector<std::string>> pasos = {
            {"ip", "netns", "add", a},
            {"ip", "netns", "add", b},
            {"ip", "link", "add", va, "type", "veth", "peer", "name", vb},
            {"ip", "link", "set", va, "netns", a},
            {"ip", "link", "set", vb, "netns", b},
            {"ip", "-n", a, "addr", "add", pre + "1/24", "dev", va},
            {"ip", "-n", b, "addr", "add", pre + "2/24", "dev", vb},
            {"ip", "-n", a, "link", "set", va, "up"},
            {"ip", "-n", b, "link", "set", vb, "up"},
            {"ip", "-n", a, "link", "set", "lo", "up"},
            {"ip", "-n", b, "link", "set", "lo", "up"},
            // 255.255.255.255 leaves by the default route.
            {"ip", "-n", a, "route", "add", "default", "dev", va},
            {"ip", "-n", b, "route", "add", "default", "dev", vb},
        };
        for (const auto& paso : pasos) {
            if (!ejecutar(paso)) {
                error = paso[1] + " " + paso[2] + " failed";
                return;
            }
        }
        lista = true;
    }
    ~DosRedes() {
        ejecutar({"ip", "netns", "del", a});  // takes the veth pair with it
        ejecutar({"ip", "netns", "del", b});
    }
    std::string anfitrion() const { return "10.251." + std::to_string(red) + ".1"; }
};

TEST(BalizaRed, AGuestInAnotherNetworkHearsTheBroadcastAndJoinsItsSender) {
    if (::geteuid() != 0 || !ejecutar({"ip", "netns", "list"})) {
        GTEST_SKIP() << "network namespaces need root with CAP_SYS_ADMIN and the ip tool; not here";
    }
    DosRedes redes;
    if (!redes.lista) {
        GTEST_SKIP() << "cannot make two network namespaces joined by veth here (" << redes.error << ")";
    }
    CarpetaTemporal carpeta("baliza");
    auto en = [](const std::string& ns, std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"ip", "netns", "exec", ns});
        return argv;
    };
    auto opciones = [&](const std::string& ns, const std::string& nombre, std::vector<std::string> propias) {
        std::vector<std::string> argv{ZRV_JUGADOR, "--usuario", carpeta / nombre, "--lan", "--segundos", "40"};
        std::filesystem::create_directories(carpeta / nombre);
        argv.insert(argv.end(), propias.begin(), propias.end());
        return std::make_unique<Proceso>(en(ns, argv), nombre);
    };
    auto anfitrion = opciones(redes.a, "anfitrion", {"--anfitrion"});
    auto invitado = opciones(redes.b, "invitado", {"--invitado"});
    EXPECT_TRUE(anfitrion->esperar_texto("direccion " + redes.anfitrion(), 20s));
    EXPECT_TRUE(invitado->esperar_texto("carrera encontrada en " + redes.anfitrion(), 20s));
    EXPECT_TRUE(invitado->esperar_texto("pulsa UNIRSE A " + redes.anfitrion(), 5s));
    EXPECT_TRUE(invitado->esperar_texto("recibida: caballo 2", 20s));
    EXPECT_TRUE(anfitrion->esperar_texto("todos listos (2 personas)", 20s));
}

}  // namespace
}  // namespace zrv::prueba
