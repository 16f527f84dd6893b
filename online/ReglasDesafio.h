// The multiplayer challenge's rules as plain functions: horse numbers and their swap on a
// guest, the numbers handed to newcomers, the beacon's text, the host's own addresses, room
// codes and the game server's addresses, the close messages, the status line and the place of
// the challenge buttons. DesafioMultijugador gathers the inputs and applies the results; tests
// call these without a scene.
#pragma once

#include "engine/ui/Geometry2D.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Random;
}

namespace zrv {

// Local router of horse `numero` (host terms) on a machine whose own number is `mi_numero`:
// 1 and the own number trade places, every other number stays; its own inverse.
int numero_local(int numero, int mi_numero);

// How many people one race takes: min(maximo_jugadores, max(caballos, 2)).
int capacidad_carrera(int maximo_jugadores, int caballos);

// The lowest number from 2 to the capacity that nobody in `ocupados` holds; 0 when none.
int numero_libre(std::span<const int> ocupados, int maximo_jugadores, int caballos);

// d brought into [-L/2, L/2) by positive remainder; d itself when L <= 0.
double envolver(double d, double L);

// The discovery beacon: "ZRV1VS1|<version>".
std::string texto_anuncio(int version);

// The host's own addresses as its status line shows them: IPv6 skipped, then those beginning
// "192.168.", "10." or "172." in list order, joined by "  /  "; "(SIN WIFI)" with none.
std::string texto_mis_ips(std::span<const std::string> direcciones);

// A dotted IPv4 or an IPv6 address, nothing else.
bool es_direccion_ip(const std::string& texto);

// The 32 characters of a room code.
inline constexpr std::string_view LETRAS_CODIGO = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// A fresh code of max(letras, 3) characters, each drawn uniformly from LETRAS_CODIGO.
std::string sortear_codigo(engine::Random& azar, int letras);

// The typed code trimmed and in capitals; none unless it has exactly `letras` characters, all
// of LETRAS_CODIGO (the code goes into the room's address).
std::optional<std::string> codigo_escrito(std::string_view texto, int letras);

// The game server's addresses from the `servidor_internet` setting (host[:port], no scheme).
// Plain text only for exactly localhost or 127.0.0.1 (with any port); TLS otherwise.
struct DireccionesServidor {
    bool cifrado = true;
    std::string despertar;  // https://server/ (http:// in plain text)
    std::string sala;       // wss://server/sala/CODE[?anfitrion=1] (ws:// in plain text)
};
DireccionesServidor direcciones_servidor(const std::string& servidor, const std::string& codigo,
                                         bool anfitrion);

// What a player is told when the room connection closes with the server's `motivo`.
std::string mensaje_de_cierre(const std::string& motivo, bool anfitrion, bool estaba_conectado);

// The server's text shown on a refusal: at most 120 characters, control characters as spaces.
std::string texto_rechazo(std::string_view motivo);

// "%d" of a fixed text replaced by the number.
std::string con_numero(std::string_view plantilla, int numero);

// The status line of the start screen, the first row that applies.
struct EstadoDesafio {
    int rol = 0;
    bool internet = false;
    bool despertando = false;
    bool internet_listo = false;  // host: the room knows us as peer 1
    bool conectado = false;       // guest
    bool con_configuracion = false;
    bool con_ia = true;
    int invitados = 0;
    int invitados_cargando = 0;
    int personas = 1;
    std::string mis_ips;  // host on the local network
    std::string texto_con_ia = "CON IA";
    std::string texto_sin_ia = "SIN IA";
};
std::string texto_estado(const EstadoDesafio& e);

// The challenge button and the AI button under the distance list: the list's width (or the
// button's own minimum width when its text needs more) by 48, below the list, the AI button
// beside it. Nothing may run into the first control beside them (`limite_derecho`, the x where
// it starts): a text too wide for the room left is drawn smaller (`escala_texto` below 1, the
// `margen_texto` on either side kept), and an AI button with no room beside goes underneath.
struct BotonesBajoLista {
    engine::Vector2 posicion_boton;
    engine::Vector2 tamano_boton;
    engine::Vector2 posicion_ia;
    engine::Vector2 tamano_ia;
    float escala_texto = 1.0f;
};
BotonesBajoLista colocar_bajo_lista(const engine::ui::Rect2& lista, float ancho_minimo_boton,
                                    float margen_texto, float limite_derecho,
                                    float separacion_debajo, float separacion_ia);

// The coat table's colour at `indice`; "ffffff" outside the table.
std::string color_de_pelaje(std::int64_t indice, std::span<const char* const> colores);

}  // namespace zrv
