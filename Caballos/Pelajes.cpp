/*
 * Recolours the horses under the scene's routers with a coat shader, once after a short delay and
 * again whenever pintar_todos is called. A pass prepares the hair grain, collects the routers,
 * deals coat indices to the rivals from a shuffled deck and dresses the body meshes of the visible
 * horse models. Standard materials are replaced by coat materials that keep the old albedo
 * texture; meshes that already wear a coat just take the new colour. The textures' mean brightness
 * is looked up or measured once and cached, because the shader divides by it.
 */
#include "Caballos/Pelajes.h"

#include "Caballos/PeloGenerado.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/Image.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/resources/Texture.h"
#include "engine/scene3d/BoneAttachment3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <deque>

namespace zrv {

namespace {

constexpr double RETRASO_PINTURA = 0.3;  // s
// Stands in for the mean brightness when there is no texture or its image cannot be measured.
constexpr double MEDIA_SIN_TEXTURA = 0.55;
constexpr double MEDIA_PELO_GENERADO = 0.5;
constexpr std::string_view PREFIJO_ENRUTADOR = "Enrutador_Caballo";
constexpr std::string_view PREFIJO_CABALLO = "Caballo";
constexpr std::string_view PREFIJO_CUARTOMILLA = "Caballo_CuartoMilla";

bool empieza_con(const std::string& texto, std::string_view prefijo) {
    return texto.rfind(prefijo, 0) == 0;
}

// Walks depth first, so routers come out in tree order. pintar_todos relies on that order when it
// deals coats and picks the horses that keep their own.
void buscar_enrutadores(engine::Node& nodo, std::vector<engine::PathFollow3D*>& out) {
    for (const auto& hijo : nodo.children()) {
        auto* seguidor = dynamic_cast<engine::PathFollow3D*>(hijo.get());
        if (seguidor != nullptr && empieza_con(seguidor->name(), PREFIJO_ENRUTADOR)) {
            out.push_back(seguidor);
            continue;  // a router's own subtree holds no further routers
        }
        buscar_enrutadores(*hijo, out);
    }
}

// Looks at descendants, not at the node itself. Skipping an attachment drops its whole subtree,
// which keeps the rider's meshes from being painted as hide.
void juntar_mallas(engine::Node& nodo, std::vector<engine::MeshInstance3D*>& out) {
    for (const auto& hijo : nodo.children()) {
        if (dynamic_cast<engine::BoneAttachment3D*>(hijo.get()) != nullptr) {
            continue;  // rider and tack hang from bone attachments
        }
        if (auto* malla = dynamic_cast<engine::MeshInstance3D*>(hijo.get());
            malla != nullptr && malla->mesh() != nullptr) {
            out.push_back(malla);
        }
        juntar_mallas(*hijo, out);
    }
}

std::shared_ptr<engine::Texture> cargar_textura(engine::ResourceLoader& recursos,
                                                const std::string& ruta) {
    if (auto t = recursos.load_as<engine::Texture>(ruta)) {
        return t;
    }
    if (auto imagen = recursos.load_as<engine::Image>(ruta)) {
        auto t = engine::Texture::from_image(imagen);
        // A texture made from an image gets the path copied onto it, so that media_textura can
        // find it in the table by path.
        t->set_resource_path(ruta);
        return t;
    }
    return nullptr;
}

}  // namespace

// Both textures act as ratios to their mean, so a texel of average brightness leaves color_pelaje
// as it is. With fuerza_original at 0.6, a texel at half the mean multiplies the colour by 1 +
// (0.5 - 1) * 0.6 = 0.7. The grain is projected along the three model axes and so needs no UVs.
// This text also identifies coat materials: es_material_pelaje compares against it.
const char* const SHADER_PELAJE = R"GLSL(
uniform sampler2D textura_original : source_color;
uniform sampler2D pelo;
uniform sampler2D pelo_normal;
uniform vec4 color_pelaje : source_color = vec4(1.0, 1.0, 1.0, 1.0);
uniform float media_original = 0.55;
uniform float fuerza_original = 1.0;
uniform float media_pelo = 0.75;
uniform float fuerza_pelo = 0.6;
uniform float escala_pelo = 3.0;
uniform float fuerza_relieve = 0.5;
uniform float brillo = 1.0;
uniform float aspereza = 0.7;

vec3 triplanar_pelaje(sampler2D t, vec3 q, vec3 w) {
    return texture(t, q.zy).rgb * w.x + texture(t, q.xz).rgb * w.y + texture(t, q.xy).rgb * w.z;
}

vec3 unit_or(vec3 v, vec3 otro) {
    float l = length(v);
    return l > 1e-8 ? v / l : otro;
}

void fragment() {
    vec3 n = unit_or(MODEL_NORMAL, vec3(0.0, 1.0, 0.0));
    vec3 w = pow(abs(n), vec3(4.0));
    w /= max(w.x + w.y + w.z, 1e-5);
    vec3 q = MODEL_VERTEX * escala_pelo;
    vec3 grano = triplanar_pelaje(pelo, q, w);
    float lp = (grano.r + grano.g + grano.b) * 0.3333 / max(media_pelo, 1e-4);
    vec3 base = texture(textura_original, UV).rgb;
    float lb = dot(base, vec3(0.299, 0.587, 0.114)) / max(media_original, 1e-4);
    ALBEDO = clamp(color_pelaje.rgb * brillo * (1.0 + (lb - 1.0) * fuerza_original) *
                   (1.0 + (lp - 1.0) * fuerza_pelo), 0.0, 1.0);
    // The grain's relief tilts the normal across the surface. The hooks give a fragment no
    // tangent, so the tilt frame is built around the normal itself; the model-space sample
    // keeps the pattern on the hide.
    vec3 relieve = triplanar_pelaje(pelo_normal, q, w) * 2.0 - 1.0;
    vec3 eje = abs(NORMAL.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 t = unit_or(cross(eje, NORMAL), vec3(1.0, 0.0, 0.0));
    vec3 b = cross(NORMAL, t);
    NORMAL = unit_or(NORMAL + fuerza_relieve * (relieve.x * t + relieve.y * b), NORMAL);
    ROUGHNESS = aspereza;
}
)GLSL";

engine::Dictionary Pelajes::medias_por_defecto() {
    engine::Dictionary d;
    d.set(engine::Variant(std::string("Caballos/Texturas/Americano_color.jpg")),
          engine::Variant(0.382));
    d.set(engine::Variant(std::string("Caballos/Texturas/Arabe_color.jpg")),
          engine::Variant(0.343));
    d.set(engine::Variant(std::string("Caballos/Texturas/CuartoMilla_color.jpg")),
          engine::Variant(0.081));
    d.set(engine::Variant(std::string("Caballos/Texturas/Ingles_color.jpg")),
          engine::Variant(0.032));
    return d;
}

void Pelajes::bind_class(engine::ClassInfo<Pelajes>& c) {
    c.tunable("activo", &Pelajes::activo);
    // Written by name from the silks file and by peers: an index outside the table is blanco.
    c.tunable("pelaje_jugador", &Pelajes::pelaje_jugador, &Pelajes::_validar_pelaje);
    c.tunable("ruta_pelo", &Pelajes::ruta_pelo);
    c.tunable("ruta_normal", &Pelajes::ruta_normal);
    c.tunable("escala_pelo", &Pelajes::escala_pelo);
    c.tunable("pelo_generado", &Pelajes::pelo_generado);
    c.tunable("grano_pelo", &Pelajes::grano_pelo);
    c.tunable("detalle_pelo", &Pelajes::detalle_pelo);
    c.tunable("relieve_pelo", &Pelajes::relieve_pelo);
    c.tunable("fuerza_pelo", &Pelajes::fuerza_pelo);
    c.tunable("fuerza_relieve", &Pelajes::fuerza_relieve);
    c.tunable("fuerza_original", &Pelajes::fuerza_original);
    c.tunable("brillo", &Pelajes::brillo);
    c.tunable("variar_tono", &Pelajes::variar_tono);
    c.tunable("aspereza", &Pelajes::aspereza);
    c.tunable("nombre_jugador", &Pelajes::nombre_jugador);
    c.tunable("mostrar_diagnostico", &Pelajes::mostrar_diagnostico);
    c.tunable("maximo_claros", &Pelajes::maximo_claros);
    c.tunable("maximo_blancos", &Pelajes::maximo_blancos);
    c.tunable("cuartomilla_originales", &Pelajes::cuartomilla_originales);
    c.tunable("medias_texturas", &Pelajes::medias_texturas);
    // Registered with a getter and an empty setter, for reading by name.
    c.property("_shader", engine::Variant::Type::String,
               [](const Pelajes& p) { return engine::Variant(p._shader); }, {});
}

void Pelajes::_ready() {
    if (!activo) {
        return;
    }
    // activo is read here alone: clearing it later does not cancel the pending paint, and a direct
    // call to pintar_todos ignores it.
    tree().create_timer(
        *this, RETRASO_PINTURA, [this] { pintar_todos(); }, true);
}

// Starts from a clean state on each pass, so changed knobs or paths take effect on materials
// created afterwards. A texture that fails to load stays null, and material_pelaje then sets its
// strength to zero.
void Pelajes::_preparar_pelo() {
    engine::ResourceLoader& recursos = tree().resources();
    _pelo.reset();
    _pelo_normal.reset();
    _media_pelo = 0.75;
    if (pelo_generado) {
        const PeloGenerado generado = generar_pelo(grano_pelo, detalle_pelo, relieve_pelo);
        _pelo = engine::Texture::from_image(generado.pelo);
        _pelo_normal = engine::Texture::from_image(generado.normal);
        _media_pelo = MEDIA_PELO_GENERADO;
        // The generated pair replaces both files, so ruta_pelo and ruta_normal go unread in this
        // mode.
        return;
    }
    if (recursos.exists(ruta_pelo)) {
        _pelo = cargar_textura(recursos, ruta_pelo);
        if (_pelo && _pelo->image()) {
            const double media = media_brillo(*_pelo->image(), false);
            // The mean becomes a divisor in the shader, so a zero or failed measurement keeps the
            // 0.75 set above.
            if (media > 0.0) {
                _media_pelo = media;
            }
        }
    } else if (mostrar_diagnostico) {
        engine::log_line("[ZRV-Pelajes] AVISO: no encontre " + ruta_pelo);
    }
    if (recursos.exists(ruta_normal)) {
        _pelo_normal = cargar_textura(recursos, ruta_normal);
    }
}

void Pelajes::pintar_todos() {
    // The paint can be requested while the node is outside the tree, and tree() is needed from
    // here on.
    if (!is_inside_tree()) {
        return;
    }
    engine::Node* escena = tree().current_scene();
    if (escena == nullptr) {
        return;
    }
    _shader = SHADER_PELAJE;
    _preparar_pelo();

    std::vector<engine::PathFollow3D*> enrutadores;
    buscar_enrutadores(*escena, enrutadores);
    engine::Random& azar = tree().random();
    // One card fewer than there are routers, since the player's horse does not draw. The deck is
    // dealt before the tone variations, and both use the same generator, so swapping the steps
    // would change the result for a given seed.
    std::vector<int> mazo = repartir_mazo(static_cast<int>(enrutadores.size()) - 1, pelaje_jugador,
                                          maximo_claros, maximo_blancos, azar);
    int originales = 0;
    for (engine::PathFollow3D* enrutador : enrutadores) {
        const bool jugador = enrutador->name() == nombre_jugador;
        // The first rivals in tree order that qualify keep their own coat, up to
        // cuartomilla_originales. The player's horse is excluded, and a hidden model does not
        // qualify.
        if (!jugador && originales < cuartomilla_originales) {
            bool cuartomilla = false;
            for (const auto& hijo : enrutador->children()) {
                auto* modelo = dynamic_cast<engine::Node3D*>(hijo.get());
                if (modelo != nullptr && modelo->is_visible() &&
                    empieza_con(modelo->name(), PREFIJO_CUARTOMILLA)) {
                    cuartomilla = true;
                    break;
                }
            }
            if (cuartomilla) {
                ++originales;
                if (mostrar_diagnostico) {
                    engine::log_line("[ZRV-Pelajes] " + enrutador->name() +
                                     ": Cuarto de Milla con su pelaje original");
                }
                // Leaves before a card is taken, so the deck is not used up by a horse that keeps
                // its own coat.
                continue;
            }
        }
        int indice;
        if (jugador) {
            // Brought into range again because the index is also used on NOMBRES below.
            indice = pelaje_valido(pelaje_jugador);
        } else if (!mazo.empty()) {
            indice = mazo.back();
            mazo.pop_back();
        } else {
            // With no card left, for example when no router bears nombre_jugador and there is one
            // rival too many, the horse gets a random dark coat.
            indice = OSCUROS[azar.randi_range(0, static_cast<int>(OSCUROS.size()) - 1)];
        }
        engine::Color color = color_de_pelaje(indice);
        // Rivals get a slight change of tone; the player keeps the exact colour of the chosen
        // coat.
        if (!jugador) {
            color = variar_pelaje(color, variar_tono, azar);
        }
        const int piezas = _pintar(*enrutador, color);
        if (mostrar_diagnostico) {
            engine::log_line("[ZRV-Pelajes] " + enrutador->name() + ": " + NOMBRES[indice] + " #" +
                             color.to_hex() + " (" + std::to_string(piezas) + " piezas)");
        }
    }
}

// Returns the number of materials newly created, so repainting horses that already wear the coat
// gives 0. The prefix also matches the Caballo_CuartoMilla models, which are painted here once the
// quota of originals is spent.
int Pelajes::_pintar(engine::Node& enrutador, const engine::Color& color) {
    int total = 0;
    for (const auto& hijo : enrutador.children()) {
        auto* modelo = dynamic_cast<engine::Node3D*>(hijo.get());
        if (modelo == nullptr || !modelo->is_visible() ||
            !empieza_con(modelo->name(), PREFIJO_CABALLO)) {
            continue;
        }
        engine::Skeleton3D* esqueleto = _esqueleto(*modelo);
        if (esqueleto == nullptr) {
            continue;
        }
        for (engine::MeshInstance3D* malla : _mallas_cuerpo(*esqueleto)) {
            total += _vestir_malla(*malla, color);
        }
    }
    return total;
}

// Breadth first, starting with the node itself, so the shallowest skeleton wins. A rider's
// skeleton hanging below the horse's own cannot be taken for it.
engine::Skeleton3D* Pelajes::_esqueleto(engine::Node& nodo) const {
    std::deque<engine::Node*> cola = {&nodo};
    while (!cola.empty()) {
        engine::Node* n = cola.front();
        cola.pop_front();
        if (auto* s = dynamic_cast<engine::Skeleton3D*>(n)) {
            return s;
        }
        for (const auto& hijo : n->children()) {
            cola.push_back(hijo.get());
        }
    }
    return nullptr;
}

std::vector<engine::MeshInstance3D*> Pelajes::_mallas_cuerpo(engine::Node& nodo) const {
    std::vector<engine::MeshInstance3D*> mallas;
    juntar_mallas(nodo, mallas);
    return mallas;
}

// Goes by the full shader text instead of the resource name. A null material fails the cast and
// gives false, so callers may pass an empty pointer and may static_cast after a true result.
bool Pelajes::es_material_pelaje(const engine::Material* material) {
    const auto* m = dynamic_cast<const engine::ShaderMaterial*>(material);
    return m != nullptr && m->code() == SHADER_PELAJE;
}

// A material override covers the whole mesh, so it is handled first and ends the work. An override
// of another kind falls through to the surfaces.
int Pelajes::_vestir_malla(engine::MeshInstance3D& malla, const engine::Color& color) {
    const std::shared_ptr<engine::Material>& sobre = malla.material_override();
    if (auto estandar = std::dynamic_pointer_cast<engine::StandardMaterial3D>(sobre)) {
        malla.set_material_override(material_pelaje(estandar->albedo_texture, color));
        return 1;
    }
    if (es_material_pelaje(sobre.get())) {
        // Just the colour is refreshed: an existing coat keeps the grain, brightness and roughness
        // it was created with.
        static_cast<engine::ShaderMaterial&>(*sobre).set_parameter("color_pelaje",
                                                                   engine::Variant(color));
        return 0;
    }
    int cuenta = 0;
    for (size_t s = 0; s < malla.surface_count(); ++s) {
        const std::shared_ptr<engine::Material> activo_s = malla.active_material(s);
        if (auto estandar = std::dynamic_pointer_cast<engine::StandardMaterial3D>(activo_s)) {
            // The replacement is set as an override on this mesh instance, one new material per
            // surface, so another horse's colour is not touched.
            malla.set_surface_override_material(s,
                                                material_pelaje(estandar->albedo_texture, color));
            ++cuenta;
        } else if (es_material_pelaje(activo_s.get())) {
            // An earlier paint: the coat keeps its place and takes the new colour.
            static_cast<engine::ShaderMaterial&>(*activo_s).set_parameter("color_pelaje",
                                                                          engine::Variant(color));
        }
    }
    return cuenta;
}

// Tries the table of known means first, then the cache, and measures the image last. The result is
// used as a divisor, so measured values of zero or less are swapped for the fallback.
double Pelajes::media_textura(const std::shared_ptr<engine::Texture>& textura) {
    if (!textura) {
        return MEDIA_SIN_TEXTURA;
    }
    std::string ruta = textura->resource_path();
    // A texture without a path of its own may still wrap an image that has one.
    if (ruta.empty() && textura->image()) {
        ruta = textura->image()->resource_path();
    }
    if (!ruta.empty()) {
        if (const engine::Variant* conocida = medias_texturas.find(engine::Variant(ruta));
            conocida != nullptr && conocida->is_number()) {
            return conocida->as_real();
        }
    }
    // Textures without any path are keyed by resource id; the '#' keeps such keys apart from
    // paths.
    const std::string clave = ruta.empty() ? "#" + std::to_string(textura->resource_id()) : ruta;
    auto it = _medias_medidas.find(clave);
    if (it == _medias_medidas.end()) {
        double media = textura->image() ? media_brillo(*textura->image(), true) : -1.0;
        if (media <= 0.0) {
            // The fallback is cached as well, so an image that cannot be measured is tried once.
            media = MEDIA_SIN_TEXTURA;
        }
        it = _medias_medidas.emplace(clave, media).first;
    }
    return it->second;
}

// Builds a fresh material per call, since a shared one would pass a later colour change on to
// other meshes.
std::shared_ptr<engine::ShaderMaterial>
Pelajes::material_pelaje(const std::shared_ptr<engine::Texture>& base, const engine::Color& color) {
    if (_shader.empty()) {
        // Covers a call made before pintar_todos has set the source.
        _shader = SHADER_PELAJE;
    }
    auto m = std::make_shared<engine::ShaderMaterial>(_shader);
    m->set_resource_name("Pelaje");
    if (base) {
        m->set_texture_parameter("textura_original", base);
    }
    if (_pelo) {
        m->set_texture_parameter("pelo", _pelo);
    }
    if (_pelo_normal) {
        m->set_texture_parameter("pelo_normal", _pelo_normal);
    }
    m->set_parameter("color_pelaje", engine::Variant(color));
    m->set_parameter("media_original", engine::Variant(media_textura(base)));
    // Strength 0 turns the factor into 1 + (lb - 1) * 0 = 1, so without a base texture the coat
    // shows its plain colour whatever the sampler returns. The grain and relief strengths below
    // work the same way.
    m->set_parameter("fuerza_original", engine::Variant(base ? fuerza_original : 0.0));
    m->set_parameter("media_pelo", engine::Variant(_media_pelo));
    m->set_parameter("fuerza_pelo", engine::Variant(_pelo ? fuerza_pelo : 0.0));
    m->set_parameter("escala_pelo", engine::Variant(escala_pelo));
    m->set_parameter("fuerza_relieve", engine::Variant(_pelo_normal ? fuerza_relieve : 0.0));
    m->set_parameter("brillo", engine::Variant(brillo));
    m->set_parameter("aspereza", engine::Variant(aspereza));
    return m;
}

}  // namespace zrv
