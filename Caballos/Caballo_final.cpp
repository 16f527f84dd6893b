/*
 * Plays a gallop clip and corrects its sixteen leg bones on top. Setup finds the bones, samples
 * their poses over the clip into _tabla, and may start the horse at a random point. Each frame the
 * distance covered by the router gives a speed, which parks or plays the clip and sets its rate;
 * then whole legs are shifted in time by table lookup, and single joints are scaled, delayed or
 * recentred. The corrections work on poses the clip has written, so the order clip, shift, joint
 * correction matters. Without a skeleton, player or table the frame ends after the rate.
 */
#include "Caballos/Caballo_final.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "race/ConfiguracionCarrera.h"
#include "engine/core/SceneTree.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zrv {

using engine::Transform3D;
using engine::Vector3;

// Rows are fore left, fore right, hind left, hind right; columns run from the shoulder or hip to
// the hoof. The limb numbering of the right foreleg starts one joint later than in the other rows,
// so its names can't be derived from the left's.
const char* const Caballo_final::PATAS[4][4] = {
    {"bone_14", "tripo__0_Left_Limb_0", "tripo__0_Left_Limb_1", "tripo__0_Left_Limb_2"},
    {"bone_10", "bone_11", "tripo__0_Right_Limb_0", "tripo__0_Right_Limb_1"},
    {"bone_24", "tripo__1_Left_Limb_0", "tripo__1_Left_Limb_1", "tripo__1_Left_Limb_2"},
    {"bone_19", "tripo__1_Right_Limb_0", "tripo__1_Right_Limb_1", "tripo__1_Right_Limb_2"}};

// Same rows and columns as PATAS. These strings double as property names, so a change here renames
// the tunables that bind_class registers and perillas_copiadas copies.
const char* const Caballo_final::PARTES[4][4] = {
    {"del_izq_hombro", "del_izq_codo", "del_izq_rodilla", "del_izq_pezuna"},
    {"del_der_hombro", "del_der_codo", "del_der_rodilla", "del_der_pezuna"},
    {"tras_izq_cadera", "tras_izq_muslo", "tras_izq_corva", "tras_izq_pezuna"},
    {"tras_der_cadera", "tras_der_muslo", "tras_der_corva", "tras_der_pezuna"}};

namespace {
const char* const ANIMACION = "ArmatureAction_Armature";

// The search resumes after the inserted text, so a replacement that contains de is not replaced
// again. de must not be empty, or the loop would not end.
std::string reemplazar(std::string s, const std::string& de, const std::string& a) {
    for (size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + a.size())) {
        s.replace(p, de.size(), a);
    }
    return s;
}
}  // namespace

// Scales the turn of entrada around its own axis, then limits it to tope degrees. A 30 degree turn
// with factor 1.5 becomes 45, and a tope of 40 brings it back with a slerp of 40 / 45 = 0.889.
glm::quat giro_ajustado(const glm::quat& entrada, double factor, double tope) {
    const glm::quat id(1, 0, 0, 0);
    glm::quat q = glm::normalize(entrada);
    if (q.w < 0) {
        q = -q;  // the short way, so scaling the angle scales the visible turn
    }
    if (std::abs(factor - 1.0) >= 0.001) {
        const double angulo = 2.0 * std::acos(std::clamp(static_cast<double>(q.w), -1.0, 1.0));
        const glm::vec3 eje = std::sin(angulo / 2) > 1e-9 ? glm::normalize(glm::vec3(q.x, q.y, q.z)) : glm::vec3(1, 0, 0);
        q = glm::angleAxis(static_cast<float>(angulo * factor), eje);  // slerp from the identity, t may exceed 1
    }
    // After scaling, the turn may pass 180 degrees; the absolute value measures it the short way,
    // so 200 counts as 160.
    const double grados = engine::rad_to_deg(2.0 * std::acos(std::clamp(std::abs(static_cast<double>(q.w)), 0.0, 1.0)));
    if (grados > tope && grados > 0.0) {
        q = glm::slerp(id, q, static_cast<float>(tope / grados));
    }
    return glm::normalize(q);
}

// Keeps only ASCII letters and digits, in lower case: "tripo__0_Left_Limb_0" becomes
// "tripo0leftlimb0". std::tolower needs the unsigned char for bytes above 127.
std::string nombre_reducido(const std::string& nombre) {
    std::string r;
    for (unsigned char c : nombre) {
        const unsigned char l = static_cast<unsigned char>(std::tolower(c));
        if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9')) {
            r.push_back(static_cast<char>(l));
        }
    }
    return r;
}

// Tries the exact name and its separator variants before the loose comparison, because reduced
// names can collide and then the lowest index wins. -1 means no match.
int hueso_viejo(const engine::Skeleton3D& esq, const std::string& nombre) {
    for (const std::string& intento :
         {nombre, reemplazar(nombre, "__", "::"), reemplazar(nombre, "__", "_"), reemplazar(nombre, "::", "__"),
          reemplazar(nombre, "::", "_")}) {
        const int i = esq.find_bone(intento);
        if (i >= 0) {
            return i;
        }
    }
    const std::string buscado = nombre_reducido(nombre);
    for (int i = 0; i < esq.get_bone_count(); ++i) {
        if (nombre_reducido(esq.get_bone_name(i)) == buscado) {
            return i;
        }
    }
    return -1;
}

// Built once, on first use. The rate and random-start knobs are not listed, so each horse keeps
// its own, and the hind legs have no _centro or _momento entries because bind_class registers
// none. The names must match those in bind_class.
const std::vector<std::string>& Caballo_final::perillas_copiadas() {
    static const std::vector<std::string> v = [] {
        std::vector<std::string> n{"emparejar_patas", "tope_grados"};
        for (int p = 0; p < 2; ++p) {
            for (int b = 0; b < 4; ++b) {
                n.push_back(PARTES[p][b]);
                n.push_back(std::string(PARTES[p][b]) + "_centro");
                n.push_back(std::string(PARTES[p][b]) + "_momento");
            }
        }
        for (int p = 2; p < 4; ++p) {
            for (int b = 0; b < 4; ++b) {
                n.push_back(PARTES[p][b]);
            }
        }
        for (const char* c : {"corrimiento_trasera_izquierda", "corrimiento_trasera_derecha",
                              "corrimiento_delantera_izquierda", "corrimiento_delantera_derecha",
                              "quieto_en_la_gatera", "velocidad_minima_para_correr", "pose_de_espera"}) {
            n.push_back(c);
        }
        return n;
    }();
    return v;
}

void Caballo_final::bind_class(engine::ClassInfo<Caballo_final>& c) {
    using C = Caballo_final;
    c.tunable("correccion_rotacion_y", &C::correccion_rotacion_y);
    c.tunable("correccion_rotacion_x", &C::correccion_rotacion_x);
    c.tunable("correccion_extra_vuelta_completa", &C::correccion_extra_vuelta_completa);
    c.tunable("emparejar_patas", &C::emparejar_patas);
    c.tunable("copiar_del_jugador", &C::copiar_del_jugador);
    // Registers a property from one accessor that returns a reference, used both to read and to
    // write; the const_cast serves reading only. A value that is not a number is refused and the
    // field stays as it was.
    auto real = [&c](const std::string& nombre, auto acceso) {
        c.property(
            nombre, engine::Variant::Type::Real, [acceso](const C& x) { return engine::Variant(acceso(const_cast<C&>(x))); },
            [acceso](C& x, const engine::Variant& v) {
                if (!v.is_number()) {
                    return false;
                }
                acceso(x) = v.as_real();
                return true;
            });
    };
    for (int p = 0; p < 4; ++p) {
        for (int b = 0; b < 4; ++b) {
            real(PARTES[p][b], [p, b](C& x) -> double& { return x.factor[p][b]; });
            if (p < 2) {
                real(std::string(PARTES[p][b]) + "_centro", [p, b](C& x) -> double& { return x.centro[p][b]; });
                real(std::string(PARTES[p][b]) + "_momento", [p, b](C& x) -> double& { return x.momento[p][b]; });
            }
        }
    }
    c.tunable("corrimiento_trasera_izquierda", &C::corrimiento_trasera_izquierda);
    c.tunable("corrimiento_trasera_derecha", &C::corrimiento_trasera_derecha);
    c.tunable("corrimiento_delantera_izquierda", &C::corrimiento_delantera_izquierda);
    c.tunable("corrimiento_delantera_derecha", &C::corrimiento_delantera_derecha);
    c.tunable("quieto_en_la_gatera", &C::quieto_en_la_gatera);
    c.tunable("velocidad_minima_para_correr", &C::velocidad_minima_para_correr);
    c.tunable("pose_de_espera", &C::pose_de_espera);
    c.tunable("arranque_al_azar", &C::arranque_al_azar);
    c.tunable("variacion_de_ritmo", &C::variacion_de_ritmo);
    c.tunable("tope_grados", &C::tope_grados);
    c.tunable("sincronizar_ritmo", &C::sincronizar_ritmo);
    c.tunable("velocidad_referencia", &C::velocidad_referencia);
    c.tunable("ritmo_minimo", &C::ritmo_minimo);
    c.tunable("ritmo_maximo", &C::ritmo_maximo);
    c.tunable("suavizado_ritmo", &C::suavizado_ritmo);
    c.tunable("mostrar_diagnostico", &C::mostrar_diagnostico);
}

bool Caballo_final::_del_jugador() const { return parent() != nullptr && parent()->name() == "Enrutador_Caballo1"; }

int Caballo_final::huesos_encontrados() const {
    int n = 0;
    for (const auto& pata : _huesos) {
        for (int h : pata) {
            n += h >= 0;
        }
    }
    return n;
}

void Caballo_final::_ready() {
    engine::Random& azar = tree().random();
    if (copiar_del_jugador && !_del_jugador() && parent() != nullptr && parent()->parent() != nullptr) {
        engine::Node* jugador = parent()->parent()->get_node_or_null("Enrutador_Caballo1/Caballo");
        if (jugador != nullptr && jugador != this) {
            // The values are taken as they stand now; later changes to the player's horse are not
            // followed. A nil value leaves this horse's own setting.
            for (const std::string& p : perillas_copiadas()) {
                const engine::Variant v = jugador->get(p);
                if (!v.is_nil()) {
                    set(p, v);
                }
            }
            if (mostrar_diagnostico) {
                engine::log_line("[ZRV-Patas] " + parent()->name() + " copio las perillas del caballo del jugador");
            }
        }
    }
    set_process_priority(100);
    set_process(true);
    Vector3 giro = rotation_degrees();
    giro.y += static_cast<float>(correccion_rotacion_y);
    giro.x += static_cast<float>(correccion_rotacion_x);
    const auto* config = get_node_as<ConfiguracionCarrera>("/root/ConfiguracionCarrera");
    if (config != nullptr && config->modo_vuelta_completa) {
        giro.y += static_cast<float>(correccion_extra_vuelta_completa);
    }
    set_rotation_degrees(giro);
    auto* anim = dynamic_cast<engine::AnimationPlayer*>(find_child_by_name("AnimationPlayer"));
    std::shared_ptr<engine::Animation> galope;
    if (anim != nullptr && anim->has_animation(ANIMACION)) {
        galope = anim->get_animation(ANIMACION);
        galope->loop = true;
        anim->play(ANIMACION);
        _anim = engine::Ref<engine::AnimationPlayer>(anim);
    }
    auto* r = find_ancestor_of_type<engine::PathFollow3D>();
    _enrutador = engine::Ref<engine::PathFollow3D>(r);
    if (r != nullptr) {
        // Starting from the current progress keeps the first step small. From 0, a horse placed at
        // 40 m would read 40 / 0.016 = 2500 m/s in its first frame.
        _recorrido = r->progress();
    }
    auto* esq = dynamic_cast<engine::Skeleton3D*>(get_node_or_null("Armature/Skeleton"));
    if (esq == nullptr) {
        esq = find_descendant_of_type<engine::Skeleton3D>();
    }
    _esq = engine::Ref<engine::Skeleton3D>(esq);
    for (auto& pata : _huesos) {
        pata.fill(-1);
    }
    if (esq != nullptr) {
        for (int p = 0; p < 4; ++p) {
            for (int b = 0; b < 4; ++b) {
                _huesos[p][b] = hueso_viejo(*esq, PATAS[p][b]);
            }
        }
    }
    if (anim != nullptr && esq != nullptr && galope && galope->length > 0.0f) {
        // Sampling moves the playhead, so its position is kept and put back afterwards.
        const double antes = anim->current_animation_position();
        _tabla.resize(4);
        // Samples are spread over the clip without its end point, because _de_tabla blends the
        // last sample into the first.
        for (int k = 0; k < MUESTRAS; ++k) {
            anim->seek(galope->length * k / MUESTRAS, true);
            for (int p = 0; p < 4; ++p) {
                for (int b = 0; b < 4; ++b) {
                    const int h = _huesos[p][b];
                    _tabla[p][k][b] = h >= 0 ? esq->get_bone_pose(h) : Transform3D{};
                }
            }
        }
        anim->seek(antes, true);
    }
    if (arranque_al_azar) {
        _variacion = 1.0 + azar.randf_range(-variacion_de_ritmo, variacion_de_ritmo);
        if (anim != nullptr && galope) {
            anim->seek(azar.randf_range(0.0, galope->length), true);
        }
    }
    if (mostrar_diagnostico && _del_jugador()) {
        if (esq == nullptr) {
            engine::log_line("[ZRV-Patas] NO se encontro el esqueleto en " + name());
        } else {
            engine::log_line("[ZRV-Patas] " + name() + " | huesos encontrados = " + std::to_string(huesos_encontrados()) +
                             " de 16");
            std::string faltan;
            for (int p = 0; p < 4; ++p) {
                for (int b = 0; b < 4; ++b) {
                    if (_huesos[p][b] < 0) {
                        faltan += (faltan.empty() ? "" : ", ") + std::string(PATAS[p][b]);
                    }
                }
            }
            if (!faltan.empty()) {
                std::string todos;
                for (int i = 0; i < esq->get_bone_count(); ++i) {
                    todos += (i ? ", " : "") + esq->get_bone_name(i);
                }
                engine::log_line("[ZRV-Patas] FALTAN: " + faltan);
                engine::log_line("[ZRV-Patas] nombres reales: " + todos);
            }
        }
    }
}

Transform3D Caballo_final::_de_tabla(int pata, int hueso, double fraccion) const {
    const double pos = engine::fposmod(fraccion, 1.0) * MUESTRAS;
    const int a = static_cast<int>(std::floor(pos)) % MUESTRAS;
    const int b = (a + 1) % MUESTRAS;
    const float t = static_cast<float>(pos - std::floor(pos));
    const Transform3D& ta = _tabla[pata][a][hueso];
    const Transform3D& tb = _tabla[pata][b][hueso];
    // quat_cast needs a pure rotation, so scale is removed first and the result carries none.
    const glm::quat qa = glm::quat_cast(engine::basis_orthonormalized(ta.basis));
    const glm::quat qb = glm::quat_cast(engine::basis_orthonormalized(tb.basis));
    return Transform3D{glm::mat3_cast(glm::slerp(qa, qb, t)), glm::mix(ta.origin, tb.origin, t)};
}

void Caballo_final::_process(double delta) {
    if (engine::PathFollow3D* r = _enrutador.get()) {
        const double paso = r->progress() - _recorrido;
        _recorrido = r->progress();
        // A step of 100 m or more counts as a jump in progress, not as motion, and keeps the
        // previous speed; so does a zero delta, which would divide by zero.
        if (std::abs(paso) < 100.0 && delta > 0.0) {
            _velocidad = std::abs(paso) / delta;
        }
    }
    engine::AnimationPlayer* anim = _anim.get();
    if (quieto_en_la_gatera && anim != nullptr) {
        if (_velocidad < velocidad_minima_para_correr) {
            if (!_parado) {
                _parado = true;
                anim->seek(pose_de_espera, true);
                anim->pause();
            }
        } else if (_parado) {
            _parado = false;
            anim->play(ANIMACION);
        }
    }
    // At 15 m/s with a reference of 20 the target rate is 0.75 before the clamp. With syncing off,
    // or a reference of 0 or less, the target is 1.
    const double objetivo = sincronizar_ritmo && velocidad_referencia > 0.0
                                ? std::clamp(_velocidad / velocidad_referencia, ritmo_minimo, ritmo_maximo)
                                : 1.0;
    // With suavizado_ritmo at 3 and a delta of 0.1 s the rate closes 30 % of the gap. The cap at 1
    // stops a long frame from overshooting.
    _ritmo += (objetivo - _ritmo) * std::min(suavizado_ritmo * delta, 1.0);
    if (anim != nullptr) {
        anim->speed_scale = _ritmo * _variacion;
    }
    engine::Skeleton3D* esq = _esq.get();
    if (esq == nullptr || _tabla.empty() || anim == nullptr) {
        return;
    }
    const double largo = anim->current_animation_length();
    const double fraccion = largo > 0.0 ? anim->current_animation_position() / largo : 0.0;
    if (!_parado) {
        // corrimientos lists the hind legs first while the leg tables start with the fore legs;
        // orden translates, so i = 0 is leg 2.
        const int orden[4] = {2, 3, 0, 1};
        const double corrimientos[4] = {corrimiento_trasera_izquierda, corrimiento_trasera_derecha,
                                        corrimiento_delantera_izquierda, corrimiento_delantera_derecha};
        for (int i = 0; i < 4; ++i) {
            if (std::abs(corrimientos[i]) < 0.001) {
                continue;
            }
            for (int b = 0; b < 4; ++b) {
                const int h = _huesos[orden[i]][b];
                if (h >= 0) {
                    // At fraction 0.9 a shift of 0.25 gives 3.15, which wraps to 0.15; the added 2
                    // is whole turns and does not change the pose.
                    esq->set_bone_pose(h, _de_tabla(orden[i], b, fraccion + corrimientos[i] + 2.0));
                }
            }
        }
    }
    if (!emparejar_patas) {
        return;
    }
    for (int p = 0; p < 4; ++p) {
        for (int b = 0; b < 4; ++b) {
            const int h = _huesos[p][b];
            const double s = factor[p][b];
            const double c = p < 2 ? centro[p][b] : 0.0;
            const double m = p < 2 ? momento[p][b] : 0.0;
            // Joints left at neutral keep their pose untouched, and tope_grados does not apply to
            // them either.
            if (h < 0 || (std::abs(s - 1.0) < 0.001 && std::abs(c) < 0.01 && std::abs(m) < 0.001)) {
                continue;
            }
            Transform3D pose = esq->get_bone_pose(h);
            if (std::abs(m) >= 0.001) {
                // Reads the clip at an earlier point: m = 0.1 at fraction 0.5 shows the pose of
                // 0.4. This replaces the pose, including any whole-leg shift written above.
                pose = _de_tabla(p, b, fraccion - m + 2.0);
            }
            glm::quat q = giro_ajustado(glm::quat_cast(engine::basis_orthonormalized(pose.basis)), s, tope_grados);
            if (std::abs(c) >= 0.01) {
                // The recentring turn comes after the cap, so tope_grados does not limit it, and
                // it is multiplied on the right, in the bone's own frame. The joints turned about
                // X are the ones with bone_ names in PATAS.
                const bool eje_x = b == 0 || (p == 1 && b == 1);
                q = q * glm::angleAxis(static_cast<float>(engine::deg_to_rad(c)),
                                       eje_x ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1));
            }
            esq->set_bone_pose(h, Transform3D{glm::mat3_cast(glm::normalize(q)), pose.origin});
        }
    }
}

}  // namespace zrv
