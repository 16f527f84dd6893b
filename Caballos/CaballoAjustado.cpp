/*
 * Fits a standing pose to the skeleton's rest pose, then writes the gallop on top of it as bone
 * poses. `_buscar_huesos` measures a plain copy of the skeleton and leaves the result in
 * `_ajuste`; `_posar` builds its turns from that result, so the fit has to come first. The base
 * class drives both, the first from `preparar` and the second from `paso`. The leg angles and body
 * sizes count only when a fit is made, while the straightening, the leg offsets and the swing
 * shares are read at each pose.
 */
#include "Caballos/CaballoAjustado.h"

#include "engine/scene3d/Skeleton3D.h"

#include <cmath>

namespace zrv {

namespace {

// Delays as fractions of a stride, taken from the phase, so a larger one comes later. With the
// default separations the hind legs run at 0.0 and 0.12 and the front legs at 0.32 and 0.54.
constexpr double DESFASE_DELANTERA_IZQ = 0.32;
constexpr double DESFASE_TRASERA_IZQ = 0.0;
constexpr double DESFASE_CUELLO = 0.28;
constexpr double DESFASE_CABEZA = 0.4;
constexpr double GIRO_CUELLO_MINIMO = 0.01;  // deg

// One full wave per stride, with its top a quarter stride after `retraso`: a delay of 0.28 peaks
// at phase 0.53.
double onda(double fase, double retraso) {
    return std::sin(engine::TAU * (fase - retraso));
}

}  // namespace

// These fields belong to the base class, so they cannot go in this initialiser list; they are
// assigned here, over the values the base has just given them.
CaballoAjustado::CaballoAjustado(std::string name) : CaballoGalope(std::move(name)) {
    tiempo_apoyo = 0.3;
    alcance_delanteras = 34.0;
    doblar_codo = 10.0;
    doblar_rodilla_delantera = 60.0;
    doblar_menudillo_delantero = 25.0;
    doblar_babilla = 25.0;
    doblar_corvejon = 50.0;
    amortiguar_apoyo = 20.0;
    rebote_cuerpo = 0.012;
    bajar_cuerpo = 0.0;
    cabeceo_cuello = 10.0;
    estirar_cuello = 25.0;
    subir_nariz = 10.0;
    mover_cola = 18.0;
}

void CaballoAjustado::bind_class(engine::ClassInfo<CaballoAjustado>& c) {
    using C = CaballoAjustado;
    c.tunable("enderezar_patas", &C::enderezar_patas);
    c.tunable("enderezar_cuello", &C::enderezar_cuello);
    c.tunable("amortiguar_traseras", &C::amortiguar_traseras);
    c.tunable("separar_delanteras", &C::separar_delanteras);
    c.tunable("separar_traseras", &C::separar_traseras);
    c.tunable("reparto_hombro", &C::reparto_hombro);
    c.tunable("reparto_cadera", &C::reparto_cadera);
    c.tunable("angulo_brazo", &C::angulo_brazo);
    c.tunable("angulo_cuartilla", &C::angulo_cuartilla);
    c.tunable("angulo_muslo", &C::angulo_muslo);
    c.tunable("angulo_pierna", &C::angulo_pierna);
    c.tunable("igualar_largo", &C::igualar_largo);
    // These two carry `_reajustar` because the fit uses them up. The leg angles above go into the
    // fit too but have no such call, so a change to them waits for the next `preparar`.
    c.tunable("alargar_cuerpo", &C::alargar_cuerpo, &C::_reajustar);
    c.tunable("alzar_cuerpo", &C::alzar_cuerpo, &C::_reajustar);
    c.tunable("cabeceo_cabeza", &C::cabeceo_cabeza);
    c.tunable("mecer_cola", &C::mecer_cola);
    c.tunable("hueso_cuello", &C::hueso_cuello);
    c.tunable("hueso_cabeza", &C::hueso_cabeza);
}

void CaballoAjustado::set_alargar_cuerpo(double valor) {
    alargar_cuerpo = valor;
    _reajustar();
}

void CaballoAjustado::set_alzar_cuerpo(double valor) {
    alzar_cuerpo = valor;
    _reajustar();
}

void CaballoAjustado::_reajustar() {
    // With no skeleton yet the new value is only stored, and the first `preparar` picks it up.
    if (_esqueleto.get() != nullptr) {
        preparar();
    }
}

void CaballoAjustado::_buscar_huesos(engine::Skeleton3D& esqueleto) {
    // Bones are added in skeleton order, so that an index found on the copy names the same bone in
    // the skeleton.
    EsqueletoPlano plano;
    for (int i = 0; i < esqueleto.get_bone_count(); ++i) {
        plano.agregar(esqueleto.get_bone_name(i), esqueleto.get_bone_parent(i),
                      esqueleto.get_bone_rest(i));
    }
    _huesos = _buscar_huesos_de(plano);
    _huesos.frente = plano.buscar(_hueso_frente());

    OpcionesAjuste o;
    o.angulo_brazo = angulo_brazo;
    o.angulo_cuartilla = angulo_cuartilla;
    o.angulo_muslo = angulo_muslo;
    o.angulo_pierna = angulo_pierna;
    o.igualar_largo = igualar_largo;
    o.alargar_cuerpo = alargar_cuerpo;
    o.alzar_cuerpo = alzar_cuerpo;
    o.tres_d = _tres_d();
    // Hands over the neck turn of the previous fit, so it must be read before `_ajuste` is
    // replaced below.
    o.giro_cuello_previo = _ajuste.giro_cuello;
    // The model's down (its node's -Y) seen from the skeleton.
    const engine::Vector3 abajo = global_transform().basis * engine::Vector3(0.0f, -1.0f, 0.0f);
    // Only the bases take part, since a direction has no position. If node and skeleton share the
    // same basis, the result is (0, -1, 0) again.
    o.abajo_modelo = glm::inverse(esqueleto.global_transform().basis) * abajo;
    _ajuste = ajustar_reposo(plano, _huesos, o);
    esqueleto.reset_bone_poses();
}

// `e` runs over a span of 2: 0 gives the slow stride, 1 the midpoint and 2 the full one. The
// preview sets the stretch at once, where the race eases towards it.
void CaballoAjustado::_en_previa(double e) {
    _estirar = zancada_lenta + (zancada_tope - zancada_lenta) * e / 2.0;
}

void CaballoAjustado::_poner_giro(engine::Skeleton3D& esqueleto, int hueso,
                                  const engine::Basis& giro) const {
    // A missing bone has a negative index and is passed over. The pose written below has zero
    // position, so a bone that also needs a shift, such as the root, has to be posed directly.
    if (hueso < 0 || hueso >= esqueleto.get_bone_count()) {
        return;
    }
    esqueleto.set_bone_pose(
        hueso, engine::Transform3D{pose_con_escalas(_ajuste, hueso, giro), engine::Vector3(0.0f)});
}

void CaballoAjustado::_poner_lateral(engine::Skeleton3D& esqueleto, int hueso,
                                     double grados) const {
    _poner_giro(esqueleto, hueso, giro_lateral(_ajuste, hueso, grados));
}

void CaballoAjustado::_poner_cabeceo_y_vaiven(engine::Skeleton3D& esqueleto, int hueso,
                                              double cabeceo, double vaiven) const {
    if (hueso < 0 || hueso >= esqueleto.get_bone_count()) {
        return;
    }
    const engine::Basis nod =
        pose_con_escalas(_ajuste, hueso, giro_lateral(_ajuste, hueso, cabeceo));
    engine::Basis b = nod;
    // A zero up axis gives nothing to sway about, so the bone keeps the nod alone.
    if (_ajuste.eje_arriba[hueso] != engine::Vector3(0.0f)) {
        b = giro_arriba(_ajuste, hueso, vaiven) * nod;
    }
    esqueleto.set_bone_pose(hueso, engine::Transform3D{b, engine::Vector3(0.0f)});
}

// `fuerza` scales only the moving terms. At 0 the body still holds its fitted stand, with the
// constant neck stretch, nose lift and body drop.
void CaballoAjustado::_posar(engine::Skeleton3D& esqueleto, double fuerza) {
    const double adelante = _ajuste.adelante;
    const double desfases[4] = {DESFASE_DELANTERA_IZQ, DESFASE_DELANTERA_IZQ + separar_delanteras,
                                DESFASE_TRASERA_IZQ, DESFASE_TRASERA_IZQ + separar_traseras};
    const bool tres_d = _tres_d();
    for (int i = 0; i < 4; ++i) {
        const HuesosPata& huesos = _huesos.patas[i];
        const PataAjustada& pata = _ajuste.patas[i];
        const bool delantera = huesos.delantera;
        const ParametrosPata param =
            _parametros_pata(delantera, delantera ? amortiguar_apoyo : amortiguar_traseras);
        // Each leg reads the shared phase at its own delay. At phase 0.10 the first front leg gets
        // 0.10 - 0.32 + 2 = 1.78, which wraps to 0.78.
        const CicloPata ciclo =
            ciclo_pata(engine::fposmod(_fase - desfases[i] + 2.0, 1.0), param, _estirar);
        const double reparto = delantera ? reparto_hombro : reparto_cadera;
        // The swing is split between the two upper joints and its sum stays the same: 20 degrees
        // at a share of 0.45 gives 9 and 11.
        const double vaiven[4] = {ciclo.s * reparto, ciclo.s * (1.0 - reparto), 0.0, 0.0};
        for (int n = 0; n < 4; ++n) {
            const int hueso = huesos.junta[n];
            if (hueso < 0) {
                continue;
            }
            // A formed leg has a fitted angle for each joint. Otherwise only the first joint's
            // neutral turn and the bend at the third are corrected, with the bend's sign opposite
            // for front and hind legs.
            double fijo = 0.0;
            if (pata.formada) {
                fijo = pata.fijo[n] * enderezar_patas;
            } else if (n == 0) {
                fijo = pata.neutro * enderezar_patas;
            } else if (n == 2) {
                fijo = (delantera ? -1.0 : 1.0) * pata.doblez * enderezar_patas * adelante;
            }
            // Here the first joint's correction is a whole rotation, multiplied in below; keeping
            // the flat angle as well would count it twice.
            if (tres_d && n == 0) {
                fijo = 0.0;
            }
            // The first joint moves by its share of the swing alone; the cycle's own angles start
            // at the second.
            const double ciclo_n = n == 0 ? 0.0 : ciclo.angulo[n];
            const double angulo = fijo + (vaiven[n] * fuerza + ciclo_n * fuerza) * adelante;
            engine::Basis giro = giro_lateral(_ajuste, hueso, angulo);
            if (tres_d && n == 0) {
                giro = giro * fraccion_de_giro(pata.neutro_3d, enderezar_patas);
            }
            _poner_giro(esqueleto, hueso, giro);
        }
        const int pezuna = huesos.pezuna();
        // The hoof takes a fixed pose from the fit, with no part of the cycle in it.
        if (pezuna >= 0 && pezuna < esqueleto.get_bone_count() && _ajuste.tiene_anula[pezuna]) {
            esqueleto.set_bone_pose(
                pezuna, engine::Transform3D{_ajuste.anula[pezuna], engine::Vector3(0.0f)});
        }
    }

    const int raiz = _huesos.raiz;
    if (raiz >= 0 && raiz < esqueleto.get_bone_count()) {
        // The bounce swings about a fixed height. The lift from the fit is weighted by
        // `enderezar_patas`, so it fades together with the leg straightening it goes with.
        const double alto = onda(_fase, retraso_rebote()) * rebote_cuerpo * fuerza - bajar_cuerpo +
                            _ajuste.subir_patas * enderezar_patas;
        esqueleto.set_bone_pose(
            raiz, engine::Transform3D{engine::Basis(1.0f),
                                      _ajuste.arriba_raiz * static_cast<float>(alto)});
    }
    const int frente = _ajuste.i_frente;
    if (frente >= 0 && frente < esqueleto.get_bone_count()) {
        esqueleto.set_bone_pose(
            frente, engine::Transform3D{engine::Basis(1.0f), _ajuste.corrimiento_frente});
    }

    const int cuello = _huesos.cuello;
    if (cuello >= 0 && cuello < esqueleto.get_bone_count()) {
        _poner_lateral(
            esqueleto, cuello,
            -adelante * (estirar_cuello + onda(_fase, DESFASE_CUELLO) * cabeceo_cuello * fuerza));
    }
    const size_t n_cadena = _ajuste.cadena_cuello.size();
    const double giro_total = _ajuste.giro_cuello * enderezar_cuello;
    // The turn is shared evenly, 30 degrees over three bones being 10 each; a total under the
    // minimum is not worth writing.
    if (n_cadena > 0 && std::abs(giro_total) >= GIRO_CUELLO_MINIMO) {
        const double giro = giro_total / static_cast<double>(n_cadena);
        for (int hueso : _ajuste.cadena_cuello) {
            if (hueso < 0 || hueso >= esqueleto.get_bone_count()) {
                continue;
            }
            const engine::Basis vuelta = giro_arriba(_ajuste, hueso, giro);
            // The neck bone was posed just above, so its nod is read back and turned. The other
            // bones start from a fresh pose, because reading theirs back would add last frame's
            // turn again.
            engine::Transform3D pose =
                hueso == cuello ? esqueleto.get_bone_pose(hueso) : engine::Transform3D{};
            pose.basis = vuelta * pose.basis;
            esqueleto.set_bone_pose(hueso, pose);
        }
    }
    // Written after the chain and replacing the whole pose, so a turn the chain gave this same
    // bone would not survive.
    _poner_lateral(esqueleto, _huesos.cabeza,
                   adelante *
                       (subir_nariz + onda(_fase, DESFASE_CABEZA) * cabeceo_cabeza * fuerza));
    // Runs last, so whatever a breed writes here wins over the shared body.
    _posar_cola(esqueleto, fuerza);
}

}  // namespace zrv
