/*
 * Supplies the rider's rules as functions of their arguments: finding bones, blending rotations,
 * shaping and timing the whip stroke, and choosing and drawing silks. None of them keeps state
 * between calls, apart from the shader text held in a static string; the random generator is
 * passed in by the caller. The silks pattern exists twice, in patron_sedas and in the shader text,
 * and the two must agree.
 */
#include "Caballos/JineteLogica.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zrv {

// The character before a suffix match must be a separator, so "Hand" finds "rig:Hand" but not
// "LeftHand". One pass tests both forms, so an earlier suffix match beats a later exact one.
int hueso_por_nombre(const std::vector<std::string>& huesos, const std::string& nombre) {
    for (size_t i = 0; i < huesos.size(); ++i) {
        const std::string& h = huesos[i];
        if (h == nombre) {
            return static_cast<int>(i);
        }
        if (h.size() > nombre.size() && h.compare(h.size() - nombre.size(), nombre.size(), nombre) == 0) {
            const char antes = h[h.size() - nombre.size() - 1];
            if (antes == ':' || antes == '_') {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

engine::Basis giro_grados(const engine::Vector3& grados) { return engine::basis_from_euler_deg(grados); }

// Keeps the quaternion's w and x parts, drops y and z, and rescales to unit length. Both kept
// parts vanish for a half turn about an axis perpendicular to X, where the twist is undefined and
// the division would fail.
engine::Basis torsion_en_x(const engine::Basis& s) {
    const glm::quat q = glm::quat_cast(engine::basis_orthonormalized(s));
    const double largo = std::sqrt(double(q.x) * q.x + double(q.w) * q.w);
    if (largo < 0.000001) {
        return engine::Basis(1.0f);
    }
    const glm::quat t(static_cast<float>(q.w / largo), static_cast<float>(q.x / largo), 0.0f, 0.0f);
    return glm::mat3_cast(t);
}

engine::Basis mezclar_giros(const engine::Basis& a, const engine::Basis& b, double t) {
    const glm::quat qa = glm::quat_cast(engine::basis_orthonormalized(a));
    const glm::quat qb = glm::quat_cast(engine::basis_orthonormalized(b));
    // t is not clamped here: 0 gives a and 1 gives b. The slerp takes the shorter way round.
    return glm::mat3_cast(glm::normalize(glm::slerp(qa, qb, static_cast<float>(t))));
}

namespace {
// Smoothstep: flat at both ends, so motion starts and stops gently, with 0.5 mapping to 0.5.
double suave(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return 3.0 * x * x - 2.0 * x * x * x;
}
}  // namespace

// Three phases: raise, strike, return. The weights do not add up to 1, since arriba stays at 1
// while medio and then abajo climb during the strike. The lower clamps keep both divisions away
// from zero.
PesosGolpe pesos_golpe(double p, double subida, double bajada) {
    const double s1 = std::clamp(subida, 0.05, 0.9);
    const double s2 = std::clamp(bajada, 0.05, 0.9);
    PesosGolpe g;
    if (p < s1) {
        g.arriba = suave(p / s1);
        g.muneca = -0.6 * g.arriba;
    } else if (p < s1 + s2) {
        // The power makes the strike start slowly and speed up. With subida 0.3 and bajada 0.2, p
        // = 0.4 is halfway in time but gives q = 0.35, so medio is about 0.71 and the wrist about
        // -0.03.
        const double q = std::pow((p - s1) / s2, 1.5);
        g.arriba = 1.0;
        if (q < 0.5) {
            g.medio = q / 0.5;
        } else {
            g.medio = 1.0;
            g.abajo = (q - 0.5) / 0.5;
        }
        g.muneca = -0.6 + 1.6 * q;
    } else {
        // Starts at 1, where the strike ended, so abajo, medio and the wrist carry on without a
        // jump.
        g.abajo = 1.0 - suave((p - s1 - s2) / std::max(1.0 - s1 - s2, 0.05));
        g.medio = g.abajo;
        g.muneca = g.abajo;
    }
    return g;
}

double intervalo_latigo(const ReglasIntervalo& r, bool en_final, bool corrido, double factor,
                        engine::Random& azar) {
    // The cap of 0.9 keeps the shortest wait at a tenth of the base. With the default final rules
    // and factor 1, waits fall between 0.9 and 2.7.
    const double v = std::clamp(r.variacion, 0.0, 0.9);
    // The corrido case comes first and ignores both en_final and variacion; factor affects only
    // the final stretch.
    if (corrido) {
        return r.pausa_corrido * azar.randf_range(0.8, 1.2);
    }
    const double base = en_final ? r.cada_final * factor : r.cada;
    return base * azar.randf_range(1.0 - v, 1.0 + v);
}

double acercar_arreo(double actual, double objetivo, double delta, double suavidad) {
    return engine::move_toward(actual, objetivo, delta * suavidad);
}

const char* const SEDAS_VIVOS[14] = {"c8102e", "e4002b", "ff6a13", "ff4f00", "ffd100", "ffa300", "009a44",
                               "00a3e0", "0033a0", "5f259f", "9b26b6", "e10098", "00b5ad", "d50032"};
const char* const SEDAS_OSCUROS[4] = {"1a1a1a", "0b1f4b", "3d0c11", "0a3d1f"};
const std::pair<const char*, const char*> SEDAS_CONTRASTES[7] = {
    {"ffd100", "0033a0"}, {"ffd100", "5f259f"}, {"ffd100", "c8102e"}, {"ffd100", "009a44"},
    {"ffa300", "0033a0"}, {"00a3e0", "c8102e"}, {"e10098", "ffd100"}};
const char* const SEDAS_BOTAS[4] = {"0a0a0a", "0a0a0a", "0a0a0a", "3b2314"};
// The position in this table is the design number that patron_sedas and the shader test, so
// reordering it would give names to the wrong patterns. The sleeve table works the same way.
const char* const DISENOS_CUERPO[12] = {"Liso",     "Aros",   "Franjas", "Banda cruzada",
                                        "Cuartos",  "Mitades", "Rombos", "Lunares",
                                        "Estrellas", "Estrella grande", "Cheurones", "Cruz"};
const char* const DISENOS_MANGAS[4] = {"Lisas", "Aros", "Puños", "Hombros"};

// Each pair is listed in both orders: 14 * 4 * 2 = 112, plus 7 * 2 = 14 contrasts. Reordering the
// tables changes which pair an index yields.
std::vector<std::pair<std::string, std::string>> parejas_candidatas() {
    std::vector<std::pair<std::string, std::string>> parejas;
    for (const char* vivo : SEDAS_VIVOS) {
        for (const char* oscuro : SEDAS_OSCUROS) {
            parejas.emplace_back(vivo, oscuro);
            parejas.emplace_back(oscuro, vivo);
        }
    }
    for (const auto& [a, b] : SEDAS_CONTRASTES) {
        parejas.emplace_back(a, b);
        parejas.emplace_back(b, a);
    }
    return parejas;
}

namespace {
// Uses floor so that negative input still lands in [0, 1), as the shader's fract does: -0.25 gives
// 0.75. The diamonds need this, because u - v can be negative.
double fract(double x) { return x - std::floor(x); }

bool en_estrella(double pu, double pv, double r) {
    const double quinto = engine::TAU / 5.0;
    const double angulo = std::atan2(pu, pv);  // from +v toward +u
    // Angle to the nearest of the five tips, from 0 to 36 degrees. The outline shrinks linearly
    // from r at a tip to 0.4 r in a notch, so r = 0.3 gives 0.12 there.
    const double d = std::abs(engine::fposmod(angulo + quinto / 2.0, quinto) - quinto / 2.0);
    return std::hypot(pu, pv) <= r * (1.0 - 0.6 * d / (quinto / 2.0));
}
}  // namespace

// Any threshold changed here must change in codigo_sedas too. Unknown designs give plain ground.
// Stripes colour the second half of each period; with c = 5, body design 1 has 3.75 periods over
// v.
int patron_sedas(int diseno, bool manga, double c, double u, double v) {
    if (manga) {
        switch (diseno) {
            case 1: return fract(c * u) >= 0.5;
            case 2: return u >= 0.85;
            case 3: return u < 0.22;
            default: return 0;
        }
    }
    switch (diseno) {
        case 1: return fract(0.75 * c * v) >= 0.5;
        case 2: return fract(0.6 * c * u) >= 0.5;
        case 3: return std::abs((u - 0.5) - 0.8 * (v - 0.7)) < 0.13;
        case 4: return (u >= 0.5) != (v >= 0.66);
        case 5: return u >= 0.5;
        case 6: {
            const double n = 0.6 * c;
            // Two crossing sets of diagonal stripes, coloured where exactly one of them is on,
            // which leaves diamonds.
            return (fract((u + v) * n) >= 0.5) != (fract((u - v) * n) >= 0.5);
        }
        case 7: {
            const double s = 0.8 * c;
            return std::hypot(fract(u * s) - 0.5, fract(v * s) - 0.5) < 0.22;
        }
        case 8: {
            const double s = 0.6 * c;
            return en_estrella(fract(u * s) - 0.5, fract(v * s) - 0.5, 0.42);
        }
        case 9: return en_estrella(u - 0.5, v - 0.72, 0.3);
        case 10: return fract(0.5 * c * v + 0.5 * c * std::abs(u - 0.5)) >= 0.5;
        case 11: return std::abs(u - 0.5) < 0.1 || std::abs(v - 0.75) < 0.09;
        default: return 0;
    }
}

bool hex_seis_digitos(const std::string& texto) {
    // An empty text gives 0 here, so the unsigned subtraction below cannot wrap.
    const size_t desde = !texto.empty() && texto[0] == '#' ? 1 : 0;
    if (texto.size() - desde != 6) {
        return false;
    }
    return std::all_of(texto.begin() + static_cast<long>(desde), texto.end(),
                       [](unsigned char ch) { return std::isxdigit(ch) != 0; });
}

const std::string& codigo_sedas() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::string codigo = R"GLSL(
uniform vec4 color_1 : source_color;
uniform vec4 color_2 : source_color;
uniform int diseno = 0;
uniform float cantidad = 5.0;
uniform float aspereza = 0.45;
uniform bool manga = false;

bool estrella(vec2 p, float r) {
    float quinto = 6.28318530718 / 5.0;
    float a = atan(p.x, p.y);
    float d = abs(mod(a + quinto * 0.5, quinto) - quinto * 0.5);
    return length(p) <= r * (1.0 - 0.6 * d / (quinto * 0.5));
}

float patron(float u, float v) {
    float c = cantidad;
    if (manga) {
        if (diseno == 1) return fract(c * u) >= 0.5 ? 1.0 : 0.0;
        if (diseno == 2) return u >= 0.85 ? 1.0 : 0.0;
        if (diseno == 3) return u < 0.22 ? 1.0 : 0.0;
        return 0.0;
    }
    if (diseno == 1) return fract(0.75 * c * v) >= 0.5 ? 1.0 : 0.0;
    if (diseno == 2) return fract(0.6 * c * u) >= 0.5 ? 1.0 : 0.0;
    if (diseno == 3) return abs((u - 0.5) - 0.8 * (v - 0.7)) < 0.13 ? 1.0 : 0.0;
    if (diseno == 4) return ((u >= 0.5) != (v >= 0.66)) ? 1.0 : 0.0;
    if (diseno == 5) return u >= 0.5 ? 1.0 : 0.0;
    if (diseno == 6) {
        float n = 0.6 * c;
        return ((fract((u + v) * n) >= 0.5) != (fract((u - v) * n) >= 0.5)) ? 1.0 : 0.0;
    }
    if (diseno == 7) {
        vec2 q = fract(vec2(u, v) * 0.8 * c) - 0.5;
        return length(q) < 0.22 ? 1.0 : 0.0;
    }
    if (diseno == 8) return estrella(fract(vec2(u, v) * 0.6 * c) - 0.5, 0.42) ? 1.0 : 0.0;
    if (diseno == 9) return estrella(vec2(u - 0.5, v - 0.72), 0.3) ? 1.0 : 0.0;
    if (diseno == 10) return fract(0.5 * c * v + 0.5 * c * abs(u - 0.5)) >= 0.5 ? 1.0 : 0.0;
    if (diseno == 11) return (abs(u - 0.5) < 0.1 || abs(v - 0.75) < 0.09) ? 1.0 : 0.0;
    return 0.0;
}

void fragment() {
    float k = patron(UV2.x, UV2.y);
    ALBEDO = mix(color_1.rgb, color_2.rgb, k);
    ROUGHNESS = aspereza;
    SPECULAR = 0.5;
}
)GLSL";
    return codigo;
}

}  // namespace zrv
