// The player's level tables: strength, tap or whip boost and stamina cost by level pair and
// distance, looked up by the director when it becomes ready, plus the help after a run of
// losses and the per-distance action costs. Plain data and functions, so the tables and their
// fallbacks are testable without a scene; the Jockey node inherits the tunables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zrv {

enum class TipoTabla { Fuerza = 0, Empuje = 1, Gasto = 2 };

inline constexpr std::array<std::string_view, 3> TIPOS_TABLA = {"fuerza", "empuje", "gasto"};
// "800" is the straight race; the others are distance codes.
inline constexpr std::array<std::string_view, 9> SUFIJOS_TABLA = {
    "800",        "1100_arena", "1200_grama", "1600_grama", "2000_grama",
    "2400_grama", "3000_grama", "1900_arena", "2500_arena"};
inline constexpr int PARES_TABLA = 13;  // 1-2 to 25-26
inline constexpr int CASILLAS_TABLA = 3 * 9 * PARES_TABLA;

// The eight distance codes that carry per-distance costs and full-gallop times.
inline constexpr std::array<std::string_view, 8> CODIGOS_DISTANCIA = {
    "1100_arena", "1200_grama", "1600_grama", "2000_grama",
    "2400_grama", "3000_grama", "1900_arena", "2500_arena"};
inline constexpr std::array<std::string_view, 4> PREFIJOS_COSTO = {
    "costo_latigo_", "costo_arreo_", "galope_a_fondo_segundos_", "galope_a_fondo_tope_"};

// Odd level of the pair holding `nivel` (levels below 1 count as 1): 1, 3, ..., 25.
int par_de_nivel(int nivel);
// "niveles_%d_y_%d_%s_%s" for the pair index (0 = 1-2), kind and suffix index.
std::string nombre_casilla(int par, int tipo, int sufijo);
int indice_casilla(int par, int tipo, int sufijo);
int indice_sufijo(std::string_view sufijo);  // -1 when not a table suffix
int indice_codigo(std::string_view codigo);  // -1 when not a distance code

// The 351 defaults, in indice_casilla order.
std::array<double, CASILLAS_TABLA> valores_tablas_por_defecto();
// Per-distance costs by [prefix][code], in PREFIJOS_COSTO order.
std::array<std::array<double, 8>, 4> costos_por_defecto();

struct TablasNivel {
    std::array<double, CASILLAS_TABLA> tablas = valores_tablas_por_defecto();
    std::array<std::array<double, 8>, 4> costos_distancia = costos_por_defecto();

    int derrotas_para_ayuda = 3;
    double ayuda_tras_derrotas = 1.06;
    double ventaja_por_mejoras = 1.0;
    double ventaja_empuje_por_mejoras = 1.0;
    double ahorro_gasto_por_mejoras = 0.0;  // share, clamped to 0..0.5
    double crecimiento_fuerza_desde_17 = 0.0;
    double crecimiento_empuje_desde_17 = 0.0;
    double crecimiento_gasto_desde_17 = 0.0;
    double largas_desde_metros = 3000.0;  // track units

    double aplicar_mejoras(TipoTabla que, double valor) const;
    // Value of kind `que` for `nivel` and `sufijo`. A stored value of 0 or less counts as
    // missing at every level and falls back to pair 15-16 (above level 16), then pair 9-10,
    // then 1.0; growth above level 16 applies to fallbacks only.
    double valor_casilla_nivel(TipoTabla que, std::string_view sufijo, int nivel) const;
    // Per-distance cost or full-gallop value; 0 for an unknown code.
    double costo(int prefijo, std::string_view codigo) const;
};

struct EntradaFuerza {
    bool hay_gestor = false;
    bool tiene_derrotas = false;
    std::int64_t derrotas_seguidas = 0;
    int nivel = 1;
    bool modo_recta = false;  // of the race configuration
    std::string_view codigo;  // distance code, may be empty
};

// The player's strength factor; `antes_de_tabla` receives the factor before the table value
// (the log line shows it).
double fuerza_del_jugador(const TablasNivel& t, const EntradaFuerza& e,
                          double* antes_de_tabla = nullptr);

}  // namespace zrv
