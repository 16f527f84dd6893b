// zrv_sala: the room server of internet races. Prints the address it listens on, then one line
// per room event; SIGTERM or SIGINT stops it.
#include "tools/sala/Sala.h"

#include <boost/asio/signal_set.hpp>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* USO =
    "uso: zrv_sala [--direccion IP] [--puerto N] [--certificado PEM --clave PEM]\n"
    "              [--maximo-miembros N] [--tope-mensaje BYTES] [--segundos-inactivo S]\n"
    "              [--demora-despertar S] [--estado-despertar CODIGO]\n";

// Accepts only text that is a number to its very end: for "12x" stod reads 2 of 3 characters, so
// the result is false.
template <class T>
bool numero(std::string_view texto, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t usado = 0;
            out = static_cast<T>(std::stod(std::string(texto), &usado));
            return usado == texto.size();
        } catch (...) {
            return false;
        }
    } else {
        // from_chars also checks the range of T, so 70000 is refused for a 16-bit port.
        auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), out);
        return ec == std::errc() && p == texto.data() + texto.size();
    }
}

}  // namespace

int main(int argc, char** argv) {
    sala::Opciones op;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Options come in name and value pairs; a last name without a value leaves v null and ends
        // in the usage text.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool bien = v != nullptr;
        if (!bien) {
        } else if (a == "--direccion") {
            op.direccion = v;
        } else if (a == "--puerto") {
            bien = numero(v, op.puerto);
        } else if (a == "--certificado") {
            op.certificado = v;
        } else if (a == "--clave") {
            op.clave = v;
        } else if (a == "--maximo-miembros") {
            bien = numero(v, op.maximo_miembros) && op.maximo_miembros >= 1;
        } else if (a == "--tope-mensaje") {
            // Even the smallest cap exceeds the 9-byte data header, leaving 7 bytes of payload.
            bien = numero(v, op.tope_mensaje) && op.tope_mensaje >= 16;
        } else if (a == "--segundos-inactivo") {
            bien = numero(v, op.segundos_inactivo) && op.segundos_inactivo > 0.0;
        } else if (a == "--demora-despertar") {
            bien = numero(v, op.demora_despertar) && op.demora_despertar >= 0.0;
        } else if (a == "--estado-despertar") {
            bien = numero(v, op.estado_despertar) && op.estado_despertar >= 100 && op.estado_despertar <= 599;
        } else {
            bien = false;
        }
        if (!bien) {
            std::fputs(USO, stderr);
            return 2;
        }
        ++i;
    }
    // True when exactly one of the two was given.
    if (op.certificado.empty() != op.clave.empty()) {
        std::fputs("zrv_sala: --certificado y --clave van juntos\n", stderr);
        return 2;
    }
    // Writing to a pipe or socket whose other end is gone then returns an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Declared before servidor so that it is destroyed after it, as the server keeps a reference
    // to it.
    boost::asio::io_context ioc;
    sala::Servidor servidor(ioc, op);
    std::string error;
    if (!servidor.iniciar(&error)) {
        std::fprintf(stderr, "zrv_sala: %s\n", error.c_str());
        return 1;
    }
    // Printed after iniciar, when puerto() already knows the real port even if 0 was asked for.
    // The flush gets the line out at once when stdout is a pipe.
    std::printf("[ZRV-Sala] escuchando en %s:%u (%s)\n", op.direccion.c_str(), servidor.puerto(),
                servidor.con_tls() ? "tls" : "sin cifrar");
    std::fflush(stdout);
    boost::asio::signal_set senales(ioc, SIGINT, SIGTERM);
    senales.async_wait([&](const boost::system::error_code&, int) {
        // Closing the acceptor is not enough, since open sessions would keep run() busy; stop()
        // makes it return without waiting for them.
        servidor.detener();
        ioc.stop();
    });
    // Runs every handler on this thread, which the unlocked room state depends on.
    ioc.run();
    std::puts("[ZRV-Sala] detenido");
    return 0;
}
