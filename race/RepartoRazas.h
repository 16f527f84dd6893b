// The horse distributor's choices as plain functions: which rivals get which breed by quota
// and lane, and the two speed swaps that turn a two-phase rival into a front-runner or a
// closer. RepartidorCaballos gathers the rivals in lane order, calls these with the tree's
// generator and places the models; tests call them with a seeded one.
#pragma once

#include "race/ReglasCarrera.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zrv {

// The four breeds. Only these keys are ever accepted; anything else counts as "americano".
inline constexpr const char* RAZAS[4] = {"americano", "arabe", "cuartomilla", "ingles"};
bool es_raza_valida(std::string_view raza);
std::string raza_o_americano(std::string_view raza);

enum class EstiloRival { Ritmo, Puntero, Rematador };  // steady, front-runner, closer

struct RivalEnCarril {
    int indice = 0;  // place in the lane order, the player's place counted
    EstiloRival estilo = EstiloRival::Ritmo;
};

struct ReparticionRazas {
    std::vector<int> cuartomilla;  // lane indices
    std::vector<int> ingles;
    std::vector<int> arabes;
};

inline constexpr int INTENTOS_ARABES = 300;

// Quarter horses first (front-runners preferred), then the English (closers preferred), then
// the Arabians, kept out of neighbouring lanes when `separar_arabes` and the lanes allow it.
// A quantity of 0 leaves that breed out (pass 0 for a breed without a scene).
ReparticionRazas repartir_razas(std::span<const RivalEnCarril> rivales, int cantidad_cuartomilla,
                                int cantidad_ingles, int cantidad_arabes, bool separar_arabes,
                                const Barajar& barajar);

// A closer becomes a front-runner: its start speed is its old finish speed, capped at
// `velocidad_maxima`, and its finish speed its old start speed. False (nothing changed) for
// a router that already runs in front.
bool hacer_puntero(double& inicial, double& final_, double velocidad_maxima);

// A front-runner becomes a closer: the two speeds are exchanged, no cap. False for a closer.
bool hacer_rematador(double& inicial, double& final_);

}  // namespace zrv
