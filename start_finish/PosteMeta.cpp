/*
 * Builds the finish post out of boxes, one merged letter mesh and a coin, then moves it beside the
 * real finish. Control runs in two phases. `_ready` builds the whole post at once around its own
 * origin, and a deferred `_reubicar` samples the track at the finish offset, changes the parent,
 * sets the global position and finally turns the coin. The second phase finds the coin by its node
 * name and relies on it having been built in the first. The placement and lettering maths come
 * from the plain functions of UbicacionPoste.
 */
#include "start_finish/PosteMeta.h"

#include "race/ConfiguracionCarrera.h"
#include "race/GestorNivel.h"
#include "start_finish/DisenoGatera.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/resources/SurfaceTool.h"
#include "engine/resources/Texture.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <algorithm>
#include <charconv>

namespace zrv {

using engine::Vector3;

namespace {

constexpr const char* TAG = "ZRV-PosteMeta";
// Equal to LADOS in malla_disco_logo, so the gold rim and the logo disc in front of it have the
// same number of facets.
constexpr int LADOS_MONEDA = 48;

// Shortest text that reads back as the same double, independent of locale: 0.5 gives "0.5".
// `to_chars` writes no terminator, so the string is cut at `r.ptr`; 32 bytes hold any double in
// this form.
std::string num(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The float components are widened to double first, so 0.1f prints with its full tail of digits.
std::string vec(const Vector3& v) {
    return "(" + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + ")";
}

// Cylinders are built about y; the coin's parts lie along its z.
engine::Basis eje_z() {
    // A quarter turn about x carries +y onto +z.
    return engine::basis_rotation({1, 0, 0}, static_cast<float>(engine::PI / 2.0));
}

}  // namespace

// Registers the settings under their member names; a new public setting needs its own line here to
// become tunable.
void PosteMeta::bind_class(engine::ClassInfo<PosteMeta>& c) {
    using P = PosteMeta;
    c.tunable("altura_poste", &P::altura_poste);
    c.tunable("ancho_poste", &P::ancho_poste);
    c.tunable("fondo_poste", &P::fondo_poste);
    c.tunable("altura_base", &P::altura_base);
    c.tunable("ancho_base", &P::ancho_base);
    c.tunable("fondo_base", &P::fondo_base);
    c.tunable("alto_ribete", &P::alto_ribete);
    c.tunable("texto", &P::texto);
    c.tunable("grosor_trazo", &P::grosor_trazo);
    c.tunable("alto_letra", &P::alto_letra);
    c.tunable("separacion_letras", &P::separacion_letras);
    c.tunable("mostrar_moneda", &P::mostrar_moneda);
    c.tunable("tamano_moneda", &P::tamano_moneda);
    c.tunable("grosor_canto", &P::grosor_canto);
    c.tunable("recorte_logo", &P::recorte_logo);
    c.tunable("altura_moneda", &P::altura_moneda);
    c.tunable("adelantar_moneda", &P::adelantar_moneda);
    c.tunable("ruta_logo", &P::ruta_logo);
    c.tunable("ruta_logo_arena", &P::ruta_logo_arena);
    c.tunable("color_poste", &P::color_poste);
    c.tunable("color_base", &P::color_base);
    c.tunable("color_ribete", &P::color_ribete);
    c.tunable("color_letra", &P::color_letra);
    c.tunable("color_moneda_dorado", &P::color_moneda_dorado);
    c.tunable("color_moneda_vino", &P::color_moneda_vino);
    c.tunable("sin_sombreado", &P::sin_sombreado);
    c.tunable("alejar_de_pista", &P::alejar_de_pista);
    c.tunable("invertir_lado", &P::invertir_lado);
    c.tunable("camino_pista_path", &P::camino_pista_path);
    c.tunable("mostrar_diagnostico", &P::mostrar_diagnostico);
}

// Warnings and errors of this class also pass through here, so clearing `mostrar_diagnostico`
// silences them too.
void PosteMeta::_log(const std::string& texto_log) const {
    if (mostrar_diagnostico) {
        engine::log_info(TAG, texto_log);
    }
}

// The post is complete before the deferred move is queued, which is why `_reubicar` can count on
// the coin's node being there.
void PosteMeta::_ready() {
    _log(std::string("listo bajo ") + (parent() != nullptr ? parent()->name() : "(sin padre)"));
    _construir();
    // The track path sets up the race's finish in its enter-tree; move once this frame is over.
    tree().call_deferred(*this, &PosteMeta::_reubicar);
}

// Each call creates a separate material, so changing one part's material later leaves the others
// alone.
std::shared_ptr<engine::Material> PosteMeta::_material(const engine::Color& color) const {
    auto m = engine::StandardMaterial3D::create(color);
    m->unshaded = sin_sombreado;
    return m;
}

// `altura` is the height of the box's centre above the post's origin, not of its underside.
void PosteMeta::_caja(const std::string& nombre, const Vector3& tamano, double altura,
                      const engine::Color& color) {
    auto& nodo = add_child(std::make_unique<engine::MeshInstance3D>(nombre));
    nodo.set_mesh(engine::primitives::box(tamano));
    nodo.set_material_override(_material(color));
    nodo.set_position({0.0f, static_cast<float>(altura), 0.0f});
}

// Stacks the parts upward from y = 0. With the defaults the base fills 0 to 3 and the column 3 to
// 17. It only adds children and removes none, so a second call would leave two posts in the same
// place.
void PosteMeta::_construir() {
    const auto f = [](double v) { return static_cast<float>(v); };
    const Vector3 pie(f(1.08 * ancho_base), f(alto_ribete), f(1.08 * fondo_base));
    const Vector3 ribete(f(1.15 * ancho_poste), f(alto_ribete), f(1.15 * fondo_poste));
    _caja("PosteMeta_Base", {f(ancho_base), f(altura_base), f(fondo_base)}, altura_base / 2,
          color_base);
    _caja("PosteMeta_BasePie", pie, alto_ribete / 2, color_ribete);
    // The cap sits on top of the base, from 3.0 to 3.6 with the defaults.
    _caja("PosteMeta_BaseTapa", pie, altura_base + alto_ribete / 2, color_ribete);
    _caja("PosteMeta_Columna", {f(ancho_poste), f(altura_poste), f(fondo_poste)},
          altura_base + altura_poste / 2, color_poste);
    // The factor 1.5 starts this band where the cap ends: its centre is 3 + 0.9 = 3.9, so it spans
    // 3.6 to 4.2. The upper band ends flush with the column top, from 16.4 to 17.0.
    _caja("PosteMeta_RibeteAbajo", ribete, altura_base + 1.5 * alto_ribete, color_ribete);
    _caja("PosteMeta_RibeteArriba", ribete, altura_base + altura_poste - alto_ribete / 2,
          color_ribete);

    auto& textos = add_child(std::make_unique<engine::Node3D>("PosteMeta_Texto"));
    ParametrosLetras p;
    p.altura_base = altura_base;
    p.altura_poste = altura_poste;
    p.fondo_poste = fondo_poste;
    p.grosor_trazo = grosor_trazo;
    p.alto_letra = alto_letra;
    p.separacion_letras = separacion_letras;
    const std::vector<CeldaLetra> celdas = celdas_texto(p, texto);
    // Text with no drawable letters yields no cells; the PosteMeta_Texto node then stays empty and
    // no empty surface is committed.
    if (!celdas.empty()) {
        engine::SurfaceTool st;
        // The cells of both faces go into one surface with one material, so the word costs one
        // node instead of one per cell.
        st.begin();
        for (const CeldaLetra& c : celdas) {
            agregar_caja(st, c.centro, {f(c.lado), f(c.lado), f(grosor_trazo)}, color_letra);
        }
        auto mesh = std::make_shared<engine::ArrayMesh>();
        mesh->add_surface(st.commit_to_arrays(), _material(color_letra), "PosteMeta_Letras");
        auto& letras = textos.add_child(std::make_unique<engine::MeshInstance3D>("PosteMeta_Letras"));
        letras.set_mesh(std::move(mesh));
    }

    if (mostrar_moneda) {
        _construir_moneda();
    }
}

// The settings node is looked up by absolute path, hence the tree check; outside the tree the
// result is `ruta_logo`. The sand image is chosen only when the race is on sand and its path is
// not empty.
std::string PosteMeta::ruta_logo_de_carrera() const {
    const auto* config =
        is_inside_tree() ? get_node_as<ConfiguracionCarrera>("/root/ConfiguracionCarrera") : nullptr;
    if (config != nullptr && config->pista_arena && !ruta_logo_arena.empty()) {
        return ruta_logo_arena;
    }
    return ruta_logo;
}

// Tries the race's image, then LOGO_RESPALDO, and if neither loads builds a coin of plain rings.
// It must run inside the tree, because it takes the resource loader from there.
void PosteMeta::_construir_moneda() {
    auto& moneda = add_child(std::make_unique<engine::Node3D>("PosteMeta_MonedaZRV"));
    // `tamano_moneda` is used as a radius: with the defaults the coin reaches from 17.6 to 25.6,
    // so its lower edge clears the column top at 17 by 0.6.
    moneda.set_position({0.0f, static_cast<float>(altura_moneda), 0.0f});

    engine::ResourceLoader& recursos = tree().resources();
    const std::string ruta = ruta_logo_de_carrera();
    std::shared_ptr<engine::Texture> logo;
    if (!ruta.empty() && recursos.exists(ruta)) {
        logo = recursos.load_as<engine::Texture>(ruta);
    }
    if (!logo && recursos.exists(LOGO_RESPALDO)) {
        logo = recursos.load_as<engine::Texture>(LOGO_RESPALDO);
    }

    auto cilindro = [&](const std::string& nombre, double radio, double alto,
                        const engine::Color& color) {
        auto& nodo = moneda.add_child(std::make_unique<engine::MeshInstance3D>(nombre));
        nodo.set_mesh(engine::primitives::cylinder(radio, alto, LADOS_MONEDA));
        nodo.set_material_override(_material(color));
        nodo.set_basis(eje_z());
    };
    if (!logo) {
        _log("AVISO: no se pudo cargar el logo en " + ruta +
             ". Se usa la moneda de anillos como respaldo.");
        // Each smaller disc is thicker than the one around it, so it shows on both faces. With
        // size 4 the radii are 4, 3.28 and 2.88 and the thicknesses 0.72, 0.864 and 0.936.
        const double t = 0.18 * tamano_moneda;
        cilindro("Moneda_DiscoDorado", tamano_moneda, t, color_moneda_dorado);
        cilindro("Moneda_AroVino", 0.82 * tamano_moneda, 1.2 * t, color_moneda_vino);
        cilindro("Moneda_CentroDorado", 0.72 * tamano_moneda, 1.3 * t, color_moneda_dorado);
        return;
    }
    cilindro("Moneda_Canto", tamano_moneda, grosor_canto, color_moneda_dorado);
    auto material = engine::StandardMaterial3D::create();
    material->albedo_texture = logo;
    material->unshaded = sin_sombreado;
    material->transparency = engine::Transparency::OpaqueIgnoreAlpha;
    material->cull_mode = engine::CullMode::Disabled;
    auto disco = std::make_shared<engine::ArrayMesh>();
    // The disc stops at 97% of the radius, which leaves a thin gold border of the rim cylinder
    // visible around the logo.
    disco->add_surface(malla_disco_logo(0.97 * tamano_moneda, 0.0, recorte_logo), material,
                       "Moneda_Logo");
    // Holds the logo 0.2 in front of the cylinder's flat end (0.35 + 0.2 = 0.55 with the
    // defaults), so the two surfaces don't flicker against each other.
    const float z = static_cast<float>(grosor_canto / 2 + 0.2);
    auto& frente = moneda.add_child(std::make_unique<engine::MeshInstance3D>("Moneda_Logo"));
    frente.set_mesh(disco);
    frente.set_position({0.0f, 0.0f, z});
    auto& atras = moneda.add_child(std::make_unique<engine::MeshInstance3D>("Moneda_Logo_Atras"));
    atras.set_mesh(disco);
    // A half turn about y, rather than a mirrored mesh, keeps the logo readable from behind.
    atras.set_basis(engine::basis_rotation({0, 1, 0}, static_cast<float>(engine::PI)));
    atras.set_position({0.0f, 0.0f, -z});
    _log("Logo de la moneda cargado desde: " + ruta);
}

// The order matters: the global position is read first, then the parent changes, then the position
// is set, and the coin is turned last because that depends on the final global basis.
void PosteMeta::_reubicar() {
    engine::Node* padre = parent();
    if (padre == nullptr) {
        _log("ERROR: no tiene padre, no se puede reubicar.");
        return;
    }
    auto* pista = camino_pista_path.empty() ? nullptr : get_node_as<engine::Path3D>(camino_pista_path);
    if (pista == nullptr) {
        pista = get_node_as<engine::Path3D>("/root/PistaDeCarrera/TrackPath");
    }
    auto* gestor = get_node_as<GestorNivel>("/root/GestorNivel");
    // -1.0 stands for "no finish known" and sends the code to the fallback below.
    const double offset = gestor != nullptr ? gestor->offset_meta() : -1.0;

    // Read before the parent changes, because `reparent` keeps the local transform: in the
    // fallback this value puts the post back where it stood.
    Vector3 destino = global_position();
    std::optional<Vector3> hacia_pista;
    // A non-negative offset also implies that `gestor` is not null, which the log line in this
    // branch relies on.
    if (pista != nullptr && pista->curve() && offset >= 0.0) {
        // A throwaway follower turns distances along the curve into global points: P at the finish
        // and Q one unit further, which together give the direction of travel.
        auto& temporal = pista->add_child(std::make_unique<engine::PathFollow3D>("PosteMeta_Temporal"));
        temporal.set_progress(offset);
        const Vector3 P = temporal.global_position();
        temporal.set_progress(offset + 1.0);
        const Vector3 Q = temporal.global_position();
        temporal.queue_free();
        const UbicacionPoste u = ubicar_poste(P, Q, alejar_de_pista, invertir_lado);
        destino = u.posicion;
        hacia_pista = u.hacia_pista;
        _log(std::string("Meta real calculada -> modo_recta=") +
             (gestor->modo_recta ? "True" : "False") + " | offset_meta_real=" + num(offset) +
             " | posicion=" + vec(destino));
    } else {
        _log(std::string("AVISO: no se pudo calcular la meta real (camino encontrado=") +
             (pista != nullptr ? "True" : "False") + ", offset=" + num(offset) +
             "). Se usa la posicion heredada como respaldo.");
    }

    engine::Node* abuelo = padre->parent();
    if (abuelo == nullptr) {
        _log("ERROR: Meta_LLegada no tiene abuelo, no se pudo reubicar.");
        return;
    }
    reparent(*abuelo);  // name and local transform stay
    set_global_position(destino);
    set_visible(true);
    // In the fallback there is no known track direction, so the coin keeps the pose it was built
    // with and gets no arm.
    if (hacia_pista) {
        _girar_moneda(*hacia_pista);
    }
    _log("Reubicado -> nuevo padre=" + abuelo->name() + " | posicion final=" +
         vec(global_position()) + " | visible=" + (is_visible() ? "True" : "False"));
}

// Turns the coin's face to the track and moves it out over it. It does nothing when the coin was
// not built, as with `mostrar_moneda` off.
void PosteMeta::_girar_moneda(const Vector3& hacia_pista) {
    auto* moneda = dynamic_cast<engine::Node3D*>(find_child_by_name("PosteMeta_MonedaZRV"));
    if (moneda == nullptr) {
        return;
    }
    const engine::Basis propia = global_transform().basis;
    const Vector3 t = engine::normalized_or_zero(hacia_pista);
    const engine::Basis base = base_moneda(propia, t);
    // The coin's position is local to the post, so the global direction has to be brought into the
    // post's own axes first.
    const Vector3 t_local = glm::inverse(propia) * t;
    moneda->set_basis(base);
    moneda->set_position(Vector3(0.0f, static_cast<float>(altura_moneda), 0.0f) +
                         t_local * static_cast<float>(adelantar_moneda));
    // A coin moved out by no more than 0.5 stays over the column and needs no arm.
    if (adelantar_moneda > 0.5) {
        const float g = static_cast<float>(std::max(0.12 * tamano_moneda, 0.3));
        auto& brazo = add_child(std::make_unique<engine::MeshInstance3D>("PosteMeta_BrazoMoneda"));
        brazo.set_mesh(engine::primitives::box({g, g, static_cast<float>(adelantar_moneda)}));
        brazo.set_material_override(_material(color_ribete));
        brazo.set_basis(base);
        // The arm's centre lies half way out, so its length of 4.5 runs from the column's axis to
        // below the coin. Lowering it by g / 2 (0.24 for g = 0.48) sets its top flush with the
        // column top.
        brazo.set_position(
            Vector3(0.0f, static_cast<float>(altura_base + altura_poste - g / 2.0), 0.0f) +
            t_local * static_cast<float>(adelantar_moneda / 2.0));
    }
}

}  // namespace zrv
