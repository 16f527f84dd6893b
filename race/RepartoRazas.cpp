/*
 * Hands out breeds from a shrinking list of free lanes. The quarter horse and English steps take
 * their lanes out of the list before the next step reads it, so no lane gets two breeds. All
 * chance comes through `barajar`, so the same input with the same shuffles gives the same answer.
 * The two speed functions at the end keep no state and change their arguments in place.
 */
#include "race/RepartoRazas.h"

#include <algorithm>
#include <cstdlib>

namespace zrv {

bool es_raza_valida(std::string_view raza) {
    return std::any_of(std::begin(RAZAS), std::end(RAZAS),
                       [raza](const char* r) { return raza == r; });
}

std::string raza_o_americano(std::string_view raza) {
    return es_raza_valida(raza) ? std::string(raza) : std::string("americano");
}

namespace {

// Shuffled indices of `grupo` followed by shuffled indices of `resto`, the first `cantidad`
// taken and removed from `libres`.
std::vector<int> tomar(std::vector<int> grupo, std::vector<int> resto, int cantidad,
                       std::vector<int>& libres, const Barajar& barajar) {
    barajar(grupo);
    barajar(resto);
    // The preferred group stands in front, so the cut below drops the others first: 1 preferred, 5
    // others and a quota of 2 give the preferred one and one other.
    grupo.insert(grupo.end(), resto.begin(), resto.end());
    if (cantidad < 0) {
        cantidad = 0;
    }
    if (grupo.size() > static_cast<size_t>(cantidad)) {
        grupo.resize(static_cast<size_t>(cantidad));
    }
    for (int elegido : grupo) {
        std::erase(libres, elegido);
    }
    return grupo;
}

}  // namespace

ReparticionRazas repartir_razas(std::span<const RivalEnCarril> rivales, int cantidad_cuartomilla,
                                int cantidad_ingles, int cantidad_arabes, bool separar_arabes,
                                const Barajar& barajar) {
    ReparticionRazas r;
    std::vector<int> libres;  // in lane order
    for (const RivalEnCarril& rival : rivales) {
        libres.push_back(rival.indice);
    }
    auto estilo_de = [&](int indice) {
        for (const RivalEnCarril& rival : rivales) {
            if (rival.indice == indice) {
                return rival.estilo;
            }
        }
        return EstiloRival::Ritmo;
    };
    auto partir = [&](EstiloRival preferido, std::vector<int>& grupo, std::vector<int>& resto) {
        for (int i : libres) {
            (estilo_de(i) == preferido ? grupo : resto).push_back(i);
        }
    };

    if (cantidad_cuartomilla > 0) {
        std::vector<int> punteros, otros;
        partir(EstiloRival::Puntero, punteros, otros);
        r.cuartomilla = tomar(punteros, otros, cantidad_cuartomilla, libres, barajar);
    }
    if (cantidad_ingles > 0) {
        std::vector<int> rematadores, otros;
        partir(EstiloRival::Rematador, rematadores, otros);
        r.ingles = tomar(rematadores, otros, cantidad_ingles, libres, barajar);
    }

    // Counts just the lanes the two earlier breeds left, so `n` cannot exceed the list and the
    // resize in the fallback can only shorten it.
    const size_t n = static_cast<size_t>(
        std::clamp(cantidad_arabes, 0, static_cast<int>(libres.size())));
    if (n == 0) {
        return r;
    }
    // One greedy pass can block itself: with lanes 0, 1 and 2 free and n = 2, an order starting
    // with 1 rules out both others, while one starting with 0 or 2 succeeds. Hence a fresh shuffle
    // per try.
    for (int intento = 0; intento < INTENTOS_ARABES; ++intento) {
        std::vector<int> orden = libres;
        barajar(orden);
        std::vector<int> elegidos;
        for (int i : orden) {
            if (elegidos.size() == n) {
                break;
            }
            const bool vecino = separar_arabes && std::any_of(elegidos.begin(), elegidos.end(),
                                                              [i](int e) { return std::abs(e - i) == 1; });
            if (!vecino) {
                elegidos.push_back(i);
            }
        }
        if (elegidos.size() == n) {
            r.arabes = std::move(elegidos);
            return r;
        }
    }
    // No try kept them apart, so the quota wins over the spacing.
    std::vector<int> orden = libres;
    barajar(orden);
    orden.resize(n);
    r.arabes = std::move(orden);
    return r;
}

bool hacer_puntero(double& inicial, double& final_, double velocidad_maxima) {
    // Equal speeds count as running in front. With 14, 18 and a cap of 16 the pair becomes 16, 14.
    if (inicial >= final_) {
        return false;
    }
    const double viejo_inicial = inicial;
    inicial = std::min(final_, velocidad_maxima);
    final_ = viejo_inicial;
    return true;
}

bool hacer_rematador(double& inicial, double& final_) {
    if (inicial < final_) {
        return false;
    }
    std::swap(inicial, final_);
    return true;
}

}  // namespace zrv
