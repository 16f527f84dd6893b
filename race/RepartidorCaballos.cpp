/*
 * Assigns a breed to each rival lane, replaces the horse models with the matching scenes, and
 * sizes and aligns them against the player's original model. repartir runs deferred from _ready
 * and first stores that model's transform, body centre and floor in members, which _colocar and
 * _ajustar then read, so measuring must precede placing. Rival speeds are rewritten along the way,
 * by an optional style draw and then by breed. If the player gets another breed whose rider can
 * whip, _process stays on to forward the whip action. A timer logs the resulting sizes.
 */
#include "race/RepartidorCaballos.h"

#include "Caballos/ConLatigazo.h"  // header-only interface the riders implement
#include "race/ConfiguracionCarrera.h"
#include "race/EnrutadorRival.h"
#include "race/MedicionCajas.h"
#include "race/ReglasCarrera.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"
#include "engine/storage/ConfigFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zrv {

namespace {

constexpr const char* TAG = "RepartidorCaballos";
constexpr const char* ACCION_LATIGO = "latigazo_derecho";

// The search starts at the children, so nodo itself never matches. It is pre-order: a child wins
// over its own descendants and over later siblings.
engine::Node* primer_con_latigazo(engine::Node& nodo) {
    for (const auto& hijo : nodo.children()) {
        if (dynamic_cast<ConLatigazo*>(hijo.get()) != nullptr) {
            return hijo.get();
        }
        if (engine::Node* hondo = primer_con_latigazo(*hijo)) {
            return hondo;
        }
    }
    return nullptr;
}

// The node is recognised by its three size properties and not by type, so the caller can read them
// by name without further checks.
const engine::Node* primer_con_tamanos(const engine::Node& nodo) {
    for (const auto& hijo : nodo.children()) {
        if (hijo->has_property("tamano_jugador") && hijo->has_property("tamano_rival_min") &&
            hijo->has_property("tamano_rival_max")) {
            return hijo.get();
        }
        if (const engine::Node* hondo = primer_con_tamanos(*hijo)) {
            return hondo;
        }
    }
    return nullptr;
}

// Breadth-first, so the shallowest skeleton wins, and raiz itself is tested too. The loop uses an
// index because push_back may reallocate the vector while it is being walked.
const engine::Skeleton3D* primer_esqueleto(const engine::Node& raiz) {
    std::vector<const engine::Node*> cola{&raiz};
    for (size_t i = 0; i < cola.size(); ++i) {
        if (const auto* esqueleto = dynamic_cast<const engine::Skeleton3D*>(cola[i])) {
            return esqueleto;
        }
        for (const auto& hijo : cola[i]->children()) {
            cola.push_back(hijo.get());
        }
    }
    return nullptr;
}

std::string en_mayusculas(std::string texto) {
    for (char& c : texto) {
        // std::toupper is only defined for unsigned char values and EOF, so a negative char must
        // be converted first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return texto;
}

// Moves `modelo` by a global offset, whatever its parent's transform.
void mover_global(engine::Node3D& modelo, const engine::Vector3& desplazamiento) {
    modelo.set_global_position(modelo.global_position() + desplazamiento);
}

}  // namespace

void RepartidorCaballos::bind_class(engine::ClassInfo<RepartidorCaballos>& c) {
    c.tunable("escena_americano", &RepartidorCaballos::escena_americano);
    c.tunable("escena_arabe", &RepartidorCaballos::escena_arabe);
    c.tunable("escena_cuartomilla", &RepartidorCaballos::escena_cuartomilla);
    c.tunable("escena_ingles", &RepartidorCaballos::escena_ingles);
    c.tunable("cantidad_arabes", &RepartidorCaballos::cantidad_arabes);
    c.tunable("separar_arabes", &RepartidorCaballos::separar_arabes);
    c.tunable("tamano_rival_min", &RepartidorCaballos::tamano_rival_min);
    c.tunable("tamano_rival_max", &RepartidorCaballos::tamano_rival_max);
    c.tunable("tamano_arabe", &RepartidorCaballos::tamano_arabe);
    c.tunable("girar_arabe", &RepartidorCaballos::girar_arabe);
    c.tunable("altura_extra_arabe", &RepartidorCaballos::altura_extra_arabe);
    c.tunable("cantidad_cuartomilla", &RepartidorCaballos::cantidad_cuartomilla);
    c.tunable("tamano_cuartomilla", &RepartidorCaballos::tamano_cuartomilla);
    c.tunable("altura_extra_cuartomilla", &RepartidorCaballos::altura_extra_cuartomilla);
    c.tunable("cuartomilla_punteros", &RepartidorCaballos::cuartomilla_punteros);
    c.tunable("cantidad_ingles", &RepartidorCaballos::cantidad_ingles);
    c.tunable("tamano_ingles", &RepartidorCaballos::tamano_ingles);
    c.tunable("altura_extra_ingles", &RepartidorCaballos::altura_extra_ingles);
    c.tunable("ingles_rematadores", &RepartidorCaballos::ingles_rematadores);
    c.tunable("tamano_jugador", &RepartidorCaballos::tamano_jugador);
    c.tunable("nombre_pista", &RepartidorCaballos::nombre_pista);
    c.tunable("nombre_jugador", &RepartidorCaballos::nombre_jugador);
    c.tunable("nombre_modelo_jugador", &RepartidorCaballos::nombre_modelo_jugador);
    c.tunable("archivo_uniforme", &RepartidorCaballos::archivo_uniforme);
    c.tunable("sortear_estilos", &RepartidorCaballos::sortear_estilos);
    c.tunable("probabilidad_cambiar_estilo", &RepartidorCaballos::probabilidad_cambiar_estilo);
    c.tunable("velocidad_maxima_puntero", &RepartidorCaballos::velocidad_maxima_puntero);
    c.tunable("sortear_en_800", &RepartidorCaballos::sortear_en_800);
}

void RepartidorCaballos::_ready() {
    // Frame processing stays off until repartir has given the player a rider that can whip.
    set_process(false);
    // repartir adds children to nodes elsewhere in the tree, so it is queued and not run inside
    // the ready callback.
    tree().call_deferred(*this, &RepartidorCaballos::repartir);
    tree().create_timer(*this, SEGUNDOS_LOG_TAMANO, [this] { registrar_tamanos(); });
}

std::string RepartidorCaballos::escena_de_raza(const std::string& raza) const {
    if (raza == "arabe") {
        return escena_arabe;
    }
    if (raza == "cuartomilla") {
        return escena_cuartomilla;
    }
    if (raza == "ingles") {
        return escena_ingles;
    }
    // An unknown key also ends here. The path returned can be empty when that breed has no scene,
    // so callers check for it.
    return escena_americano;
}

std::string RepartidorCaballos::_ruta_uniforme() const {
    // The tree is needed to resolve a relative name, so outside it the name is returned unchanged,
    // as an absolute path is.
    if (archivo_uniforme.empty() || archivo_uniforme.front() == '/' || !is_inside_tree()) {
        return archivo_uniforme;
    }
    return tree().app().user_path(archivo_uniforme);
}

std::string RepartidorCaballos::_raza_del_jugador() const {
    engine::ConfigFile archivo;
    const engine::LoadResult r = archivo.load(_ruta_uniforme());
    // A corrupt file is still read: a missing value falls back to the default and a wrong one
    // fails the breed check below.
    if (r != engine::LoadResult::Ok && r != engine::LoadResult::Corrupt) {
        return "americano";
    }
    const std::string raza = archivo.get_value("jugador", "raza", "americano").as_string();
    // Only the four breed keys are honoured; anything else would size a wrong model.
    if (!es_raza_valida(raza) || escena_de_raza(raza).empty()) {
        return "americano";
    }
    return raza;
}

// Hiding a model does not stop its callbacks, so both kinds are switched off through the whole
// subtree and animation players are stopped.
void RepartidorCaballos::_apagar(engine::Node& nodo) const {
    nodo.set_process(false);
    nodo.set_physics_process(false);
    if (auto* animacion = dynamic_cast<engine::AnimationPlayer*>(&nodo)) {
        animacion->stop();
    }
    for (const auto& hijo : nodo.children()) {
        _apagar(*hijo);
    }
}

void RepartidorCaballos::_sorteo_estilos(engine::Node& pista) const {
    engine::Random& azar = tree().random();
    for (engine::Node* hijo : pista.children_with_prefix("Enrutador_Caballo")) {
        auto* rival = dynamic_cast<EnrutadorRival*>(hijo);
        if (rival == nullptr || !rival->es_dos_fases()) {
            continue;
        }
        // Swaps the two phases, with the new opening speed capped. A rival of 24 then 31 with a
        // cap of 28 becomes 28 then 24. The current and target speeds are reset as well, or the
        // rival would leave the gate at its old pace.
        if (azar.randf() < probabilidad_cambiar_estilo) {
            const double viejo_inicial = rival->velocidad_inicial;
            rival->velocidad_inicial = std::min(rival->velocidad_final, velocidad_maxima_puntero);
            rival->velocidad_final = viejo_inicial;
            rival->velocidad_actual = rival->velocidad_objetivo = rival->velocidad_inicial;
        }
    }
}

void RepartidorCaballos::repartir() {
    // Cleared before any early return, so a failed run leaves no assignments from an earlier one.
    _asignaciones.clear();
    engine::Node* raiz = parent();
    engine::Node* pista = raiz != nullptr ? raiz->find_descendant(nombre_pista) : nullptr;
    if (pista == nullptr) {
        engine::log_warn_line("RepartidorCaballos: no encontré " + nombre_pista);
        return;
    }
    auto* jugador = dynamic_cast<engine::Node3D*>(pista->find_child_by_name(nombre_jugador));
    if (jugador == nullptr) {
        engine::log_warn_line("RepartidorCaballos: no encontré " + nombre_jugador);
        return;
    }
    const ConfiguracionCarrera* config =
        get_node_as<ConfiguracionCarrera>("/root/ConfiguracionCarrera");
    // Without a configuration node the race counts as not straight, so the style draw is allowed.
    const bool recta = config != nullptr && config->modo_recta;
    // The draw must come before the breeds are dealt, because the deal reads each rival's style
    // from its speeds.
    if (sortear_estilos && (!recta || sortear_en_800)) {
        _sorteo_estilos(*pista);
    }
    engine::ResourceLoader& recursos = tree().resources();
    // A path that is already set wins. A default is taken only if the resource exists, so an empty
    // path afterwards means the breed is unavailable.
    auto por_defecto = [&recursos](std::string& escena, const char* ruta) {
        if (escena.empty() && recursos.exists(ruta)) {
            escena = ruta;
        }
    };
    por_defecto(escena_americano, ESCENA_AMERICANO);
    por_defecto(escena_arabe, ESCENA_ARABE);
    por_defecto(escena_cuartomilla, ESCENA_CUARTOMILLA);
    por_defecto(escena_ingles, ESCENA_INGLES);

    auto* modelo_jugador = dynamic_cast<engine::Node3D*>(jugador->find_child_by_name(nombre_modelo_jugador));
    // Only the americano and arabe scenes are required; an empty cuartomilla or ingles scene just
    // sets that breed's quota to 0 below.
    if (modelo_jugador == nullptr || escena_americano.empty() || escena_arabe.empty()) {
        engine::log_warn_line("RepartidorCaballos: faltan las escenas o el modelo del jugador.");
        return;
    }
    // Taken before tamano_jugador is applied, so the other models do not inherit the player's own
    // scaling.
    _plantilla = modelo_jugador->transform();

    engine::Vector3 minimo;
    engine::Vector3 maximo;
    _hay_referencia = caja_del_cuerpo(*modelo_jugador, minimo, maximo);
    if (_hay_referencia) {
        const engine::Vector3 centro = (minimo + maximo) * 0.5f;
        // The reference is kept in the model's local space so that _ajustar can map it through
        // another model's transform.
        _centro_ref = modelo_jugador->to_local(centro);
        _piso_ref = modelo_jugador->to_local(engine::Vector3(centro.x, minimo.y, centro.z)).y;
    }
    // Scaling works about the model's origin, which can shift the body sideways and move its
    // lowest point. Measuring again and moving by the difference restores the horizontal centre
    // and the floor: if the lowest point sinks from 0 to -0.1, the model rises by 0.1.
    if (tamano_jugador != 1.0) {
        modelo_jugador->set_basis(modelo_jugador->basis() * static_cast<float>(tamano_jugador));
        engine::Vector3 nmin;
        engine::Vector3 nmax;
        if (_hay_referencia && caja_del_cuerpo(*modelo_jugador, nmin, nmax)) {
            const engine::Vector3 viejo = (minimo + maximo) * 0.5f;
            const engine::Vector3 nuevo = (nmin + nmax) * 0.5f;
            mover_global(*modelo_jugador,
                         engine::Vector3(viejo.x - nuevo.x, minimo.y - nmin.y, viejo.z - nuevo.z));
        }
    }

    // This instance exists only so its root basis can be read, and it is freed at the end of the
    // block without entering the tree.
    if (std::unique_ptr<engine::Node> americano = recursos.instance(escena_americano)) {
        if (auto* a3 = dynamic_cast<engine::Node3D*>(americano.get())) {
            _base_americano = a3->basis();
        }
    }

    // Read after the default scenes are filled in, because a breed with an empty scene is turned
    // into americano.
    const std::string raza_jugador = _raza_del_jugador();
    if (raza_jugador != "americano" && !escena_de_raza(raza_jugador).empty()) {
        double factor_marcha = 1.0;
        if (const engine::Node* marcha = primer_con_tamanos(*modelo_jugador)) {
            // Carries over the player-to-rival size ratio found inside the original model. With a
            // rival range of 1.0 to 1.2 and a player size of 1.32, the mean is 1.1 and the factor
            // 1.2. Without such a node, or with a mean that is not positive, it stays 1.
            const double media = (marcha->get("tamano_rival_min").as_real() +
                                  marcha->get("tamano_rival_max").as_real()) / 2.0;
            if (media > 0.0) {
                factor_marcha = marcha->get("tamano_jugador").as_real() / media;
            }
        }
        const double s = tamano_jugador * factor_marcha;
        // A null result means the scene could not be instanced; the original model is then still
        // showing and no whip is wired up.
        if (engine::Node3D* nuevo = _colocar(*jugador, escena_de_raza(raza_jugador), raza_jugador, s)) {
            if (engine::Node* jinete = primer_con_latigazo(*nuevo)) {
                // The player's rider whips on the input action in _process, so its automatic whip
                // is turned off.
                jinete->set("latigo_automatico", false);
                _jinete_jugador = engine::Ref<engine::Node>(*jinete);
                _jockey_jugador = engine::Ref<engine::Node>(jugador->find_child_by_name("Jockey"));
                set_process(true);
            }
        }
    }

    // Lane order; the player keeps its place so Arabians either side of it are not neighbours.
    std::vector<engine::PathFollow3D*> carriles;
    for (engine::Node* hijo : pista->children_with_prefix("Enrutador_Caballo")) {
        if (auto* f = dynamic_cast<engine::PathFollow3D*>(hijo)) {
            carriles.push_back(f);
        }
    }
    // The sort is stable, so runners sharing a lane offset keep the order in which the track
    // listed them.
    std::stable_sort(carriles.begin(), carriles.end(),
                     [](const engine::PathFollow3D* a, const engine::PathFollow3D* b) {
                         return a->h_offset() < b->h_offset();
                     });
    std::vector<RivalEnCarril> rivales;
    for (size_t i = 0; i < carriles.size(); ++i) {
        if (carriles[i] == jugador) {
            continue;
        }
        RivalEnCarril r;
        // The index counts the player's slot too, so it can be used directly on carriles. With the
        // player third of five, the rivals get 0, 1, 3 and 4.
        r.indice = static_cast<int>(i);
        if (const auto* rival = dynamic_cast<const EnrutadorRival*>(carriles[i]); rival && rival->es_dos_fases()) {
            r.estilo = rival->es_puntero() ? EstiloRival::Puntero : EstiloRival::Rematador;
        }
        rivales.push_back(r);
    }
    engine::Random& azar = tree().random();
    // The lambda holds the tree's generator by reference, so the deal draws from the same random
    // sequence as the styles and sizes.
    const Barajar barajar = [&azar](std::vector<int>& v) { azar.shuffle(v); };
    const ReparticionRazas reparto = repartir_razas(
        rivales, escena_cuartomilla.empty() ? 0 : cantidad_cuartomilla,
        escena_ingles.empty() ? 0 : cantidad_ingles, cantidad_arabes, separar_arabes, barajar);

    auto rival_en = [&](int indice) { return dynamic_cast<EnrutadorRival*>(carriles[static_cast<size_t>(indice)]); };
    // Breed overrides the drawn style from here on, for two-phase rivals only. Current and target
    // speeds are reset only when the helper reports true.
    if (cuartomilla_punteros) {
        for (int i : reparto.cuartomilla) {
            if (EnrutadorRival* r = rival_en(i); r != nullptr && r->es_dos_fases() &&
                                                 hacer_puntero(r->velocidad_inicial, r->velocidad_final,
                                                               velocidad_maxima_puntero)) {
                r->velocidad_actual = r->velocidad_objetivo = r->velocidad_inicial;
            }
        }
    }
    if (ingles_rematadores) {
        for (int i : reparto.ingles) {
            if (EnrutadorRival* r = rival_en(i); r != nullptr && r->es_dos_fases() &&
                                                 hacer_rematador(r->velocidad_inicial, r->velocidad_final)) {
                r->velocidad_actual = r->velocidad_objetivo = r->velocidad_inicial;
            }
        }
    }
    auto contiene = [](const std::vector<int>& v, int i) { return std::find(v.begin(), v.end(), i) != v.end(); };
    for (const RivalEnCarril& r : rivales) {
        // A lane that was not dealt to another breed stays americano.
        std::string raza = "americano";
        if (contiene(reparto.arabes, r.indice)) {
            raza = "arabe";
        } else if (contiene(reparto.cuartomilla, r.indice)) {
            raza = "cuartomilla";
        } else if (contiene(reparto.ingles, r.indice)) {
            raza = "ingles";
        }
        engine::PathFollow3D* enrutador = carriles[static_cast<size_t>(r.indice)];
        // A negative size asks _colocar to draw one from the rival range.
        _colocar(*enrutador, escena_de_raza(raza), raza, -1.0);
        _asignaciones.push_back({enrutador->name(), raza});
    }
}

engine::Node3D* RepartidorCaballos::_colocar(engine::Node3D& enrutador, const std::string& escena,
                                             const std::string& raza, double tamano_fijo) {
    std::unique_ptr<engine::Node> instancia = tree().resources().instance(escena);
    auto* modelo = dynamic_cast<engine::Node3D*>(instancia.get());
    if (modelo == nullptr) {
        engine::log_warn(TAG, "no se pudo instanciar " + escena);
        return nullptr;
    }
    // The old models are hidden and silenced, not removed. This runs only once the new instance is
    // known to be usable, and before it is added, so a new model with the same name prefix is not
    // hidden with them.
    for (engine::Node* viejo : enrutador.children_with_prefix("Caballo")) {
        if (auto* v3 = dynamic_cast<engine::Node3D*>(viejo)) {
            v3->set_visible(false);
            _apagar(*v3);
        }
    }
    engine::Transform3D t;
    t.origin = _plantilla.origin;
    // The inverse takes the americano scene's root orientation out of the template, and the new
    // scene's own basis replaces it. For the americano scene the last two factors cancel, which
    // leaves exactly the template basis.
    t.basis = _plantilla.basis * glm::inverse(_base_americano) * modelo->basis();
    double f = 1.0;
    double h = 1.0;
    if (tamano_fijo > 0.0) {
        f = tamano_fijo;
        // Scales the breed's height offset by the fixed size relative to the mean rival size: 1.2
        // against a range of 0.9 to 1.1 gives 1.2. The lower bound prevents a division by zero.
        // For drawn sizes h stays 1.
        h = f / std::max(0.01, (tamano_rival_min + tamano_rival_max) / 2.0);
    } else {
        // Taking min and max lets the range be configured in either order.
        f = tree().random().randf_range(std::min(tamano_rival_min, tamano_rival_max),
                                        std::max(tamano_rival_min, tamano_rival_max));
        if (tamano_rival_min == tamano_rival_max) {
            f = tamano_rival_min;
        }
    }
    if (raza == "arabe") {
        // Multiplying on the left turns the model about its parent's vertical axis and not about
        // its own tilted one.
        t.basis = engine::basis_rotation({0, 1, 0}, static_cast<float>(engine::deg_to_rad(girar_arabe))) *
                  t.basis;
    }
    t.basis = t.basis * static_cast<float>(f);
    modelo->set_transform(t);
    // The dynamic_cast above has already proved the type, so the static_cast holds. Ownership
    // passes to the runner node.
    engine::Node3D& colocado = enrutador.add_child(std::unique_ptr<engine::Node3D>(
        static_cast<engine::Node3D*>(instancia.release())));
    // These adjustments measure global boxes, so they must follow add_child, when the parent's
    // transform counts. An americano model needs none and keeps the template's placement.
    if (raza == "arabe") {
        _ajustar(colocado, tamano_arabe, altura_extra_arabe * h);
    } else if (raza == "cuartomilla") {
        _ajustar(colocado, tamano_cuartomilla, altura_extra_cuartomilla * h);
    } else if (raza == "ingles") {
        _ajustar(colocado, tamano_ingles, altura_extra_ingles * h);
    }
    const engine::Skeleton3D* esqueleto = primer_esqueleto(colocado);
    if (esqueleto != nullptr && esqueleto->get_bone_count() > 0) {
        // The hoof height logged here is the lowest bone origin in world space, not the lowest
        // mesh corner. It is used only for the log line.
        double cascos = 1e300;
        const engine::Transform3D g = esqueleto->global_transform();
        for (int b = 0; b < esqueleto->get_bone_count(); ++b) {
            cascos = std::min(cascos, static_cast<double>(g.xform(esqueleto->get_bone_global_pose(b).origin).y));
        }
        engine::log_line("[Repartidor] " + enrutador.name() + " -> " +
                         (raza == "americano" ? raza : en_mayusculas(raza)) + " | cascos en y=" +
                         texto_numero(std::round(cascos * 100.0) / 100.0, 2));
    }
    return &colocado;
}

// Scales first and measures afterwards, so the move also corrects whatever shift the scaling
// caused.
void RepartidorCaballos::_ajustar(engine::Node3D& modelo, double escala, double altura) const {
    if (escala != 1.0) {
        modelo.set_basis(modelo.basis() * static_cast<float>(escala));
    }
    engine::Vector3 minimo;
    engine::Vector3 maximo;
    // Without a reference or a visible mesh the model keeps its new scale but is not moved, and
    // altura is not applied either.
    if (!_hay_referencia || !caja_del_cuerpo(modelo, minimo, maximo)) {
        return;
    }
    const engine::Transform3D g = modelo.global_transform();
    // Finds where the reference body centre and floor fall under this model's own transform, and
    // moves the measured box onto them. With the floor at 0, a lowest point of -0.2 and an altura
    // of 0.05, the model rises by 0.25.
    const engine::Vector3 objetivo = g.xform(_centro_ref);
    const float piso = g.xform(engine::Vector3(_centro_ref.x, _piso_ref, _centro_ref.z)).y;
    const engine::Vector3 centro = (minimo + maximo) * 0.5f;
    mover_global(modelo, engine::Vector3(objetivo.x - centro.x,
                                         piso - minimo.y + static_cast<float>(altura),
                                         objetivo.z - centro.z));
}

void RepartidorCaballos::_process(double delta) {
    engine::Node* jinete = _jinete_jugador.get();
    // Once the rider is gone there is nothing left to drive, so the node stops its own frame
    // callback.
    if (jinete == nullptr) {
        set_process(false);
        return;
    }
    if (!tree().input().is_action_just_pressed(ACCION_LATIGO)) {
        return;
    }
    // The straight race counts only rhythmic urging: no whip there.
    if (const engine::Node* jockey = _jockey_jugador.get();
        jockey != nullptr && jockey->get("modo_arreo_ritmo").as_bool()) {
        return;
    }
    // The reference is stored as a plain Node, so the whip interface has to be recovered by a
    // cast.
    if (auto* latigo = dynamic_cast<ConLatigazo*>(jinete)) {
        latigo->latigazo();
    }
}

void RepartidorCaballos::registrar_tamanos() const {
    const engine::Node* raiz = parent();
    const engine::Node* pista = raiz != nullptr ? raiz->find_descendant(nombre_pista) : nullptr;
    if (pista == nullptr) {
        return;
    }
    for (engine::Node* hijo : pista->children_with_prefix("Enrutador_Caballo")) {
        if (dynamic_cast<engine::PathFollow3D*>(hijo) == nullptr) {
            continue;
        }
        for (engine::Node* m : hijo->children_with_prefix("Caballo")) {
            const auto* modelo = dynamic_cast<const engine::Node3D*>(m);
            // Replaced models remain as hidden children with the same prefix, and this check keeps
            // them out of the log.
            if (modelo == nullptr || !modelo->is_visible()) {
                continue;
            }
            engine::Vector3 minimo;
            engine::Vector3 maximo;
            // A model with no visible mesh is still logged, with a height of 0.
            const double alto = caja_del_cuerpo(*modelo, minimo, maximo) ? maximo.y - minimo.y : 0.0;
            // The length of the vertical basis column is the model's global vertical scale, with
            // its parents' scaling included.
            const double escala = glm::length(modelo->global_transform().basis[1]);
            engine::log_line("[Tamano] " + hijo->name() + " " + modelo->name() + " alto=" +
                             texto_numero(alto, 2) + " escala=" + texto_numero(escala, 3));
        }
    }
}

}  // namespace zrv
