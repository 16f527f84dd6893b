/*
 * Keeps a horse's gallop clock and asks the subclass to pose the skeleton from it. `preparar`
 * finds the skeleton and its bones; `paso` then advances `_fase`, the place within a stride from 0
 * to 1, at a rate and strength taken from the third stage, from the timed preview or from the
 * speed of the router above the horse. Finding that router turns the preview off and starts race
 * mode, which nothing here ends. In a race the rider is sent the same clock, so the two keep time.
 */
#include "Caballos/CaballoGalope.h"

#include "Caballos/ConLatigazo.h"

#include "engine/core/Random.h"
#include "engine/core/SceneTree.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <algorithm>
#include <functional>

namespace zrv {

namespace {

constexpr std::string_view PREFIJO_ENRUTADOR = "Enrutador_Caballo";

// Tests the node itself and then its children, depth first, so the first skeleton in tree order
// that passes `sirve` wins; null when none does.
engine::Skeleton3D* buscar_esqueleto(engine::Node& nodo,
                                     const std::function<bool(const engine::Skeleton3D&)>& sirve) {
    if (auto* s = dynamic_cast<engine::Skeleton3D*>(&nodo); s != nullptr && sirve(*s)) {
        return s;
    }
    for (const auto& hijo : nodo.children()) {
        if (engine::Skeleton3D* s = buscar_esqueleto(*hijo, sirve)) {
            return s;
        }
    }
    return nullptr;
}

}  // namespace

// A rider is whatever node derives from `ConLatigazo`. Each child is tested before its own
// subtree, and `desde` itself is not tested. The pointer stays owned by the tree.
engine::Node* buscar_jinete(const engine::Node& desde) {
    for (const auto& hijo : desde.children()) {
        if (dynamic_cast<ConLatigazo*>(hijo.get()) != nullptr) {
            return hijo.get();
        }
        if (engine::Node* hondo = buscar_jinete(*hijo)) {
            return hondo;
        }
    }
    return nullptr;
}

void CaballoGalope::bind_class(engine::ClassInfo<CaballoGalope>& c) {
    c.tunable("activo", &CaballoGalope::activo);
    c.tunable("usar_etapas", &CaballoGalope::usar_etapas);
    c.tunable("segundos_por_etapa", &CaballoGalope::segundos_por_etapa);
    c.tunable("trancos_etapa_1", &CaballoGalope::trancos_etapa_1);
    c.tunable("trancos_etapa_2", &CaballoGalope::trancos_etapa_2);
    c.tunable("trancos_etapa_3", &CaballoGalope::trancos_etapa_3);
    c.tunable("fuerza_etapa_1", &CaballoGalope::fuerza_etapa_1);
    c.tunable("fuerza_etapa_2", &CaballoGalope::fuerza_etapa_2);
    c.tunable("fuerza_etapa_3", &CaballoGalope::fuerza_etapa_3);
    c.tunable("repetir_etapas", &CaballoGalope::repetir_etapas);
    c.tunable("seguir_velocidad", &CaballoGalope::seguir_velocidad);
    c.tunable("velocidad_crucero", &CaballoGalope::velocidad_crucero);
    c.tunable("trancos_crucero", &CaballoGalope::trancos_crucero);
    c.tunable("velocidad_tope", &CaballoGalope::velocidad_tope);
    c.tunable("trancos_tope", &CaballoGalope::trancos_tope);
    c.tunable("velocidad_minima", &CaballoGalope::velocidad_minima);
    c.tunable("suavizado_galope", &CaballoGalope::suavizado_galope);
    c.tunable("variacion_ritmo", &CaballoGalope::variacion_ritmo);
    c.tunable("zancada_lenta", &CaballoGalope::zancada_lenta);
    c.tunable("zancada_tope", &CaballoGalope::zancada_tope);
    c.tunable("desfase_jinete", &CaballoGalope::desfase_jinete);
    c.tunable("pezuna_derecha_desde", &CaballoGalope::pezuna_derecha_desde);
    c.tunable("pezuna_recta", &CaballoGalope::pezuna_recta);
    c.tunable("amortiguar_apoyo", &CaballoGalope::amortiguar_apoyo);
    c.tunable("alcance_traseras", &CaballoGalope::alcance_traseras);
    c.tunable("doblar_menudillo_trasero", &CaballoGalope::doblar_menudillo_trasero);
    c.tunable("bajar_cola", &CaballoGalope::bajar_cola);
    c.tunable("tiempo_apoyo", &CaballoGalope::tiempo_apoyo);
    c.tunable("alcance_delanteras", &CaballoGalope::alcance_delanteras);
    c.tunable("doblar_codo", &CaballoGalope::doblar_codo);
    c.tunable("doblar_rodilla_delantera", &CaballoGalope::doblar_rodilla_delantera);
    c.tunable("doblar_menudillo_delantero", &CaballoGalope::doblar_menudillo_delantero);
    c.tunable("doblar_babilla", &CaballoGalope::doblar_babilla);
    c.tunable("doblar_corvejon", &CaballoGalope::doblar_corvejon);
    c.tunable("rebote_cuerpo", &CaballoGalope::rebote_cuerpo);
    c.tunable("bajar_cuerpo", &CaballoGalope::bajar_cuerpo);
    c.tunable("cabeceo_cuello", &CaballoGalope::cabeceo_cuello);
    c.tunable("estirar_cuello", &CaballoGalope::estirar_cuello);
    c.tunable("subir_nariz", &CaballoGalope::subir_nariz);
    c.tunable("mover_cola", &CaballoGalope::mover_cola);
}

void CaballoGalope::_ready() {
    // A random starting phase and a slightly different rhythm keep a field of horses from
    // galloping in step: a variation of 0.05 gives a factor between 0.95 and 1.05. Both draws come
    // from the tree's shared generator, so adding or reordering draws changes what later users of
    // it get.
    engine::Random& azar = tree().random();
    _fase = azar.randf();
    _ritmo_propio = azar.randf_range(1.0 - variacion_ritmo, 1.0 + variacion_ritmo);
    preparar();
}

void CaballoGalope::_process(double delta) {
    paso(delta);
}

// Accepts a skeleton with a bone whose name ends in `Spine_0`. The length test comes first because
// `size() - 7` would wrap round on a shorter name.
bool CaballoGalope::_esqueleto_sirve(const engine::Skeleton3D& esqueleto) const {
    for (int i = 0; i < esqueleto.get_bone_count(); ++i) {
        const std::string& n = esqueleto.get_bone_name(i);
        if (n.size() >= 7 && n.compare(n.size() - 7, 7, "Spine_0") == 0) {
            return true;
        }
    }
    return false;
}

// Can be called again at any time to start over. When no skeleton fits, the reference is cleared
// and `paso` searches again on its next call, so a model added later is still picked up.
void CaballoGalope::preparar() {
    engine::Skeleton3D* esqueleto = buscar_esqueleto(
        *this, [this](const engine::Skeleton3D& s) { return _esqueleto_sirve(s); });
    if (esqueleto == nullptr) {
        _esqueleto.reset();
        return;
    }
    _esqueleto = engine::Ref(*esqueleto);
    // Animations still playing would write over the gallop, so they are stopped before the poses
    // are cleared; the bones are then looked up on a skeleton at rest.
    engine::stop_all_animation_players(*this);
    esqueleto->reset_bone_poses();
    _buscar_huesos(*esqueleto);
}

LeyVelocidad CaballoGalope::_ley() const {
    LeyVelocidad ley;
    ley.velocidad_crucero = velocidad_crucero;
    ley.trancos_crucero = trancos_crucero;
    ley.velocidad_tope = velocidad_tope;
    ley.trancos_tope = trancos_tope;
    ley.velocidad_minima = velocidad_minima;
    // The race's full strength is the third stage's, so tuning that stage changes the race as
    // well.
    ley.fuerza_tope = fuerza_etapa_3;
    ley.zancada_lenta = zancada_lenta;
    ley.zancada_tope = zancada_tope;
    return ley;
}

// The same two folds serve both kinds of leg: elbow and knee in front, stifle and hock behind.
// `amortiguar` is passed in so that a subclass can give front and hind legs different values.
ParametrosPata CaballoGalope::_parametros_pata(bool delantera, double amortiguar) const {
    ParametrosPata p;
    p.delantera = delantera;
    p.tiempo_apoyo = tiempo_apoyo;
    p.alcance = delantera ? alcance_delanteras : alcance_traseras;
    p.pliegue_1 = delantera ? doblar_codo : doblar_babilla;
    p.pliegue_2 = delantera ? doblar_rodilla_delantera : doblar_corvejon;
    p.menudillo = delantera ? doblar_menudillo_delantero : doblar_menudillo_trasero;
    p.amortiguar = amortiguar;
    p.pezuna_derecha_desde = pezuna_derecha_desde;
    p.pezuna_recta = pezuna_recta;
    return p;
}

void CaballoGalope::paso(double delta) {
    if (!activo) {
        return;
    }
    if (_esqueleto.get() == nullptr) {
        preparar();
    }
    engine::Skeleton3D* esqueleto = _esqueleto.get();
    if (esqueleto == nullptr) {
        return;
    }
    _t += delta;
    double trancos = trancos_etapa_3;
    double fuerza = fuerza_etapa_3;
    // Negative means that no preview stage was worked out this frame.
    double e_previa = -1.0;
    if (usar_etapas) {
        _t = reloj_previa(_t, segundos_por_etapa, repetir_etapas);
        const double t[3] = {trancos_etapa_1, trancos_etapa_2, trancos_etapa_3};
        const double f[3] = {fuerza_etapa_1, fuerza_etapa_2, fuerza_etapa_3};
        const EtapaPrevia etapa = etapa_previa(_t, segundos_por_etapa, t, f);
        trancos = etapa.trancos;
        fuerza = etapa.fuerza;
        e_previa = etapa.e;
    }
    bool en_carrera = false;
    // `tree()` is asked only once the node is known to be inside one. In the editor the router is
    // not followed, so the preview goes on.
    if (seguir_velocidad && is_inside_tree() && !tree().is_editor()) {
        _paso_pista(delta);
        // Tests whether a router was ever found, not whether it is still alive. After it is freed
        // the horse keeps galloping at its last eased rate and strength.
        if (!_enrutador.is_null()) {
            trancos = _trancos_suaves;
            fuerza = _fuerza_suave;
            en_carrera = true;
        }
    }
    if (!en_carrera && usar_etapas && e_previa >= 0.0) {
        _en_previa(e_previa);
    }
    // The phase is accumulated, not computed from total time, so a change of rate does not make
    // the legs jump. At phase 0.98, a step of 0.02 s at 2.5 strides per second adds 0.05 and wraps
    // to 0.03.
    _fase = engine::fposmod(_fase + delta * trancos * _ritmo_propio, 1.0);
    // Comes after the phase has moved and before the pose, so the rider gets this frame's phase,
    // with the horse's own rhythm included in the rate.
    if (en_carrera) {
        _enlace_jinete(trancos * _ritmo_propio);
        _tras_enlace(fuerza);
    }
    _posar(*esqueleto, fuerza);
}

void CaballoGalope::_paso_pista(double delta) {
    engine::PathFollow3D* enrutador = _enrutador.get();
    if (enrutador == nullptr) {
        if (!_enrutador.is_null()) {
            return;  // our router was freed: the horse stays where the race left it
        }
        // Takes the nearest ancestor whose name begins with the prefix, whatever follows it. Until
        // there is one, the climb is repeated on each call.
        for (engine::Node* p = parent(); p != nullptr; p = p->parent()) {
            auto* seguidor = dynamic_cast<engine::PathFollow3D*>(p);
            if (seguidor != nullptr && seguidor->name().rfind(PREFIJO_ENRUTADOR, 0) == 0) {
                enrutador = seguidor;
                break;
            }
        }
        if (enrutador == nullptr) {
            return;
        }
        _enrutador = engine::Ref(*enrutador);
        _jinete = engine::Ref(buscar_jinete(*this));
        // Starting from the router's present progress makes the first measured advance 0.
        // Otherwise a router already at 300 would read as 300 covered in a single frame.
        _ultimo_offset = enrutador->progress();
        usar_etapas = false;
        _primer_cuadro_carrera(*enrutador);
    }
    const double distancia = enrutador->progress();
    const double progreso = distancia - _ultimo_offset;
    _ultimo_offset = distancia;
    _vel = medir_velocidad(_vel, progreso, delta);
    const ObjetivosGalope objetivo = objetivos_galope(_vel, _ley());
    // The share of the gap closed this frame: 0.016 s at a smoothing of 5 closes 8 percent. The
    // cap at 1 makes a long frame land on the target instead of overshooting it.
    const double k = std::min(delta * suavizado_galope, 1.0);
    _trancos_suaves += (objetivo.trancos - _trancos_suaves) * k;
    _fuerza_suave += (objetivo.fuerza - _fuerza_suave) * k;
    _estirar += (objetivo.estirar - _estirar) * k;
    _fin_paso_pista();
}

// Without a rider, or once the rider has been freed, there is nothing to do and the horse gallops
// on alone.
void CaballoGalope::_enlace_jinete(double trancos_efectivos) {
    engine::Node* jinete = _jinete.get();
    if (jinete == nullptr) {
        return;
    }
    const EnlaceRitmo enlace = enlace_ritmo(_fase, trancos_efectivos, _desfase_del_jinete());
    // The rider is held as a plain node, so its values are set by name; these strings must match
    // the names it answers to.
    jinete->set("trancos_por_segundo", engine::Variant(enlace.trancos_por_segundo));
    // The clock value is optional: when there is none, only the rate is sent and the rider's `_t`
    // is left as it is.
    if (enlace.t) {
        jinete->set("_t", engine::Variant(*enlace.t));
    }
}

}  // namespace zrv
