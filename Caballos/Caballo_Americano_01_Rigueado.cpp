/*
 * Turns the shared gallop phase into bone poses addressed by index, and ties the horse to its
 * rider. Each posing call computes the legs, the root, the neck chain and the tail afresh from
 * _fase and the strength passed in, so no pose builds on the last one. The first race frame
 * settles whether this is the player's horse and scales the node; the whip hook depends on that
 * flag and does nothing until it is set. The rider's arms are driven through named properties,
 * around resting values captured on the first call that finds them.
 */
#include "Caballos/Caballo_Americano_01_Rigueado.h"

#include "Caballos/ConLatigazo.h"

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <cmath>

namespace zrv {

namespace {

constexpr double DESFASE_REBOTE = 0.62;  // strides
// With the nine default tail bones the last one trails the first by 8 * 0.05 = 0.4 strides, which
// makes the tail ripple.
constexpr double RETRASO_COLA = 0.05;    // strides per tail bone

double onda(double fase, double retraso) {
    return std::sin(engine::TAU * (fase - retraso));
}

}  // namespace

Caballo_Americano_01_Rigueado::Caballo_Americano_01_Rigueado()
    : CaballoGalope("Caballo_Americano_01_Rigueado") {
    tiempo_apoyo = 0.25;
    alcance_delanteras = 25.0;
    doblar_codo = 40.0;
    doblar_rodilla_delantera = 95.0;
    doblar_menudillo_delantero = 40.0;
    doblar_babilla = 35.0;
    doblar_corvejon = 70.0;
    rebote_cuerpo = 0.05;
    bajar_cuerpo = 0.1;
    cabeceo_cuello = 14.0;
    estirar_cuello = 10.0;
    subir_nariz = 25.0;
    mover_cola = 20.0;
}

void Caballo_Americano_01_Rigueado::bind_class(
    engine::ClassInfo<Caballo_Americano_01_Rigueado>& c) {
    using C = Caballo_Americano_01_Rigueado;
    c.tunable("eje", &C::eje);
    c.tunable("invertir_delanteras", &C::invertir_delanteras);
    c.tunable("invertir_traseras", &C::invertir_traseras);
    c.tunable("invertir_lado_derecho", &C::invertir_lado_derecho);
    c.tunable("hueso_raiz", &C::hueso_raiz);
    c.tunable("delantera_izq", &C::delantera_izq);
    c.tunable("delantera_der", &C::delantera_der);
    c.tunable("trasera_izq", &C::trasera_izq);
    c.tunable("trasera_der", &C::trasera_der);
    c.tunable("cola", &C::cola);
    c.tunable("cuello", &C::cuello);
    c.tunable("desfase_trasera_izq", &C::desfase_trasera_izq);
    c.tunable("desfase_trasera_der", &C::desfase_trasera_der);
    c.tunable("desfase_delantera_izq", &C::desfase_delantera_izq);
    c.tunable("desfase_delantera_der", &C::desfase_delantera_der);
    c.tunable("largo_cuello", &C::largo_cuello);
    c.tunable("tamano_cabeza", &C::tamano_cabeza);
    c.tunable("desfase_cabeceo", &C::desfase_cabeceo);
    c.tunable("reparto_cuello", &C::reparto_cuello);
    c.tunable("compensar_cabeza", &C::compensar_cabeza);
    c.tunable("brazos_con_el_cuello", &C::brazos_con_el_cuello);
    c.tunable("tamano_jugador", &C::tamano_jugador);
    c.tunable("tamano_rival_min", &C::tamano_rival_min);
    c.tunable("tamano_rival_max", &C::tamano_rival_max);
}

// Multiplies the current basis, so it must run once per horse: a second pass with 1.25 would give
// 1.5625 times the size.
void Caballo_Americano_01_Rigueado::_primer_cuadro_carrera(engine::PathFollow3D& enrutador) {
    _es_jugador = enrutador.name() == "Enrutador_Caballo1";
    _jockey = engine::Ref(enrutador.find_child_by_name("Jockey"));
    if (_es_jugador) {
        if (engine::Node* jinete = _jinete.get()) {
            jinete->set("latigo_automatico", engine::Variant(false));
        }
    }
    const double factor =
        factor_tamano(enrutador.name(), tamano_jugador, tamano_rival_min, tamano_rival_max);
    set_basis(basis() * static_cast<float>(factor));
}

void Caballo_Americano_01_Rigueado::_fin_paso_pista() {
    if (!_es_jugador) {
        return;
    }
    engine::Node* jinete = _jinete.get();
    auto* latigo = dynamic_cast<ConLatigazo*>(jinete);
    if (latigo == nullptr || !tree().input().is_action_just_pressed("latigazo_derecho")) {
        return;
    }
    // The straight race is ridden by rhythm alone: the whip key does nothing there.
    if (engine::Node* jockey = _jockey.get(); jockey != nullptr &&
                                              jockey->has_property("modo_arreo_ritmo") &&
                                              jockey->get("modo_arreo_ritmo").as_bool()) {
        return;
    }
    latigo->latigazo();
}

void Caballo_Americano_01_Rigueado::_tras_enlace(double fuerza) {
    engine::Node* jinete = _jinete.get();
    if (!brazos_con_el_cuello || jinete == nullptr || !jinete->has_property("brazos_adelante") ||
        !jinete->has_property("doblar_codos")) {
        return;
    }
    // The rider's pose is captured once, before the first write. Reading it again each frame would
    // add the swing to values that already contain it, and _empuje would come back as the 0
    // written below.
    if (!_brazos_base) {
        _brazos_base = jinete->get("brazos_adelante").as_real();
        _codos_base = jinete->get("doblar_codos").as_real();
        _empuje = jinete->get("empuje_brazos").as_real();
        // Our swing replaces the rider's own arm pump.
        jinete->set("empuje_brazos", engine::Variant(0.0));
    }
    // g runs opposite to the neck wave. With _empuje at 10 and g at 1 the arms go 10 above their
    // base and the elbows 5 below theirs; at zero strength both rest on the base.
    const double g = -onda(_fase, desfase_cabeceo) * fuerza;
    jinete->set("brazos_adelante", engine::Variant(*_brazos_base + g * _empuje));
    jinete->set("doblar_codos", engine::Variant(_codos_base - 0.5 * g * _empuje));
}

// An index outside the skeleton is skipped, so -1 switches a bone off. The pose is replaced whole,
// with no offset.
void Caballo_Americano_01_Rigueado::_poner(engine::Skeleton3D& esqueleto, int hueso, double grados,
                                           double escala) {
    if (hueso < 0 || hueso >= esqueleto.get_bone_count()) {
        return;
    }
    engine::Vector3 eje_giro(0.0f);
    // eje is a tunable and indexes a three-component vector, so it is clamped: 5 acts as 2.
    eje_giro[std::clamp(eje, 0, 2)] = 1.0f;
    engine::Basis b =
        engine::basis_rotation(eje_giro, static_cast<float>(engine::deg_to_rad(grados)));
    if (escala != 1.0) {
        b *= static_cast<float>(escala);
    }
    esqueleto.set_bone_pose(hueso, engine::Transform3D{b, engine::Vector3(0.0f)});
}

void Caballo_Americano_01_Rigueado::_posar(engine::Skeleton3D& esqueleto, double fuerza) {
    struct Pata {
        const std::vector<int>* huesos;
        double desfase;
        bool delantera;
        bool derecha;
    };
    const Pata patas[4] = {{&trasera_izq, desfase_trasera_izq, false, false},
                           {&trasera_der, desfase_trasera_der, false, true},
                           {&delantera_izq, desfase_delantera_izq, true, false},
                           {&delantera_der, desfase_delantera_der, true, true}};
    for (const Pata& p : patas) {
        const ParametrosPata param = _parametros_pata(p.delantera, amortiguar_apoyo);
        const CicloPata ciclo = ciclo_pata(posicion_pata(_fase, p.desfase), param, _estirar);
        // The flips multiply: a right foreleg with both of its flags on ends up with the original
        // sign.
        double signo = 1.0;
        if ((p.delantera && invertir_delanteras) || (!p.delantera && invertir_traseras)) {
            signo = -signo;
        }
        if (p.derecha && invertir_lado_derecho) {
            signo = -signo;
        }
        const size_t n = std::min<size_t>(p.huesos->size(), 4);
        for (size_t j = 0; j < n; ++j) {
            _poner(esqueleto, (*p.huesos)[j], ciclo.angulo[j] * fuerza * signo);
        }
    }

    if (hueso_raiz >= 0 && hueso_raiz < esqueleto.get_bone_count()) {
        // bajar_cuerpo does not scale with strength. With 0.05 and 0.1 at full strength the root
        // moves between -0.15 and -0.05, and at zero strength it stays at -0.1.
        const double alto = onda(_fase, DESFASE_REBOTE) * rebote_cuerpo * fuerza - bajar_cuerpo;
        esqueleto.set_bone_pose(
            hueso_raiz, engine::Transform3D{engine::Basis(1.0f),
                                            engine::Vector3(0.0f, static_cast<float>(alto), 0.0f)});
    }

    const size_t n_cuello = cuello.size();
    if (n_cuello > 0) {
        const double cabeceo = onda(_fase, desfase_cabeceo) * cabeceo_cuello * fuerza;
        for (size_t i = 0; i < n_cuello; ++i) {
            // Bones without a weight take none of the nod. The default weights add up to 1, so the
            // chain as a whole nods by cabeceo.
            const double w = i < reparto_cuello.size() ? reparto_cuello[i] : 0.0;
            // At a nod of 14 the first bone gets 10 / 7 + 14 * 0.4 = 7.03 degrees, and the head
            // ends at 10 / 7 - (25 + 14 * 0.8) = -34.77.
            double angulo = estirar_cuello / static_cast<double>(n_cuello) + cabeceo * w;
            double escala = 1.0;
            if (i == n_cuello - 1) {
                // The head turns back most of the nod and keeps its own size although the
                // first bone shrank the whole chain.
                angulo -= subir_nariz + cabeceo * compensar_cabeza;
                // With the defaults this is 1.0 / 0.9 = 1.11. The floor of 0.1 keeps a
                // largo_cuello of zero from dividing by zero.
                escala = tamano_cabeza / std::max(largo_cuello, 0.1);
            } else if (i == 0) {
                escala = largo_cuello;
            }
            _poner(esqueleto, cuello[i], angulo, escala);
        }
    }

    const size_t n_cola = cola.size();
    for (size_t i = 0; i < n_cola; ++i) {
        // Droop and swing are totals shared among the bones: with nine, a swing of 20 degrees
        // gives each at most 2.22. An empty list never reaches the division.
        const double angulo = (-bajar_cola + onda(_fase, RETRASO_COLA * static_cast<double>(i)) *
                                                 mover_cola * fuerza) /
                              static_cast<double>(n_cola);
        _poner(esqueleto, cola[i], angulo);
    }
}

}  // namespace zrv
