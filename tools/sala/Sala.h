// The game's room server: it wakes with a plain GET of "/" and relays the internet races'
// rooms. A WebSocket to /sala/CODE?anfitrion=1 creates room CODE and its creator becomes
// peer 1; a WebSocket to /sala/CODE joins it as peer 2, 3, ... (never reused). Within a room
// it speaks the multiplayer framing of the game's WebSocket transport, one binary message a
// frame, integers little-endian:
//
//     0 data       [u32 target][u32 sender][payload]   target 0: every other member
//     1 your id    [u32 id]                            sent first, on joining
//     2 peer joined [u32 id]                           the members already in, then newcomers
//     3 peer left  [u32 id]
//
// Members send only data frames; the server stamps the true sender on each before relaying it,
// so nobody can speak for another peer. Rooms refuse with a WebSocket close whose reason the
// game shows: "no_existe" (4001), "llena" (4002), "codigo_ocupado" (4003); when the creator
// leaves, every other member is closed with "anfitrion_salio" (4004) and the room goes.
// Frames above the cap close their sender (1009), and a member silent past the idle time-out
// (it is pinged halfway) is dropped. Plain TCP or TLS; single-threaded on Boost.Asio.
#pragma once

#include <boost/asio/io_context.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sala {

struct Opciones {
    std::string direccion = "127.0.0.1";
    std::uint16_t puerto = 0;  // 0: any free port (printed when listening)
    std::string certificado;   // PEM files; both set: TLS
    std::string clave;
    int maximo_miembros = 10;                    // per room, creator included
    std::size_t tope_mensaje = 64 * 1024 + 9;    // bytes of one frame
    double segundos_inactivo = 30.0;             // silence before a member is dropped
    double demora_despertar = 0.0;               // s before GET / answers
    int estado_despertar = 200;                  // its status
    std::size_t maximo_pendiente = 1 << 20;      // bytes queued to one member before it is dropped
    std::size_t maximo_salas = 1000;
};

// The close reasons, with their codes.
inline constexpr int CIERRE_NO_EXISTE = 4001;
inline constexpr int CIERRE_LLENA = 4002;
inline constexpr int CIERRE_OCUPADO = 4003;
inline constexpr int CIERRE_ANFITRION_SALIO = 4004;

// A room code the server takes: 3 to 16 characters of the game's alphabet.
bool codigo_valido(const std::string& codigo);

class Servidor {
public:
    Servidor(boost::asio::io_context& ioc, Opciones opciones);
    ~Servidor();
    Servidor(const Servidor&) = delete;
    Servidor& operator=(const Servidor&) = delete;

    bool iniciar(std::string* error);  // binds and starts accepting
    std::uint16_t puerto() const;
    bool con_tls() const;
    void detener();

    struct Estado;  // everything the sessions share

private:
    std::shared_ptr<Estado> estado_;
};

}  // namespace sala
