// What the three running-style singletons (Puntero, Rematador, MedioFondo) share: the nine
// style distances with the suffixes their tunables are named by, the three groups, and the
// record `valores` answers. Each style keeps its numbers as per-distance and per-group arrays
// exposed as tunables under composed names ("salida_800_grama", "cortas_gasto_final"), so a
// value the scene changes is what `valores` returns.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Variant.h"

#include <string>

namespace zrv {

inline constexpr int NUM_DISTANCIAS_ESTILO = 9;
inline constexpr int DISTANCIAS_ESTILO[NUM_DISTANCIAS_ESTILO] = {800,  1100, 1200, 1600, 1700,
                                                                 1800, 2000, 2500, 3000};
inline constexpr const char* SUFIJOS_ESTILO[NUM_DISTANCIAS_ESTILO] = {
    "800_grama",  "1100_arena", "1200_grama", "1600_grama", "1700_arena",
    "1800_grama", "2000_grama", "2500_arena", "3000_grama"};
inline constexpr const char* GRUPOS_ESTILO[3] = {"cortas", "medianas", "largas"};

// The six multipliers of a group, in the order their tunables are named.
struct MultiplicadoresEstilo {
    double fuerza_inicio = 1.0;
    double empuje_inicio = 1.0;
    double gasto_inicio = 1.0;
    double fuerza_final = 1.0;
    double empuje_final = 1.0;
    double gasto_final = 1.0;
};

// A style's answer for one race.
struct RegistroEstilo {
    double salida = 0.0;   // m/s at the start
    double llegada = 0.0;  // m/s at the line
    double cambio = 1.0;   // race progress where the change begins; 1 means none
    MultiplicadoresEstilo m;
};

// Index of the style distance nearest to `metros` truncated to whole metres; a tie goes to
// the smaller distance and anything below 800 gives 800.
int indice_distancia_estilo(double metros);

// 0 cortas (up to 1200), 1 medianas (up to 1800), 2 largas.
int grupo_de_distancia(int distancia);

engine::Dictionary a_diccionario(const RegistroEstilo& r);

// Registers the 18 group multipliers of `grupos` (a member array of three) under
// "<grupo>_<kind>_<phase>".
template <class T>
void registrar_multiplicadores(engine::ClassInfo<T>& clase, MultiplicadoresEstilo (T::*grupos)[3]) {
    static constexpr const char* CLAVES[6] = {"fuerza_inicio", "empuje_inicio", "gasto_inicio",
                                              "fuerza_final",  "empuje_final",  "gasto_final"};
    for (int g = 0; g < 3; ++g) {
        for (int k = 0; k < 6; ++k) {
            auto campo = [grupos, g, k](T& t) -> double& {
                MultiplicadoresEstilo& m = (t.*grupos)[g];
                double* campos[6] = {&m.fuerza_inicio, &m.empuje_inicio, &m.gasto_inicio,
                                     &m.fuerza_final,  &m.empuje_final,  &m.gasto_final};
                return *campos[k];
            };
            clase.property(
                std::string(GRUPOS_ESTILO[g]) + "_" + CLAVES[k], engine::Variant::Type::Real,
                [campo](const T& t) { return engine::Variant(campo(const_cast<T&>(t))); },
                [campo](T& t, const engine::Variant& v) {
                    return engine::variant_to(v, campo(t));
                });
        }
    }
}

// Registers a per-distance array under "<prefijo><suffix>".
template <class T>
void registrar_por_distancia(engine::ClassInfo<T>& clase, const std::string& prefijo,
                             double (T::*valores)[NUM_DISTANCIAS_ESTILO]) {
    for (int i = 0; i < NUM_DISTANCIAS_ESTILO; ++i) {
        clase.property(
            prefijo + SUFIJOS_ESTILO[i], engine::Variant::Type::Real,
            [valores, i](const T& t) { return engine::Variant((t.*valores)[i]); },
            [valores, i](T& t, const engine::Variant& v) {
                return engine::variant_to(v, (t.*valores)[i]);
            });
    }
}

}  // namespace zrv
