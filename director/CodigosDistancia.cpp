/*
 * Turns the race configuration into the codes, distances and factors that the director looks up.
 * Lengths pass through distancia_valida, so a bad one behaves as 0 wherever it is used. The style
 * distance builds on the distance code, and the rivals' level factor is meant to be fed to
 * factor_rivales_para, which fades it in near the line. Nothing is stored; only the race type draw
 * advances a generator.
 */
#include "director/CodigosDistancia.h"

#include "director/Azar.h"

#include <algorithm>
#include <cmath>

namespace zrv {

double distancia_valida(double distancia) {
    return std::isfinite(distancia) && distancia > 0.0 ? distancia : 0.0;
}

DatosCarrera valores_carrera_validos(DatosCarrera d) {
    d.distancia_metros = distancia_valida(d.distancia_metros);
    return d;
}

int arreo_limite_valido(double valor, int defecto) {
    // NaN would slip through both comparisons, hence the finite test, and the upper bound keeps
    // the cast within int. Fractions are cut: 12.9 gives 12.
    if (!std::isfinite(valor) || valor < 0.0 || valor > 100000.0) {
        return defecto;
    }
    return static_cast<int>(valor);
}

std::string codigo_distancia(const DatosCarrera& d) {
    if (!d.hay || d.modo_recta) {
        return "";
    }
    const double v = distancia_valida(d.distancia_metros);
    if (v <= 0.0) {
        return "";
    }
    if (d.pista_arena) {
        // Sand goes by ranges, so any valid length gets a code; exactly 1500 and exactly 3000 both
        // fall in the middle one.
        if (v < 1500.0) {
            return "1100_arena";
        }
        return v > 3000.0 ? "2500_arena" : "1900_arena";
    }
    struct Fila {
        double valor;
        const char* codigo;
    };
    static constexpr Fila filas[] = {{1600.0, "1200_grama"},
                                     {2000.0, "1600_grama"},
                                     {4934.8, "2000_grama"},
                                     {5279.3, "2400_grama"},
                                     {8269.6, "3000_grama"}};
    for (const Fila& f : filas) {
        // Turf needs a match within 1 unit: 4935.5 finds 2000_grama, while 4936 finds nothing and
        // gives "".
        if (std::abs(v - f.valor) < 1.0) {
            return f.codigo;
        }
    }
    return "";
}

int metros_del_estilo(const DatosCarrera& d) {
    // Tested first because the straight race has no code and would otherwise end at the default
    // 1200.
    if (d.hay && d.modo_recta) {
        return 800;
    }
    if (d.hay && d.pista_arena && distancia_valida(d.distancia_metros) > 3000.0) {
        return 2500;
    }
    struct Fila {
        const char* codigo;
        int metros;
    };
    // The metres are not always the number in the code (2400_grama gives 2000), so they cannot be
    // parsed from its text.
    static constexpr Fila filas[] = {
        {"1100_arena", 1100}, {"1900_arena", 1700}, {"2500_arena", 2500}, {"1200_grama", 1200},
        {"1600_grama", 1600}, {"2000_grama", 1800}, {"2400_grama", 2000}, {"3000_grama", 3000}};
    const std::string codigo = codigo_distancia(d);
    for (const Fila& f : filas) {
        if (codigo == f.codigo) {
            return f.metros;
        }
    }
    return 1200;
}

bool es_bloque_largas(const DatosCarrera& d, double largas_desde_metros) {
    return d.hay && !d.modo_recta && distancia_valida(d.distancia_metros) >= largas_desde_metros;
}

double factor_rivales_por_nivel(const AjustesFactorRivales& a, int nivel, bool recta, bool largas) {
    double f = 0.0;
    // The long block wins over the straight flag here, but the extra for levels above 10 looks at
    // `recta` alone. With the default values, level 13 off the straight gives 1.0 + 3 * 0.03 =
    // 1.09.
    if (largas) {
        f = nivel <= 3   ? a.rivales_largas_niveles_1_a_3
            : nivel <= 6 ? a.rivales_largas_niveles_4_a_6
                         : a.rivales_largas_niveles_7_a_10;
    } else if (recta) {
        f = nivel <= 3   ? a.rivales_800_niveles_1_a_3
            : nivel <= 6 ? a.rivales_800_niveles_4_a_6
                         : a.rivales_800_niveles_7_a_10;
    } else {
        f = nivel <= 3   ? a.rivales_niveles_1_a_3
            : nivel <= 6 ? a.rivales_niveles_4_a_6
                         : a.rivales_niveles_7_a_10;
    }
    if (nivel > 10) {
        f += (recta ? a.rivales_extra_por_nivel_desde_11_800 : a.rivales_extra_por_nivel_desde_11) *
             (nivel - 10);
    }
    return f;
}

double factor_rivales_para(double factor, double metros_finales, double falta) {
    if (factor == 1.0 || metros_finales <= 0.0) {
        return 1.0;
    }
    if (falta < 0.0 || falta > metros_finales) {
        return 1.0;
    }
    // Grows linearly from 1.0 at `metros_finales` to the full factor at the line: 0.85 with 200 of
    // 400 metres left gives 0.925. Past the line it is 1.0 again.
    return 1.0 + (factor - 1.0) * std::clamp(1.0 - falta / metros_finales, 0.0, 1.0);
}

bool es_tipo_de_carrera(std::string_view tipo) {
    return std::find(TIPOS_DE_CARRERA.begin(), TIPOS_DE_CARRERA.end(), tipo) !=
           TIPOS_DE_CARRERA.end();
}

std::string elegir_tipo_de_carrera(std::string_view pedido, FuenteAzar& azar) {
    // A valid request returns without drawing, so it leaves the generator's sequence untouched.
    if (pedido != "Al azar" && es_tipo_de_carrera(pedido)) {
        return std::string(pedido);
    }
    return std::string(TIPOS_DE_CARRERA[azar.randi() % TIPOS_DE_CARRERA.size()]);
}

double escala_formacion(double total) {
    if (!std::isfinite(total) || total <= 0.0) {
        return 1.0;
    }
    // 400 gives 0.25, raised to 0.45; 3200 gives 2, lowered to 1.3.
    return std::clamp(total / 1600.0, 0.45, 1.3);
}

}  // namespace zrv
