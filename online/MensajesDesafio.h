// The messages of the multiplayer challenge as they arrive: one reader per remote procedure,
// each taking the call's argument array exactly as the network layer decoded it and answering
// a checked record, or nothing when any argument has the wrong type, is not finite or lies out
// of range (the call is then dropped whole). Nothing here trusts the peer, touches a scene or
// keeps state, so each reader can be fed arbitrary values.
#pragma once

#include "engine/core/Variant.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zrv {

inline constexpr int NUMERO_MAXIMO = 64;              // horse numbers on the wire: 1..64
inline constexpr double LIMITE_DISTANCIA = 1.0e7;     // m, |distance along the path|
inline constexpr double LIMITE_CARRIL = 1.0e4;        // m, |lateral offset|
inline constexpr double LIMITE_RELOJ = 1.0e9;         // s, a sender's clock
inline constexpr size_t MAXIMO_TABLA_SEDAS = 16;      // players in one silks table
inline constexpr size_t MAXIMO_PUESTOS = NUMERO_MAXIMO;

// The seven rider fields of a silks message, in order.
inline constexpr std::array<const char*, 7> CAMPOS_SEDAS = {
    "color_1", "color_2", "diseno_cuerpo", "diseno_mangas", "mangas_color_2", "cantidad_diseno",
    "color_casco"};

// ---- Race configuration ---------------------------------------------------------------------

// A host's race as a guest reads it; a missing key is empty and takes the guest's default.
struct ConfigRecibida {
    std::int64_t version = 0;  // a missing or non-integer version reads 0
    std::optional<int> id;
    std::optional<int> numero;
    std::optional<std::vector<int>> humanos;
    std::optional<bool> con_ia;
    std::optional<double> distancia_metros;
    std::optional<bool> modo_recta;
    std::optional<bool> modo_vuelta_completa;
    std::optional<bool> pista_arena;
    std::optional<int> arreo_limite;
    std::optional<double> estamina_base;
    std::optional<bool> distancia_elegida;
    std::optional<int> nivel;
    std::optional<engine::Dictionary> puestos;  // router name -> stall
};

enum class LecturaConfig { Valida, OtraVersion, Malformada };

// `_r_config(cfg)`. Another version wins over every other check, so an old peer is told why.
LecturaConfig leer_config(const engine::Array& args, ConfigRecibida& out);

// The guest's stall table: the host's draw with router 1 and the guest's own router trading
// stalls when both are listed.
engine::Dictionary puestos_del_invitado(const engine::Dictionary& puestos, int mi_numero);

// ---- Small calls ----------------------------------------------------------------------------

// `_r_listo(id)` and `_r_arrancar(id)`.
std::optional<int> leer_id(const engine::Array& args);

struct HumanosRecibidos {
    std::vector<int> humanos;  // ascending, distinct, 1..NUMERO_MAXIMO
    bool con_ia = true;
};
// `_r_humanos(humanos, con_ia)`.
std::optional<HumanosRecibidos> leer_humanos(const engine::Array& args);

// A list of horse numbers: distinct integers 1..NUMERO_MAXIMO, given back ascending.
std::optional<std::vector<int>> leer_lista_humanos(const engine::Variant& v);

// `_r_rechazado(motivo)`: the text as sent (the caller trims it for the screen).
std::optional<std::string> leer_rechazo(const engine::Array& args);

// ---- Positions ------------------------------------------------------------------------------

struct EstadoAnfitrionRecibido {
    int id = 0;
    double t = 0.0;
    std::vector<std::pair<double, double>> caballos;  // host numbers 1.. : distance, lane
};
// `_r_estado_anfitrion(id, t, datos)`: datos an even array of numbers, at most two per horse
// number.
std::optional<EstadoAnfitrionRecibido> leer_estado_anfitrion(const engine::Array& args);

struct EstadoInvitadoRecibido {
    int id = 0;
    double t = 0.0;
    double off = 0.0;
    double h = 0.0;
};
// `_r_estado_invitado(id, t, off, h)`.
std::optional<EstadoInvitadoRecibido> leer_estado_invitado(const engine::Array& args);

// ---- Gestures and looks ---------------------------------------------------------------------

inline constexpr const char* GESTO_ARREO = "arreo";
inline constexpr const char* GESTO_LATIGO = "latigo";

struct GestoRecibido {
    int id = 0;
    int n = 0;  // horse number (host terms); 0 for a guest's own gesture
    std::string tipo;
};
// `_r_gesto_invitado(id, tipo)`; an unknown kind is no gesture.
std::optional<GestoRecibido> leer_gesto_invitado(const engine::Array& args);
// `_r_gesto(id, n, tipo)`.
std::optional<GestoRecibido> leer_gesto(const engine::Array& args);

// One player's looks: only the nine known keys, each of its type and range (colours as six
// hex digits, designs within their lists, a finite pattern count 1..20, one of the four breed
// keys, an integer coat).
std::optional<engine::Dictionary> leer_sedas(const engine::Variant& v);
// `_r_mis_sedas(d)`.
std::optional<engine::Dictionary> leer_mis_sedas(const engine::Array& args);
// `_r_sedas(tabla)`: horse number -> looks, at most MAXIMO_TABLA_SEDAS entries, every one valid.
std::optional<std::vector<std::pair<int, engine::Dictionary>>> leer_tabla_sedas(const engine::Array& args);

}  // namespace zrv
