/*
 * Raises puffs of sand behind the horses on a sand track. At start-up it makes one particle
 * emitter per runner found under the track node and keeps weak pairs of runner and emitter. Each
 * frame the last and current positions of a runner give its speed, and the plain function
 * arena_de_caballo decides from that and the camera whether the emitter runs and where it sits. If
 * the race has no sand or no track is found, processing is switched off.
 */
#include "Caballos/ArenitaCascos.h"

#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/PathFollow3D.h"

namespace zrv {

namespace {

constexpr int LADO_BOCANADA = 32;
constexpr std::string_view PREFIJO_ENRUTADOR = "Enrutador_Caballo";
constexpr std::string_view PREFIJO_CABALLO = "Caballo";

bool empieza_con(const std::string& texto, std::string_view prefijo) {
    // rfind from position 0 can match just at the start, so this tests a prefix without searching
    // the whole string.
    return texto.rfind(prefijo, 0) == 0;
}

// Hidden models are passed over and the first visible match wins; with none, the runner's own
// position stands in.
engine::Vector3 centro_del_caballo(const engine::PathFollow3D& enrutador) {
    for (const auto& hijo : enrutador.children()) {
        auto* modelo = dynamic_cast<engine::Node3D*>(hijo.get());
        if (modelo != nullptr && modelo->is_visible() &&
            empieza_con(modelo->name(), PREFIJO_CABALLO)) {
            return modelo->global_position();
        }
    }
    return enrutador.global_position();
}

}  // namespace

ArenaDeCaballo arena_de_caballo(const engine::Vector3& antes, const engine::Vector3& ahora,
                                const engine::Vector3& centro, const engine::Vector3* camara,
                                double dt, const ReglasArena& reglas) {
    ArenaDeCaballo r;
    engine::Vector3 paso = ahora - antes;
    // Height is dropped so that going up or down does not count as speed.
    paso.y = 0.0f;
    // Speed in units per second: a step of 0.2 in 0.02 s is 10. A zero dt gives speed 0 instead of
    // a division by zero.
    const double velocidad = dt > 0.0 ? glm::length(paso) / dt : 0.0;
    // A missing camera means off. The upper speed limit filters out a runner that was moved to
    // another place in one frame, which would otherwise read as a very fast gallop.
    r.encendido = camara != nullptr && glm::distance(*camara, ahora) <= reglas.distancia_camara &&
                  velocidad > reglas.velocidad_minima && velocidad < VELOCIDAD_SALTO;
    if (r.encendido) {
        const engine::Vector3 avance = engine::normalized_or_zero(paso);
        r.posicion = centro - avance * static_cast<float>(reglas.atras_del_caballo);
        // The height comes from the ground setting and not from the horse, so the puff stays low
        // whatever the model's origin does.
        r.posicion.y = static_cast<float>(reglas.altura_suelo + 0.1);
    }
    return r;
}

std::shared_ptr<engine::Image> imagen_bocanada() {
    auto imagen = engine::Image::create(LADO_BOCANADA, LADO_BOCANADA, engine::ImageFormat::RGBA8);
    const float medio = LADO_BOCANADA / 2.0f;
    for (int y = 0; y < LADO_BOCANADA; ++y) {
        for (int x = 0; x < LADO_BOCANADA; ++x) {
            // Distance from the centre in units of half the side, taken at pixel centres so the
            // disc is symmetric.
            const float d = std::hypot(x + 0.5f - medio, y + 0.5f - medio) / 16.0f;
            // Solid up to two thirds of the radius, then fading to nothing at the edge: at d = 0.8
            // alpha is 0.6, and the corners, beyond 1, clamp to 0.
            const float alfa = static_cast<float>(engine::clamp((1.0 - d) * 3.0, 0.0, 1.0));
            imagen->set_pixel(x, y, engine::Color(1, 1, 1, alfa));
        }
    }
    return imagen;
}

// cantidad, duracion, tamano, color_arena and fuerza are read when an emitter is created, so later
// changes do not reach existing ones. The other four are read again every frame.
void ArenitaCascos::bind_class(engine::ClassInfo<ArenitaCascos>& c) {
    c.tunable("cantidad", &ArenitaCascos::cantidad);
    c.tunable("duracion", &ArenitaCascos::duracion);
    c.tunable("tamano", &ArenitaCascos::tamano);
    c.tunable("color_arena", &ArenitaCascos::color_arena);
    c.tunable("fuerza", &ArenitaCascos::fuerza);
    c.tunable("distancia_camara", &ArenitaCascos::distancia_camara);
    c.tunable("atras_del_caballo", &ArenitaCascos::atras_del_caballo);
    c.tunable("altura_suelo", &ArenitaCascos::altura_suelo);
    c.tunable("velocidad_minima", &ArenitaCascos::velocidad_minima);
}

// Null when the runner has no emitter. Runners are compared by id, so a stale entry does not need
// its node to be alive.
engine::CPUParticles3D* ArenitaCascos::emisor_de(const engine::Node& enrutador) const {
    for (const Emisor& e : _emisores) {
        if (e.enrutador.id() == enrutador.id()) {
            return e.particulas.get();
        }
    }
    return nullptr;
}

// Runners are gathered once here; one added to the track afterwards gets no emitter.
void ArenitaCascos::_ready() {
    engine::Node* configuracion = get_node_or_null("/root/ConfiguracionCarrera");
    if (configuracion == nullptr || !configuracion->get("pista_arena").as_bool()) {
        set_process(false);
        return;
    }
    engine::Node* pista = parent() != nullptr ? parent()->find_child_by_name("TrackPath") : nullptr;
    if (pista == nullptr) {
        set_process(false);
        return;
    }
    // One texture is made and shared by all the emitters.
    auto bocanada = engine::Texture::from_image(imagen_bocanada());
    for (const auto& hijo : pista->children()) {
        auto* enrutador = dynamic_cast<engine::PathFollow3D*>(hijo.get());
        if (enrutador != nullptr && empieza_con(enrutador->name(), PREFIJO_ENRUTADOR)) {
            _crear_emisor(*enrutador, bocanada);
        }
    }
}

void ArenitaCascos::_crear_emisor(engine::PathFollow3D& enrutador,
                                  const std::shared_ptr<engine::Texture>& bocanada) {
    auto p = std::make_unique<engine::CPUParticles3D>("Arena_" + enrutador.name());
    // Stays off until _process has seen the runner move.
    p->emitting = false;
    p->amount = cantidad;
    p->lifetime = duracion;
    // Particles live in world space, so puffs already in the air stay behind when the emitter
    // moves on with the horse.
    p->local_coords = false;
    p->direction = {0, 1, 0};
    p->spread = 25.0f;
    p->gravity = {0, -30.0f, 0};
    p->initial_velocity_min = static_cast<float>(fuerza * 0.5);
    p->initial_velocity_max = static_cast<float>(fuerza);
    p->quad_size = {1.0f, 1.0f};
    p->scale_amount_min = static_cast<float>(tamano * 0.5);
    p->scale_amount_max = static_cast<float>(tamano);
    p->scale_curve = {{0.0f, 1.0f}, {1.0f, 0.6f}};
    // A colour text that cannot be parsed falls back to a sandy brown.
    const engine::Color arena =
        engine::Color::from_hex(color_arena).value_or(engine::Color(0.61f, 0.37f, 0.13f));
    p->color = engine::Color(1, 1, 1, 1);
    p->color_ramp = {{0.0f, engine::Color(arena.r, arena.g, arena.b, 1.0f)},
                     {1.0f, engine::Color(arena.r, arena.g, arena.b, 0.0f)}};
    p->emission_box_extents = {1.2f, 0.05f, 0.8f};
    p->texture = bocanada;
    p->cast_shadow = false;
    // The node tree takes ownership; the list keeps just a reference, which may become null later.
    engine::CPUParticles3D& creado = add_child(std::move(p));
    Emisor e;
    e.enrutador = engine::Ref(enrutador);
    e.particulas = engine::Ref(creado);
    // Starting from the present position keeps the first frame from measuring a step from the
    // origin.
    e.ultima = enrutador.global_position();
    _emisores.push_back(e);
}

void ArenitaCascos::_process(double delta) {
    // Leaves `ultima` alone, so movement made during a zero-length frame is counted in the next
    // one.
    if (delta <= 0.0) {
        return;
    }
    const engine::Viewport* vista = engine::viewport_of(*this);
    const engine::Camera3D* camara = vista != nullptr ? vista->current_camera() : nullptr;
    engine::Vector3 pos_camara(0.0f);
    if (camara != nullptr) {
        pos_camara = camara->global_position();
    }
    ReglasArena reglas;
    reglas.distancia_camara = distancia_camara;
    reglas.atras_del_caballo = atras_del_caballo;
    reglas.altura_suelo = altura_suelo;
    reglas.velocidad_minima = velocidad_minima;
    for (Emisor& e : _emisores) {
        engine::PathFollow3D* enrutador = e.enrutador.get();
        engine::CPUParticles3D* particulas = e.particulas.get();
        // Either node may have been freed since _ready.
        if (enrutador == nullptr || particulas == nullptr) {
            continue;
        }
        const engine::Vector3 ahora = enrutador->global_position();
        const ArenaDeCaballo a =
            arena_de_caballo(e.ultima, ahora, centro_del_caballo(*enrutador),
                             camara != nullptr ? &pos_camara : nullptr, delta, reglas);
        // Updated even while the emitter is off, so the speed covers one frame and not the whole
        // time spent out of range.
        e.ultima = ahora;
        // When off, the position in the result was never computed, so the emitter stays where it
        // was.
        if (a.encendido) {
            particulas->set_global_position(a.posicion);
        }
        particulas->emitting = a.encendido;
    }
}

}  // namespace zrv
