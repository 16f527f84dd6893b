// The coat table and the coat decisions that need no scene: the eleven coats, the index check
// every outside coat index goes through, the dealt deck of rival coats, a rival's small tone
// variation and the mean brightness of a texture. Pelajes calls these with the tree's
// generator; the silks selector and the multiplayer challenge read the table.
#pragma once

#include "engine/core/Random.h"
#include "engine/math/Math.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Image;
}

namespace zrv {

inline constexpr int CANTIDAD_PELAJES = 11;
inline constexpr int PELAJE_BLANCO = 7;

inline constexpr std::array<const char*, CANTIDAD_PELAJES> NOMBRES = {
    "castaño",      "zaino",  "alazán",         "alazán tostado", "negro",         "tordo",
    "tordo oscuro", "blanco", "negro azabache", "castaño oscuro", "zaino colorado"};
inline constexpr std::array<const char*, CANTIDAD_PELAJES> COLORES = {
    "8a4b2a", "4a2a18", "b5652d", "7a3a1a", "2e2a26", "b4b4b4",
    "8a8a8a", "ffffff", "141414", "5c3320", "6b2f1c"};
inline constexpr std::array<int, 8> OSCUROS = {0, 1, 2, 3, 4, 8, 9, 10};
inline constexpr std::array<int, 2> GRISES = {6, 5};
inline constexpr std::array<int, 1> BLANCOS = {7};

// A coat index from a file, a peer or a scene: 0 to 10 as given, anything else blanco (7),
// so a bad value never reads past the table.
int pelaje_valido(std::int64_t indice);
bool es_pelaje_claro(int indice);  // grey or white

// The coat's table colour (index checked as above).
engine::Color color_de_pelaje(int indice);

// The rivals' coats for `n` cards: up to `maximo_claros` light coats (one fewer when the
// player's coat is light), at most `maximo_blancos` whites, the rest dark coats cycled through
// shuffled passes, then the whole deck shuffled. Rivals take cards from the back.
std::vector<int> repartir_mazo(int n, int pelaje_jugador, int maximo_claros, int maximo_blancos,
                               engine::Random& azar);

// A rival's colour: value times a draw in [1 - variar, 1 + variar]; when saturated above 0.05
// also the saturation, and the hue moved by up to 0.02. Greys and white vary in value only.
engine::Color variar_pelaje(const engine::Color& color, double variar_tono, engine::Random& azar);

// Mean 0.299 R + 0.587 G + 0.114 B of the picture shrunk to 16 x 16 (bilinear); -1 for an
// empty picture. `lineal` raises the mean to the power 2.2 (a base colour texture).
double media_brillo(const engine::Image& imagen, bool lineal);

}  // namespace zrv
