/*
 * Fills the level tables with their defaults and answers lookups on them. A lookup turns a level
 * into a pair index and a suffix into a column, reads one cell of a flat array, tries fallback
 * pairs when that cell doesn't count, and applies the upgrade factor last. The strength
 * calculation builds on it, multiplying the help after losses and the strength upgrade by the
 * looked-up cell. Index order ties everything together: kinds, suffixes and pairs must keep the
 * order of the arrays in the header.
 */
#include "director/TablasNivel.h"

#include <algorithm>
#include <cstdio>

namespace zrv {

namespace {

constexpr int SUF_800 = 0;
constexpr int SUF_1100_ARENA = 1;
constexpr int SUF_1200_GRAMA = 2;
constexpr int PAR_9_10 = 4;
constexpr int PAR_15_16 = 7;

// The eight listed values cover pairs 0 to 7 (levels 1 to 16); pairs 8 to 12 take the constant
// after the colon, so a lookup up to level 26 still finds a stored value.
double fuerza_defecto(int sufijo, int par) {
    if (sufijo == SUF_800) {
        return par == PAR_15_16 ? 0.0 : 1.25;  // printed as 0.0; the lookup falls back
    }
    if (sufijo == SUF_1100_ARENA) {
        static constexpr double v[] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.05, 1.05};
        return par < 8 ? v[par] : 1.08;
    }
    if (sufijo == SUF_1200_GRAMA) {
        static constexpr double v[] = {1.01, 1.015, 1.025, 1.025, 1.05, 1.05, 1.07, 1.09};
        return par < 8 ? v[par] : 1.09;
    }
    static constexpr double v[] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.02, 1.04, 1.06};
    return par < 8 ? v[par] : 1.06;
}

double empuje_defecto(int sufijo, int par) {
    if (sufijo == SUF_800) {
        if (par <= 3) {
            return 0.16;
        }
        return par <= 6 ? 0.19 : 0.2;
    }
    if (par <= 5) {
        return 1.0;
    }
    if (par == 6) {
        return 1.01;
    }
    if (par == PAR_15_16) {
        return sufijo == SUF_1100_ARENA ? 1.01 : 1.02;
    }
    return 1.02;
}

}  // namespace

// Integer division drops the even level onto the odd one below: 10 gives (9 / 2) * 2 + 1 = 9.
// There is no upper cap, so level 30 gives 29, a pair outside the tables that the lookup has to
// reject.
int par_de_nivel(int nivel) {
    nivel = std::max(nivel, 1);
    return ((nivel - 1) / 2) * 2 + 1;
}

std::string nombre_casilla(int par, int tipo, int sufijo) {
    char buf[96];
    const int a = par * 2 + 1;
    std::snprintf(buf, sizeof buf, "niveles_%d_y_%d_%s_%s", a, a + 1, TIPOS_TABLA[tipo].data(),
                  SUFIJOS_TABLA[sufijo].data());
    return buf;
}

// Pairs vary fastest, then suffixes, then kinds. Kind 1, suffix 2, pair 4 is (9 + 2) * 13 + 4 =
// 147, and the last cell is 350. Nothing is range-checked here; callers pass valid indices.
int indice_casilla(int par, int tipo, int sufijo) {
    return (tipo * 9 + sufijo) * PARES_TABLA + par;
}

int indice_sufijo(std::string_view sufijo) {
    for (size_t i = 0; i < SUFIJOS_TABLA.size(); ++i) {
        if (SUFIJOS_TABLA[i] == sufijo) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Not interchangeable with indice_sufijo: this list has no "800", so "1100_arena" is 0 here and 1
// there.
int indice_codigo(std::string_view codigo) {
    for (size_t i = 0; i < CODIGOS_DISTANCIA.size(); ++i) {
        if (CODIGOS_DISTANCIA[i] == codigo) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::array<double, CASILLAS_TABLA> valores_tablas_por_defecto() {
    std::array<double, CASILLAS_TABLA> t{};
    for (int s = 0; s < 9; ++s) {
        for (int p = 0; p < PARES_TABLA; ++p) {
            t[indice_casilla(p, 0, s)] = fuerza_defecto(s, p);
            t[indice_casilla(p, 1, s)] = empuje_defecto(s, p);
            t[indice_casilla(p, 2, s)] = s == SUF_800 ? 2.0 : 1.0;
        }
    }
    return t;
}

std::array<std::array<double, 8>, 4> costos_por_defecto() {
    // Rows 2 and 3, the full-gallop values, stay at the zero set here; the loop writes just the
    // two cost rows.
    std::array<std::array<double, 8>, 4> c{};
    for (int i = 0; i < 8; ++i) {
        const bool cortas = i <= 1;  // 1100_arena and 1200_grama keep the riding tunables
        c[0][i] = cortas ? 0.0 : 5.0;
        c[1][i] = cortas ? 0.0 : 2.5;
    }
    return c;
}

// Strength passes through unchanged because fuerza_del_jugador multiplies by ventaja_por_mejoras
// itself; doing it here too would count the upgrade twice. A saving of 0.2 turns a cost of 5 into
// 4, and the clamp keeps at least half of it.
double TablasNivel::aplicar_mejoras(TipoTabla que, double valor) const {
    switch (que) {
        case TipoTabla::Empuje:
            return ventaja_empuje_por_mejoras > 0.0 ? valor * ventaja_empuje_por_mejoras : valor;
        case TipoTabla::Gasto:
            return valor * (1.0 - std::clamp(ahorro_gasto_por_mejoras, 0.0, 0.5));
        case TipoTabla::Fuerza:
            return valor;
    }
    return valor;
}

double TablasNivel::valor_casilla_nivel(TipoTabla que, std::string_view sufijo, int nivel) const {
    nivel = std::max(nivel, 1);
    const int tipo = static_cast<int>(que);
    const int s = indice_sufijo(sufijo);
    // A cell counts only when it exists and holds a value above 0; a 0 would stop the horse
    // (strength) or make every action free (cost), whatever the level.
    auto leer = [&](int par, double& out) {
        if (s < 0 || par < 0 || par >= PARES_TABLA) {
            return false;
        }
        out = tablas[indice_casilla(par, tipo, s)];
        return out > 0.0;
    };
    // Back from the odd level to a 0-based pair index: level 10 gives 9, then 4.
    const int par = (par_de_nivel(nivel) - 1) / 2;
    double v = 0.0;
    if (leer(par, v)) {
        return aplicar_mejoras(que, v);
    }
    bool hallado = false;
    if (nivel > 16) {
        hallado = leer(PAR_15_16, v);
    }
    if (!hallado) {
        hallado = leer(PAR_9_10, v);
    }
    // leer writes to v even when it rejects the cell, so v may hold a 0 here and must be set
    // again.
    if (!hallado) {
        v = 1.0;
    }
    // A stored cell returned earlier, so level 20 with a valid cell gets no growth. Level 30 has
    // no cell: with a growth of 0.01 its fallback is multiplied by 1 + 0.01 * 14 = 1.14.
    if (nivel > 16) {
        const double crecimiento = que == TipoTabla::Fuerza   ? crecimiento_fuerza_desde_17
                                   : que == TipoTabla::Empuje ? crecimiento_empuje_desde_17
                                                              : crecimiento_gasto_desde_17;
        v *= 1.0 + crecimiento * (nivel - 16);
    }
    return aplicar_mejoras(que, v);
}

double TablasNivel::costo(int prefijo, std::string_view codigo) const {
    const int i = indice_codigo(codigo);
    if (i < 0 || prefijo < 0 || prefijo >= 4) {
        return 0.0;
    }
    return costos_distancia[prefijo][i];
}

double fuerza_del_jugador(const TablasNivel& t, const EntradaFuerza& e, double* antes_de_tabla) {
    if (!e.hay_gestor) {
        if (antes_de_tabla != nullptr) {
            *antes_de_tabla = 1.0;
        }
        return 1.0;
    }
    double f = 1.0;
    // A threshold of 0 or less turns the help off; without that test it would apply with no losses
    // at all.
    if (e.tiene_derrotas && t.derrotas_para_ayuda > 0 &&
        e.derrotas_seguidas >= t.derrotas_para_ayuda) {
        f = t.ayuda_tras_derrotas;
    }
    if (t.ventaja_por_mejoras > 0.0) {
        f *= t.ventaja_por_mejoras;
    }
    if (antes_de_tabla != nullptr) {
        *antes_de_tabla = f;
    }
    if (e.modo_recta) {
        // Straight mode ignores the distance code. In the other branch an empty code skips the
        // table, leaving the factor as it was. With the default settings, three losses in a row at
        // level 9 on "1200_grama" give 1.06 * 1.05 = 1.113.
        f *= t.valor_casilla_nivel(TipoTabla::Fuerza, "800", e.nivel);
    } else if (!e.codigo.empty()) {
        f *= t.valor_casilla_nivel(TipoTabla::Fuerza, e.codigo, e.nivel);
    }
    return f;
}

}  // namespace zrv
