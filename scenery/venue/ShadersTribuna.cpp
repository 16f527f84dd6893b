/*
 * Holds the GLSL that animates the crowd and the flags on the graphics card. For the crowd, the
 * vertex stage turns distance from ola_pos, or fiebre if larger, into an excitement value, then
 * spreads the card's corners from their shared anchor along the camera's axes. Spectators whose
 * excitement passes their own threshold stand up and bounce. The fragment stage picks a sheet
 * cell, with the pose as row and the person as column, recolours clothing from the palette and
 * adds camera flashes. Uniform names must match those set in Tribunas.cpp, and UV, UV2 and COLOR
 * must match agregar_persona.
 */
#include "scenery/venue/ShadersTribuna.h"

namespace zrv {

// Every per-spectator choice comes from the phase and variant in UV2, so nothing is touched on
// the processor after the build. The vertex stage hands the excitement on in COLOR.g; the
// fragment stage derives the pose from it again (the source is compiled into both stages,
// which is why the background is cut by the alpha scissor rather than a discard).
const char* const SHADER_PUBLICO = R"(
uniform sampler2D lamina : source_color;
uniform float personas = 8.0;
uniform float poses = 4.0;
uniform float ancho_m = 1.35;
uniform float alto_m = 2.7;
uniform float escala = 5.0;
uniform float ola_radio = 90.0;
uniform vec3 ola_pos = vec3(99999.0, 0.0, 99999.0);
uniform float fiebre = 0.0;
uniform float inclinacion = 0.5;
uniform float brillo = 0.95;
uniform float inquietud = 0.12;
uniform float flashes = 1.0;
uniform float lineal = 1.0;
uniform float cambiar_ropa = 1.0;
uniform sampler2D paleta : source_color;
uniform float llamativos = 0.03;
uniform float cant_llamativos = 5.0;
uniform float voltear = 1.0;

float pub_umbral(float fase) { return 0.3 + 0.55 * fract(7.31 * fase); }
bool pub_levanta_brazos(float variante) { return fract(3.3 * variante) >= 0.45; }
float pub_a_srgb(float c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * pow(c, 1.0 / 2.4) - 0.055; }

float pub_fila(float e, float fase, float variante, float t) {
    float u = pub_umbral(fase);
    if (e >= u) {
        if (pub_levanta_brazos(variante) && fract(t * (0.3 + 0.4 * fase) + 7.0 * variante) >= 0.3) return 2.0;
        return 3.0;
    }
    return (e >= 0.5 * u && fract(3.2 * t + 13.0 * fase) >= 0.5) ? 1.0 : 0.0;
}

void vertex() {
    float fase = UV2.x;
    float variante = UV2.y;
    vec3 c = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
    float d = length(c.xz - ola_pos.xz);
    float e = 1.0 - smoothstep(0.35 * ola_radio, ola_radio, d);
    e = max(e, fiebre);
    e = clamp(e + inquietud * sin(0.45 * TIME + 6.2831 * fase), 0.0, 1.0);
    bool de_pie = e >= pub_umbral(fase);
    float hv = 0.92 + 0.14 * fract(3.17 * fase);
    float salto = 0.0;
    if (de_pie) {
        float rebote = max(0.0, sin(7.0 * TIME + 40.0 * fase)) * e;
        salto = rebote * (pub_levanta_brazos(variante) ? 0.10 : 0.03);
    }
    vec3 r = vec3(CAMERA_RIGHT.x, 0.0, CAMERA_RIGHT.z);
    r = length(r) > 1e-5 ? normalize(r) : vec3(1.0, 0.0, 0.0);
    vec3 v = normalize(mix(vec3(0.0, 1.0, 0.0), CAMERA_UP, inclinacion));
    float px = (UV.x - 0.5) * ancho_m * hv;
    float py = UV.y * alto_m * hv + salto;
    vec3 w = c + (r * px + v * py) * escala;
    VERTEX = (inverse(MODEL_MATRIX) * vec4(w, 1.0)).xyz;
    if (voltear > 0.5 && fract(11.3 * fase) >= 0.5) UV.x = 1.0 - UV.x;
    // COLOR arrives linearised; the shade is wanted as written.
    COLOR = vec4(pub_a_srgb(COLOR.r), e, 0.0, 1.0);
}

void fragment() {
    float fase = UV2.x;
    float variante = UV2.y;
    float e = COLOR.g;
    float sombra = COLOR.r;
    float P = max(personas, 1.0);
    float Q = max(poses, 1.0);
    float fila = pub_fila(e, fase, variante, TIME);
    bool de_pie = e >= pub_umbral(fase);
    float columna = min(P - 1.0, floor(fract(7.77 * variante + 0.31 * fase) * P));
    vec2 origen = vec2(columna / P, fila / Q);
    vec2 celda = clamp(vec2(UV.x, 1.0 - UV.y), vec2(0.01), vec2(0.99));
    vec4 s = texture(lamina, origen + celda * vec2(1.0 / P, 1.0 / Q));

    bool flash = false;
    if (flashes > 0.5) {
        float azar = fract(sin(91.7 * fase * 12.9898 + floor(10.0 * TIME) * 78.233) * 43758.5453);
        vec2 q = vec2((UV.x - 0.6) * ancho_m, (UV.y - 0.55) * alto_m);
        flash = azar > 1.0 - 0.025 * e * e && length(q) <= 0.07;
    }

    vec3 color = s.rgb;
    bool recolor = fract(5.9 * variante + 0.17 * fase) >= 1.0 - cambiar_ropa;
    if (recolor) {
        vec3 cs = lineal > 0.5 ? sqrt(max(s.rgb, vec3(0.0))) : s.rgb;
        float mx = max(cs.r, max(cs.g, cs.b));
        float mn = min(cs.r, min(cs.g, cs.b));
        float delta = mx - mn;
        float H;
        if (mx == cs.r) H = mod((cs.g - cs.b) / (delta + 0.0001), 6.0) / 6.0;
        else if (mx == cs.g) H = ((cs.b - cs.r) / (delta + 0.0001) + 2.0) / 6.0;
        else H = ((cs.r - cs.g) / (delta + 0.0001) + 4.0) / 6.0;
        float S = delta / (mx + 0.0001);
        float V = mx;
        bool tono_piel = H <= 0.16 || H >= 0.93;
        bool amarillo = H >= 0.12 && H < 0.93 && S >= 0.6;
        bool piel = tono_piel && !amarillo && S <= 0.82 && (S <= 0.65 || V <= 0.78);
        bool ropa = S >= 0.28 && !piel;
        if (ropa) {
            bool llamativo = fract(41.7 * fase + 3.1 * variante) <= llamativos;
            float arriba = floor(fract(13.1 * variante + 2.7 * fase) * 16.0);
            float abajo = floor(fract(17.3 * fase + 0.5 * variante) * 16.0);
            if (llamativo) arriba = floor(fract(29.3 * variante) * cant_llamativos);
            float cintura = de_pie ? 0.36 : 0.20;
            vec2 p = UV.y <= cintura ? vec2((abajo + 0.5) / 16.0, 1.5 / 3.0)
                                     : vec2((arriba + 0.5) / 16.0, (llamativo ? 2.5 : 0.5) / 3.0);
            vec3 objetivo = texture(paleta, p).rgb;
            if (lineal > 0.5) objetivo = sqrt(max(objetivo, vec3(0.0)));
            float luz = clamp(dot(cs, vec3(0.299, 0.587, 0.114)) / 0.5, 0.35, 1.3);
            vec3 nuevo = clamp(objetivo * luz, 0.0, 1.0);
            color = lineal > 0.5 ? nuevo * nuevo : nuevo;
        }
    }
    color *= brillo * sombra;
    ALBEDO = flash ? vec3(1.0) : color;
    ALPHA = (flash || s.a >= 0.5) ? 1.0 : 0.0;
}
)";

const char* const SHADER_BANDERAS = R"(
uniform vec4 color_bandera : source_color = vec4(1.0, 1.0, 1.0, 1.0);
uniform float amplitud = 1.2;
uniform float velocidad = 3.0;

void vertex() {
    float t = UV.x;
    VERTEX.z += sin(TIME * velocidad - 7.0 * t + 0.07 * VERTEX.x) * amplitud * t;
    VERTEX.y -= t * t * amplitud * 0.25;
}

void fragment() {
    ALBEDO = color_bandera.rgb * (0.88 + 0.12 * UV.y);
}
)";

}  // namespace zrv
