// Rival pacing: the formations table, the once-per-race role set-up (groups by breed, places,
// forms of the day, favoured and surprise horses, finish outcome and duel draw) and the speed
// each rival gets every frame. Pure data and functions with an injected random source; the
// Jockey node reads the routers, calls these and writes the speeds back.
#pragma once

#include "race/TablaEstilo.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zrv {

class FuenteAzar;

enum class Papel { Puntero, Hierro, Parejo, Rematador, Fondo, Fuga, Duelo };
std::string_view nombre_papel(Papel p);

enum class Raza { CuartoMilla, Patilargo, Arabe, Americano, Otro };
std::string_view nombre_raza(Raza r);
// Breed tag of a model name by its prefix; Otro for any other name.
Raza raza_por_nombre(std::string_view nombre_modelo);

struct Lugar {
    Papel papel;
    double metros;  // ahead (+) or behind (-) of the field's median, before scaling
};

// The six formations, in the order of TIPOS_DE_CARRERA.
const std::array<Lugar, 9>& formacion(std::string_view tipo);  // "Amontonada" when unknown
inline constexpr std::array<Lugar, 4> CICLO_EXTRA = {
    {{Papel::Parejo, -5.0}, {Papel::Rematador, -18.0}, {Papel::Parejo, 3.0}, {Papel::Hierro, 1.0}}};

struct AjustesEstilos {
    int cuartos_a_la_punta = 2;
    int arabes_a_la_punta = 1;
    int americanos_a_la_punta = 1;
    int arabes_rematadores = 1;
    int americanos_rematadores = 1;
    double ventaja_cuartomilla = 27.0;     // m
    double ventaja_otros_punteros = 18.0;  // m
    double porcentaje_sorpresa = 50.0;
    int sorpresas_maximo = 2;
    bool reparto_de_llegada = true;
    double variacion_forma_del_dia = 0.06;
    double forma_punta = 0.01;
    double forma_medio_min = 0.95;
    double forma_medio_max = 0.98;
    double forma_cola_min = 0.9;
    double forma_cola_max = 0.95;
    double forma_burro_min = 0.82;
    double forma_burro_max = 0.88;
    int burros_maximo = 2;
    double forma_estrella = 1.07;
    double probabilidad_escapada = 0.1;
    double probabilidad_remate_de_lejos = 0.1;
    double probabilidad_llegada_amontonada = 0.1;
    bool duelo_patilargo = true;
    double probabilidad_duelo = 0.9;
    double diferencia_final_cuerpos = 0.5;
    double hierro_salida = 25.5;
    double hierro_llegada = 24.8;
    double hierro_cambio = 0.7;
    double fuga_salida = 26.0;
    double fuga_llegada = 21.5;
    double fuga_cambio = 0.6;
    double fuerza_de_formacion = 0.25;         // m/s per m
    double correccion_maxima_formacion = 8.0;  // m/s
    double metros_para_formarse = 250.0;       // m
    double liberar_desde = 0.65;
    double liberar_hasta = 0.8;
};

inline constexpr double CUERPO = 9.0;  // m, one body length in the duel margin

struct RivalEstilo {
    std::string nombre;
    Raza raza = Raza::Otro;
};

struct PapelRival {
    Papel papel = Papel::Parejo;
    double forma = 1.0;
    double lugar = 0.0;  // m, before scaling
    double firmeza = 1.0;
    std::string_view grupo = "FONDISTA";
};

struct ResultadoEstilos {
    std::vector<PapelRival> papeles;  // parallel to the rivals given
    int patilargo = -1;               // index of the long-legged horse, -1: none
    std::vector<int> rematan;         // indices of the closers, in group order
    std::string final_sorteado = "Normal";
    bool hay_duelo = false;
    double margen_duelo = 0.0;          // m
    std::vector<std::string> registro;  // the set-up's log lines, without the tag
};

// Forms of the day for `n` rivals (not sorted).
std::vector<double> formas_del_dia(int n, const AjustesEstilos& a, bool recta, FuenteAzar& azar);
// The whole set-up. `recta`: the director's own straight mode.
ResultadoEstilos aplicar_estilos(const std::vector<RivalEstilo>& rivales, std::string_view tipo,
                                 const AjustesEstilos& a, bool recta, FuenteAzar& azar);
// The finish outcome with its star; changes roles and forms in place.
std::string sortear_final(ResultadoEstilos& r, const std::vector<RivalEstilo>& rivales,
                          const AjustesEstilos& a, bool recta, FuenteAzar& azar);

// The three style records of this race (race/TablaEstilo.h), one per style table.
struct RegistrosEstilo {
    RegistroEstilo puntero;
    RegistroEstilo rematador;
    RegistroEstilo medio_fondo;
};

double tramo(double salida, double llegada, double cambio, double p);
double velocidad_de_papel(Papel papel, double p, const RegistrosEstilo& r, const AjustesEstilos& a);

// Median of the distances covered (mean of the two middle values for an even count); sorts.
double centro_del_lote(std::vector<double>& recorridos);
double peso_del_tiron(double p, const AjustesEstilos& a);
double entrada_formacion(double centro, const AjustesEstilos& a, bool recta);
// Pull toward the formation place, m/s, before the weight and the fade-in.
double tiron_formacion(double centro, double lugar_escalado, double recorrido, double firmeza,
                       const AjustesEstilos& a);

// One rival's speeds this frame: the role curve now and at the finish, times the form and the
// level factor `k`, plus the level's `extra`; the speed now also gets the formation pull
// (weighted by `peso` and the fade-in `entrada`).
struct VelocidadRival {
    double ahora = 0.0;     // m/s
    double al_final = 0.0;  // m/s
};
VelocidadRival velocidad_rival(const PapelRival& papel, double p, const RegistrosEstilo& r,
                               const AjustesEstilos& a, double escala, double centro,
                               double recorrido, double peso, double entrada, double k,
                               double extra);

}  // namespace zrv
