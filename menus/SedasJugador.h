// The player's silks, breed and coat as the silks file sedas_zrv_v2.cfg holds them, and the
// reading and writing of that file's one section `jugador`.
#pragma once

#include "engine/math/Math.h"
#include "engine/storage/ConfigFile.h"

#include <optional>
#include <string>

namespace zrv {

struct SedasJugador {
    engine::Color color_principal = engine::Color::hex("6d1a2a");
    engine::Color color_diseno = engine::Color::hex("d4af37");
    int chaquetilla = 9;
    int mangas = 0;
    engine::Color color_gorra = engine::Color::hex("6d1a2a");
    std::string raza = "americano";
    int pelaje = -1;
};

inline constexpr int CANTIDAD_CHAQUETILLAS = 12;
inline constexpr int CANTIDAD_MANGAS = 4;

// A colour of the file: exactly six hex digits, optionally after "#"; anything else is none.
std::optional<engine::Color> color_de_archivo(const engine::Variant& valor);

// Each key present and of the right type replaces the field of `base`; designs are clamped.
// A value of the wrong type, or a colour that is not one, leaves the field and sets `malos`:
// the game goes on, and the file is kept aside before it is rewritten.
SedasJugador leer_sedas(const engine::ConfigFile& archivo, SedasJugador base, bool& malos);
// The one section with the seven keys in their fixed order.
engine::ConfigFile escribir_sedas(const SedasJugador& sedas);

}  // namespace zrv
