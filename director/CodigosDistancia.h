// The director's race-wide lookups: the distance code that names its per-distance tunables,
// the style distance it asks the running-style tables with, the rivals' level factor, the
// race type and formation scale. Pure functions of the race configuration's values.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zrv {

class FuenteAzar;

// The race configuration as the director reads it. `hay` is false without the singleton.
// Values from outside (a multiplayer host) are checked by valores_carrera_validos first.
struct DatosCarrera {
    bool hay = false;
    double distancia_metros = 0.0;  // track units
    bool pista_arena = false;
    bool modo_recta = false;
};

// A length that is not finite or not above 0 counts as no length (0).
double distancia_valida(double distancia);
// The record with every number made safe: a bad length becomes 0.
DatosCarrera valores_carrera_validos(DatosCarrera d);
// An urge limit from outside: negative or absurd values fall back to `defecto`.
int arreo_limite_valido(double valor, int defecto);

std::string codigo_distancia(const DatosCarrera& d);  // "" on the straight race or no match
int metros_del_estilo(const DatosCarrera& d);         // 800, 1100, ..., 3000; 1200 by default
bool es_bloque_largas(const DatosCarrera& d, double largas_desde_metros);

struct AjustesFactorRivales {
    double rivales_niveles_1_a_3 = 0.85;
    double rivales_niveles_4_a_6 = 0.92;
    double rivales_niveles_7_a_10 = 1.0;
    double rivales_800_niveles_1_a_3 = 0.85;
    double rivales_800_niveles_4_a_6 = 0.92;
    double rivales_800_niveles_7_a_10 = 1.0;
    double rivales_largas_niveles_1_a_3 = 0.85;
    double rivales_largas_niveles_4_a_6 = 0.92;
    double rivales_largas_niveles_7_a_10 = 1.0;
    double rivales_extra_por_nivel_desde_11 = 0.03;
    double rivales_extra_por_nivel_desde_11_800 = 0.045;
    double metros_finales = 400.0;         // m
    double metros_finales_largas = 400.0;  // m
    double extra_rivales_largas = 1.0;
};

// The rivals' level factor for `nivel`; `recta` is the configuration's straight flag and
// `largas` the long-distance block.
double factor_rivales_por_nivel(const AjustesFactorRivales& a, int nivel, bool recta, bool largas);
// The factor that applies to one rival `falta` metres before the line.
double factor_rivales_para(double factor, double metros_finales, double falta);

inline constexpr std::array<std::string_view, 6> TIPOS_DE_CARRERA = {
    "Amontonada", "Estirada", "Fuga", "Tres punteros", "Mano a mano", "Atropellada"};
bool es_tipo_de_carrera(std::string_view tipo);
// "Al azar" or an unknown text draws one of the six with equal chance.
std::string elegir_tipo_de_carrera(std::string_view pedido, FuenteAzar& azar);
// clamp(total / 1600, 0.45, 1.3); a length that is not usable gives 1.0.
double escala_formacion(double total);

}  // namespace zrv
