/*
 * Turns three drawn words into a dressed scene. nuevo_sorteo stores the draw in the public fields,
 * and aplicar works from those fields alone, so the fields must be set first. Inside aplicar the
 * order matters: captured originals are put back, weather sets light and fog, night then scales or
 * recolours that result, and surface tints and patches follow. One generator feeds both the draw
 * and the patches, so an added or removed random call shifts every later value. Between draws,
 * _process only keeps the particle emitter above the camera.
 */
#include "scenery/trackside/ControlClimaPista.h"

#include "scenery/trackside/ConstructorEscenografia.h"
#include "scenery/trackside/MetaCarrera.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/WorldEnvironment.h"

#include <cmath>
#include <limits>

namespace zrv {

using engine::Color;
using engine::Vector3;

void ControlClimaPista::bind_class(engine::ClassInfo<ControlClimaPista>& clase) {
    using C = ControlClimaPista;
    // The last three entries are results, not settings: nuevo_sorteo overwrites them. To fix an
    // outcome, use the forzar_ fields.
    clase.tunable("forzar_clima", &C::forzar_clima)
        .tunable("forzar_condicion", &C::forzar_condicion)
        .tunable("forzar_horario", &C::forzar_horario)
        .tunable("probabilidad_nieve", &C::probabilidad_nieve)
        .tunable("probabilidad_lluvia", &C::probabilidad_lluvia)
        .tunable("probabilidad_restos_nieve_sin_nieve", &C::probabilidad_restos_nieve_sin_nieve)
        .tunable("probabilidad_mojada_sin_lluvia", &C::probabilidad_mojada_sin_lluvia)
        .tunable("probabilidad_noche", &C::probabilidad_noche)
        .tunable("energia_luz_lluvia", &C::energia_luz_lluvia)
        .tunable("color_neblina_lluvia", &C::color_neblina_lluvia)
        .tunable("neblina_lluvia_inicio", &C::neblina_lluvia_inicio)
        .tunable("neblina_lluvia_fin", &C::neblina_lluvia_fin)
        .tunable("energia_luz_nieve", &C::energia_luz_nieve)
        .tunable("color_neblina_nieve", &C::color_neblina_nieve)
        .tunable("neblina_nieve_inicio", &C::neblina_nieve_inicio)
        .tunable("neblina_nieve_fin", &C::neblina_nieve_fin)
        .tunable("luz_noche", &C::luz_noche)
        .tunable("color_luna", &C::color_luna)
        .tunable("color_cielo_noche", &C::color_cielo_noche)
        .tunable("color_ambiente_noche", &C::color_ambiente_noche)
        .tunable("energia_ambiente_noche", &C::energia_ambiente_noche)
        .tunable("color_neblina_noche", &C::color_neblina_noche)
        .tunable("cantidad_gotas", &C::cantidad_gotas)
        .tunable("color_gotas", &C::color_gotas)
        .tunable("largo_gota", &C::largo_gota)
        .tunable("grosor_gota", &C::grosor_gota)
        .tunable("velocidad_lluvia", &C::velocidad_lluvia)
        .tunable("cantidad_copos", &C::cantidad_copos)
        .tunable("color_copos", &C::color_copos)
        .tunable("tamano_copo", &C::tamano_copo)
        .tunable("velocidad_nieve", &C::velocidad_nieve)
        .tunable("altura_sobre_camara", &C::altura_sobre_camara)
        .tunable("area_particulas", &C::area_particulas)
        .tunable("oscurecer_grama_mojada", &C::oscurecer_grama_mojada)
        .tunable("oscurecer_arena_mojada", &C::oscurecer_arena_mojada)
        .tunable("blanco_restos_nieve", &C::blanco_restos_nieve)
        .tunable("color_restos_nieve", &C::color_restos_nieve)
        .tunable("cantidad_charcos", &C::cantidad_charcos)
        .tunable("cantidad_charcos_arena", &C::cantidad_charcos_arena)
        .tunable("largo_charco", &C::largo_charco)
        .tunable("ancho_charco", &C::ancho_charco)
        .tunable("carril_minimo", &C::carril_minimo)
        .tunable("carril_maximo", &C::carril_maximo)
        .tunable("altura_sobre_grama", &C::altura_sobre_grama)
        .tunable("altura_sobre_arena", &C::altura_sobre_arena)
        .tunable("largo_maximo_pista_arena", &C::largo_maximo_pista_arena)
        .tunable("color_charco", &C::color_charco)
        .tunable("color_mancha_nieve", &C::color_mancha_nieve)
        .tunable("cantidad_formas", &C::cantidad_formas)
        .tunable("resolucion_forma", &C::resolucion_forma)
        .tunable("borde_suave", &C::borde_suave)
        .tunable("variacion_tamano", &C::variacion_tamano)
        .tunable("brillo_agua", &C::brillo_agua)
        .tunable("blanco_nieve_noche", &C::blanco_nieve_noche)
        .tunable("luz_sol", &C::luz_sol)
        .tunable("entorno", &C::entorno)
        .tunable("superficie_grama", &C::superficie_grama)
        .tunable("superficie_arena", &C::superficie_arena)
        .tunable("ruta_pista", &C::ruta_pista)
        .tunable("clima_actual", &C::clima_actual)
        .tunable("condicion_pista", &C::condicion_pista)
        .tunable("horario_actual", &C::horario_actual);
}

// The outline is a radius that varies with the angle: 0.28 plus five sine waves, with the shape
// stretched along x by e. The waves add at most about 0.13, so R stays below 0.42, while at the
// side borders r is at least 0.7 / 1.5 = 0.467. The blob therefore fades out before the picture
// ends and shows no cut edge. Larger amplitudes or stretch would break that margin.
std::shared_ptr<engine::Image> imagen_mancha(engine::Random& azar, int lado, double borde_suave) {
    lado = std::clamp(lado, 1, 1024);
    // Keeps the division by the rim width valid when the tunable is zero or negative; the rim is
    // then practically hard.
    const double borde = std::max(borde_suave, 1e-4);
    const double e = azar.randf_range(1.0, 1.5);
    double amplitud[7] = {}, fase[7] = {};
    // Waves start at k = 2 because k = 1 would mainly push the blob off centre. Dividing by k
    // keeps fine ripples weaker than broad ones: up to 0.045 at k = 2, but only 0.015 at k = 6.
    for (int k = 2; k <= 6; ++k) {
        amplitud[k] = azar.randf_range(0.015, 0.045) / (0.5 * k);
        fase[k] = azar.randf_range(0.0, 2.0 * M_PI);
    }
    auto img = engine::Image::create(lado, lado, engine::ImageFormat::RGBA8);
    for (int py = 0; py < lado; ++py) {
        for (int px = 0; px < lado; ++px) {
            const double dx = (px + 0.5) / lado - 0.5;
            const double dy = (py + 0.5) / lado - 0.5;
            const double r = std::hypot(1.4 * dx / e, 1.4 * dy);
            const double th = std::atan2(dy, dx);
            double R = 0.28;
            for (int k = 2; k <= 6; ++k) {
                R += amplitud[k] * std::sin(k * th + fase[k]);
            }
            // Alpha rises from 0 at the outline to 1 one rim width inside it. With R = 0.28 and a
            // rim of 0.03, r = 0.265 gives 0.5.
            img->set_pixel(px, py, Color(1, 1, 1, float(std::clamp((R - r) / borde, 0.0, 1.0))));
        }
    }
    return img;
}

std::shared_ptr<engine::Image> imagen_copo() {
    auto img = engine::Image::create(32, 32, engine::ImageFormat::RGBA8);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double r = std::hypot((x + 0.5) / 32.0 - 0.5, (y + 0.5) / 32.0 - 0.5);
            // Opaque up to radius 0.3, then a linear fade to nothing at 0.5, so r = 0.4 gives 0.5
            // and the corners are fully transparent.
            img->set_pixel(x, y, Color(1, 1, 1, float(std::clamp((0.5 - r) / 0.2, 0.0, 1.0))));
        }
    }
    return img;
}

// The condition is chosen after the weather because it depends on it, even when the weather was
// forced. Forced texts are taken unchecked, so they must match the words compared here and in
// aplicar letter for letter.
SorteoClima ControlClimaPista::sortear(engine::Random& azar) const {
    SorteoClima s;
    if (forzar_clima != "Azar") {
        s.clima = forzar_clima;
    } else {
        // One number is split into adjoining bands. With 0.05 for snow and 0.15 for rain, 0.03
        // gives snow, 0.12 gives rain and 0.20 or more stays dry. If the two add up to 1 or more,
        // dry weather never comes up.
        const double r = azar.randf();
        s.clima = r < probabilidad_nieve ? "Nieve"
                  : r < probabilidad_nieve + probabilidad_lluvia ? "Lluvia"
                                                                 : "Seco";
    }
    if (forzar_condicion != "Azar") {
        s.condicion = forzar_condicion;
    } else if (s.clima == "Lluvia") {
        s.condicion = "Mojada";
    } else if (s.clima == "Nieve") {
        s.condicion = "Restos de nieve";
    } else {
        // Reached only when the weather is neither rain nor snow; same banding as above. With 0.03
        // and 0.1, a draw of 0.08 gives a wet track and 0.5 a normal one.
        const double r2 = azar.randf();
        s.condicion = r2 < probabilidad_restos_nieve_sin_nieve ? "Restos de nieve"
                      : r2 < probabilidad_restos_nieve_sin_nieve + probabilidad_mojada_sin_lluvia
                          ? "Mojada"
                          : "Normal";
    }
    if (forzar_horario != "Azar") {
        s.horario = forzar_horario;
    } else {
        s.horario = azar.randf() < probabilidad_noche ? "Noche" : "Dia";
    }
    return s;
}

void ControlClimaPista::_ready() {
    set_process(true);
    if (tree().is_editor()) {
        set_process(false);
        return;
    }
    nuevo_sorteo();
}

// Can be called again for a fresh look, since aplicar replaces the previous emitter and patches.
// Outside the tree the new draw is still stored and logged, but nothing is applied.
void ControlClimaPista::nuevo_sorteo() {
    const SorteoClima s = sortear(_azar);
    clima_actual = s.clima;
    condicion_pista = s.condicion;
    horario_actual = s.horario;
    engine::log_line("Clima: " + clima_actual + " | Pista: " + condicion_pista + " | Horario: " +
                     horario_actual);
    aplicar(_azar);
}

void ControlClimaPista::aplicar(engine::Random& azar) {
    if (!is_inside_tree()) {
        return;
    }
    // The old emitter goes through queue_free, while the reference is cleared at once so that
    // _process and emisor() stop using it. In dry weather the reference stays empty.
    if (auto* viejo = _emisor.get()) {
        viejo->queue_free();
    }
    _emisor = {};
    // A wrong path or a node of another type gives null here, and each effect that needs that node
    // is then skipped.
    auto* sol = dynamic_cast<engine::DirectionalLight3D*>(get_node_or_null(luz_sol));
    auto* nodo_entorno = dynamic_cast<engine::WorldEnvironment*>(get_node_or_null(entorno));
    // Taken on the first call only, before anything below writes to these nodes; a later capture
    // would record light already dimmed by an earlier draw. The sun and environment nodes must
    // therefore be in place by then.
    if (!_originales) {
        _originales = true;
        if (sol != nullptr) {
            _energia_sol = sol->light_energy;
            _color_sol = sol->light_color;
        }
        if (nodo_entorno != nullptr) {
            _entorno_escena = nodo_entorno->environment;
        }
    }
    // Needed because a dry day sets no light of its own: without this, a dry draw after a rainy
    // one would keep the rain's energy.
    if (sol != nullptr && _energia_sol) {
        sol->light_energy = *_energia_sol;
        sol->light_color = _color_sol;
    }
    engine::Environment* env = nullptr;
    if (nodo_entorno != nullptr && _entorno_escena) {
        // All edits below go to a new copy, so the scene's environment stays as loaded, and fog
        // switched on by an earlier draw disappears with the earlier copy.
        nodo_entorno->environment = _entorno_escena->duplicate();
        env = nodo_entorno->environment.get();
    }
    auto neblina = [&](const std::string& color, double inicio, double fin) {
        if (env != nullptr) {
            env->fog_enabled = true;
            env->fog_light_color = color_hex(color);
            env->fog_depth_begin = float(inicio);
            env->fog_depth_end = float(fin);
        }
    };
    if (clima_actual == "Lluvia") {
        _crear_emisor();
        if (sol != nullptr) {
            sol->light_energy = float(energia_luz_lluvia);
        }
        neblina(color_neblina_lluvia, neblina_lluvia_inicio, neblina_lluvia_fin);
    } else if (clima_actual == "Nieve") {
        _crear_emisor();
        if (sol != nullptr) {
            sol->light_energy = float(energia_luz_nieve);
        }
        neblina(color_neblina_nieve, neblina_nieve_inicio, neblina_nieve_fin);
    }
    // Must come after the weather, because it multiplies the energy already set: rain at 0.6
    // becomes 0.6 * 0.45 = 0.27 at night.
    if (horario_actual == "Noche") {
        if (sol != nullptr) {
            sol->light_energy *= float(luz_noche);
            sol->light_color = color_hex(color_luna);
        }
        if (env != nullptr) {
            env->background_color = color_hex(color_cielo_noche);
            env->ambient_light_color = color_hex(color_ambiente_noche);
            env->ambient_light_energy = float(energia_ambiente_noche);
            // Night recolours fog that is already on, from the weather or from the scene, and
            // keeps its distances. It doesn't switch fog on.
            if (env->fog_enabled) {
                env->fog_light_color = color_hex(color_neblina_noche);
            }
        }
    }
    _tenir(superficie_grama, oscurecer_grama_mojada, true);
    _tenir(superficie_arena, oscurecer_arena_mojada, false);
    _poner_manchas(azar);
}

void ControlClimaPista::_tenir(const std::string& ruta, double f, bool grama) {
    auto* nodo = dynamic_cast<engine::GeometryInstance3D*>(get_node_or_null(ruta));
    if (nodo == nullptr) {
        return;
    }
    // A reference to the slot for this surface, so the assignment below stores the original in the
    // member. Once filled, it is never read from the node again, which by then may carry a tinted
    // copy.
    std::shared_ptr<engine::Material>& original = grama ? _material_grama : _material_arena;
    if (!original) {
        original = nodo->material_override();
    }
    if (!original) {
        return;
    }
    if (condicion_pista == "Normal") {
        nodo->set_material_override(original);
        return;
    }
    // The tint goes on a copy; the original must stay untouched as the starting point for the next
    // draw.
    std::shared_ptr<engine::Material> copia = original->duplicate();
    const bool mojada = condicion_pista == "Mojada";
    if (auto* std_mat = dynamic_cast<engine::StandardMaterial3D*>(copia.get())) {
        if (mojada) {
            Color& c = std_mat->albedo_color;
            // Wet surfaces are darkened per channel, 0.4 * 0.55 = 0.22 for turf, and alpha is set
            // to 1.
            c = Color(c.r * float(f), c.g * float(f), c.b * float(f), 1.0f);
            std_mat->roughness = 0.6f;
        } else {
            // Snow remains blend toward the snow colour instead of scaling, and f plays no part.
            // At 0.35, a channel of 0.2 moving toward 0.9 ends at 0.445.
            std_mat->albedo_color =
                std_mat->albedo_color.lerp(color_hex(color_restos_nieve), float(blanco_restos_nieve));
        }
    } else if (auto* shader = dynamic_cast<engine::ShaderMaterial*>(copia.get())) {
        // A shader is changed only if it has this parameter. An unset value counts as 1.0, giving
        // 0.55 for wet turf or 1.35 for snow remains at the default tunables.
        if (shader->has_parameter("brillo_grama")) {
            const engine::Variant v = shader->get_parameter("brillo_grama");
            const double brillo = v.is_nil() ? 1.0 : v.as_real();
            shader->set_parameter("brillo_grama", brillo * (mojada ? f : 1.0 + blanco_restos_nieve));
        }
    }
    nodo->set_material_override(copia);
}

// Called only for rain or snow, so the else branch means snow. The weather field must be set
// before the call.
void ControlClimaPista::_crear_emisor() {
    auto e = std::make_unique<engine::CPUParticles3D>("Particulas_Clima");
    e->emission_box_extents = area_particulas;
    e->cast_shadow = false;
    if (clima_actual == "Lluvia") {
        e->amount = cantidad_gotas;
        e->lifetime = 1.0;
        e->local_coords = false;
        e->direction = Vector3(0, -1, 0);
        e->spread = 3.0f;
        // Speed and gravity share one tunable. At 30, a drop falls about 30 + 15 = 45 units in its
        // one second of life, well past the 18 units between emitter and camera.
        e->gravity = Vector3(0, -float(velocidad_lluvia), 0);
        e->initial_velocity_min = e->initial_velocity_max = float(velocidad_lluvia);
        e->quad_size = engine::Vector2(float(grosor_gota), float(largo_gota));
        e->color = color_hex(color_gotas);
        e->billboard = engine::BillboardMode::FixedY;
    } else {
        e->amount = cantidad_copos;
        e->lifetime = 8.0;
        e->preprocess = 8.0;
        e->local_coords = true;
        e->direction = Vector3(0.2f, -1.0f, 0.1f);
        e->spread = 25.0f;
        e->gravity = Vector3(0, -float(velocidad_nieve), 0);
        e->initial_velocity_min = e->initial_velocity_max = float(velocidad_nieve);
        e->quad_size = engine::Vector2(float(tamano_copo), float(tamano_copo));
        e->color = color_hex(color_copos);
        e->billboard = engine::BillboardMode::Enabled;
        e->texture = engine::Texture::from_image(imagen_copo());
    }
    // The tree owns the emitter after add_child; the member only refers to it.
    _emisor = engine::Ref<engine::CPUParticles3D>(&add_child(std::move(e)));
    _process(0.0);  // start above the camera, not at the scene origin
}

void ControlClimaPista::_process(double) {
    engine::CPUParticles3D* e = _emisor.get();
    if (e == nullptr) {
        return;
    }
    engine::Viewport* vista = engine::viewport_of(*this);
    engine::Camera3D* camara = vista != nullptr ? vista->current_camera() : nullptr;
    // Without an active camera the emitter stays where it was. Only its position follows, not the
    // camera's rotation.
    if (camara != nullptr) {
        e->set_global_position(camara->global_position() + Vector3(0, float(altura_sobre_camara), 0));
    }
}

void ControlClimaPista::_poner_manchas(engine::Random& azar) {
    if (auto* viejo = _manchas.get()) {
        viejo->queue_free();
    }
    _manchas = {};
    // cantidad_charcos also acts as the switch for sand tracks, although their count comes from
    // cantidad_charcos_arena.
    if (condicion_pista == "Normal" || cantidad_charcos <= 0) {
        return;
    }
    auto* camino = dynamic_cast<engine::Path3D*>(get_node_or_null(ruta_pista));
    // Written as a negated comparison so that a NaN length is turned away along with zero.
    if (camino == nullptr || !camino->curve() || !(camino->curve()->baked_length() > 0.0)) {
        return;
    }
    const double L = camino->curve()->baked_length();
    // The kind of track is judged by curve length alone: 1800 counts as sand, while exactly 2500
    // counts as turf.
    const bool arena = L < largo_maximo_pista_arena;
    auto tope = [&](const std::string& ruta) {
        const auto* g = dynamic_cast<const engine::GeometryInstance3D*>(get_node_or_null(ruta));
        if (g == nullptr) {
            // Minus infinity loses every max below, so a missing surface leaves the height to the
            // track point itself.
            return -std::numeric_limits<float>::infinity();
        }
        const engine::AABB caja = g->global_aabb();
        return caja.position.y + caja.size.y;
    };
    const float tope_grama = tope(superficie_grama);
    const float referencia = arena ? std::max(tope_grama, tope(superficie_arena)) : tope_grama;
    const float elevar = float(arena ? altura_sobre_arena : altura_sobre_grama);
    const bool nieve = condicion_pista == "Restos de nieve";
    const bool noche = horario_actual == "Noche";

    std::vector<std::shared_ptr<engine::Material>> formas;
    // At least one shape must exist, since the patches pick theirs with a modulo by the number of
    // shapes. Patches share these few materials instead of each having a texture of its own.
    const int n_formas = std::clamp(cantidad_formas, 1, 12);
    for (int i = 0; i < n_formas; ++i) {
        auto textura = engine::Texture::from_image(imagen_mancha(azar, resolucion_forma, borde_suave));
        textura->repeat = false;
        std::shared_ptr<engine::StandardMaterial3D> m;
        if (nieve) {
            Color c = color_hex(color_mancha_nieve);
            // Unshaded snow doesn't react to the dimmed sun, so night is worked into its colour:
            // white at 0.6 becomes a grey of 0.6, with alpha kept.
            if (noche) {
                c = Color(c.r * float(blanco_nieve_noche), c.g * float(blanco_nieve_noche),
                          c.b * float(blanco_nieve_noche), c.a);
            }
            m = engine::StandardMaterial3D::create(c);
            m->unshaded = true;
            m->roughness = 1.0f;
        } else {
            m = engine::StandardMaterial3D::create(color_hex(color_charco));
            m->roughness = float(1.0 - brillo_agua);
            m->metallic = 0.3f;
        }
        m->albedo_texture = textura;
        m->transparency = engine::Transparency::Alpha;
        m->shadow_casting = false;
        formas.push_back(m);
    }
    const auto plano = engine::primitives::plane({float(ancho_charco), float(largo_charco)});
    // A single holder for all patches lets the next call remove them by freeing one node.
    auto& soporte = add_child(std::make_unique<engine::Node3D>("Manchas_Clima"));
    _manchas = engine::Ref<engine::Node3D>(&soporte);
    const int cantidad = arena ? cantidad_charcos_arena : cantidad_charcos;
    for (int i = 0; i < cantidad; ++i) {
        const double s = azar.randf_range(0.0, L);
        const double carril = azar.randf_range(carril_minimo, carril_maximo);
        const PuntoCarrera p = punto_de_carrera(*camino, s);
        const Vector3 lugar = p.posicion + p.lateral * float(carril);
        // Lifts the patch above the highest point of the surface's bounding box so it isn't
        // buried. A track point at 0 with a surface top of 0.12 gives 0.12 + 0.05 = 0.17.
        const float y = std::max(lugar.y, referencia) + elevar;
        // With a variation of 0.3 the factor runs from 0.7 to 1.3, so a length of 14 becomes 9.8
        // to 18.2.
        const float escala = float(azar.randf_range(1.0 - variacion_tamano, 1.0 + variacion_tamano));
        auto mancha = std::make_unique<engine::MeshInstance3D>("Mancha_" + std::to_string(i));
        mancha->set_mesh(plano);
        mancha->set_material_override(formas[size_t(azar.randi() % formas.size())]);
        mancha->cast_shadow = false;
        engine::Transform3D t = mirando_hacia(p.direccion, Vector3(lugar.x, y, lugar.z));
        const float giro = float(azar.randf_range(0.0, 2.0 * M_PI));
        const engine::Basis giro_y(Vector3(std::cos(giro), 0, -std::sin(giro)), Vector3(0, 1, 0),
                                   Vector3(std::sin(giro), 0, std::cos(giro)));
        const engine::Basis escalar(Vector3(escala, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, escala));
        // The patch is sized and spun about its own vertical before being aligned with the track.
        // Equal x and z factors keep its proportions, and y stays at 1.
        t.basis = t.basis * giro_y * escalar;
        auto& puesta = soporte.add_child(std::move(mancha));
        // Set after add_child because a global placement can only be resolved against the parent
        // once the patch has one.
        puesta.set_global_transform(t);
    }
}

}  // namespace zrv
