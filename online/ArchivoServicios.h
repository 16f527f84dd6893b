// The game's service settings, `servicios_zrv.cfg`: where the account service and the game
// server are, the account key, and whether the multiplayer challenge shows. The game ships its
// own copy among its assets; a copy in the player's folder wins key by key. Each section belongs
// to one node (`[cuentas]` to GestorCuentas, `[desafio]` to DesafioMultijugador), which reads it
// when it becomes ready and writes the keys it knows into its tunables of the same names.
#pragma once

#include <initializer_list>
#include <string>

namespace engine {
class Node;
}

namespace zrv {

inline constexpr const char* ARCHIVO_SERVICIOS = "servicios_zrv.cfg";

// Sets on `nodo` each of `claves` found in `seccion` (asset copy first, then the player's); a value
// of another type than the tunable's is left out with one warning line under `etiqueta`.
void leer_servicios(engine::Node& nodo, const std::string& seccion,
                    std::initializer_list<const char*> claves, const char* etiqueta);

}  // namespace zrv
