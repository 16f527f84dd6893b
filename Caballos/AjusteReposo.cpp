/*
 * Turns a rest skeleton and a list of bone indices into the axes, scales, angles and offsets that
 * pose_con_escalas, giro_lateral and giro_arriba later read per bone. ajustar_reposo drives the
 * work: directions are measured first, because axes, leg angles and heights are all expressed in
 * them, then leg lengths are equalised, then hooves are levelled. The helper Ajuste holds
 * references to one skeleton and one result, so a step sees the scales and poses left by the steps
 * before it. Heights are therefore read from the skeleton as it is currently posed, and the poses
 * are reset wherever rest measurements are needed.
 */
#include "Caballos/AjusteReposo.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace zrv {

namespace {

using engine::Basis;
using engine::Transform3D;
using engine::Vector3;

// Hoof heights closer than this, in skeleton units, count as equal and get no correction.
constexpr double TOLERANCIA_PEZUNA = 0.0005;
constexpr int RONDAS_ALZADA = 6;
// Halvings of the knee interval: 70 degrees split 18 times leaves about 0.0003 degrees.
constexpr int RONDAS_RODILLA = 18;
constexpr double RODILLA_MAXIMA = 70.0;  // deg
constexpr float LARGO_MINIMO = 1e-6f;

// n must have unit length, or be zero, in which case v comes back unchanged; medir_direcciones
// relies on that when no side direction could be found.
Vector3 perpendicular(const Vector3& v, const Vector3& n) {
    return v - n * glm::dot(v, n);
}

// Callers often pass the zero vector as `otro`, which then serves as the mark for "no direction"
// that they test with ==.
Vector3 unitario_o(const Vector3& v, const Vector3& otro) {
    const float l = glm::length(v);
    return l > 1e-8f ? v / l : otro;
}

// A direction of skeleton space expressed in the bone's rest frame.
Vector3 en_marco(const Basis& marco, const Vector3& dir) {
    // The inverse, not the transpose, keeps this right for a frame that carries scale. The result
    // is not normalised, so callers that need an axis do that themselves.
    return glm::inverse(marco) * dir;
}

// Rotation that takes v onto `hacia` about v × hacia; none when they are (nearly) parallel.
Basis giro_hacia(const Vector3& v, const Vector3& hacia) {
    const Vector3 eje = glm::cross(v, hacia);
    const float l = glm::length(eje);
    if (l <= 1e-4f) {
        return Basis(1.0f);
    }
    // atan2 of the cross length and the dot product needs no unit inputs, since both grow by the
    // same product of lengths.
    const float angulo = std::atan2(l, glm::dot(v, hacia));
    return engine::basis_rotation(eje / l, angulo);
}

// Everything the steps share while one fitting runs.
struct Ajuste {
    EsqueletoPlano& esq;
    const HuesosAjuste& h;
    const OpcionesAjuste& o;
    ResultadoAjuste& r;
    // Opposite of r.abajo once medir_direcciones has run; heights are dot products with it.
    Vector3 arriba;

    // Poses go on top of the rest transform, so the zero translation leaves the bone at its rest
    // offset from its parent.
    void posar(int hueso, const Basis& giro) {
        if (esq.valido(hueso)) {
            esq.poner_pose(hueso, Transform3D{pose_con_escalas(r, hueso, giro), Vector3(0.0f)});
        }
    }

    // Height in the current pose, so it must be read after the leg has been posed. A leg without a
    // hoof bone reads 0.
    double altura(int pata) const {
        const int pezuna = h.patas[pata].pezuna();
        return pezuna >= 0 ? glm::dot(esq.posicion_global(pezuna), arriba) : 0.0;
    }

    // Segment k of a leg stretched by f along joint k+1's rest offset; the child joint gets
    // the counter-scale so its own shape stays unscaled.
    void escalar_segmento(int junta, int hija, double f) {
        if (!esq.valido(junta) || !esq.valido(hija)) {
            return;
        }
        // The child's rest origin is given in the joint's own frame, so its direction is the axis
        // of the segment. A child sitting on its joint has no axis and nothing is stored.
        const Vector3 d = unitario_o(esq.reposo(hija).origin, Vector3(0.0f));
        if (d == Vector3(0.0f)) {
            return;
        }
        const Basis s = escala_direccional(d, f);
        // Stored factors are replaced, not multiplied: a caller that stretches a segment a second
        // time must pass the combined factor.
        r.escala[junta] = s;
        r.factor[junta] = f;
        r.tiene_escala[junta] = true;
        const Basis rb = esq.reposo(hija).basis;
        // The child inherits S · rb from its parent's scale and rest basis. Multiplying by rb⁻¹ ·
        // S⁻¹ · rb leaves plain rb, so the stretch moves the child's origin but does not deform
        // its shape.
        r.anula[hija] = glm::inverse(rb) * glm::inverse(s) * rb;
        r.tiene_anula[hija] = true;
    }

    // Poses a measured leg from its four joint rotations. With tres_d, joint 0 is left to the end,
    // because its upright turn depends on where the already posed lower joints put the hoof.
    void posar_forma(int pata, const std::array<double, 4>& giro) {
        const HuesosPata& p = h.patas[pata];
        const int desde = o.tres_d ? 1 : 0;
        for (int n = desde; n < 4; ++n) {
            if (p.junta[n] >= 0) {
                posar(p.junta[n], giro_lateral(r, p.junta[n], giro[n]));
            }
        }
        // The hoof has no rotation of its own here, but it still needs its counter-scale or the
        // stretch of the last segment would deform it.
        const int pezuna = p.pezuna();
        if (pezuna >= 0 && r.tiene_anula[pezuna]) {
            esq.poner_pose(pezuna, Transform3D{r.anula[pezuna], Vector3(0.0f)});
        }
        if (o.tres_d && p.junta[0] >= 0) {
            // The side-view turn first, then the turn that stands the leg upright seen
            // from the front, carried into joint 0's own frame.
            const int j0 = p.junta[0];
            const Basis rs = giro_lateral(r, j0, giro[0]);
            posar(j0, rs);
            // Taking the forward part out of the joint-to-hoof vector leaves what is seen from the
            // front, so the turn corrects sideways lean and keeps the side-view angle.
            Vector3 v = esq.posicion_global(pezuna) - esq.posicion_global(j0);
            v -= r.adelante_dir * glm::dot(v, r.adelante_dir);
            const Basis g = giro_hacia(v, r.abajo);
            // Joint 0 is cleared before its frame is read, otherwise b would already contain rs.
            // With b the clean frame, b⁻¹ · g · b is the skeleton-space turn g written in the
            // joint's frame, applied after rs.
            esq.poner_pose(j0, Transform3D{});
            const Basis b = engine::basis_orthonormalized(esq.pose_global(j0).basis);
            const Basis fijo = glm::inverse(b) * g * b * rs;
            posar(j0, fijo);
            r.patas[pata].neutro_3d = fijo;
        }
    }

    // Vertical alignment of an unshaped leg with knee bend `doblez`: the joint-0 angle that
    // points the leg straight down in the side view (ingles: the 3D turn, kept in neutro_3d).
    double alinear(int pata, double doblez) {
        const HuesosPata& p = h.patas[pata];
        const int j0 = p.junta[0];
        const int pezuna = p.pezuna();
        if (j0 < 0 || pezuna < 0) {
            r.patas[pata].neutro_3d = Basis(1.0f);
            return 0.0;
        }
        // Joint 0 starts from rest so that the angle found is a full one and does not depend on
        // the previous call; the bisection calls this many times in a row.
        esq.poner_pose(j0, Transform3D{});
        if (p.junta[2] >= 0) {
            // Fore and hind legs fold in opposite senses at joint 2, and r.adelante flips both
            // when the model's forward is the reverse of side × down.
            const double signo = p.delantera ? -1.0 : 1.0;
            posar(p.junta[2], giro_lateral(r, p.junta[2], signo * doblez * r.adelante));
        }
        if (o.tres_d) {
            const Vector3 v =
                unitario_o(esq.posicion_global(pezuna) - esq.posicion_global(j0), r.abajo);
            const Basis g = giro_hacia(v, r.abajo);
            const Basis b = engine::basis_orthonormalized(esq.pose_global(j0).basis);
            const Basis giro = glm::inverse(b) * g * b;
            posar(j0, giro);
            r.patas[pata].neutro_3d = giro;
            return 0.0;
        }
        // Dropping the side component leaves the side view. The angle is signed about r.lado, the
        // same axis giro_lateral turns on, so it can be applied directly. A hoof straight below
        // its joint gives 0.
        const Vector3 v = unitario_o(
            perpendicular(esq.posicion_global(pezuna) - esq.posicion_global(j0), r.lado), r.abajo);
        const double angulo = engine::rad_to_deg(
            std::atan2(glm::dot(r.lado, glm::cross(v, r.abajo)), glm::dot(v, r.abajo)));
        posar(j0, giro_lateral(r, j0, angulo));
        return angulo;
    }

    void forma_y_pose(int pata, double alzada) {
        // Each call overwrites `fijo`, so after several rounds the stored rotations are those of
        // the last pose.
        const auto giro =
            forma_para_alzada(r.patas[pata], h.patas[pata].delantera, o, alzada, r.adelante);
        posar_forma(pata, giro);
        std::copy(giro.begin(), giro.end(), r.patas[pata].fijo);
    }
};

void medir_direcciones(Ajuste& a) {
    // Expects all poses at the identity. The side is the summed Z axis of the driven leg joints,
    // and down is the summed direction from joint 0 to the hoof; missing bones are left out of
    // both sums.
    EsqueletoPlano& esq = a.esq;
    ResultadoAjuste& r = a.r;
    Vector3 suma_lado(0.0f);
    Vector3 suma_abajo(0.0f);
    for (const HuesosPata& p : a.h.patas) {
        for (int k = 0; k < 4; ++k) {
            if (esq.valido(p.junta[k])) {
                suma_lado += unitario_o(esq.pose_global(p.junta[k]).basis[2], Vector3(0.0f));
            }
        }
        const int pezuna = p.pezuna();
        if (esq.valido(p.junta[0]) && esq.valido(pezuna)) {
            suma_abajo += unitario_o(esq.posicion_global(pezuna) - esq.posicion_global(p.junta[0]),
                                     Vector3(0.0f));
        }
    }
    const Vector3 abajo_modelo = unitario_o(a.o.abajo_modelo, Vector3(0.0f, -1.0f, 0.0f));
    const Vector3 lado = unitario_o(suma_lado, Vector3(0.0f));
    // The sum of up to four unit vectors is compared as it is: the test is looser than a
    // cosine of 0.5, and a model that matches its node's down keeps that exact down.
    if (glm::dot(abajo_modelo, suma_abajo) > 0.5f) {
        r.abajo = abajo_modelo;
    } else {
        // The legs disagree with the node's down, so their own mean is used, with any sideways
        // part removed.
        r.abajo = unitario_o(perpendicular(suma_abajo, lado), abajo_modelo);
    }
    // Mirrored leg rolls can cancel the side sum; fall back on the skeleton's own axes.
    Vector3 lado_final = unitario_o(perpendicular(lado, r.abajo), Vector3(0.0f));
    if (lado_final == Vector3(0.0f)) {
        lado_final = unitario_o(perpendicular(Vector3(1.0f, 0.0f, 0.0f), r.abajo), Vector3(0.0f));
    }
    // Still nothing when down runs along X: for down = (1, 0, 0) the X axis has no perpendicular
    // part, and Z takes over.
    if (lado_final == Vector3(0.0f)) {
        lado_final = unitario_o(perpendicular(Vector3(0.0f, 0.0f, 1.0f), r.abajo),
                                Vector3(0.0f, 0.0f, 1.0f));
    }
    r.lado = lado_final;
    a.arriba = -r.abajo;
}

// The list may hold -1 and repeated bones. The caller checks validity, and a repeat just computes
// the same axis again.
std::vector<int> huesos_nombrados(const HuesosAjuste& h) {
    std::vector<int> todos = {h.raiz, h.cuello, h.cabeza, h.frente};
    todos.insert(todos.end(), h.cola.begin(), h.cola.end());
    todos.insert(todos.end(), h.otros.begin(), h.otros.end());
    for (const HuesosPata& p : h.patas) {
        todos.insert(todos.end(), p.junta.begin(), p.junta.end());
    }
    return todos;
}

// Difference of the fore and hind joint-0 sums, made perpendicular to down.
Vector3 diferencia_hombro_cadera(const Ajuste& a) {
    // These are sums, not means: with all four legs present the result is twice the distance
    // between the midpoints of the two pairs, which is why the body length takes half of it.
    Vector3 delante(0.0f);
    Vector3 detras(0.0f);
    for (const HuesosPata& p : a.h.patas) {
        if (a.esq.valido(p.junta[0])) {
            (p.delantera ? delante : detras) += a.esq.posicion_global(p.junta[0]);
        }
    }
    return perpendicular(delante - detras, a.r.abajo);
}

// Both legs must have passed medir_pata, since the lengths are divisors here. The leg with the
// smaller 3D total is the model, the first one on a tie, and just the other leg is changed.
void igualar_par(Ajuste& a, int primera, int segunda) {
    PataAjustada& pa = a.r.patas[primera];
    PataAjustada& pb = a.r.patas[segunda];
    const double suma_a = pa.largo[0] + pa.largo[1] + pa.largo[2] + pa.largo[3];
    const double suma_b = pb.largo[0] + pb.largo[1] + pb.largo[2] + pb.largo[3];
    const bool a_es_modelo = suma_a <= suma_b;
    const int i_otra = a_es_modelo ? segunda : primera;
    const int i_modelo = a_es_modelo ? primera : segunda;
    PataAjustada& modelo = a.r.patas[i_modelo];
    PataAjustada& otra = a.r.patas[i_otra];
    const HuesosPata& huesos_modelo = a.h.patas[i_modelo];
    const HuesosPata& huesos_otra = a.h.patas[i_otra];

    const auto de_pie = angulos_de_pie(huesos_modelo.delantera, a.o);
    double t[4];
    for (int k = 0; k < 4; ++k) {
        t[k] = engine::deg_to_rad(de_pie[k]);
    }
    // Segments 1 to 3 copy the model's lengths by plain ratio. Segment 0 is solved afterwards,
    // because the two legs may hang from joints at different heights.
    double factor[4] = {1.0, 1.0, 1.0, 1.0};
    for (int k = 1; k < 4; ++k) {
        factor[k] = modelo.largo[k] / otra.largo[k];
    }
    // Height the model's hoof would have at the standing angles: the height of joint 0 minus the
    // vertical share of the four segments.
    double altura_modelo = glm::dot(a.esq.posicion_global(huesos_modelo.junta[0]), a.arriba);
    for (int k = 0; k < 4; ++k) {
        altura_modelo -= modelo.lateral[k] * std::cos(t[k]);
    }
    double altura_otra = glm::dot(a.esq.posicion_global(huesos_otra.junta[0]), a.arriba);
    for (int k = 1; k < 4; ++k) {
        altura_otra -= otra.lateral[k] * factor[k] * std::cos(t[k]);
    }
    // Segment 0 has to cover the height left between the two. If the other leg without it ends at
    // 0.60, the model's hoof is at 0.10 and the segment spans 0.52, the factor is 0.50 / 0.52,
    // about 0.96. The clamp limits distortion and the 0.001 floor keeps a horizontal segment from
    // dividing by zero.
    factor[0] = engine::clamp((altura_otra - altura_modelo) /
                                  std::max(otra.lateral[0] * std::cos(t[0]), 0.001),
                              0.75, 1.3);
    const double peso = engine::clamp(a.o.igualar_largo, 0.0, 1.0);
    for (int k = 0; k < 4; ++k) {
        // Blends from no change to full equalising: a factor of 0.9 at weight 0.5 becomes 0.95.
        // Changes under a thousandth store no scale at all.
        const double f = 1.0 + (factor[k] - 1.0) * peso;
        if (std::abs(f - 1.0) < 0.001) {
            continue;
        }
        a.escalar_segmento(huesos_otra.junta[k], huesos_otra.junta[k + 1], f);
        // The solve in forma_para_alzada works on side-view lengths, so they must follow the
        // scale.
        otra.lateral[k] *= f;
    }
}

}  // namespace

std::array<int, 5> cadena_de_pata(const std::vector<int>& encontrados) {
    std::array<int, 5> junta = {-1, -1, -1, -1, -1};
    // Six bones found give desde = 1 and keep entries 1 to 5. Three found fill slots 0 to 2 and
    // leave -1 in the rest, so pezuna() then gives -1.
    const size_t desde = encontrados.size() > 5 ? encontrados.size() - 5 : 0;
    for (size_t i = desde; i < encontrados.size(); ++i) {
        junta[i - desde] = encontrados[i];
    }
    return junta;
}

// d must be a unit vector. Along d lengths are multiplied by f, across it they stay, and f = 0
// would leave nothing for the counter-scale to invert.
engine::Basis escala_direccional(const engine::Vector3& d, double f) {
    return Basis(1.0f) + static_cast<float>(f - 1.0) * glm::outerProduct(d, d);
}

bool medir_pata(const EsqueletoPlano& esq, const HuesosPata& pata, const engine::Vector3& adelante,
                const engine::Vector3& abajo, PataAjustada& out) {
    for (int k = 0; k < 5; ++k) {
        if (!esq.valido(pata.junta[k])) {
            return false;
        }
    }
    // Work goes to a copy, so a leg that fails halfway leaves `out` untouched.
    PataAjustada medida = out;
    for (int k = 0; k < 4; ++k) {
        const Vector3 v =
            esq.posicion_global(pata.junta[k + 1]) - esq.posicion_global(pata.junta[k]);
        const double f = glm::dot(v, adelante);
        const double d = glm::dot(v, abajo);
        // Angles are measured from straight down, positive towards the front: a segment going
        // equally forward and down reads 45 degrees.
        medida.reposo[k] = engine::rad_to_deg(std::atan2(f, d));
        medida.lateral[k] = std::hypot(f, d);
        medida.largo[k] = glm::length(v);
        // Two joints at one place (or a segment seen end-on from the side) would divide by
        // zero in the equalisation and the two-bone solve.
        if (medida.largo[k] < LARGO_MINIMO || medida.lateral[k] < LARGO_MINIMO) {
            return false;
        }
    }
    out = medida;
    return true;
}

// These are angles of the segments against the vertical, not joint rotations; forma_para_alzada
// converts them.
std::array<double, 4> angulos_de_pie(bool delantera, const OpcionesAjuste& o) {
    if (delantera) {
        return {o.angulo_brazo, 0.0, 0.0, o.angulo_cuartilla};
    }
    return {o.angulo_muslo, -o.angulo_pierna, 0.0, o.angulo_cuartilla};
}

std::array<double, 4> forma_para_alzada(const PataAjustada& pata, bool delantera,
                                        const OpcionesAjuste& o, double alzada, double adelante) {
    auto t = angulos_de_pie(delantera, o);
    // Without a lift the standing angles are used as they are. Otherwise two bones are solved: a
    // is segment 0 and b is segment 1, extended by segment 2 on a fore leg, which keeps the two in
    // line.
    if (std::abs(alzada) > 0.00001) {
        const double a = pata.lateral[0];
        const double b = pata.lateral[1] + (delantera ? pata.lateral[2] : 0.0);
        const double t0 = engine::deg_to_rad(t[0]);
        const double t1 = engine::deg_to_rad(t[1]);
        // Target for the end of b, x forward and y down from joint 0. Subtracting the lift from y
        // raises it; a negative lift lowers it.
        const double x = a * std::sin(t0) + b * std::sin(t1);
        const double y = a * std::cos(t0) + b * std::cos(t1) - alzada;
        // The reach is kept just inside what two bones can span, so d stays above zero and the
        // triangle exists. An unreachable lift ends at the nearest limit.
        const double bajo = std::abs(a - b) + 0.0001;
        const double alto = std::max(a + b - 0.0001, bajo);
        const double d = engine::clamp(std::hypot(x, y), bajo, alto);
        const double alfa =
            std::acos(engine::clamp((a * a + d * d - b * b) / (2.0 * a * d), -1.0, 1.0));
        // Adding alfa puts the middle joint in front of the line to the target. With a = b = 1,
        // both angles 0 and a lift of 0.5, d is 1.5, alfa is 41.4 degrees, and the segments end at
        // +41.4 and -41.4.
        const double theta = std::atan2(x, y) + alfa;
        const double psi = std::atan2(x - a * std::sin(theta), y - a * std::cos(theta));
        t[0] = engine::rad_to_deg(theta);
        t[1] = engine::rad_to_deg(psi);
        if (delantera) {
            t[2] = t[1];
        }
    }
    std::array<double, 4> giro{};
    double previo = 0.0;
    for (int k = 0; k < 4; ++k) {
        // A joint carries everything below it, so each rotation is its own change less the one
        // already inherited. Changes of 10, 10, 4, 4 become rotations of 10, 0, -6, 0.
        const double delta = t[k] - pata.reposo[k];
        giro[k] = (delta - previo) * adelante;
        previo = delta;
    }
    return giro;
}

ResultadoAjuste ajustar_reposo(EsqueletoPlano& esq, const HuesosAjuste& huesos,
                               const OpcionesAjuste& opciones) {
    ResultadoAjuste r;
    const size_t n = static_cast<size_t>(esq.cantidad());
    // A zero axis means the bone has none, and giro_lateral and giro_arriba then return the
    // identity.
    r.eje.assign(n, Vector3(0.0f));
    r.eje_arriba.assign(n, Vector3(0.0f));
    r.escala.assign(n, Basis(1.0f));
    r.factor.assign(n, 1.0);
    r.anula.assign(n, Basis(1.0f));
    r.tiene_escala.assign(n, false);
    r.tiene_anula.assign(n, false);
    r.giro_cuello = opciones.giro_cuello_previo;
    esq.reiniciar_poses();

    Ajuste a{esq, huesos, opciones, r, Vector3(0.0f, 1.0f, 0.0f)};
    medir_direcciones(a);

    for (int b : huesos_nombrados(huesos)) {
        if (esq.valido(b)) {
            r.eje[b] = unitario_o(en_marco(esq.pose_global(b).basis, r.lado), Vector3(0.0f));
        }
    }

    // Side × down lies along the body but may point backwards. The vector from the first tail bone
    // to the head decides the sign; without both bones the sign stays 1.
    const Vector3 lado_abajo = unitario_o(glm::cross(r.lado, r.abajo), Vector3(0.0f, 0.0f, -1.0f));
    const int cola_1 = huesos.cola.empty() ? -1 : huesos.cola[0];
    if (esq.valido(huesos.cabeza) && esq.valido(cola_1)) {
        const Vector3 cuerpo = esq.posicion_global(huesos.cabeza) - esq.posicion_global(cola_1);
        r.adelante = glm::dot(lado_abajo, cuerpo) >= 0.0f ? 1.0 : -1.0;
    }
    r.adelante_dir = lado_abajo * static_cast<float>(r.adelante);

    if (esq.valido(huesos.cuello)) {
        r.cadena_cuello = {huesos.cuello};
        if (esq.valido(huesos.cabeza)) {
            std::vector<int> cadena;
            bool encontrado = false;
            // Climbs from the head's parent and inserts at the front, so the chain runs from the
            // neck towards the head and leaves the head out. If the neck is not an ancestor, the
            // chain remains the neck alone.
            for (int p = esq.padre(huesos.cabeza); p >= 0; p = esq.padre(p)) {
                cadena.insert(cadena.begin(), p);
                if (p == huesos.cuello) {
                    encontrado = true;
                    break;
                }
            }
            if (encontrado) {
                r.cadena_cuello = cadena;
            }
        }
    }

    const Vector3 diferencia = diferencia_hombro_cadera(a);
    const Vector3 cuerpo = unitario_o(diferencia, r.adelante_dir);
    if (esq.valido(huesos.cuello) && esq.valido(huesos.cabeza)) {
        // A head straight above the neck has no horizontal direction; falling back on the body's
        // makes the turn 0.
        const Vector3 mira = unitario_o(
            perpendicular(esq.posicion_global(huesos.cabeza) - esq.posicion_global(huesos.cuello),
                          r.abajo),
            cuerpo);
        // Signed angle about up that brings the neck's heading onto the body's. With up = +Y, a
        // neck along +X and a body along -Z give +90 degrees.
        r.giro_cuello = engine::rad_to_deg(
            std::atan2(-glm::dot(r.abajo, glm::cross(mira, cuerpo)), glm::dot(mira, cuerpo)));
    }

    for (int b : r.cadena_cuello) {
        r.eje_arriba[b] = unitario_o(en_marco(esq.pose_global(b).basis, a.arriba), Vector3(0.0f));
    }
    for (int b : huesos.cola) {
        if (esq.valido(b)) {
            r.eje_arriba[b] =
                unitario_o(en_marco(esq.pose_global(b).basis, a.arriba), Vector3(0.0f));
        }
    }
    if (esq.valido(huesos.raiz)) {
        // Left unnormalised, so a multiple of it in the root's frame is a move of that many
        // skeleton units along up.
        r.arriba_raiz = en_marco(esq.pose_global(huesos.raiz).basis, a.arriba);
    }

    r.i_frente = huesos.frente;
    if (esq.valido(huesos.frente) && std::abs(opciones.alargar_cuerpo - 1.0) > 0.001) {
        // With shoulders and hips 1.4 apart and alargar_cuerpo at 1.1, the front shifts 0.14
        // forward.
        const double largo = 0.5 * glm::length(diferencia);
        const Vector3 corrimiento =
            r.adelante_dir * static_cast<float>(largo * (opciones.alargar_cuerpo - 1.0));
        r.corrimiento_frente = en_marco(esq.pose_global(huesos.frente).basis, corrimiento);
    }

    esq.reiniciar_poses();
    for (int par = 0; par < 4; par += 2) {
        const bool a_ok = medir_pata(esq, huesos.patas[par], r.adelante_dir, r.abajo, r.patas[par]);
        const bool b_ok =
            medir_pata(esq, huesos.patas[par + 1], r.adelante_dir, r.abajo, r.patas[par + 1]);
        // One leg that cannot be measured leaves its partner unshaped too, since equalising needs
        // both.
        if (a_ok && b_ok) {
            igualar_par(a, par, par + 1);
            r.patas[par].formada = true;
            r.patas[par + 1].formada = true;
        }
    }

    if (std::abs(opciones.alzar_cuerpo - 1.0) > 0.001) {
        for (int i = 0; i < 4; ++i) {
            if (!r.patas[i].formada) {
                continue;
            }
            const HuesosPata& p = huesos.patas[i];
            for (int k = 1; k < 4; ++k) {
                const int junta = p.junta[k];
                // The equalising factor is carried in, because escalar_segmento replaces it: 0.95
                // with alzar_cuerpo at 1.1 gives 1.045. Segment 0 is not lengthened here.
                const double previo = r.tiene_escala[junta] ? r.factor[junta] : 1.0;
                a.escalar_segmento(junta, p.junta[k + 1], previo * opciones.alzar_cuerpo);
                r.patas[i].lateral[k] *= opciones.alzar_cuerpo;
            }
        }
    }

    // First pass with no lift and no knee bend, to see where the hooves fall before choosing a
    // common height.
    double alturas[4];
    for (int i = 0; i < 4; ++i) {
        PataAjustada& p = r.patas[i];
        p.doblez = 0.0;
        p.neutro = 0.0;
        if (p.formada) {
            a.forma_y_pose(i, 0.0);
        } else {
            p.neutro = a.alinear(i, 0.0);
        }
        alturas[i] = a.altura(i);
    }

    double objetivo;
    // Both legs of a pair are marked together, so testing the left one covers the right. The fore
    // pair then sets the height and the hind legs adapt to it.
    if (r.patas[DelanteraIzq].formada) {
        objetivo = std::max(alturas[DelanteraIzq], alturas[DelanteraDer]);
    } else {
        objetivo = *std::max_element(alturas, alturas + 4);
    }

    for (int i = 0; i < 4; ++i) {
        PataAjustada& p = r.patas[i];
        if (p.formada) {
            if (std::abs(alturas[i] - objetivo) < TOLERANCIA_PEZUNA) {
                continue;
            }
            // The height gap is a first guess at the lift. Each round poses the leg, reads the
            // real height and adds the remaining error, which absorbs what the side-view solve
            // does not model.
            double alzada = objetivo - alturas[i];
            for (int ronda = 0; ronda < RONDAS_ALZADA; ++ronda) {
                a.forma_y_pose(i, alzada);
                alzada += objetivo - a.altura(i);
            }
        } else {
            // An unmeasured leg can just be raised, by bending it, so one already at or above the
            // target is left alone.
            if (alturas[i] >= objetivo - TOLERANCIA_PEZUNA) {
                continue;
            }
            double bajo = 0.0;
            double alto = RODILLA_MAXIMA;
            for (int ronda = 0; ronda < RONDAS_RODILLA; ++ronda) {
                // Bisection that takes the hoof to rise as the knee bends. If even the full bend
                // is too low, the interval closes on RODILLA_MAXIMA.
                const double medio = 0.5 * (bajo + alto);
                a.alinear(i, medio);
                if (a.altura(i) < objetivo) {
                    bajo = medio;
                } else {
                    alto = medio;
                }
            }
            p.doblez = 0.5 * (bajo + alto);
            // Run once more at the final bend, because alinear also writes neutro_3d and the last
            // trial may have used another angle.
            p.neutro = a.alinear(i, p.doblez);
        }
    }

    // Back to rest, both to leave the skeleton clean for the caller and to read the hooves'
    // original heights.
    esq.reiniciar_poses();
    double suma = 0.0;
    int con_pezuna = 0;
    for (int i = 0; i < 4; ++i) {
        if (esq.valido(huesos.patas[i].pezuna())) {
            suma += a.altura(i);
            ++con_pezuna;
        }
    }
    if (con_pezuna > 0) {
        // Distance that brings the fitted hooves back to their mean rest height: a mean of 0.02
        // and a target of -0.08 give a rise of 0.10.
        r.subir_patas = suma / con_pezuna - objetivo;
    }
    return r;
}

// The order matters: the bone's own stretch acts first along its unrotated segment, then the
// rotation, and the counter-scale last, next to the parent whose stretch it cancels. An index out
// of range returns the rotation alone.
engine::Basis pose_con_escalas(const ResultadoAjuste& r, int hueso, const engine::Basis& giro) {
    if (hueso < 0 || hueso >= static_cast<int>(r.escala.size())) {
        return giro;
    }
    Basis b = giro;
    if (r.tiene_anula[hueso]) {
        b = r.anula[hueso] * b;
    }
    if (r.tiene_escala[hueso]) {
        b = b * r.escala[hueso];
    }
    return b;
}

engine::Basis giro_lateral(const ResultadoAjuste& r, int hueso, double grados) {
    if (hueso < 0 || hueso >= static_cast<int>(r.eje.size()) || r.eje[hueso] == Vector3(0.0f)) {
        return Basis(1.0f);
    }
    return engine::basis_rotation(r.eje[hueso], static_cast<float>(engine::deg_to_rad(grados)));
}

engine::Basis giro_arriba(const ResultadoAjuste& r, int hueso, double grados) {
    if (hueso < 0 || hueso >= static_cast<int>(r.eje_arriba.size()) ||
        r.eje_arriba[hueso] == Vector3(0.0f)) {
        return Basis(1.0f);
    }
    return engine::basis_rotation(r.eje_arriba[hueso],
                                  static_cast<float>(engine::deg_to_rad(grados)));
}

// The quaternion conversion needs a pure rotation, hence the orthonormalising. Half of a 40 degree
// turn is 20 degrees about the same axis.
engine::Basis fraccion_de_giro(const engine::Basis& q, double t) {
    const glm::quat destino = glm::quat_cast(engine::basis_orthonormalized(q));
    const glm::quat inicio(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::mat3_cast(glm::slerp(inicio, destino, static_cast<float>(t)));
}

}  // namespace zrv
