/*
 * Deals each rival a role, a place in the pack and a form for the race, then turns a role into a
 * speed as the race goes on. aplicar_estilos does the whole draw: it hands out places by breed,
 * gives the best forms to the favourites, and lets sortear_final rewrite some of them before the
 * duel is decided. During the race velocidad_rival joins the role's speed with a pull towards the
 * rival's place around the pack centre. The draws share one FuenteAzar, so adding, removing or
 * moving one shifts the results of those after it.
 */
#include "director/RitmoRivales.h"

#include "director/Azar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zrv {

namespace {

using P = Papel;
// Rows must stay in the order of CLAVES, since formacion uses one index for both. Metres are
// relative to the pack centre, positive ahead, and each row runs from front to back.
constexpr std::array<std::array<Lugar, 9>, 6> FORMACIONES = {{
    // Amontonada
    {{{P::Puntero, 8},
      {P::Puntero, 5},
      {P::Hierro, 3},
      {P::Parejo, 0},
      {P::Parejo, -2},
      {P::Parejo, -4},
      {P::Rematador, -8},
      {P::Rematador, -10},
      {P::Fondo, -14}}},
    // Estirada
    {{{P::Puntero, 45},
      {P::Puntero, 36},
      {P::Puntero, 27},
      {P::Hierro, 18},
      {P::Parejo, 6},
      {P::Parejo, -6},
      {P::Rematador, -24},
      {P::Rematador, -36},
      {P::Fondo, -50}}},
    // Fuga
    {{{P::Fuga, 70},
      {P::Puntero, 10},
      {P::Hierro, 8},
      {P::Parejo, 2},
      {P::Parejo, 0},
      {P::Parejo, -3},
      {P::Rematador, -25},
      {P::Rematador, -30},
      {P::Fondo, -45}}},
    // Tres punteros
    {{{P::Puntero, 32},
      {P::Puntero, 23},
      {P::Hierro, 14},
      {P::Parejo, 0},
      {P::Parejo, -4},
      {P::Parejo, -8},
      {P::Rematador, -40},
      {P::Rematador, -45},
      {P::Fondo, -60}}},
    // Mano a mano
    {{{P::Duelo, 25},
      {P::Duelo, 25},
      {P::Parejo, 5},
      {P::Parejo, 2},
      {P::Parejo, 0},
      {P::Hierro, -3},
      {P::Rematador, -30},
      {P::Rematador, -35},
      {P::Fondo, -50}}},
    // Atropellada
    {{{P::Puntero, 15},
      {P::Puntero, 12},
      {P::Puntero, 9},
      {P::Hierro, 6},
      {P::Parejo, 0},
      {P::Parejo, -3},
      {P::Rematador, -60},
      {P::Rematador, -70},
      {P::Fondo, -80}}},
}};

constexpr std::array<std::string_view, 6> CLAVES = {"Amontonada",    "Estirada",    "Fuga",
                                                    "Tres punteros", "Mano a mano", "Atropellada"};

std::string redondeado(double v, int decimales) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimales, v);
    return buf;
}

bool contiene(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

std::string_view nombre_papel(Papel p) {
    switch (p) {
        case Papel::Puntero:
            return "puntero";
        case Papel::Hierro:
            return "hierro";
        case Papel::Parejo:
            return "parejo";
        case Papel::Rematador:
            return "rematador";
        case Papel::Fondo:
            return "fondo";
        case Papel::Fuga:
            return "fuga";
        case Papel::Duelo:
            return "duelo";
    }
    return "parejo";
}

std::string_view nombre_raza(Raza r) {
    switch (r) {
        case Raza::CuartoMilla:
            return "cuartomilla";
        case Raza::Patilargo:
            return "patilargo";
        case Raza::Arabe:
            return "arabe";
        case Raza::Americano:
            return "americano";
        case Raza::Otro:
            return "otro";
    }
    return "otro";
}

// Only the start of the name is compared, so a suffix such as a number does not matter. Anything
// unknown becomes Otro, which aplicar_estilos never picks for the front or the closers.
Raza raza_por_nombre(std::string_view n) {
    if (n.starts_with("Caballo_CuartoMilla")) {
        return Raza::CuartoMilla;
    }
    if (n.starts_with("Caballo_Ingles")) {
        return Raza::Patilargo;
    }
    if (n.starts_with("Caballo_Arabe")) {
        return Raza::Arabe;
    }
    if (n.starts_with("Caballo_Americano")) {
        return Raza::Americano;
    }
    return Raza::Otro;
}

const std::array<Lugar, 9>& formacion(std::string_view tipo) {
    for (size_t i = 0; i < CLAVES.size(); ++i) {
        if (CLAVES[i] == tipo) {
            return FORMACIONES[i];
        }
    }
    // An unknown formation name falls back to the first row, Amontonada.
    return FORMACIONES[0];
}

// Returns n speed multipliers. On the straight, or with the spread turned off, they are
// independent draws around 1; otherwise each block of indices has its own range.
std::vector<double> formas_del_dia(int n, const AjustesEstilos& a, bool recta, FuenteAzar& azar) {
    std::vector<double> formas;
    formas.reserve(static_cast<size_t>(std::max(n, 0)));
    if (!a.reparto_de_llegada || recta) {
        for (int i = 0; i < n; ++i) {
            formas.push_back(
                azar.rango(1.0 - a.variacion_forma_del_dia, 1.0 + a.variacion_forma_del_dia));
        }
        return formas;
    }
    // The + 1 makes the maximum reachable, so 2 gives 0, 1 or 2, and it also keeps the divisor
    // above zero.
    const int burros =
        static_cast<int>(azar.randi() % static_cast<uint32_t>(std::max(a.burros_maximo, 0) + 1));
    for (int i = 0; i < n; ++i) {
        // The order of the tests matters in small fields: the first three keep the front range
        // even when `burros` would cover them. With n = 9 and burros = 2, indices 0-2 are front,
        // 3-5 middle, 6 tail and 7-8 burros; with n = 4 only index 3 is a burro.
        if (i < 3) {
            formas.push_back(azar.rango(1.0 - a.forma_punta, 1.0 + a.forma_punta));
        } else if (i >= n - burros) {
            formas.push_back(azar.rango(a.forma_burro_min, a.forma_burro_max));
        } else if (i < 6) {
            formas.push_back(azar.rango(a.forma_medio_min, a.forma_medio_max));
        } else {
            formas.push_back(azar.rango(a.forma_cola_min, a.forma_cola_max));
        }
    }
    barajar(formas, azar);
    return formas;
}

// papeles[i] in the result belongs to rivales[i]. An empty field returns before any random draw.
ResultadoEstilos aplicar_estilos(const std::vector<RivalEstilo>& rivales, std::string_view tipo,
                                 const AjustesEstilos& a, bool recta, FuenteAzar& azar) {
    ResultadoEstilos r;
    const int n = static_cast<int>(rivales.size());
    if (n == 0) {
        return r;
    }

    // Places, front-most first; equal places fall in random order.
    const auto& base = formacion(tipo);
    std::vector<Lugar> lugares(base.begin(), base.end());
    // Fields of more than nine take extra places from the cycle. Smaller fields keep all nine, so
    // their closers still get the rearmost places.
    for (size_t i = 0; static_cast<int>(lugares.size()) < n; ++i) {
        lugares.push_back(CICLO_EXTRA[i % CICLO_EXTRA.size()]);
    }
    barajar(lugares, azar);
    // The sort has to be stable: it keeps the shuffled order among places with equal metres, which
    // is what makes their order random.
    std::stable_sort(lugares.begin(), lugares.end(),
                     [](const Lugar& x, const Lugar& y) { return x.metros > y.metros; });
    const int total_lugares = static_cast<int>(lugares.size());

    // Indexed by the Raza value, so a further breed would need a longer array.
    std::array<std::vector<int>, 5> por_raza;
    for (int i = 0; i < n; ++i) {
        por_raza[static_cast<int>(rivales[i].raza)].push_back(i);
    }
    for (auto& lista : por_raza) {
        barajar(lista, azar);
    }
    // Moves up to `cuantos` horses from the front of a shuffled breed list. Erasing them means
    // none is taken twice, and the clamp lets a request for three out of two give two.
    auto tomar = [&](Raza raza, int cuantos, std::vector<int>& destino) {
        auto& lista = por_raza[static_cast<int>(raza)];
        const int k = std::clamp(cuantos, 0, static_cast<int>(lista.size()));
        destino.insert(destino.end(), lista.begin(), lista.begin() + k);
        lista.erase(lista.begin(), lista.begin() + k);
    };

    std::vector<int> punta;
    tomar(Raza::CuartoMilla, a.cuartos_a_la_punta, punta);
    tomar(Raza::Arabe, a.arabes_a_la_punta, punta);
    tomar(Raza::Americano, a.americanos_a_la_punta, punta);

    std::vector<int> remata;
    const auto& ingleses = por_raza[static_cast<int>(Raza::Patilargo)];
    // Read before the next call empties this list; `ingleses` is a reference to it, not a copy.
    r.patilargo = ingleses.empty() ? -1 : ingleses.front();
    tomar(Raza::Patilargo, static_cast<int>(ingleses.size()), remata);
    tomar(Raza::Arabe, a.arabes_rematadores, remata);
    tomar(Raza::Americano, a.americanos_rematadores, remata);
    r.rematan = remata;

    std::vector<int> medio;
    // The middle group is whoever is left, including front-running breeds beyond their quota.
    for (int i = 0; i < n; ++i) {
        if (!contiene(punta, i) && !contiene(remata, i)) {
            medio.push_back(i);
        }
    }
    barajar(medio, azar);

    // The front group fills places from index 0, the middle follows it, and the closers count back
    // from the last place. With 9 rivals, 3 in front and 2 closing, the front gets 0-2, the middle
    // 3-6 and the closers 7 and 8 in random order. The groups add up to n, which is at most
    // total_lugares, so no place is shared.
    std::vector<int> indice_lugar(static_cast<size_t>(n), 0);
    for (size_t i = 0; i < punta.size(); ++i) {
        indice_lugar[punta[i]] = static_cast<int>(i);
    }
    std::vector<int> ultimos;
    for (size_t i = 0; i < remata.size(); ++i) {
        ultimos.push_back(total_lugares - 1 - static_cast<int>(i));
    }
    barajar(ultimos, azar);
    for (size_t i = 0; i < remata.size(); ++i) {
        indice_lugar[remata[i]] = ultimos[i];
    }
    for (size_t i = 0; i < medio.size(); ++i) {
        indice_lugar[medio[i]] = static_cast<int>(punta.size() + i);
    }

    std::vector<double> formas = formas_del_dia(n, a, recta, azar);
    // Best form first, because the forms are handed out below in the order of favourites, seconds
    // and middle.
    std::sort(formas.begin(), formas.end(), std::greater<>());

    std::vector<int> favoritos;
    for (int i : punta) {
        if (rivales[i].raza == Raza::CuartoMilla) {
            favoritos.push_back(i);
        }
    }
    if (r.patilargo >= 0) {
        favoritos.push_back(r.patilargo);
    }
    // The setting is a percentage: a draw of 0.2 becomes 20 and triggers a surprise when
    // porcentaje_sorpresa is 30. Only Arab and American horses from the front or closing groups
    // can be one.
    if (azar.randf() * 100.0 < a.porcentaje_sorpresa) {
        std::vector<int> candidatos;
        for (const auto* grupo : {&punta, &remata}) {
            for (int i : *grupo) {
                if (rivales[i].raza == Raza::Arabe || rivales[i].raza == Raza::Americano) {
                    candidatos.push_back(i);
                }
            }
        }
        barajar(candidatos, azar);
        const int cuantos =
            1 +
            static_cast<int>(azar.randi() % static_cast<uint32_t>(std::max(1, a.sorpresas_maximo)));
        const int k = std::min(cuantos, static_cast<int>(candidatos.size()));
        if (k > 0) {
            for (int j = 0; j < k; ++j) {
                favoritos.push_back(candidatos[j]);
                r.registro.push_back("SORPRESA: " + rivales[candidatos[j]].nombre + " (" +
                                     std::string(nombre_raza(rivales[candidatos[j]].raza)) +
                                     ") pelea a la par");
            }
            // Surprises were appended last, so without this shuffle they would get the weakest of
            // the favourites' forms.
            barajar(favoritos, azar);
        }
    }
    std::vector<int> segundos;
    for (const auto* grupo : {&punta, &remata}) {
        for (int i : *grupo) {
            if (!contiene(favoritos, i)) {
                segundos.push_back(i);
            }
        }
    }
    barajar(segundos, azar);

    std::vector<double> forma_de(static_cast<size_t>(n), 1.0);
    std::vector<bool> con_forma(static_cast<size_t>(n), false);
    size_t siguiente = 0;
    // Together the three lists cover the whole field. con_forma stops a horse listed twice from
    // using up a second form.
    for (const auto* lista : {&favoritos, &segundos, &medio}) {
        for (int i : *lista) {
            if (!con_forma[i] && siguiente < formas.size()) {
                forma_de[i] = formas[siguiente++];
                con_forma[i] = true;
            }
        }
    }

    // Drawn once, ahead of the loop, so that the result does not depend on which rival turns out
    // to be the second duelist.
    const bool aguantan = azar.randf() < 0.35;
    int duelistas = 0;
    r.papeles.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        PapelRival& p = r.papeles[i];
        const Lugar& l = lugares[indice_lugar[i]];
        p.papel = l.papel;
        p.lugar = l.metros;
        p.forma = forma_de[i];
        p.firmeza = 1.0;
        p.grupo = "FONDISTA";
        if (contiene(punta, i)) {
            p.grupo = "PUNTA";
            // A front horse may have drawn a place meant for another role, so its role is forced
            // to match its group. Its metres are raised to the breed's minimum lead and never
            // lowered: with a minimum of 12, a place at 3 becomes 12 and one at 32 stays.
            if (p.papel != Papel::Puntero && p.papel != Papel::Fuga && p.papel != Papel::Duelo) {
                p.papel = Papel::Puntero;
            }
            p.lugar =
                std::max(p.lugar, rivales[i].raza == Raza::CuartoMilla ? a.ventaja_cuartomilla
                                                                       : a.ventaja_otros_punteros);
        } else if (contiene(remata, i)) {
            p.grupo = "REMATA";
            // Only the role changes here; the metres of the drawn place stay. The one horse kept
            // in r.patilargo becomes Fondo and the other closers Rematador.
            p.papel = i == r.patilargo ? Papel::Fondo : Papel::Rematador;
        } else if (p.papel != Papel::Parejo && p.papel != Papel::Hierro) {
            p.papel = Papel::Parejo;
        }
        // Only front horses can still hold Duelo at this point, as the other groups were given
        // different roles above. The first one in index order always becomes Hierro; the second
        // does too when `aguantan` is set, and otherwise becomes Puntero.
        if (p.papel == Papel::Duelo) {
            p.papel = (duelistas == 0 || aguantan) ? Papel::Hierro : Papel::Puntero;
            ++duelistas;
            // Equal form gives neither duelist an edge from the draw, and a firmeza of 2 doubles
            // the pull that holds them to their places.
            p.forma = 1.0;
            p.firmeza = 2.0;
        }
        r.registro.push_back(rivales[i].nombre + " (" + std::string(nombre_raza(rivales[i].raza)) +
                             "): " + std::string(p.grupo) + " - " +
                             std::string(nombre_papel(p.papel)) + " en " + redondeado(p.lugar, 1) +
                             " forma " + redondeado(p.forma, 2));
    }

    // Needs the finished roles, and must come before the duel, which an "Escapada" rules out. It
    // may change roles and forms that were already written to the log above.
    r.final_sorteado = sortear_final(r, rivales, a, recta, azar);

    // The random draw comes last in the condition, so it is used up only when a duel is possible
    // at all.
    r.hay_duelo = a.duelo_patilargo && r.patilargo >= 0 && r.final_sorteado != "Escapada" &&
                  azar.randf() < a.probabilidad_duelo;
    // Drawn in body lengths to either side of zero and stored multiplied by CUERPO; the log
    // divides it back.
    r.margen_duelo = azar.rango(-a.diferencia_final_cuerpos, a.diferencia_final_cuerpos) * CUERPO;
    if (r.patilargo >= 0) {
        r.registro.push_back(std::string("Duelo del patilargo: ") + (r.hay_duelo ? "SI" : "NO") +
                             " | llega a " + redondeado(r.margen_duelo / CUERPO, 1) +
                             " cuerpos del de punta");
    }
    return r;
}

// Draws the kind of finish and applies it to r.papeles and the log. The early return takes no
// random number.
std::string sortear_final(ResultadoEstilos& r, const std::vector<RivalEstilo>& rivales,
                          const AjustesEstilos& a, bool recta, FuenteAzar& azar) {
    if (!a.reparto_de_llegada || recta || r.papeles.empty()) {
        return "Normal";
    }
    // Gives one random horse among the listed roles a new role and the star form. When no horse
    // has such a role nothing changes, though the finish keeps its name.
    auto estrella = [&](std::initializer_list<Papel> de, Papel nuevo) {
        std::vector<int> candidatos;
        for (size_t i = 0; i < r.papeles.size(); ++i) {
            if (std::find(de.begin(), de.end(), r.papeles[i].papel) != de.end()) {
                candidatos.push_back(static_cast<int>(i));
            }
        }
        if (candidatos.empty()) {
            return;
        }
        const int elegido = candidatos[azar.randi() % candidatos.size()];
        r.papeles[elegido].papel = nuevo;
        r.papeles[elegido].forma = a.forma_estrella;
        r.registro.push_back("Estrella: " + rivales[elegido].nombre + " (" +
                             std::string(nombre_papel(nuevo)) + ")");
    };
    const double x = azar.randf();
    std::string final = "Normal";
    // One draw is compared with running sums, so each finish owns a band as wide as its
    // probability. With 0.15, 0.2 and 0.25, a draw of 0.3 lies between 0.15 and 0.35 and gives
    // "Remate de lejos"; from 0.6 up it stays "Normal".
    if (x < a.probabilidad_escapada) {
        final = "Escapada";
        estrella({Papel::Fuga, Papel::Puntero, Papel::Hierro}, Papel::Hierro);
    } else if (x < a.probabilidad_escapada + a.probabilidad_remate_de_lejos) {
        final = "Remate de lejos";
        estrella({Papel::Rematador, Papel::Fondo}, Papel::Rematador);
    } else if (x < a.probabilidad_escapada + a.probabilidad_remate_de_lejos +
                       a.probabilidad_llegada_amontonada) {
        final = "Llegada amontonada";
        // Every form is redrawn, including the 1.0 given to the duelists, so the whole field runs
        // close to even.
        for (PapelRival& p : r.papeles) {
            p.forma = azar.rango(1.0 - a.forma_punta, 1.0 + a.forma_punta);
        }
    }
    r.registro.push_back("Final: " + final);
    return final;
}

// Holds `salida` until `cambio`, then moves in a straight line to `llegada` at p = 1. From 18 to
// 16 with the change at 0.6, p = 0.8 gives 17. A change at 1 or later never happens, which also
// avoids dividing by zero.
double tramo(double salida, double llegada, double cambio, double p) {
    if (p <= cambio || cambio >= 1.0) {
        return salida;
    }
    return salida + (llegada - salida) * (p - cambio) / (1.0 - cambio);
}

// Hierro and Fuga take their speeds from the settings, the other roles from the registers. Parejo
// holds one speed for the whole race, and Fondo runs exactly like Rematador.
double velocidad_de_papel(Papel papel, double p, const RegistrosEstilo& r,
                          const AjustesEstilos& a) {
    switch (papel) {
        case Papel::Puntero:
            return tramo(r.puntero.salida, r.puntero.llegada, r.puntero.cambio, p);
        case Papel::Hierro:
            return tramo(a.hierro_salida, a.hierro_llegada, a.hierro_cambio, p);
        case Papel::Rematador:
        case Papel::Fondo:
            return tramo(r.rematador.salida, r.rematador.llegada, r.rematador.cambio, p);
        case Papel::Fuga:
            return tramo(a.fuga_salida, a.fuga_llegada, a.fuga_cambio, p);
        case Papel::Parejo:
        case Papel::Duelo:
            return r.medio_fondo.salida;
    }
    return r.medio_fondo.salida;
}

// The median keeps one breakaway or straggler from dragging the centre along. An even count
// averages the middle pair, so {10, 20, 30, 50} gives 25. The caller's vector is left sorted.
double centro_del_lote(std::vector<double>& rec) {
    if (rec.empty()) {
        return 0.0;
    }
    std::sort(rec.begin(), rec.end());
    const size_t n = rec.size();
    return n % 2 == 1 ? rec[n / 2] : (rec[n / 2 - 1] + rec[n / 2]) / 2.0;
}

// Full pull until liberar_desde, then a linear release: from 0.6 to 0.8, p = 0.7 gives 0.5. If the
// two limits are equal or reversed, the pull drops from 1 to 0 at liberar_hasta.
double peso_del_tiron(double p, const AjustesEstilos& a) {
    if (p >= a.liberar_hasta) {
        return 0.0;
    }
    if (p > a.liberar_desde && a.liberar_hasta > a.liberar_desde) {
        return 1.0 - (p - a.liberar_desde) / (a.liberar_hasta - a.liberar_desde);
    }
    return 1.0;
}

// Eases the pull in as the pack leaves the start: with 200 m to form up, a centre at 50 m gives
// 0.25. A straight race, or a distance of 0, has it in full at once.
double entrada_formacion(double centro, const AjustesEstilos& a, bool recta) {
    if (a.metros_para_formarse > 0.0 && !recta) {
        return std::clamp(centro / a.metros_para_formarse, 0.0, 1.0);
    }
    return 1.0;
}

double tiron_formacion(double centro, double lugar_escalado, double recorrido, double firmeza,
                       const AjustesEstilos& a) {
    const double tope = std::abs(a.correccion_maxima_formacion);
    // Positive for a horse behind its place, so it speeds up. With the centre at 500, a place of
    // +10 and 495 covered, the gap is 15; a strength of 0.1 makes that 1.5 before the clamp.
    // Taking abs of the limit keeps the clamp's bounds in order.
    return std::clamp((centro + lugar_escalado - recorrido) * a.fuerza_de_formacion * firmeza,
                      -tope, tope);
}

VelocidadRival velocidad_rival(const PapelRival& papel, double p, const RegistrosEstilo& r,
                               const AjustesEstilos& a, double escala, double centro,
                               double recorrido, double peso, double entrada, double k,
                               double extra) {
    const double tiron =
        tiron_formacion(centro, papel.lugar * escala, recorrido, papel.firmeza, a) * peso * entrada;
    VelocidadRival v;
    v.ahora = velocidad_de_papel(papel.papel, p, r, a) * papel.forma * k + extra + tiron;
    // The speed expected at the line: the role is evaluated at p = 1 and the formation pull is
    // left out. In both results `k` scales only the role's speed, not `extra`.
    v.al_final = velocidad_de_papel(papel.papel, 1.0, r, a) * papel.forma * k + extra;
    return v;
}

}  // namespace zrv
