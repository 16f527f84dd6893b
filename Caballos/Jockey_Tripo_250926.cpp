/*
 * Drives a jockey: a crouch bouncing with the gallop, urging, whip strokes, silks, a whip model
 * and goggles. _process runs the clocks and rules, which set _arreo and the stroke progress _p,
 * and _posar turns these and the knobs into bone poses. _physics_process then hangs and aims the
 * whip, dresses the mesh and keeps the goggles up to date, reading the _muneca that _posar left.
 * Nothing is posed or dressed until _ready has filled the per-bone arrays and set _listo. Rivals
 * draw their timing, and if allowed their silks, from the tree's random generator; the player's
 * rider keeps its knobs.
 */
#include "Caballos/Jockey_Tripo_250926.h"

#include "Caballos/JineteLogica.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/SurfaceTool.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/BoneAttachment3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"
#include "race/GestorNivel.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <sstream>

namespace zrv {

using engine::Basis;
using engine::Color;
using engine::Transform3D;
using engine::Vector3;

namespace {

// The order fixes the offsets used by _posar: 0 thigh, 1 calf, 2 foot, 3 toes, each parent before
// its child.
const char* const PIERNA[4] = {"UpLeg", "Leg", "Foot", "ToeBase"};
// Where each side's names start in the humanoid list: 4 leg names, then 19 arm names
// (Shoulder, Arm, ForeArm, Hand, the four fingers' joints 1 to 3, the thumb's).
constexpr int IZQ = 6;
// 6 trunk names plus 4 + 19 for the left side give 29. From either start, +4 is the shoulder, +5
// the arm, +6 the forearm, +7 the hand and +8 the first finger joint, so DER + 5 is RightArm. A
// name added to the lists shifts these numbers.
constexpr int DER = 29;

// 4 + 5 * 3 = 19 names. The thumb comes last so that the 12 joints of the other fingers form one
// run, which _posar closes in a single loop.
std::vector<std::string> nombres_brazo() {
    std::vector<std::string> v{"Shoulder", "Arm", "ForeArm", "Hand"};
    for (const char* dedo : {"Index", "Middle", "Ring", "Pinky", "Thumb"}) {
        for (int j = 1; j <= 3; ++j) {
            v.push_back(std::string("Hand") + dedo + std::to_string(j));
        }
    }
    return v;
}

// Reflection across the plane x = 0. It is its own inverse, so placing it on both sides of a
// rotation gives the mirrored rotation, again a proper one.
const Basis ESPEJO(Vector3(-1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1));

Basis escala(const Vector3& s) { return Basis(Vector3(s.x, 0, 0), Vector3(0, s.y, 0), Vector3(0, 0, s.z)); }

// Visits the node itself and then its whole subtree, so players nested inside the model are
// stopped as well.
void parar_animaciones(engine::Node& n) {
    if (auto* a = dynamic_cast<engine::AnimationPlayer*>(&n)) {
        a->stop();
    }
    for (const auto& hijo : n.children()) {
        parar_animaciones(*hijo);
    }
}

// The node passed in is tested first and wins over anything below it.
engine::Skeleton3D* primer_esqueleto(engine::Node& n) {
    if (auto* e = dynamic_cast<engine::Skeleton3D*>(&n)) {
        return e;
    }
    return n.find_descendant_of_type<engine::Skeleton3D>();
}

// Colour and roughness are left at their defaults here; _pintar sets them later through
// _materiales.
std::shared_ptr<engine::StandardMaterial3D> plano(const std::string& nombre) {
    auto m = engine::StandardMaterial3D::create();
    m->set_resource_name(nombre);
    return m;
}

// ---- Goggle geometry ----

Vector3 punto_lente(const Transform3D& t, double a, double rho, double y) {
    // At a = 0 the cosine term cancels -rho and z is 0.05 for any radius, so a larger radius
    // flattens the lens without moving its centre. Angles are in radians, positive towards +x.
    const double z = std::cos(a) * rho + (-0.006) - rho + 0.056;
    return t.xform(Vector3(static_cast<float>(std::sin(a) * rho), static_cast<float>(y), static_cast<float>(z)));
}

// Lower edge of the lens, raised in the middle: -0.05 of alto at the centre, about -0.33 at 9
// degrees and close to -0.5 towards the sides.
double borde_bajo(double a, double alto) {
    const double nueve = engine::deg_to_rad(9.0);
    return -alto / 2.0 + 0.45 * alto * std::exp(-(a / nueve) * (a / nueve));
}

// The corners go round the quad in order, and both triangles share the diagonal from p00 to p11.
void cuadro(engine::SurfaceTool& st, const Vector3& p00, const Vector3& p10, const Vector3& p11,
            const Vector3& p01) {
    st.add_triangle(p00, p10, p11);
    st.add_triangle(p00, p11, p01);
}

// Appends one pair of goggles to two surfaces, glass and frame, without starting or committing
// them, so that a second pair can go into the same ones. abertura is the full angle in degrees,
// and t places the result.
void construir_par(const Transform3D& t, double r, double abertura, double alto,
                   engine::SurfaceTool& cristal, engine::SurfaceTool& marco) {
    const double h = engine::deg_to_rad(abertura / 2.0);
    const double b = 0.004, w = 0.003;
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        // Neighbouring slices work out their shared angle with the same expression, so their edges
        // meet without gaps.
        const double a0 = -h + 2.0 * h * i / n, a1 = -h + 2.0 * h * (i + 1) / n;
        const double l0 = borde_bajo(a0, alto), l1 = borde_bajo(a1, alto);
        cuadro(cristal, punto_lente(t, a0, r, l0), punto_lente(t, a1, r, l1), punto_lente(t, a1, r, alto / 2),
               punto_lente(t, a0, r, alto / 2));
        const double rm = r + w / 2;
        cuadro(marco, punto_lente(t, a0, rm, alto / 2), punto_lente(t, a1, rm, alto / 2),
               punto_lente(t, a1, rm, alto / 2 + b), punto_lente(t, a0, rm, alto / 2 + b));
        cuadro(marco, punto_lente(t, a0, rm, l0 - b), punto_lente(t, a1, rm, l1 - b), punto_lente(t, a1, rm, l1),
               punto_lente(t, a0, rm, l0));
        // A flat strip along the top and one along the bottom, between the radii r - w / 2 and r +
        // 1.5 * w.
        for (double y : {alto / 2 + b, l0 - b}) {
            cuadro(marco, punto_lente(t, a0, r - w / 2, y), punto_lente(t, a1, r - w / 2, y),
                   punto_lente(t, a1, r + 1.5 * w, y), punto_lente(t, a0, r + 1.5 * w, y));
        }
    }
    // Closes the frame with an upright 2.5 degrees wide at either end. The sign of e decides which
    // way is inwards.
    const double ancho = engine::deg_to_rad(2.5);
    for (double e : {-h, h}) {
        const double adentro = e < 0 ? e + ancho : e - ancho;
        const double le = borde_bajo(e, alto) - b;
        cuadro(marco, punto_lente(t, e, r + w / 2, le), punto_lente(t, adentro, r + w / 2, le),
               punto_lente(t, adentro, r + w / 2, alto / 2 + b), punto_lente(t, e, r + w / 2, alto / 2 + b));
    }
}

// Builds the strap as a band from the right end of the lens, round the back of the head on an
// ellipse centred at zc, to the left end. rx and rz are the ellipse's half width and half depth.
void construir_correa(const Transform3D& t, double r, double abertura, double rx, double rz, double zc,
                      engine::SurfaceTool& st) {
    const double h = engine::deg_to_rad(abertura / 2.0);
    const Vector3 der = punto_lente(t, h, r + 0.003, 0.0);
    const Vector3 izq = punto_lente(t, -h, r + 0.003, 0.0);
    const double y = (der.y + izq.y) / 2.0;
    // Angle at which the ellipse has the same x as the end of the lens: with x = 0.06 and rx =
    // 0.12 it is 30 degrees, and the arc runs from 30 to 330 through the back at 180. The clamp
    // covers a lens wider than the ellipse, where asin has no answer, and the floor on rx covers a
    // zero radius.
    const double t0 = std::asin(std::clamp(std::abs(der.x) / std::max(rx, 0.001), -1.0, 1.0));
    const double t1 = engine::TAU - t0;
    std::vector<Vector3> puntos{der};
    for (int i = 0; i <= 26; ++i) {
        const double a = t0 + (t1 - t0) * i / 26.0;
        puntos.emplace_back(static_cast<float>(std::sin(a) * rx), static_cast<float>(y),
                            static_cast<float>(std::cos(a) * rz + zc));
    }
    puntos.push_back(izq);
    // Half the height of the band: it reaches 0.0065 above and below its line.
    const Vector3 alto(0, 0.0065f, 0);
    for (size_t i = 0; i + 1 < puntos.size(); ++i) {
        const Vector3 p0 = puntos[i], p1 = puntos[i + 1];
        st.add_triangle(p0 - alto, p1 - alto, p1 + alto);
        st.add_triangle(p0 - alto, p1 + alto, p0 + alto);
    }
}

// Culling is off because the goggles are single sheets seen from both sides. Blending is used only
// for an alpha below 0.99; anything above is drawn as opaque.
std::shared_ptr<engine::StandardMaterial3D> material_lentes(Color c, double aspereza) {
    auto m = engine::StandardMaterial3D::create(c);
    m->roughness = static_cast<float>(aspereza);
    m->cull_mode = engine::CullMode::Disabled;
    m->transparency = c.a < 0.99f ? engine::Transparency::Alpha : engine::Transparency::Disabled;
    m->shadow_casting = false;
    return m;
}

// Normals have to be generated before commit makes the mesh. The new node belongs to padre, and
// the reference returned lasts only as long as the node does.
engine::MeshInstance3D& malla_nodo(engine::Node& padre, const std::string& nombre, engine::SurfaceTool& st,
                                   std::shared_ptr<engine::StandardMaterial3D> material) {
    st.generate_normals();
    auto& nodo = padre.add_child(std::make_unique<engine::MeshInstance3D>(nombre));
    nodo.set_mesh(st.commit(nullptr, material));
    nodo.cast_shadow = false;
    return nodo;
}

}  // namespace

// 6 + 2 * 23 = 52 names, made once. _ready resolves them in this order into _ih, and _posar
// addresses bones by position, so the order matters as much as the names.
const std::vector<std::string>& Jockey_Tripo_250926::huesos_humanoides() {
    static const std::vector<std::string> nombres = [] {
        std::vector<std::string> v{"Hips", "Spine", "Spine1", "Spine2", "Neck", "Head"};
        const auto brazo = nombres_brazo();
        for (const char* lado : {"Left", "Right"}) {
            for (const char* p : PIERNA) {
                v.push_back(std::string(lado) + p);
            }
            for (const auto& b : brazo) {
                v.push_back(lado + b);
            }
        }
        return v;
    }();
    return nombres;
}

void Jockey_Tripo_250926::bind_class(engine::ClassInfo<Jockey_Tripo_250926>& c) {
    using J = Jockey_Tripo_250926;
    c.tunable("activo", &J::activo);
    c.tunable("simetria", &J::simetria);
    c.tunable("muslos_adelante", &J::muslos_adelante);
    c.tunable("abrir_piernas", &J::abrir_piernas);
    c.tunable("abrir_pantorrillas", &J::abrir_pantorrillas);
    c.tunable("largo_piernas", &J::largo_piernas);
    c.tunable("doblar_rodillas", &J::doblar_rodillas);
    c.tunable("inclinar_pies", &J::inclinar_pies);
    c.tunable("girar_pies", &J::girar_pies);
    c.tunable("tamano_pies", &J::tamano_pies);
    c.tunable("inclinar_cadera", &J::inclinar_cadera);
    c.tunable("inclinar_cintura", &J::inclinar_cintura);
    c.tunable("inclinar_pecho_bajo", &J::inclinar_pecho_bajo);
    c.tunable("inclinar_pecho_alto", &J::inclinar_pecho_alto);
    c.tunable("levantar_cuello", &J::levantar_cuello);
    c.tunable("levantar_cabeza", &J::levantar_cabeza);
    c.tunable("brazos_adelante", &J::brazos_adelante);
    c.tunable("doblar_codos", &J::doblar_codos);
    c.tunable("cerrar_manos", &J::cerrar_manos);
    c.tunable("juntar_manos", &J::juntar_manos);
    c.tunable("trancos_por_segundo", &J::trancos_por_segundo);
    c.tunable("rebote_rodillas", &J::rebote_rodillas);
    c.tunable("rebote_cadera", &J::rebote_cadera);
    c.tunable("empuje_brazos", &J::empuje_brazos);
    c.tunable("vaiven_cuerpo", &J::vaiven_cuerpo);
    c.tunable("desfasar_galope", &J::desfasar_galope);
    c.tunable("arreo_brazos", &J::arreo_brazos);
    c.tunable("arreo_codos", &J::arreo_codos);
    c.tunable("arreo_cuerpo", &J::arreo_cuerpo);
    c.tunable("latigo_automatico", &J::latigo_automatico);
    c.tunable("latigo_cada_segundos", &J::latigo_cada_segundos);
    c.tunable("latigo_variacion", &J::latigo_variacion);
    c.tunable("castigar_solo_al_final", &J::castigar_solo_al_final);
    c.tunable("metros_castigo", &J::metros_castigo);
    c.tunable("latigo_cada_segundos_final", &J::latigo_cada_segundos_final);
    c.tunable("castigo_empieza_minimo", &J::castigo_empieza_minimo);
    c.tunable("castigo_menos_seguido", &J::castigo_menos_seguido);
    c.tunable("latigo_golpes", &J::latigo_golpes);
    c.tunable("probabilidad_castigo_corrido", &J::probabilidad_castigo_corrido);
    c.tunable("metros_castigo_corrido", &J::metros_castigo_corrido);
    c.tunable("golpes_castigo_corrido", &J::golpes_castigo_corrido);
    c.tunable("pausa_castigo_corrido", &J::pausa_castigo_corrido);
    c.tunable("latigo_en_800", &J::latigo_en_800);
    c.tunable("latigo_duracion_golpe", &J::latigo_duracion_golpe);
    c.tunable("mostrar_metros_en_consola", &J::mostrar_metros_en_consola);
    c.tunable("latigo_arriba_brazo", &J::latigo_arriba_brazo);
    c.tunable("latigo_arriba_codo", &J::latigo_arriba_codo);
    c.tunable("latigo_medio_brazo", &J::latigo_medio_brazo);
    c.tunable("latigo_medio_codo", &J::latigo_medio_codo);
    c.tunable("latigo_abajo_brazo", &J::latigo_abajo_brazo);
    c.tunable("latigo_abajo_codo", &J::latigo_abajo_codo);
    c.tunable("latigo_subida", &J::latigo_subida);
    c.tunable("latigo_bajada", &J::latigo_bajada);
    c.tunable("latigo_muneca", &J::latigo_muneca);
    c.tunable("latigo_muneca_eje", &J::latigo_muneca_eje);
    c.tunable("arreo_automatico", &J::arreo_automatico);
    c.tunable("arreo_suavidad", &J::arreo_suavidad);
    c.tunable("arreo_durante_carrera", &J::arreo_durante_carrera);
    c.tunable("arreo_cada_segundos", &J::arreo_cada_segundos);
    c.tunable("arreo_dura_segundos", &J::arreo_dura_segundos);
    c.tunable("arreo_fuerza_carrera", &J::arreo_fuerza_carrera);
    c.tunable("arreo_cada_segundos_800", &J::arreo_cada_segundos_800);
    c.tunable("arreo_dura_segundos_800", &J::arreo_dura_segundos_800);
    c.tunable("arreo_fuerza_carrera_800", &J::arreo_fuerza_carrera_800);
    // The silks record also arrives from files and other players: take only six-digit colours,
    // designs within their lists and a finite pattern count.
    auto color_seda = [&c](const char* nombre, Color J::*campo) {
        // A value of type Color is taken as it is; the digit check applies to text. A refused
        // value returns false and leaves the field alone.
        c.property(
            nombre, engine::Variant::Type::Color, [campo](const J& j) { return engine::Variant(j.*campo); },
            [campo](J& j, const engine::Variant& v) {
                if (v.type() == engine::Variant::Type::Color) {
                    j.*campo = v.as_color();
                    return true;
                }
                if (v.type() != engine::Variant::Type::String || !hex_seis_digitos(v.as_string())) {
                    return false;
                }
                j.*campo = v.as_color();
                return true;
            });
    };
    auto diseno = [&c](const char* nombre, int J::*campo, int tope) {
        c.property(
            nombre, engine::Variant::Type::Int,
            [campo](const J& j) { return engine::Variant(static_cast<int64_t>(j.*campo)); },
            [campo, tope](J& j, const engine::Variant& v) {
                // Tested before the conversion to an integer, which has no meaning for an infinite
                // or NaN value.
                if (!v.is_number() || !std::isfinite(v.as_real())) {
                    return false;
                }
                // A design outside the table is the plain one, never the nearest design.
                const int64_t d = v.as_int();
                j.*campo = (d >= 0 && d <= tope) ? static_cast<int>(d) : 0;
                return true;
            });
    };
    color_seda("color_1", &J::color_1);
    color_seda("color_2", &J::color_2);
    diseno("diseno_cuerpo", &J::diseno_cuerpo, 11);
    diseno("diseno_mangas", &J::diseno_mangas, 3);
    c.tunable("mangas_color_2", &J::mangas_color_2);
    c.property(
        "cantidad_diseno", engine::Variant::Type::Real, [](const J& j) { return engine::Variant(j.cantidad_diseno); },
        [](J& j, const engine::Variant& v) {
            if (!v.is_number() || !std::isfinite(v.as_real())) {
                return false;
            }
            // The range is applied on this path only. Code that writes the field directly bypasses
            // it, so _pintar checks the number again.
            j.cantidad_diseno = std::clamp(v.as_real(), 0.0, 100.0);
            return true;
        });
    color_seda("color_casco", &J::color_casco);
    c.tunable("colores_al_azar", &J::colores_al_azar);
    c.tunable("color_pantalon", &J::color_pantalon);
    c.tunable("color_guantes", &J::color_guantes);
    c.tunable("color_botas", &J::color_botas);
    c.tunable("color_latigo", &J::color_latigo);
    c.tunable("aspereza_seda", &J::aspereza_seda);
    c.tunable("tono_piel", &J::tono_piel);
    c.tunable("tonos_piel", &J::tonos_piel);
    c.tunable("tamano_jinete", &J::tamano_jinete);
    c.tunable("tamano_al_azar", &J::tamano_al_azar);
    c.tunable("tamano_minimo", &J::tamano_minimo);
    c.tunable("tamano_maximo", &J::tamano_maximo);
    c.tunable("latigo_modelo", &J::latigo_modelo);
    c.tunable("latigo_posicion", &J::latigo_posicion);
    c.tunable("latigo_giro", &J::latigo_giro);
    c.tunable("latigo_tamano", &J::latigo_tamano);
    c.tunable("latigo_grosor_mango", &J::latigo_grosor_mango);
    c.tunable("latigo_grosor_vara", &J::latigo_grosor_vara);
    c.tunable("latigo_como_extension", &J::latigo_como_extension);
    c.tunable("latigo_extension_atras", &J::latigo_extension_atras);
    c.tunable("latigo_bajar_punta", &J::latigo_bajar_punta);
    c.tunable("latigo_siempre_abajo", &J::latigo_siempre_abajo);
    c.tunable("latigo_inclinacion_atras", &J::latigo_inclinacion_atras);
    c.tunable("latigo_atras_al_pegar", &J::latigo_atras_al_pegar);
    c.tunable("latigo_alzar", &J::latigo_alzar);
    c.tunable("latigo_alzar_altura", &J::latigo_alzar_altura);
    c.tunable("latigo_alzar_atras", &J::latigo_alzar_atras);
    c.tunable("poner_lentes", &J::poner_lentes);
    c.tunable("lentes_posicion", &J::lentes_posicion);
    c.tunable("lentes_giro", &J::lentes_giro);
    c.tunable("lentes_tamano", &J::lentes_tamano);
    c.tunable("lentes_radio", &J::lentes_radio);
    c.tunable("lentes_abertura", &J::lentes_abertura);
    c.tunable("lentes_alto", &J::lentes_alto);
    c.tunable("color_lentes", &J::color_lentes);
    c.tunable("opacidad_lentes", &J::opacidad_lentes);
    c.tunable("brillo_lentes", &J::brillo_lentes);
    c.tunable("color_marco_lentes", &J::color_marco_lentes);
    c.tunable("poner_correa_lentes", &J::poner_correa_lentes);
    c.tunable("color_correa_lentes", &J::color_correa_lentes);
    c.tunable("correa_radio", &J::correa_radio);
    c.tunable("correa_atras", &J::correa_atras);
    c.tunable("lentes_en_casco", &J::lentes_en_casco);
    c.tunable("lentes_casco_subir", &J::lentes_casco_subir);
    c.tunable("lentes_casco_adelante", &J::lentes_casco_adelante);
    c.tunable("lentes_casco_inclinar", &J::lentes_casco_inclinar);
    c.tunable("_t", &J::_t);
    c.tunable("_arreo", &J::_arreo);
    c.tunable("_latigo_activo", &J::_latigo_activo);
    c.tunable("_muneca", &J::_muneca);
    c.tunable("_vestido", &J::_vestido);
}

// ---- Helpers ---------------------------------------------------------------------------------

bool Jockey_Tripo_250926::_editor() const { return is_inside_tree() && tree().is_editor(); }

// The generator belongs to the tree and is shared, so the rider must be inside a tree, and the
// number or order of draws made here shifts what other users of it receive.
engine::Random& Jockey_Tripo_250926::_azar() const { return tree().random(); }

// Keeps the ancestor found in a Ref and searches again when that Ref yields nothing, be it that
// none was found before or that the node is gone.
engine::PathFollow3D* Jockey_Tripo_250926::_router() {
    if (engine::PathFollow3D* r = _enrutador.get()) {
        return r;
    }
    engine::PathFollow3D* r = find_ancestor_of_type<engine::PathFollow3D>();
    _enrutador = engine::Ref<engine::PathFollow3D>(r);
    return r;
}

// Decided by the name of an ancestor, at any height. _ready stores the answer, so later moves in
// the tree do not change it.
bool Jockey_Tripo_250926::_es_del_jugador() const {
    for (engine::Node* p = parent(); p != nullptr; p = p->parent()) {
        if (p->name() == "Enrutador_Caballo1") {
            return true;
        }
    }
    return false;
}

int Jockey_Tripo_250926::hueso(const std::string& humanoide) const {
    auto it = _h.find(humanoide);
    return it == _h.end() ? -1 : it->second;
}

// ---- Start-up --------------------------------------------------------------------------------

void Jockey_Tripo_250926::_ready() {
    engine::Random& azar = _azar();
    // Starting part way through the interval keeps riders that load together from whipping in
    // step.
    _reloj_latigo = azar.randf_range(0.0, std::max(latigo_cada_segundos, 0.0));
    _intervalo = _tiempo_al_azar();
    _del_jugador = _es_del_jugador();
    _inicio_latigo = metros_castigo;
    // Only rivals draw these. _factor_latigo stretches the time between whips, _inicio_latigo is
    // how many metres from the finish this rider begins, and _corredor marks those that whip
    // without letting up near the end. The player's rider begins at metros_castigo itself.
    if (!_editor() && !_del_jugador) {
        _factor_latigo = azar.randf_range(1.0, std::max(castigo_menos_seguido, 1.0));
        // The minimum keeps the range in order when castigo_empieza_minimo is larger than
        // metros_castigo. With 250 and 400, a rival begins somewhere between 400 and 250 m from
        // the finish.
        _inicio_latigo = azar.randf_range(std::min(castigo_empieza_minimo, metros_castigo), metros_castigo);
        _corredor = azar.randf() < probabilidad_castigo_corrido;
        auto* gestor = get_node_as<GestorNivel>("/root/GestorNivel");
        _recta = gestor != nullptr && gestor->modo_recta;
        // The first wait is spread more widely than the later ones, from 0.3 to 1.5 times the
        // knob, so rivals do not begin urging together.
        _espera_tanda = (_recta ? arreo_cada_segundos_800 : arreo_cada_segundos) * azar.randf_range(0.3, 1.5);
    }
    // A random start on the stride clock puts the riders at different points of the gallop.
    if (desfasar_galope) {
        _t = azar.randf_range(0.0, 10.0);
    }
    engine::Skeleton3D* esq = primer_esqueleto(*this);
    // _listo stays unset on this path, so neither the posing nor the dressing touches the empty
    // arrays.
    if (esq == nullptr) {
        engine::log_warn_line("Jinete_Jockey: no encontré el esqueleto.");
        activo = false;
        return;
    }
    _esq = engine::Ref<engine::Skeleton3D>(esq);
    // Players are stopped before the poses are reset, otherwise an animation could write over the
    // rest pose again.
    parar_animaciones(*this);
    const int n = esq->get_bone_count();
    esq->reset_bone_poses();
    _reposo.resize(n);
    _padre.resize(n);
    _orient_reposo.resize(n);
    std::vector<std::string> nombres(n);
    for (int i = 0; i < n; ++i) {
        _reposo[i] = esq->get_bone_rest(i);
        _padre[i] = esq->get_bone_parent(i);
        nombres[i] = esq->get_bone_name(i);
        // Orientation of the bone in the skeleton's space at rest. It reads the parent's entry
        // filled earlier in this loop, so parents must have lower indices than their children.
        _orient_reposo[i] = _padre[i] >= 0 ? _orient_reposo[_padre[i]] * _reposo[i].basis : _reposo[i].basis;
    }
    // A bone that is not found still takes its place in _ih, which keeps the later positions
    // aligned. The setters ignore its negative index.
    for (const std::string& h : huesos_humanoides()) {
        _h[h] = hueso_por_nombre(nombres, h);
        _ih.push_back(_h[h]);
    }
    // The _con_ flags tell which bones have a turn or a shift this frame; the bases and vectors
    // beside them count only while the flag is set. _cache_gen says for which value of _gen a
    // cached orientation holds.
    _pose_base.assign(n, Basis(1.0f));
    _con_base.assign(n, 0);
    _pose_mov.assign(n, Vector3(0.0f));
    _con_mov.assign(n, 0);
    _cache.assign(n, Basis(1.0f));
    _cache_gen.assign(n, 0);
    // Set last, once every array has its full size, because the frame methods index them without
    // further checks.
    _listo = true;
    set_process(true);
    set_physics_process(true);
}

// ---- Whip and urging -------------------------------------------------------------------------

bool Jockey_Tripo_250926::_en_corrido() const {
    // A negative _metros means the distance is unknown and never counts as being near the finish.
    return _corredor && !_del_jugador && _metros >= 0.0 && _metros <= metros_castigo_corrido;
}

// Gathers the knobs and the rider's present situation for intervalo_latigo, which makes the draw.
// The same test for the final stretch appears in _reglas_latigo, and the two must agree.
double Jockey_Tripo_250926::_tiempo_al_azar() {
    ReglasIntervalo r;
    r.variacion = latigo_variacion;
    r.cada = latigo_cada_segundos;
    r.cada_final = latigo_cada_segundos_final;
    r.pausa_corrido = pausa_castigo_corrido;
    const bool final = _metros >= 0.0 && _metros <= metros_castigo;
    return intervalo_latigo(r, final, _en_corrido(), _factor_latigo, _azar());
}

// A count of 0 or less means latigo_golpes, and at least one stroke is always given. Calling it
// during a whip starts that whip over with the new count.
void Jockey_Tripo_250926::latigazo(int golpes) {
    _golpes = std::max(golpes > 0 ? golpes : latigo_golpes, 1);
    _tiempo_golpe = 0.0;
    _latigo_activo = true;
}

void Jockey_Tripo_250926::_revisar_metros(double delta) {
    _juntado += delta;
    if (_juntado < 0.2) {
        return;
    }
    const double paso = _juntado;
    _juntado = 0.0;
    if (_editor()) {
        return;
    }
    engine::PathFollow3D* r = _router();
    // Without a path the distance becomes unknown, which turns off the rules for the end of the
    // race.
    if (r == nullptr) {
        _metros = -1.0;
        return;
    }
    const double recorrido = r->progress();
    // Moving means more than 2 units per second: 0.3 in 0.2 s is 1.5 and does not count, 3 in 0.2
    // s is 15 and does. The first sample has nothing to compare with and reads as standing.
    _moviendo = _tiene_recorrido && std::abs((recorrido - _recorrido_anterior) / paso) > 2.0;
    _recorrido_anterior = recorrido;
    _tiene_recorrido = true;
    _metros = _distancia_a_meta(*r);
    if (mostrar_metros_en_consola) {
        engine::log_line(r->name() + ": faltan " + std::to_string(static_cast<long long>(_metros)) + " m");
    }
}

// -1 is the mark for an unknown distance that the rules test for with _metros >= 0.
double Jockey_Tripo_250926::_distancia_a_meta(engine::PathFollow3D& enrutador) {
    auto* gestor = get_node_as<GestorNivel>("/root/GestorNivel");
    return gestor != nullptr ? gestor->obtener_distancia_hasta_meta(&enrutador) : -1.0;
}

// Decides when to start a whip. The two entry checks come before the early returns, so that
// crossing into a stretch is noticed even while a whip is being played or whips are off.
void Jockey_Tripo_250926::_reglas_latigo(double delta) {
    engine::Random& azar = _azar();
    const bool final = _metros >= 0.0 && _metros <= metros_castigo;
    // On entering the final stretch the wait drawn earlier is replaced by one of 0.1 to 1.5 s, so
    // a long interval from mid-race does not delay the first whip.
    if (final && !_en_final_antes) {
        _reloj_latigo = 0.0;
        _intervalo = azar.randf_range(0.1, 1.5);
    }
    _en_final_antes = final;
    const bool corrido = _en_corrido();
    // Entering the stretch of continuous whipping cuts the interval to 0.4 s at most, and one that
    // is already shorter stays. The clock is not reset, so the next whip may be due at once.
    if (corrido && !_corrido_antes) {
        _intervalo = std::min(_intervalo, azar.randf_range(0.1, 0.4));
    }
    _corrido_antes = corrido;

    const bool permitido = !(_recta && !latigo_en_800);
    // The clock does not advance during a whip, so _intervalo is the pause between the end of one
    // whip and the start of the next.
    if (!latigo_automatico || !permitido || _latigo_activo) {
        return;
    }
    // With castigar_solo_al_final set, both limits hold: with metros_castigo 400 and
    // _inicio_latigo 310, a rival at 350 m still waits and may start from 310 m.
    const bool puede = !castigar_solo_al_final || (final && _metros <= _inicio_latigo);
    // Clearing the clock here means a full interval has to pass once whips are allowed.
    if (!puede) {
        _reloj_latigo = 0.0;
        return;
    }
    _reloj_latigo += delta;
    if (_reloj_latigo < _intervalo) {
        return;
    }
    _reloj_latigo = 0.0;
    _intervalo = _tiempo_al_azar();
    // The player's rider gives exactly latigo_golpes strokes. A rival gives golpes_castigo_corrido
    // near the finish if it is of that kind, and otherwise a random count: with latigo_golpes at
    // 3, from 1 to 3.
    if (_del_jugador) {
        latigazo();
    } else if (corrido) {
        latigazo(std::max(golpes_castigo_corrido, 1));
    } else {
        latigazo(1 + azar.randi_range(0, std::max(latigo_golpes, 1) - 1));
    }
}

// Chooses the strength the urging should have and lets _arreo approach it. Near the finish a rival
// urges at full strength; before that, if moving, it alternates spells and waits. The target stays
// 0 for the player's rider and in the editor, so any urging there dies away.
void Jockey_Tripo_250926::_reglas_arreo(double delta) {
    double objetivo = 0.0;
    if (arreo_automatico && !_del_jugador && !_editor()) {
        if (_metros >= 0.0 && _metros <= metros_castigo) {
            objetivo = 1.0;
        } else if (arreo_durante_carrera && _moviendo) {
            // One clock serves both states: it measures the spell while _en_tanda is set and the
            // wait otherwise, and it returns to zero at each change.
            _reloj_arreo += delta;
            if (_en_tanda) {
                objetivo = _recta ? arreo_fuerza_carrera_800 : arreo_fuerza_carrera;
                if (_reloj_arreo >= _largo_tanda) {
                    _en_tanda = false;
                    _reloj_arreo = 0.0;
                    // A new length is drawn for every wait: a knob of 8 s gives between 4 and 12
                    // s. Spells vary less, from 0.6 to 1.4 times their knob.
                    _espera_tanda = (_recta ? arreo_cada_segundos_800 : arreo_cada_segundos) *
                                    _azar().randf_range(0.5, 1.5);
                }
            } else if (_reloj_arreo >= _espera_tanda) {
                _en_tanda = true;
                _reloj_arreo = 0.0;
                _largo_tanda = (_recta ? arreo_dura_segundos_800 : arreo_dura_segundos) *
                               _azar().randf_range(0.6, 1.4);
            }
        }
    }
    _arreo = acercar_arreo(_arreo, objetivo, delta, arreo_suavidad);
}

// Leaves in _p the progress of the current stroke from 0 up to but not including 1, or -1 when
// there is none, which is what _posar tests.
void Jockey_Tripo_250926::_avanzar_golpe(double delta) {
    _p = -1.0;
    if (!_latigo_activo) {
        return;
    }
    _tiempo_golpe += delta;
    const double dur = latigo_duracion_golpe;
    // A duration of zero or less ends the whip before the division. With 3 strokes of 0.4 s it
    // ends at 1.2 s.
    if (dur <= 0.0 || _tiempo_golpe >= dur * _golpes) {
        _latigo_activo = false;
        return;
    }
    // The remainder restarts the progress for each stroke: with 0.4 s per stroke, 0.5 s is a
    // quarter of the way into the second.
    _p = std::fmod(_tiempo_golpe, dur) / dur;
}

// ---- Pose operations -------------------------------------------------------------------------

Basis Jockey_Tripo_250926::_glob(int i) const {
    // Orientation of the bone in the skeleton's space with the poses set so far. Results are kept
    // per bone and hold while _gen is unchanged, so a chain of parents is computed once between
    // two changes.
    if (_cache_gen[i] == _gen) {
        return _cache[i];
    }
    // A pose applies on top of the rest basis, and a bone without one stands at rest. Positions
    // play no part here.
    Basis b = _con_base[i] ? _reposo[i].basis * _pose_base[i] : _reposo[i].basis;
    if (_padre[i] >= 0) {
        b = _glob(_padre[i]) * b;
    }
    _cache[i] = b;
    _cache_gen[i] = _gen;
    return b;
}

// Where the bone would stand without its own pose. Since _glob(i) is this times the pose, a wanted
// orientation W is reached with inverse(_base_padre(i)) * W, the form used by the methods below.
Basis Jockey_Tripo_250926::_base_padre(int i) const {
    return _padre[i] >= 0 ? _glob(_padre[i]) * _reposo[i].basis : _reposo[i].basis;
}

// Replaces the bone's turn for this frame; it does not add to an earlier one. A missing bone is
// ignored. The first setter to touch a bone lists it in _tocados, so it appears there once even
// when it is both turned and moved.
void Jockey_Tripo_250926::_fijar(int i, const Basis& b) {
    if (i < 0) {
        return;
    }
    if (!_con_base[i] && !_con_mov[i]) {
        _tocados.push_back(i);
    }
    _pose_base[i] = b;
    _con_base[i] = 1;
    // Invalidates every cached orientation, because the bones below this one have turned with it.
    ++_gen;
}

// Records a shift beside any turn the bone has. It uses the same list and the same guard as
// _fijar, so the two may be called in either order.
void Jockey_Tripo_250926::_mover(int i, const Vector3& v) {
    if (i < 0) {
        return;
    }
    if (!_con_base[i] && !_con_mov[i]) {
        _tocados.push_back(i);
    }
    _pose_mov[i] = v;
    _con_mov[i] = 1;
    ++_gen;
}

// Poses a bone of the trunk. With simetria on, the result is converted to a turn away from rest in
// the skeleton's space, passed through torsion_en_x and converted back. A turn about X is
// unchanged by ESPEJO, so a trunk that turns this way suits both mirrored sides.
void Jockey_Tripo_250926::_centro(int i, const Vector3& angulos) {
    if (i < 0) {
        return;
    }
    _fijar(i, giro_grados(angulos));
    if (!simetria) {
        return;
    }
    const Basis s = _glob(i) * glm::inverse(_orient_reposo[i]);
    _fijar(i, glm::inverse(_base_padre(i)) * torsion_en_x(s) * _orient_reposo[i]);
}

// Takes the turn away from rest of one bone in the skeleton's space, mirrors it and gives it to
// the other. The parent of hasta must have its final pose already, since _base_padre reads it; a
// later change to that parent would carry this bone along.
void Jockey_Tripo_250926::_copiar_espejo(int desde, int hasta) {
    if (desde < 0 || hasta < 0) {
        return;
    }
    const Basis s = _glob(desde) * glm::inverse(_orient_reposo[desde]);
    _fijar(hasta, glm::inverse(_base_padre(hasta)) * (ESPEJO * s * ESPEJO) * _orient_reposo[hasta]);
}

// Blends from the pose the bone already has this frame, so calls in a row build on one another. A
// bone without a pose is left alone.
void Jockey_Tripo_250926::_mezclar(int i, const Basis& objetivo, double cantidad) {
    if (i < 0 || !_con_base[i]) {
        return;
    }
    _fijar(i, mezclar_giros(_pose_base[i], objetivo, cantidad));
}

// The angles are measured from the foot's rest orientation in the skeleton's space, not from the
// calf, so the foot keeps its slant while the knee bounces. The inverse also cancels the stretch
// of the leg, after which tamano_pies scales the foot evenly.
void Jockey_Tripo_250926::_poner_pie(int i, const Vector3& angulos) {
    if (i < 0) {
        return;
    }
    const Basis b = glm::inverse(_base_padre(i)) * giro_grados(angulos) * _orient_reposo[i];
    _fijar(i, b * static_cast<float>(tamano_pies));
}

// ---- Frame -----------------------------------------------------------------------------------

void Jockey_Tripo_250926::_process(double delta) {
    // The order of the calls below matters: the distance feeds the rules, the rules may start a
    // whip, _avanzar_golpe moves it on in the same frame, and _posar uses the _p and _arreo that
    // result.
    engine::Skeleton3D* esq = _esq.get();
    if (!_listo || !activo || esq == nullptr) {
        // A whip asked for while the rider is off still runs out instead of staying on.
        _avanzar_golpe(delta);
        _muneca = 0.0;
        return;
    }
    _t += delta;
    _revisar_metros(delta);
    _reglas_latigo(delta);
    _reglas_arreo(delta);
    _avanzar_golpe(delta);
    _posar();
}

// Builds the whole pose anew each frame in the per-bone arrays and hands it to the skeleton at the
// end. Trunk first, then one leg and one arm, then the other side, and the whip over the right arm
// last; each step reads orientations that the earlier ones have set.
void Jockey_Tripo_250926::_posar() {
    engine::Skeleton3D* esq = _esq.get();
    const double f = std::sin(engine::TAU * _t * trancos_por_segundo);
    // The urging runs at the pace of the stride but 0.6 radians, about 34 degrees, ahead of it.
    // Scaling by _arreo removes it fully at 0.
    const double u = std::sin(engine::TAU * _t * trancos_por_segundo + 0.6) * _arreo;
    // Clears only the bones touched last frame, which is cheaper than resetting the full arrays.
    // Raising _gen discards the orientations computed from them.
    for (int i : _tocados) {
        _con_base[i] = 0;
        _con_mov[i] = 0;
    }
    _tocados.clear();
    ++_gen;
    auto v3 = [](double x, double y, double z) {
        return Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    };

    // From the hips up to the head, because _centro works from the parent's orientation and would
    // be wrong if the parent were turned afterwards.
    _mover(_ih[0], v3(0, f * rebote_cadera, 0));
    _centro(_ih[0], v3(0, 0, inclinar_cadera));
    _centro(_ih[1], v3(0, 0, inclinar_cintura + f * vaiven_cuerpo - u * arreo_cuerpo));
    _centro(_ih[2], v3(0, 0, inclinar_pecho_bajo - u * arreo_cuerpo * 0.5));
    _centro(_ih[3], v3(0, 0, inclinar_pecho_alto));
    // The neck gives back what the trunk takes: Spine and Spine1 lose 1 and 0.5 times the urging,
    // and 1.5 returns here, so the angles sum to the same. The sway of vaiven_cuerpo is cancelled
    // likewise.
    _centro(_ih[4], v3(0, 0, levantar_cuello - f * vaiven_cuerpo + u * arreo_cuerpo * 1.5));
    _centro(_ih[5], v3(0, 0, levantar_cabeza));

    const double m = muslos_adelante - f * rebote_rodillas * 0.5;
    const double k = doblar_rodillas + f * rebote_rodillas;
    // The floor of 0.3 keeps 1 / L finite and stops the legs from collapsing or turning inside
    // out.
    const float L = static_cast<float>(std::max(largo_piernas, 0.3));
    // T lengthens a bone along its Y axis. U goes before the knee's turn to offset the thigh's
    // stretch, which the calf inherits: with L = 1.2 the calf starts from 1.2 * 0.833 = 1 and gets
    // its own 1.2, instead of building up to 1.44.
    const Basis T = escala({1, L, 1});
    const Basis U = escala({1, 1 / L, 1});
    _fijar(_ih[IZQ + 0], giro_grados(v3(0, -abrir_piernas, m)) * T);
    _fijar(_ih[IZQ + 1], U * giro_grados(v3(abrir_pantorrillas, 0, k)) * T);
    // Has to follow the thigh and the calf, whose orientation it undoes.
    _poner_pie(_ih[IZQ + 2], v3(-inclinar_pies, girar_pies, 0));

    const double a = brazos_adelante + f * empuje_brazos - u * arreo_brazos;
    const double e = doblar_codos - f * empuje_brazos * 0.5 + u * arreo_codos;
    _fijar(_ih[DER + 5], giro_grados(v3(-juntar_manos, 0, a)));
    _fijar(_ih[DER + 6], giro_grados(v3(0, 0, e)));
    const Basis dedos_der = giro_grados(v3(cerrar_manos, 0, 0));
    // Offsets 8 to 19. The thumb, at 20 to 22, is not bent.
    for (int d = 0; d < 12; ++d) {  // index, middle, ring and little finger, joints 1 to 3
        _fijar(_ih[DER + 8 + d], dedos_der);
    }

    // The left leg and the right arm are the models: legs are copied to the right, and everything
    // from the shoulder to the thumb to the left. Both loops run from parent to child, as
    // _copiar_espejo requires.
    if (simetria) {
        for (int k = 0; k < 4; ++k) {
            _copiar_espejo(_ih[IZQ + k], _ih[DER + k]);
        }
        for (int k = 4; k < 23; ++k) {
            _copiar_espejo(_ih[DER + k], _ih[IZQ + k]);
        }
    } else {
        // Without symmetry the other side is posed from the same knobs, with the sign flipped on
        // the angles that open, turn or close and kept on the forward bend about Z.
        _fijar(_ih[DER + 0], giro_grados(v3(0, abrir_piernas, m)) * T);
        _fijar(_ih[DER + 1], U * giro_grados(v3(-abrir_pantorrillas, 0, k)) * T);
        _poner_pie(_ih[DER + 2], v3(-inclinar_pies, -girar_pies, 0));
        _fijar(_ih[IZQ + 5], giro_grados(v3(juntar_manos, 0, a)));
        _fijar(_ih[IZQ + 6], giro_grados(v3(0, 0, e)));
        const Basis dedos_izq = giro_grados(v3(-cerrar_manos, 0, 0));
        for (int d = 0; d < 12; ++d) {
            _fijar(_ih[IZQ + 8 + d], dedos_izq);
        }
    }

    // Comes after the mirroring, otherwise the left arm would copy the stroke.
    if (_p >= 0.0) {
        const PesosGolpe g = pesos_golpe(_p, latigo_subida, latigo_bajada);
        const int brazo = _ih[DER + 5], codo = _ih[DER + 6];
        // The three key poses are blended one after another over the riding arm, so a later one
        // covers the earlier ones: with weight 1 for abajo, nothing of arriba or medio remains.
        _mezclar(brazo, giro_grados(latigo_arriba_brazo), g.arriba);
        _mezclar(codo, giro_grados(latigo_arriba_codo), g.arriba);
        _mezclar(brazo, giro_grados(latigo_medio_brazo), g.medio);
        _mezclar(codo, giro_grados(latigo_medio_codo), g.medio);
        _mezclar(brazo, giro_grados(latigo_abajo_brazo), g.abajo);
        _mezclar(codo, giro_grados(latigo_abajo_codo), g.abajo);
        // Kept as a member because _poner_latigo uses it to swing the whip, in the physics step.
        _muneca = g.muneca;
        if (latigo_muneca != 0.0 && _muneca != 0.0) {
            Vector3 eje(0.0f);
            // The clamp keeps a wrong axis number from writing outside the vector.
            eje[std::clamp(latigo_muneca_eje, 0, 2)] = 1.0f;
            // The sign of _muneca gives the direction and its size the share of the turn: with
            // latigo_muneca 40, a value of -0.5 goes half of the way to -40 degrees.
            const double angulo = engine::deg_to_rad(latigo_muneca) * (_muneca > 0 ? 1.0 : -1.0);
            const Basis giro = engine::basis_rotation(eje, static_cast<float>(angulo));
            _fijar(_ih[DER + 7], mezclar_giros(Basis(1.0f), giro, std::abs(_muneca)));
        }
    } else {
        _muneca = 0.0;
    }

    // A bone that was only moved gets an identity turn, and one that was only turned gets no
    // shift, so leftovers in the arrays from other frames never reach the skeleton.
    for (int i : _tocados) {
        esq->set_bone_pose(i, Transform3D{_con_base[i] ? _pose_base[i] : Basis(1.0f),
                                          _con_mov[i] ? _pose_mov[i] : Vector3(0.0f)});
    }
}

void Jockey_Tripo_250926::_physics_process(double) {
    // activo is not consulted, so a rider that is switched off is still dressed. The whip goes
    // before _vestir, which looks for the model under Latigo_Mano to give it its material.
    if (!_listo || _esq.get() == nullptr) {
        return;
    }
    _poner_latigo();
    _vestir();
    _poner_lentes();
}

// ---- Dress -----------------------------------------------------------------------------------

std::string Jockey_Tripo_250926::clave_registro(const engine::Node& alguno) {
    // The key carries the id of the current scene, so riders of one race share a record and
    // another scene gets its own. Outside a tree, or without a scene, the id is 0.
    engine::Node* escena = alguno.is_inside_tree() ? alguno.tree().current_scene() : nullptr;
    return "zrv_sedas_" + std::to_string(escena != nullptr ? escena->id() : 0);
}

// Draws silks that no earlier rider of this race has taken. The record of what is taken sits as
// metadata on the tree's root: main colours, pairs and body designs. Each rider reads it, adds its
// own choice and writes it back, so riders must come here one after another.
void Jockey_Tripo_250926::_sortear_sedas() {
    engine::Node& raiz = tree().root();
    const std::string clave = clave_registro(*this);
    if (!raiz.has_meta(clave)) {
        // Only the current race's record is kept: earlier loads are dropped.
        std::vector<std::string> viejas;
        for (const auto& [k, v] : raiz.meta()) {
            if (k.type() == engine::Variant::Type::String && k.as_string().rfind("zrv_sedas_", 0) == 0) {
                viejas.push_back(k.as_string());
            }
        }
        // The keys are gathered first because removing entries while walking the metadata would
        // disturb the walk.
        for (const auto& k : viejas) {
            raiz.remove_meta(k);
        }
        engine::Dictionary nuevo;
        nuevo.set("colores", engine::Variant(engine::Array{}));
        nuevo.set("parejas", engine::Variant(engine::Array{}));
        nuevo.set("disenos", engine::Variant(engine::Array{}));
        raiz.set_meta(clave, engine::Variant(nuevo));
    }
    engine::Variant registro = raiz.get_meta(clave);
    engine::Dictionary& d = registro.dictionary_mut();
    auto lista = [&](const char* nombre) -> engine::Array& { return d[engine::Variant(nombre)].array_mut(); };
    auto contiene = [](const engine::Array& a, const engine::Variant& x) {
        return std::find(a.begin(), a.end(), x) != a.end();
    };
    engine::Random& azar = _azar();
    const auto parejas = parejas_candidatas();
    std::vector<size_t> libres;
    // A pair is free if its first colour is nobody's main colour and the pair itself is not taken.
    for (size_t i = 0; i < parejas.size(); ++i) {
        if (!contiene(lista("colores"), engine::Variant(parejas[i].first)) &&
            !contiene(lista("parejas"), engine::Variant(parejas[i].first + parejas[i].second))) {
            libres.push_back(i);
        }
    }
    // When nothing is free all pairs are open again: repeated silks are accepted so that the draw
    // below never faces an empty list.
    if (libres.empty()) {
        for (size_t i = 0; i < parejas.size(); ++i) {
            libres.push_back(i);
        }
    }
    const auto& [c1, c2] = parejas[libres[azar.randi_range(0, static_cast<int>(libres.size()) - 1)]];
    lista("colores").push_back(engine::Variant(c1));
    // Stored both ways round, so a rider with the two colours swapped counts as a repeat.
    lista("parejas").push_back(engine::Variant(c1 + c2));
    lista("parejas").push_back(engine::Variant(c2 + c1));
    color_1 = Color::hex(c1);
    color_2 = Color::hex(c2);
    std::vector<int> disenos;
    // Designs 0 to 11, the range that diseno_cuerpo accepts. They are handed out without repeats
    // until all 12 are used, and after that freely.
    for (int i = 0; i < 12; ++i) {
        if (!contiene(lista("disenos"), engine::Variant(static_cast<int64_t>(i)))) {
            disenos.push_back(i);
        }
    }
    if (disenos.empty()) {
        for (int i = 0; i < 12; ++i) {
            disenos.push_back(i);
        }
    }
    diseno_cuerpo = disenos[azar.randi_range(0, static_cast<int>(disenos.size()) - 1)];
    lista("disenos").push_back(engine::Variant(static_cast<int64_t>(diseno_cuerpo)));
    // Stores the record with this rider's choice, so that the next one to draw sees it.
    raiz.set_meta(clave, registro);

    // Sleeves, helmet and the rest are drawn without regard to other riders, so they may repeat.
    // The pattern count is a whole number from 3 to 6.
    diseno_mangas = azar.randi_range(0, 3);
    mangas_color_2 = azar.randf() < 0.5;
    cantidad_diseno = 3.0 + azar.randi_range(0, 3);
    color_casco = azar.randf() < 0.5 ? color_2 : color_1;
    color_pantalon = Color::hex(azar.randf() < 0.8 ? "ffffff" : "f3ecd8");
    color_guantes = Color::hex(azar.randf() < 0.6 ? "ffffff" : "1a1a1a");
    color_botas = Color::hex(SEDAS_BOTAS[azar.randi_range(0, 3)]);
}

// Multiplies the node's present scale, so a second call would enlarge it again; _vestir runs it
// once. Only a rival that may draw its colours gets a random size, and the limits may be given in
// either order.
void Jockey_Tripo_250926::_poner_tamano() {
    double f = tamano_jinete;
    if (tamano_al_azar && colores_al_azar && !_del_jugador) {
        f = _azar().randf_range(std::min(tamano_minimo, tamano_maximo), std::max(tamano_minimo, tamano_maximo));
    }
    // A size of zero or less would flatten or flip the rider and is ignored, and one within 0.001
    // of 1 changes nothing worth doing.
    if (f <= 0.0 || std::abs(f - 1.0) < 0.001) {
        return;
    }
    Vector3 pivote(0.0f);
    const int cadera = hueso("Hips");
    if (cadera >= 0) {
        pivote = to_local(_esq->get_bone_world_pose(cadera).origin);
    }
    Transform3D t = transform();
    const Basis viejo = t.basis;
    t.basis = viejo * static_cast<float>(f);
    // Moves the origin so that the hips stay in place and the rider does not leave the saddle:
    // with no rotation, hips at y = 1 and f = 1.1, it shifts by 1 - 1.1 = -0.1 and the hips remain
    // at 1.
    t.origin += viejo * pivote - t.basis * pivote;
    set_transform(t);
}

// The first part runs once: it sizes the rider, draws its silks and replaces the materials by
// name. If the mesh is not there yet it returns without setting _vestido and tries again on the
// next step.
void Jockey_Tripo_250926::_vestir() {
    engine::Skeleton3D* esq = _esq.get();
    if (!_vestido) {
        engine::MeshInstance3D* malla = esq->find_child_of_type<engine::MeshInstance3D>();
        if (malla == nullptr || !malla->mesh()) {
            return;
        }
        _vestido = true;
        const bool editor = _editor();
        if (!editor) {
            _poner_tamano();
        }
        // An override of the whole mesh would hide the materials set per surface below.
        malla->set_material_override(nullptr);
        const bool sortea = !editor && colores_al_azar && !_del_jugador;
        if (sortea) {
            _sortear_sedas();
        }
        const auto& mesh = malla->mesh();
        for (size_t s = 0; s < mesh->surface_count(); ++s) {
            auto actual = malla->active_material(s);
            if (!actual) {
                continue;
            }
            // The material's name decides what a surface becomes. A surface with another name
            // keeps the material it has.
            const std::string nombre = actual->resource_name();
            std::shared_ptr<engine::Material> nuevo;
            if (nombre == "Cuerpo" || nombre == "Mangas") {
                auto sh = std::make_shared<engine::ShaderMaterial>(codigo_sedas());
                sh->set_resource_name(nombre);
                // Body and sleeves run the same shader code, and this flag tells it which of the
                // two it is drawing.
                sh->set_parameter("manga", engine::Variant(nombre == "Mangas"));
                nuevo = sh;
            } else if (nombre == "Cara") {
                if (sortea && !tonos_piel.empty()) {
                    const std::string& tono = tonos_piel[_azar().randi_range(0, static_cast<int>(tonos_piel.size()) - 1)];
                    // Text that is not a colour leaves tono_piel as it was.
                    if (auto c = Color::from_hex(tono)) {
                        tono_piel = *c;
                    }
                }
                if (auto* std_mat = dynamic_cast<engine::StandardMaterial3D*>(actual.get())) {
                    // The tint goes on a copy, because other riders may be using the same
                    // material. Colours multiply: 0.5 in the material with 0.8 in the tone gives
                    // 0.4, and a white tone changes nothing.
                    auto copia = std::static_pointer_cast<engine::StandardMaterial3D>(std_mat->duplicate());
                    auto por = [&](Color c) {
                        return Color(c.r * tono_piel.r, c.g * tono_piel.g, c.b * tono_piel.b, c.a * tono_piel.a);
                    };
                    copia->albedo_color = por(copia->albedo_color);
                    copia->emission = por(copia->emission);
                    nuevo = copia;
                }
            } else if (nombre == "Casco" || nombre == "Pantalon" || nombre == "Guantes" || nombre == "Botas") {
                nuevo = plano(nombre);
            }
            if (nuevo) {
                malla->set_surface_override_material(s, nuevo);
                // Remembered by name so that _pintar can recolour it later without walking the
                // surfaces. Surfaces with the same name leave the last one here.
                _materiales[nombre] = nuevo;
            }
        }
        _materiales["Latigo"] = plano("Latigo");
    }
    // In the game the paint goes on once, so a colour changed afterwards needs another call to
    // _pintar. In the editor it is repeated every step to show the knobs as they are edited.
    if (!_pintado_una_vez || _editor()) {
        _pintado_una_vez = true;
        _pintar();
    }
    // Repeated every step because _poner_latigo may have swapped the model. The comparison avoids
    // setting a material that is already in place.
    if (auto* mano = dynamic_cast<engine::Node*>(esq->find_child_by_name("Latigo_Mano"))) {
        auto latigo = _materiales["Latigo"];
        std::vector<engine::Node*> pila{mano};
        while (!pila.empty()) {
            engine::Node* n = pila.back();
            pila.pop_back();
            if (auto* mi = dynamic_cast<engine::MeshInstance3D*>(n)) {
                if (mi->material_override() != latigo) {
                    mi->set_material_override(latigo);
                }
            }
            for (const auto& h : n->children()) {
                pila.push_back(h.get());
            }
        }
    }
}

// Copies the colour knobs into the materials made by _vestir and does nothing before then. It
// creates nothing, so it may be called as often as needed.
void Jockey_Tripo_250926::_pintar() {
    if (!_vestido) {
        return;
    }
    // Values from files or peers may be anything: keep designs in range and counts finite.
    const double cantidad = std::isfinite(cantidad_diseno) ? std::clamp(cantidad_diseno, 0.0, 1000.0) : 5.0;
    const int cuerpo = (diseno_cuerpo >= 0 && diseno_cuerpo <= 11) ? diseno_cuerpo : 0;
    const int mangas = (diseno_mangas >= 0 && diseno_mangas <= 3) ? diseno_mangas : 0;
    // mangas_color_2 swaps background and drawing on the sleeves alone; the body always has
    // color_1 as its first colour.
    const Color fondo_manga = mangas_color_2 ? color_2 : color_1;
    const Color dibujo_manga = mangas_color_2 ? color_1 : color_2;
    // A material the mesh did not have is simply skipped, and the cast skips one of another kind.
    auto seda = [&](const char* nombre, Color a, Color b, int diseno) {
        auto it = _materiales.find(nombre);
        if (it == _materiales.end()) {
            return;
        }
        if (auto* sh = dynamic_cast<engine::ShaderMaterial*>(it->second.get())) {
            sh->set_parameter("color_1", engine::Variant(a));
            sh->set_parameter("color_2", engine::Variant(b));
            sh->set_parameter("diseno", engine::Variant(static_cast<int64_t>(diseno)));
            sh->set_parameter("cantidad", engine::Variant(cantidad));
            sh->set_parameter("aspereza", engine::Variant(aspereza_seda));
        }
    };
    seda("Cuerpo", color_1, color_2, cuerpo);
    seda("Mangas", fondo_manga, dibujo_manga, mangas);
    auto liso = [&](const char* nombre, Color c, float aspereza) {
        auto it = _materiales.find(nombre);
        if (it == _materiales.end()) {
            return;
        }
        if (auto* m = dynamic_cast<engine::StandardMaterial3D*>(it->second.get())) {
            m->albedo_color = c;
            m->roughness = aspereza;
        }
    };
    // The last number is the roughness: helmet and boots shine most, trousers least.
    liso("Casco", color_casco, 0.35f);
    liso("Pantalon", color_pantalon, 0.7f);
    liso("Guantes", color_guantes, 0.6f);
    liso("Botas", color_botas, 0.3f);
    liso("Latigo", color_latigo, 0.5f);
}

// ---- Whip model and goggles ------------------------------------------------------------------

Vector3 Jockey_Tripo_250926::_adelante_caballo() {
    // Forward is the negative Z axis of the path the horse follows, so it does not swing with the
    // rider's sway. Without a path the rider's own axis is used.
    const engine::Node3D* base = _router();
    if (base == nullptr) {
        base = this;
    }
    return engine::normalized_or_zero(-base->global_transform().basis[2]);
}

// Hangs the model from the right hand and aims it. The aim comes from one of three modes: along
// the forearm, always downwards, or simply the knob angles. It repeats every step because the hand
// and the horse keep moving.
void Jockey_Tripo_250926::_poner_latigo() {
    engine::Skeleton3D* esq = _esq.get();
    const int mano = hueso("RightHand");
    if (mano < 0) {
        return;
    }
    // Found by name, so the holder is made once and used again on later steps.
    auto* sosten = dynamic_cast<engine::BoneAttachment3D*>(esq->find_child_by_name("Latigo_Mano"));
    if (sosten == nullptr) {
        auto nuevo = std::make_unique<engine::BoneAttachment3D>("Latigo_Mano");
        nuevo->bone_name = esq->get_bone_name(mano);
        sosten = &esq->add_child(std::move(nuevo));
    }
    // The separate flag makes the first pass load the model whatever the path is. The path is
    // stored before loading, so a model that fails to load is not tried again until the knob
    // changes.
    if (!_modelo_usado_puesto || latigo_modelo != _modelo_usado) {
        _modelo_usado_puesto = true;
        _modelo_usado = latigo_modelo;
        while (sosten->get_child_count() > 0) {
            sosten->get_child(0)->free_now();
        }
        if (!latigo_modelo.empty()) {
            if (auto inst = tree().resources().instance(latigo_modelo)) {
                sosten->add_child_node(std::move(inst));
            }
        }
    }
    auto* latigo = dynamic_cast<engine::Node3D*>(sosten->get_child(0));
    if (latigo == nullptr) {
        return;
    }
    // Starting each step from the knobs keeps the turn applied below from building up. The
    // position and size set here survive it.
    latigo->set_transform(Transform3D{giro_grados(latigo_giro) * static_cast<float>(latigo_tamano), latigo_posicion});
    const Vector3 adelante = _adelante_caballo();
    const Vector3 arriba(0, 1, 0);
    // Left empty, the model keeps the angles of latigo_giro.
    std::optional<Vector3> d;
    if (latigo_como_extension) {
        const int codo = hueso("RightForeArm");
        if (codo >= 0) {
            // Line from elbow to hand, bent back and down by the two knobs. If the points coincide
            // there is no direction to follow, and the knob angles stand.
            const Vector3 linea = esq->get_bone_world_pose(mano).origin - esq->get_bone_world_pose(codo).origin;
            if (glm::length(linea) > 0.0001f) {
                d = engine::normalized_or_zero(glm::normalize(linea) - adelante * static_cast<float>(latigo_extension_atras) -
                                               arriba * static_cast<float>(latigo_bajar_punta));
            }
        }
    } else if (latigo_siempre_abajo) {
        // A positive _muneca leans the whip further back: with 0.2, a wrist at 0.5 and
        // latigo_atras_al_pegar at 0.6, the lean is 0.5.
        const double inclinacion = latigo_inclinacion_atras + std::max(_muneca, 0.0) * latigo_atras_al_pegar;
        Vector3 dd = engine::normalized_or_zero(-arriba - adelante * static_cast<float>(inclinacion));
        // Raising answers to a negative _muneca alone: -0.3 raises it half of the way, and -0.6 or
        // beyond the full way.
        const double alzar = std::clamp(-_muneca / 0.6, 0.0, 1.0);
        if (latigo_alzar && alzar > 0.0) {
            const Vector3 alto = engine::normalized_or_zero(arriba * static_cast<float>(latigo_alzar_altura) -
                                                            adelante * static_cast<float>(latigo_alzar_atras));
            // Swings the whip from its low direction towards the high one, by a share of the angle
            // between them. When the two lie on one line there is no axis to turn about, and it
            // stays low.
            const Vector3 eje = glm::cross(dd, alto);
            const float angulo = std::acos(std::clamp(glm::dot(dd, alto), -1.0f, 1.0f));
            if (glm::length(eje) > 1e-6f) {
                dd = engine::normalized_or_zero(engine::basis_rotation(eje, angulo * static_cast<float>(alzar)) * dd);
            }
        }
        d = dd;
    }
    if (d) {
        // Builds axes with Y along the wanted direction. The cross product with forward vanishes
        // when the whip points that way, so the world's X axis stands in for it.
        Vector3 x = glm::cross(*d, adelante);
        if (glm::length(x) < 0.01f) {
            x = glm::cross(*d, Vector3(1, 0, 0));
        }
        x = glm::normalize(x);
        const Vector3 z = glm::normalize(glm::cross(x, *d));
        Transform3D g = latigo->global_transform();
        // The new axes have unit length, so the scale is read first and put back. Without it
        // latigo_tamano would be lost.
        const Vector3 s = engine::basis_scale(g.basis);
        g.basis = Basis(x * s.x, *d * s.y, z * s.z);
        latigo->set_global_transform(g);
    }
    // Scales across the part, not along it, so a thicker handle keeps its length. The shaft below
    // is treated the same way.
    if (auto* mango = dynamic_cast<engine::Node3D*>(latigo->find_descendant("Latigo_Mango"))) {
        const float k = static_cast<float>(latigo_grosor_mango);
        mango->set_scale({k, 1, k});
    }
    if (auto* vara = dynamic_cast<engine::Node3D*>(latigo->find_descendant("Latigo_Vara_Paleta"))) {
        const float k = static_cast<float>(latigo_grosor_vara);
        vara->set_scale({k, 1, k});
    }
}

// Lists the knobs that _poner_lentes builds from. A new knob for the goggles must be added here
// too, or changing it would not rebuild them.
std::string Jockey_Tripo_250926::_firma_lentes() const {
    // The values' own bytes, not text: it is made for every rider every frame and only
    // compared with the last one.
    std::string o;
    // Suits plain values only. A string or a vector would contribute its pointers rather than its
    // content.
    auto put = [&o](const auto& v) { o.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(poner_lentes);
    put(lentes_posicion);
    put(lentes_giro);
    put(lentes_tamano);
    put(lentes_radio);
    put(lentes_abertura);
    put(lentes_alto);
    put(color_lentes);
    put(opacidad_lentes);
    put(brillo_lentes);
    put(color_marco_lentes);
    put(poner_correa_lentes);
    put(color_correa_lentes);
    put(correa_radio);
    put(correa_atras);
    put(lentes_en_casco);
    put(lentes_casco_subir);
    put(lentes_casco_adelante);
    put(lentes_casco_inclinar);
    return o;
}

// Rebuilds the goggles when a knob has changed or their holder is missing, and otherwise returns
// early.
void Jockey_Tripo_250926::_poner_lentes() {
    engine::Skeleton3D* esq = _esq.get();
    const int cabeza = hueso("Head");
    if (cabeza < 0 || _reposo.empty()) {
        return;
    }
    const std::string firma = _firma_lentes();
    auto* sosten = dynamic_cast<engine::BoneAttachment3D*>(esq->find_child_by_name("Lentes_Cabeza"));
    if (sosten != nullptr && firma == _firma_ultima) {
        return;
    }
    _firma_ultima = firma;
    if (sosten == nullptr) {
        auto nuevo = std::make_unique<engine::BoneAttachment3D>("Lentes_Cabeza");
        nuevo->bone_name = esq->get_bone_name(cabeza);
        sosten = &esq->add_child(std::move(nuevo));
    }
    // The old pieces go before the new ones are made. With poner_lentes off the empty holder
    // stays, so the next step finds the signature unchanged and stops early.
    while (sosten->get_child_count() > 0) {
        sosten->get_child(0)->free_now();
    }
    ++_construcciones_lentes;
    if (!poner_lentes) {
        return;
    }
    Transform3D r;
    // Climbs from the head to the root, multiplying each rest on the left, which gives the head's
    // rest transform in the skeleton's space.
    for (int i = cabeza; i >= 0; i = _padre[i]) {
        r = _reposo[i] * r;
    }
    const Transform3D p{giro_grados(lentes_giro) * static_cast<float>(lentes_tamano), lentes_posicion};
    auto& lentes = sosten->add_child(std::make_unique<engine::Node3D>("Lentes"));
    // The knobs place the goggles in the skeleton's space with the rider at rest. The inverse
    // restates that relative to the head bone, so they then follow the head in any pose.
    lentes.set_transform(r.affine_inverse() * p);

    // Centre of the lens as punto_lente gives it. The second pair tilts about this point: reading
    // c from right to left, it is brought to the origin, tilted, put back and moved up and forward
    // onto the helmet.
    const Vector3 pivote(0, 0, 0.05f);
    const Transform3D c = Transform3D{Basis(1.0f), Vector3(0, static_cast<float>(lentes_casco_subir),
                                                           static_cast<float>(lentes_casco_adelante)) + pivote} *
                          Transform3D{engine::basis_rotation({1, 0, 0}, static_cast<float>(engine::deg_to_rad(lentes_casco_inclinar))),
                                      Vector3(0.0f)} *
                          Transform3D{Basis(1.0f), -pivote};
    // Both pairs go into the same two surfaces, so a second pair adds triangles but no nodes.
    engine::SurfaceTool cristal, marco;
    cristal.begin();
    marco.begin();
    construir_par(Transform3D{}, lentes_radio, lentes_abertura, lentes_alto, cristal, marco);
    if (lentes_en_casco) {
        construir_par(c, lentes_radio, lentes_abertura, lentes_alto, cristal, marco);
    }
    malla_nodo(lentes, "Marco", marco, material_lentes(color_marco_lentes, 0.5));
    Color vidrio = color_lentes;
    // opacidad_lentes replaces whatever alpha color_lentes carries.
    vidrio.a = static_cast<float>(std::clamp(opacidad_lentes, 0.0, 1.0));
    malla_nodo(lentes, "Cristal", cristal, material_lentes(vidrio, brillo_lentes));
    if (poner_correa_lentes) {
        engine::SurfaceTool correa;
        correa.begin();
        const double zc = -0.02 + correa_atras;
        construir_correa(Transform3D{}, lentes_radio, lentes_abertura, correa_radio.x, correa_radio.y, zc, correa);
        // The strap of the second pair has its own ellipse, 0.86 as wide and 0.96 as deep, centred
        // 0.012 further forward.
        if (lentes_en_casco) {
            construir_correa(c, lentes_radio, lentes_abertura, 0.86 * correa_radio.x, 0.96 * correa_radio.y,
                             zc + 0.012, correa);
        }
        malla_nodo(lentes, "Correa", correa, material_lentes(color_correa_lentes, 0.7));
    }
}

}  // namespace zrv
