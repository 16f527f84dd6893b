/*
 * Holds the GLSL text for three kinds of pass as plain strings, with no #version line or feature
 * defines in them, so whoever compiles them must put both in front. SURFACE_COMMON has to precede
 * either surface stage, and a material's hook functions belong between the two, because GLSL wants
 * globals and functions declared before use. The surface stage writes linear colour scaled by
 * exposure, and the resolve pass turns linear colour into sRGB. The canvas strings write their
 * colours as given, with no tone curve or encoding. Stages link by the names of their v_
 * variables, so a rename must touch both sides.
 */
#include "engine/render/gl/GLShaders.h"

namespace engine::gl {

// Globals the hooks read and write exist in both stages, so one hook source compiles in each.
// What a material uses is compiled in, not branched on at run time: a software rasteriser runs
// both sides of every branch, so each feature left out is work saved on every pixel.
// Features: SKINNED, INSTANCED, ALBEDO_TEX, EMISSION_TEX, NORMAL_TEX, VERTEX_COLOR,
// VERTEX_COLOR_SRGB, UNSHADED, DOUBLE_SIDED, SHADOWS, FOG, ALPHA_MODE (0 opaque, 1 blend,
// 2 scissor, 3 opaque ignoring alpha), DEPTH_ONLY (the shadow pass), ROUGH (a material at full
// roughness, whose highlight needs no power), HAS_VERTEX, HAS_FRAGMENT.
const char* const SURFACE_COMMON = R"(
vec3 VERTEX; vec3 NORMAL; vec3 BIND_VERTEX; vec3 BIND_NORMAL; vec3 MODEL_VERTEX; vec3 MODEL_NORMAL;
vec2 UV; vec2 UV2; vec4 COLOR; vec4 INSTANCE_COLOR;
mat4 MODEL_MATRIX; mat4 VIEW_MATRIX; mat4 PROJECTION_MATRIX;
vec3 CAMERA_RIGHT; vec3 CAMERA_UP; vec3 CAMERA_POSITION;
vec3 ALBEDO; float ALPHA; float ROUGHNESS; float METALLIC; float SPECULAR; vec3 EMISSION;
uniform float u_time;
float TIME;
uniform mat4 u_model; uniform mat4 u_view; uniform mat4 u_proj;
uniform vec3 u_cam_right; uniform vec3 u_cam_up; uniform vec3 u_cam_pos;
vec3 srgb_to_linear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
)";

// The hook runs first, on the unskinned vertex, so what it writes to VERTEX and NORMAL is still
// skinned and transformed afterwards. It may also rewrite MODEL_MATRIX, which is why the normal
// matrix is rebuilt here when a hook or instancing is present and u_normal_matrix serves
// otherwise. A bone takes three texels holding the rows of a 3x4 matrix: bone 5 reads texels 15,
// 16 and 17, and transpose() turns them into GLSL's columns. Weights are not renormalised, so they
// should sum to 1. a_inst fills locations 8 to 11, hence the colour at 12.
const char* const SURFACE_VERTEX = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec2 a_uv2;
layout(location = 5) in vec4 a_color;
layout(location = 6) in vec4 a_bones;
layout(location = 7) in vec4 a_weights;
layout(location = 8) in mat4 a_inst;
layout(location = 12) in vec4 a_inst_color;
uniform samplerBuffer u_bones;
uniform mat4 u_light_vp;
uniform mat3 u_normal_matrix;  // view * cofactor(model), for draws of one instance
out vec3 v_view_pos; out vec3 v_normal; out vec3 v_tangent; out float v_bsign;
out vec2 v_uv; out vec2 v_uv2; out vec4 v_color; out vec4 v_inst_color;
out vec3 v_model_pos; out vec3 v_model_normal; out vec4 v_light_pos;
// The inverse transpose up to a scale (normals are renormalised): three cross products
// instead of an inverse per vertex, and exact for non-uniform scale and shear.
// A mirrored basis (negative determinant) keeps its normals pointing out.
mat3 cofactor(mat3 m) {
    mat3 c = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    return dot(m[0], c[0]) < 0.0 ? -c : c;
}
mat4 bone(float index) {
    int i = int(index) * 3;
    vec4 r0 = texelFetch(u_bones, i);
    vec4 r1 = texelFetch(u_bones, i + 1);
    vec4 r2 = texelFetch(u_bones, i + 2);
    return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}
void main() {
    VERTEX = a_pos; NORMAL = a_normal; BIND_VERTEX = a_pos; BIND_NORMAL = a_normal;
    UV = a_uv; UV2 = a_uv2;
#ifdef VERTEX_COLOR_SRGB
    COLOR = vec4(srgb_to_linear(a_color.rgb), a_color.a);
#else
    COLOR = a_color;
#endif
    TIME = u_time;
#ifdef INSTANCED
    MODEL_MATRIX = u_model * a_inst; INSTANCE_COLOR = vec4(srgb_to_linear(a_inst_color.rgb), a_inst_color.a);
#else
    MODEL_MATRIX = u_model; INSTANCE_COLOR = vec4(1.0);
#endif
    VIEW_MATRIX = u_view; PROJECTION_MATRIX = u_proj;
    CAMERA_RIGHT = u_cam_right; CAMERA_UP = u_cam_up; CAMERA_POSITION = u_cam_pos;
#ifdef HAS_VERTEX
    vertex();
#endif
    vec4 p = vec4(VERTEX, 1.0);
    vec3 n = NORMAL;
    vec3 t = a_tangent.xyz;
#ifdef SKINNED
    mat4 s = a_weights.x * bone(a_bones.x) + a_weights.y * bone(a_bones.y) +
             a_weights.z * bone(a_bones.z) + a_weights.w * bone(a_bones.w);
    p = s * p;
    // Bones may carry non-uniform scale: normals go through the inverse transpose.
    n = cofactor(mat3(s)) * n;
    t = mat3(s) * t;
#endif
    vec4 world = MODEL_MATRIX * p;
    vec4 view = VIEW_MATRIX * world;
#if defined(INSTANCED) || defined(HAS_VERTEX)
    mat3 nm = mat3(VIEW_MATRIX) * cofactor(mat3(MODEL_MATRIX));
#else
    mat3 nm = u_normal_matrix;
#endif
    v_view_pos = view.xyz;
    v_normal = normalize(nm * n);
    v_tangent = mat3(VIEW_MATRIX) * (mat3(MODEL_MATRIX) * t);
    v_bsign = a_tangent.w < 0.0 ? -1.0 : 1.0;
    v_uv = UV; v_uv2 = UV2; v_color = COLOR; v_inst_color = INSTANCE_COLOR;
    v_model_pos = BIND_VERTEX; v_model_normal = BIND_NORMAL;
#ifdef SHADOWS
    v_light_pos = u_light_vp * world;
#else
    v_light_pos = vec4(0.0);
#endif
    gl_Position = PROJECTION_MATRIX * view;
}
)";

const char* const SURFACE_FRAGMENT = R"(
in vec3 v_view_pos; in vec3 v_normal; in vec3 v_tangent; in float v_bsign;
in vec2 v_uv; in vec2 v_uv2; in vec4 v_color; in vec4 v_inst_color;
in vec3 v_model_pos; in vec3 v_model_normal; in vec4 v_light_pos;
uniform vec4 u_albedo;
uniform sampler2D u_albedo_tex;
uniform vec3 u_emission; uniform sampler2D u_emission_tex;
uniform sampler2D u_normal_tex; uniform float u_normal_scale;
uniform float u_roughness; uniform float u_metallic; uniform float u_specular;
uniform float u_scissor;
uniform vec2 u_uv_scale; uniform vec2 u_uv_offset;
uniform vec3 u_light_dir; uniform vec3 u_light_color; uniform vec3 u_ambient;
uniform vec3 u_fog_color; uniform float u_fog_begin; uniform float u_fog_end;
uniform float u_fog_density;
uniform sampler2DShadow u_shadow_map; uniform float u_shadow_bias;
uniform float u_exposure;  // a linear tone curve, applied here when nothing follows
out vec4 frag;
#ifdef SHADOWS
float shadow_factor(vec3 n, vec3 l) {
    vec3 p = v_light_pos.xyz / v_light_pos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = u_shadow_bias * 0.01 * (1.0 + 2.0 * (1.0 - max(dot(n, l), 0.0)));
    vec2 texel = 1.0 / vec2(textureSize(u_shadow_map, 0));
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(u_shadow_map, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
    return sum / 9.0;
}
#else
float shadow_factor(vec3 n, vec3 l) { return 1.0; }
#endif
void main() {
#ifdef DEPTH_ONLY
    frag = vec4(1.0);
}
#else
    vec2 uv = v_uv * u_uv_scale + u_uv_offset;
    UV = uv; UV2 = v_uv2; COLOR = v_color; INSTANCE_COLOR = v_inst_color; TIME = u_time;
    VERTEX = v_view_pos; MODEL_VERTEX = v_model_pos; MODEL_NORMAL = v_model_normal;
    vec3 n = normalize(v_normal);
#ifdef DOUBLE_SIDED
    if (!gl_FrontFacing) n = -n;
#endif
    NORMAL = n;
    vec4 base = u_albedo;
#ifdef ALBEDO_TEX
    base *= texture(u_albedo_tex, uv);
#endif
#ifdef VERTEX_COLOR
    base *= v_color;
#endif
#ifdef INSTANCED
    base *= v_inst_color;
#endif
    ALBEDO = base.rgb; ALPHA = base.a;
    ROUGHNESS = u_roughness; METALLIC = u_metallic; SPECULAR = u_specular;
    EMISSION = u_emission;
#ifdef EMISSION_TEX
    EMISSION *= texture(u_emission_tex, uv).rgb;
#endif
#ifdef NORMAL_TEX
    {
        vec3 t = normalize(v_tangent - n * dot(n, v_tangent));
        vec3 b = cross(n, t) * v_bsign;
        vec3 m = texture(u_normal_tex, uv).xyz * 2.0 - 1.0;
        m.xy *= u_normal_scale;
        NORMAL = normalize(mat3(t, b, n) * m);
    }
#endif
#ifdef HAS_FRAGMENT
    fragment();
#endif
#if ALPHA_MODE == 2
    if (ALPHA < u_scissor) discard;
#endif
#if ALPHA_MODE != 1
    ALPHA = 1.0;
#endif
    vec3 color;
#ifdef UNSHADED
    color = ALBEDO;
#else
    {
#if defined(NORMAL_TEX) || defined(HAS_FRAGMENT)
        vec3 nn = normalize(NORMAL);
#else
        vec3 nn = NORMAL;  // already unit length
#endif
        vec3 l = -u_light_dir;
        float ndl = max(dot(nn, l), 0.0);
        vec3 v = normalize(-v_view_pos);
        vec3 h = normalize(l + v);
        float ndh = max(dot(nn, h), 0.0);
#ifdef ROUGH
        float lobe = ndh * ndh;  // the exponent at full roughness is 2
#else
        float lobe = pow(ndh, mix(256.0, 2.0, clamp(ROUGHNESS, 0.0, 1.0)));
#endif
        float spec = lobe * SPECULAR * (1.0 - ROUGHNESS * 0.7) * ndl;
        vec3 diffuse = ALBEDO * (1.0 - METALLIC);
        vec3 f0 = mix(vec3(0.04), ALBEDO, METALLIC);
        float sh = shadow_factor(nn, l);
        color = diffuse * u_ambient + (diffuse * ndl + f0 * spec * 4.0) * u_light_color * sh;
    }
#endif
    color += EMISSION;
#ifdef FOG
    {
        float depth = -v_view_pos.z;
        float f = u_fog_end > u_fog_begin ? clamp((depth - u_fog_begin) / (u_fog_end - u_fog_begin), 0.0, 1.0)
                                          : (depth >= u_fog_end ? 1.0 : 0.0);
        color = mix(color, u_fog_color, f * clamp(u_fog_density, 0.0, 1.0));
    }
#endif
    frag = vec4(color * u_exposure, ALPHA);
}
#endif
)";

// Covers the target with one oversized triangle and no vertex buffer: draw three vertices starting
// at 0. IDs 0, 1 and 2 give p = (0,0), (2,0) and (0,2), which land at (-1,-1), (3,-1) and (-1,3);
// clipping leaves the full square, across which v_uv runs from 0 to 1. A single triangle has no
// diagonal where pixels would be shaded twice. In the fragment stage below, exposure is applied
// before the curve, so u_white is measured in exposed units: with u_white = 4, an input of 4 gives
// 4 * 1.25 / 5 = 1, full white.
const char* const RESOLVE_VERTEX = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Compiled once per tone curve (TONEMAP 0 linear, 1 Reinhard, 2 filmic, 3 ACES), flip and alpha
// (FLIP, KEEP_ALPHA): this pass touches every pixel of every frame.
const char* const RESOLVE_FRAGMENT = R"(
in vec2 v_uv;
uniform sampler2D u_src;
uniform float u_exposure; uniform float u_white;
out vec4 frag;
vec3 aces(vec3 x) { return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }
vec3 encode(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
    // Targets are stored bottom row first; the picture is upright when read back top first.
#ifdef FLIP
    vec2 uv = vec2(v_uv.x, 1.0 - v_uv.y);
#else
    vec2 uv = v_uv;
#endif
    vec4 src = texture(u_src, uv);
    vec3 c = src.rgb * u_exposure;
#if TONEMAP == 1
    c = c / (1.0 + c);
#elif TONEMAP == 2
    c = c * (1.0 + c / (u_white * u_white)) / (1.0 + c);
#elif TONEMAP == 3
    c = aces(c);
#endif
#ifdef KEEP_ALPHA
    frag = vec4(encode(c), src.a);
#else
    frag = vec4(encode(c), 1.0);
#endif
}
)";

// Positions come in the same units as u_size, which must not be zero in either direction: with
// u_size.x = 800, an x of 200 lands at -0.5 in clip space. Depth is a constant 0, so the depth
// value cannot order overlapping items and draw order has to. The colour passes through without an
// sRGB conversion, unlike the surface stage with VERTEX_COLOR_SRGB. Both the built-in fragment
// shader and the hook pair below read v_uv and v_color from here, so a change to these outputs
// must be made in all of them.
const char* const CANVAS_VERTEX = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_size;
out vec2 v_uv; out vec4 v_color;
void main() {
    v_uv = a_uv; v_color = a_color;
    gl_Position = vec4(a_pos.x / u_size.x * 2.0 - 1.0, -1.0 - a_pos.y / u_size.y * 2.0, 0.0, 1.0);
}
)";

// With TEXTURED, or flat colour alone (panels, the veil): a software rasteriser would still
// sample a texture behind a uniform branch.
const char* const CANVAS_FRAGMENT = R"(
in vec2 v_uv; in vec4 v_color;
uniform sampler2D u_tex;
out vec4 frag;
void main() {
#ifdef TEXTURED
    frag = v_color * texture(u_tex, v_uv);
#else
    frag = v_color;
#endif
}
)";

// A canvas material's code goes between these two: it may read and write UV and COLOR and read
// TEXTURE and TIME in its fragment().
const char* const CANVAS_HOOK_BEGIN = R"(
in vec2 v_uv; in vec4 v_color;
uniform sampler2D u_tex; uniform int u_has_tex; uniform float TIME;
out vec4 frag;
vec2 UV; vec4 COLOR;
#define TEXTURE u_tex
)";

const char* const CANVAS_HOOK_END = R"(
void main() {
    UV = v_uv;
    COLOR = v_color;
    if (u_has_tex == 1) COLOR *= texture(u_tex, v_uv);
    fragment();
    frag = COLOR;
}
)";

}  // namespace engine::gl
