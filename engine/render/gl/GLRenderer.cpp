#include "engine/render/gl/GLRenderer.h"

#include "engine/core/BackgroundJobs.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/CanvasProducer.h"
#include "engine/render/SubViewport.h"
#include "engine/render/TextMeshProvider.h"
#include "engine/render/gl/GLShaders.h"
#include "engine/ui/CanvasMaterial.h"
#include "engine/resources/MeshChunks.h"
#include "engine/resources/MultiMesh.h"
#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/CSGBox3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/MultiMeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"
#include "engine/scene3d/WorldEnvironment.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <unordered_map>

namespace engine {

namespace {

constexpr const char* TAG = "Render";
constexpr int FLOATS_PER_VERTEX = 26;
constexpr int FLOATS_PER_INSTANCE = 20;

// The uniforms every surface program has, looked up once per program.
enum Uniform : int {
    U_MODEL, U_NORMAL_MATRIX, U_VIEW, U_PROJ, U_LIGHT_VP, U_CAM_RIGHT, U_CAM_UP, U_CAM_POS,
    U_TIME, U_LIGHT_DIR, U_LIGHT_COLOR, U_AMBIENT, U_FOG_COLOR, U_FOG_BEGIN, U_FOG_END,
    U_FOG_DENSITY, U_SHADOW_BIAS, U_ALBEDO, U_EMISSION, U_NORMAL_SCALE, U_ROUGHNESS,
    U_METALLIC, U_SPECULAR, U_SCISSOR, U_UV_SCALE, U_UV_OFFSET, U_EXPOSURE, U_ALBEDO_TEX,
    U_EMISSION_TEX, U_NORMAL_TEX, UNIFORM_COUNT
};
constexpr const char* UNIFORM_NAMES[UNIFORM_COUNT] = {
    "u_model", "u_normal_matrix", "u_view", "u_proj", "u_light_vp", "u_cam_right", "u_cam_up",
    "u_cam_pos", "u_time", "u_light_dir", "u_light_color", "u_ambient", "u_fog_color",
    "u_fog_begin", "u_fog_end", "u_fog_density", "u_shadow_bias", "u_albedo", "u_emission",
    "u_normal_scale", "u_roughness", "u_metallic", "u_specular", "u_scissor", "u_uv_scale",
    "u_uv_offset", "u_exposure", "u_albedo_tex", "u_emission_tex", "u_normal_tex"};

struct Program {
    GLuint id = 0;
    bool ok = false;
    std::vector<ShaderUniform> uniforms;  // a canvas hook's, parsed once
    std::unordered_map<std::string, GLint> locations;
    GLint standard[UNIFORM_COUNT];
    // The model matrix last given, so that a run of draws in world space (merged scenery)
    // sets it once.
    glm::mat4 model{0.0f};
    GLint loc(const std::string& name) {
        auto it = locations.find(name);
        if (it != locations.end()) {
            return it->second;
        }
        const GLint l = glGetUniformLocation(id, name.c_str());
        locations.emplace(name, l);
        return l;
    }
    GLint at(Uniform u) const { return standard[u]; }
    // The values last given to the standard uniforms: a threaded driver carries every call
    // in its command queue, so a draw sends only what its program uses and does not hold.
    float value[UNIFORM_COUNT][4] = {};
    bool known[UNIFORM_COUNT] = {};
    bool differs(Uniform u, std::initializer_list<float> v) {
        if (standard[u] < 0)
            return false;
        bool same = known[u];
        int i = 0;
        for (float x : v) {
            same = same && value[u][i] == x;
            value[u][i++] = x;
        }
        known[u] = true;
        return !same;
    }
    void set(Uniform u, float x) {
        if (differs(u, {x}))
            glUniform1f(standard[u], x);
    }
    void set(Uniform u, float x, float y) {
        if (differs(u, {x, y}))
            glUniform2f(standard[u], x, y);
    }
    void set(Uniform u, const Vector3& v) {
        if (differs(u, {v.x, v.y, v.z}))
            glUniform3f(standard[u], v.x, v.y, v.z);
    }
    void set(Uniform u, const Vector3& v, float w) {
        if (differs(u, {v.x, v.y, v.z, w}))
            glUniform4f(standard[u], v.x, v.y, v.z, w);
    }
    void find_standard() {
        for (int i = 0; i < UNIFORM_COUNT; ++i) {
            standard[i] = glGetUniformLocation(id, UNIFORM_NAMES[i]);
        }
    }
};

// Every GL object the renderer makes or frees goes through these, so the count of live ones
// shows what a scene reload leaves behind.
struct GLObjects {
    explicit GLObjects(GLObjectCounts& counts) : n(counts) {}
    GLObjectCounts& n;
    enum Kind { Texture, Buffer, VertexArray, Framebuffer, Renderbuffer };
    long& count(Kind k) {
        switch (k) {
            case Texture: return n.textures;
            case Buffer: return n.buffers;
            case VertexArray: return n.vertex_arrays;
            case Framebuffer: return n.framebuffers;
            case Renderbuffer: break;
        }
        return n.renderbuffers;
    }
    // Names come from the driver a few dozen at a time: a threaded driver answers a request
    // for names only once it has run everything queued before it, so asking for one per new
    // mesh, copy or texture stopped the frame while the driver caught up.
    static constexpr GLsizei NAMES_AT_ONCE = 32;
    std::vector<GLuint> spare[Renderbuffer + 1];
    GLuint make(Kind k) {
        std::vector<GLuint>& names = spare[k];
        if (names.empty()) {
            names.resize(NAMES_AT_ONCE);
            switch (k) {
                case Texture: glGenTextures(NAMES_AT_ONCE, names.data()); break;
                case Buffer: glGenBuffers(NAMES_AT_ONCE, names.data()); break;
                case VertexArray: glGenVertexArrays(NAMES_AT_ONCE, names.data()); break;
                case Framebuffer: glGenFramebuffers(NAMES_AT_ONCE, names.data()); break;
                case Renderbuffer: glGenRenderbuffers(NAMES_AT_ONCE, names.data()); break;
            }
        }
        const GLuint id = names.back();
        names.pop_back();
        ++count(k);
        return id;
    }
    void free(Kind k, GLuint& id) {
        if (id == 0) {
            return;
        }
        switch (k) {
            case Texture: glDeleteTextures(1, &id); break;
            case Buffer: glDeleteBuffers(1, &id); break;
            case VertexArray: glDeleteVertexArrays(1, &id); break;
            case Framebuffer: glDeleteFramebuffers(1, &id); break;
            case Renderbuffer: glDeleteRenderbuffers(1, &id); break;
        }
        --count(k);
        id = 0;
    }
    GLuint texture() { return make(Texture); }
    GLuint buffer() { return make(Buffer); }
    GLuint vertex_array() { return make(VertexArray); }
    GLuint framebuffer() { return make(Framebuffer); }
    GLuint renderbuffer() { return make(Renderbuffer); }
};

GLuint compile_stage(GLenum type, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

Program link_program(const std::string& vs, const std::string& fs, const std::string& label,
                     GLObjectCounts& live) {
    Program prog;
    std::string log;
    GLuint v = compile_stage(GL_VERTEX_SHADER, vs, log);
    GLuint f = v ? compile_stage(GL_FRAGMENT_SHADER, fs, log) : 0;
    if (!v || !f) {
        log_warn(TAG,
                 "shader " + label + " does not compile, drawn magenta: " + log.substr(0, 300));
        if (v)
            glDeleteShader(v);
        return prog;
    }
    prog.id = glCreateProgram();
    glAttachShader(prog.id, v);
    glAttachShader(prog.id, f);
    glLinkProgram(prog.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(prog.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(prog.id, sizeof buf, nullptr, buf);
        log_warn(TAG, "shader " + label +
                          " does not link, drawn magenta: " + std::string(buf).substr(0, 300));
        glDeleteProgram(prog.id);
        prog.id = 0;
        return prog;
    }
    prog.ok = true;
    prog.find_standard();
    ++live.programs;
    return prog;
}

struct GpuSurface {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool skinned = false;
    uint64_t content = 0;  // a hash of its vertices and indices: builders make equal meshes apart
    // Whether its vertex array reads instance attributes: switching them costs the driver a
    // revalidation of the vertex layout, so it happens only when the kind of draw changes.
    mutable bool instance_attributes = false;
};

struct GpuMesh {
    std::weak_ptr<const Resource> owner;
    uint64_t version = 0;
    std::vector<GpuSurface> surfaces;
};

struct GpuTexture {
    std::weak_ptr<const Resource> owner;
    uint64_t version = 0;
    GLuint id = 0;
};

// A view's picture: sRGB-encoded colour with the depth buffer, top row first. With a linear
// tone curve the 3D world is drawn straight into it (the blend unit encodes each pixel); any
// other curve draws into the half-float target first and one pass tone-maps it across.
struct Target {
    glm::ivec2 size{0};
    GLuint depth = 0;
    GLuint final_fbo = 0, final_color = 0;
    GLuint hdr_fbo = 0, hdr_color = 0;  // made when a view first needs a tone curve
    bool has_picture = false;
    // A copy of the view's still part (every opaque draw but those animated by the shader
    // clock), made once a view has looked the same for two frames and used while it does.
    GLuint still_fbo = 0, still_color = 0, still_depth = 0;
    bool still_valid = false;
    uint64_t still_signature = 0;
};

struct DrawItem {
    const GpuSurface* surface = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    GLuint bones = 0;  // bone texture when skinned
    GLuint instances = 0;
    GLsizei instance_count = 0;
    float depth = 0.0f;  // view distance, for sorting
    bool transparent = false;
    bool cast_shadow = true;
    bool has_box = false;  // world box, for culling against the light
    AABB box;
    // One wide flat thing (the ground, the turf, the sand), not a spread of separate ones
    // (instances over the track, a merge's pieces over a region) whose box is merely flat.
    bool flat = false;
    Program* program = nullptr;  // chosen before sorting, so draws sort by it
    // Index ranges of a multi-draw (merged scenery): range_count of them from range_first.
    uint32_t range_first = 0, range_count = 0;
    uint64_t content = 0;  // a hash of its per-frame data (bone matrices, instance list)
};

uint64_t hash_bytes(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* b = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, b + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i) {
        h = (h ^ b[i]) * 0x100000001b3ull;
    }
    return h;
}

// What a material draws like, its colour left out, so scenery merges and equal meshes share a
// draw across materials of one look: builders make a material per piece (each post, each
// horse's tack). Standard materials hash every field the shaders read but the albedo colour and
// the way they read vertex colours, which colour_key holds; any other material is its own look.
uint64_t look_of(const Material& m) {
    const auto* s = dynamic_cast<const StandardMaterial3D*>(&m);
    if (s == nullptr) {
        return hash_bytes("shader", 6, reinterpret_cast<uintptr_t>(&m));
    }
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](const auto& field) { h = hash_bytes(&field, sizeof field, h); };
    add(s->albedo_texture.get()), add(s->unshaded), add(s->roughness);
    add(s->metallic), add(s->specular), add(s->emission_enabled), add(s->emission);
    add(s->emission_energy), add(s->emission_texture.get()), add(s->normal_enabled);
    add(s->normal_texture.get()), add(s->normal_scale), add(s->cull_mode), add(s->transparency);
    add(s->alpha_scissor_threshold), add(s->shadow_casting), add(s->uv1_scale), add(s->uv1_offset);
    return h;
}

// What of a standard material a merge carries in its vertex colours.
uint64_t colour_key(const StandardMaterial3D& m) {
    return hash_bytes(&m.albedo_color, sizeof m.albedo_color,
                      uint64_t(m.vertex_color_use_as_albedo) * 2 + uint64_t(m.vertex_color_is_srgb));
}

// The colour a standard material gives a vertex of colour `vertex`, linear, as its shader
// works it out.
Color albedo_of(const StandardMaterial3D& m, const Color& vertex) {
    Color c = m.albedo_color.srgb_to_linear();
    if (m.vertex_color_use_as_albedo) {
        const Color v = m.vertex_color_is_srgb ? vertex.srgb_to_linear() : vertex;
        c = Color(c.r * v.r, c.g * v.g, c.b * v.b, c.a * v.a);
    }
    return c;
}

struct Frustum {
    glm::vec4 planes[6];
    bool sees(const AABB& box) const {
        for (const glm::vec4& p : planes) {
            const Vector3 n(p);
            const Vector3 far_corner(n.x >= 0 ? box.end().x : box.position.x,
                                     n.y >= 0 ? box.end().y : box.position.y,
                                     n.z >= 0 ? box.end().z : box.position.z);
            if (glm::dot(n, far_corner) + p.w < 0.0f) {
                return false;
            }
        }
        return true;
    }
};

Frustum frustum_of(const glm::mat4& vp) {
    Frustum f;
    const glm::mat4 m = glm::transpose(vp);
    f.planes[0] = m[3] + m[0];
    f.planes[1] = m[3] - m[0];
    f.planes[2] = m[3] + m[1];
    f.planes[3] = m[3] - m[1];
    f.planes[4] = m[3] + m[2];
    f.planes[5] = m[3] - m[2];
    return f;
}

// Depth 1 at the near plane and 0 at the far one, for 0..1 clip depth.
glm::mat4 reversed_projection(float fov_y_deg, float aspect, float near, float far) {
    const float f = 1.0f / std::tan(glm::radians(fov_y_deg) * 0.5f);
    glm::mat4 p(0.0f);
    p[0][0] = f / (aspect > 0.0f ? aspect : 1.0f);
    p[1][1] = f;
    p[2][2] = near / (far - near);
    p[2][3] = -1.0f;
    p[3][2] = far * near / (far - near);
    return p;
}

// Triangle soups (the builders' meshes) shade every corner again; sharing identical vertices
// through the index list lets the GPU's vertex cache shade each once. CPU data is untouched.
void share_identical_vertices(std::vector<float>& v, std::vector<uint32_t>& idx) {
    const size_t n = v.size() / FLOATS_PER_VERTEX;
    std::unordered_map<std::string, uint32_t> seen;
    seen.reserve(n);
    std::vector<uint32_t> remap(n);
    std::vector<float> out;
    out.reserve(v.size());
    std::string key;
    for (size_t i = 0; i < n; ++i) {
        key.assign(reinterpret_cast<const char*>(&v[i * FLOATS_PER_VERTEX]),
                   FLOATS_PER_VERTEX * sizeof(float));
        auto [it, fresh] = seen.emplace(key, static_cast<uint32_t>(out.size() / FLOATS_PER_VERTEX));
        if (fresh) {
            out.insert(out.end(), v.begin() + i * FLOATS_PER_VERTEX,
                       v.begin() + (i + 1) * FLOATS_PER_VERTEX);
        }
        remap[i] = it->second;
    }
    for (uint32_t& i : idx) {
        i = remap[i];
    }
    v = std::move(out);
}

Vector3 lin(const Color& c) {
    const Color l = c.srgb_to_linear();
    return {l.r, l.g, l.b};
}

// The numbers of a GLSL default expression ("vec4(0.4, 0.25, 0.1, 1.0)", "0.5"): those inside
// the constructor's parentheses, never the digit of its type name; one number fills them all.
std::vector<float> default_numbers(const std::string& text, size_t components) {
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    const std::string inner = open != std::string::npos && close != std::string::npos && close > open
                                  ? text.substr(open + 1, close - open - 1)
                                  : text;
    std::vector<float> out;
    static const std::regex num(R"([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
    for (auto it = std::sregex_iterator(inner.begin(), inner.end(), num);
         it != std::sregex_iterator(); ++it) {
        out.push_back(std::stof(it->str()));
    }
    if (out.size() == 1 && open != std::string::npos) {
        out.assign(components, out.front());
    }
    return out;
}

// One non-texture uniform of a hooked shader, from its parameter or else the code's default.
// 3D colour parameters are given as sRGB and shaded in linear; the canvas blends encoded.
// Parsing a default is slow next to a frame's budget: each text is read once.
using DefaultCache = std::unordered_map<std::string, std::vector<float>>;

void upload_uniform(GLint l, const ShaderUniform& u, const Variant& v, bool linear_colors,
                    DefaultCache& defaults) {
    std::vector<float> f;
    Vector3 v3;
    Vector2 v2;
    Color c;
    double d = 0.0;
    if (v.is_nil()) {
        const size_t n = u.type == "vec4" ? 4 : u.type == "vec3" ? 3 : u.type == "vec2" ? 2 : 1;
        auto [it, fresh] = defaults.try_emplace(std::to_string(n) + u.default_text);
        if (fresh) {
            it->second = default_numbers(u.default_text, n);
        }
        f = it->second;
    } else if (variant_to(v, c) && (u.type == "vec4" || u.type == "vec3")) {
        if (u.source_color && linear_colors) {
            const float a = c.a;
            c = c.srgb_to_linear();
            c.a = a;
        }
        f = {c.r, c.g, c.b, c.a};
    } else if (variant_to(v, v3)) {
        f = {v3.x, v3.y, v3.z, 1.0f};
    } else if (variant_to(v, v2)) {
        f = {v2.x, v2.y};
    } else if (variant_to(v, d)) {
        f = {float(d)};
    }
    f.resize(4, 0.0f);
    if (u.type == "float")
        glUniform1f(l, f[0]);
    else if (u.type == "int" || u.type == "bool")
        glUniform1i(l, int(f[0]));
    else if (u.type == "vec2")
        glUniform2f(l, f[0], f[1]);
    else if (u.type == "vec3")
        glUniform3f(l, f[0], f[1], f[2]);
    else if (u.type == "vec4")
        glUniform4f(l, f[0], f[1], f[2], f[3]);
}

}  // namespace

struct GLRenderer::Impl {
    GLRenderer& self;
    GLObjectCounts live;
    GLObjects gl{live};
    std::unordered_map<std::string, Program> programs;  // by variant and hook source
    DefaultCache defaults;
    struct MaterialProgram {
        bool found = false;
        uint64_t code_version = 0;
        Program* program = nullptr;
        uint64_t last_frame = 0;
    };
    std::unordered_map<uint64_t, MaterialProgram> material_programs;  // by material and variant
    Program canvas, canvas_flat;  // textured, flat colour
    std::unordered_map<int, Program> resolves;  // by tone curve, flip and alpha
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;  // key: id * 2 + srgb
    std::unordered_map<uint64_t, GpuTexture> canvas_images;  // key: image id
    std::unordered_map<ObjectId, Target> targets;       // 0 = main view
    // Per-frame uploads (bone matrices, instance lists) go to a set of objects the last two
    // frames did not use: rewriting one that a frame still being rasterised reads would make
    // the driver wait for that frame, so no two frames could overlap.
    static constexpr int FRAME_SETS = 3;
    // Bone matrices go to a buffer a buffer texture reads: a plain buffer upload queues like
    // any command, where a picture upload takes a driver path of its own.
    struct BoneSlot {
        GLuint buffer = 0, texture = 0;
    };
    std::vector<BoneSlot> bone_pool[FRAME_SETS];
    size_t bones_used = 0;
    std::vector<GLuint> instance_pool[FRAME_SETS];
    size_t instances_used = 0;
    int frame_set = 0;
    GLuint white = 0, empty_vao = 0;
    // The interface's vertices, a set per frame as the per-frame uploads.
    GLuint canvas_vao[FRAME_SETS] = {}, canvas_vbo[FRAME_SETS] = {}, canvas_ibo[FRAME_SETS] = {};
    GLuint shadow_fbo = 0, shadow_tex = 0;
    int shadow_tex_size = 0;
    std::shared_ptr<ArrayMesh> quad;
    std::shared_ptr<StandardMaterial3D> particle_material = StandardMaterial3D::create();
    std::shared_ptr<StandardMaterial3D> default_material = StandardMaterial3D::create();
    std::shared_ptr<StandardMaterial3D> magenta = StandardMaterial3D::stand_in();
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    uint64_t frames = 0;
    ObjectId scene = 0;  // the tree's current scene when last drawn
    ui::CanvasDrawList canvas_list;

    bool reversed_z = false;
    bool skip_decode = false;  // sRGB textures can be read without decoding

    // Static meshes merged per (world, material, shadow switch, region), rebuilt when a
    // member's transform, visibility or mesh changes. The merge is cut into pieces by ground
    // cell, each culled on its own and with coarser copies for the distance; every piece and
    // copy of a group lives in one buffer, so the pieces in view go out in one multi-draw.
    static constexpr float MERGE_CELL = 64.0f;     // m, the pieces culled one by one
    static constexpr float MERGE_REGION = 256.0f;  // m, what one rebuild covers
    // A piece's coarser copies go with cubes of 1/8, 1/4, ... 4 m, at the piece's nearest
    // point, wherever the piece lies in a view, whatever its size. Folding in the cube drops
    // whatever is thinner (a hoarding's print, a post's numbers, made of small boxes), so a
    // folded copy is drawn only where its cube covers under a pixel. A collapsed copy keeps
    // every part and strays from the surface by at most half its cube: it is drawn where that
    // stays under a pixel, where the cube covers two. Both are kept, and a view draws
    // whichever of the two it may has fewer triangles: collapsing keeps thin tubes and posts
    // drawn as they thin, folding wins where separate parts sit closer together than the cube.
    static constexpr int LOD_LEVELS = 7;
    static float piece_cell(int level) { return 0.0625f * float(1 << level); }
    static constexpr size_t PIECE_LOD_MIN_TRIANGLES = 64;
    enum CopyKind { COLLAPSED, FOLDED, COPY_KINDS };
    // The fewer triangles of the two (for a single mesh, whose copies are judged by its size).
    static SurfaceArrays coarser_of(SurfaceArrays folded, SurfaceArrays collapsed) {
        return folded.indices.size() < collapsed.indices.size() ? std::move(folded)
                                                                : std::move(collapsed);
    }
    // A copy is kept only where it saves enough over the one a view would draw instead.
    static bool worth_it(size_t triangles, size_t instead) { return triangles * 20 < instead * 17; }

    // A piece's coarser copies of each kind, levels 1 on (index level - 1); an empty one would
    // save too little, and the one before of its kind stands.
    struct PieceCopies {
        std::vector<SurfaceArrays> of[COPY_KINDS];
    };
    static PieceCopies piece_copies(const SurfaceArrays& piece) {
        PieceCopies out;
        const size_t whole = piece.triangle_indices().size() / 3;
        if (whole < PIECE_LOD_MIN_TRIANGLES)
            return out;
        std::vector<float> bounds;
        for (int level = 1; level < LOD_LEVELS; ++level) {
            bounds.push_back(0.5f * piece_cell(level));
        }
        std::vector<SurfaceArrays>& collapsed = out.of[COLLAPSED];
        collapsed = simplified_by_error(piece, bounds);
        // What the collapsed kind draws at each level, level 0 the piece.
        std::vector<size_t> drawn(LOD_LEVELS, whole);
        for (int level = 1; level < LOD_LEVELS; ++level) {
            SurfaceArrays& c = collapsed[size_t(level - 1)];
            const size_t tris = c.indices.size() / 3;
            if (drawn[level - 1] > 12 && worth_it(tris, drawn[level - 1])) {
                drawn[level] = tris;
            } else {
                drawn[level] = drawn[level - 1];
                c = SurfaceArrays{};
            }
        }
        // A fold may be drawn where the next level's collapse may: it must beat that too. It
        // folds the coarsest copy made so far, of either kind.
        std::vector<SurfaceArrays>& folded = out.of[FOLDED];
        folded.resize(LOD_LEVELS - 1);
        const SurfaceArrays* from = &piece;
        size_t from_tris = whole, folded_tris = whole;
        for (int level = 1; level < LOD_LEVELS; ++level) {
            const SurfaceArrays& c = collapsed[size_t(level - 1)];
            if (!c.positions.empty() && drawn[level] < from_tris) {
                from = &c;
                from_tris = drawn[level];
            }
            if (from_tris <= 12)
                break;
            SurfaceArrays f = simplified_by_cells(*from, piece_cell(level));
            const size_t tris = f.indices.size() / 3;
            const size_t rival = std::min(folded_tris, drawn[std::min(level + 1, LOD_LEVELS - 1)]);
            if (worth_it(tris, rival)) {
                folded[size_t(level - 1)] = std::move(f);
                from = &folded[size_t(level - 1)];
                from_tris = folded_tris = tris;
            }
        }
        return out;
    }
    struct MergePiece {
        AABB box;
        // Index ranges in the group's buffer, per kind and level; level 0 is the piece.
        GLsizei first[COPY_KINDS][LOD_LEVELS] = {};
        GLsizei count[COPY_KINDS][LOD_LEVELS] = {};
    };
    struct MergeGroup {
        ObjectId member = 0;  // a member node: once it is gone, so is the merge
        uint64_t signature = 0;
        std::shared_ptr<ArrayMesh> mesh;  // every piece and level, one surface
        std::vector<MergePiece> pieces;
        bool flat = false;  // every piece flat: ground, when what is in view is also wide
        std::shared_ptr<Material> material;
        bool cast = true;
        uint64_t last_frame = 0;
    };
    struct MergeKey {
        ObjectId world = 0;
        uint64_t look = 0;  // look_of the members' materials, their colours left out
        bool cast = true;
        int x = 0, z = 0;
        bool operator==(const MergeKey&) const = default;
    };
    struct MergeKeyHash {
        size_t operator()(const MergeKey& k) const {
            uint64_t h = mix(mix(k.world, k.look), k.cast);
            return size_t(mix(h, (uint64_t(uint32_t(k.x)) << 32) | uint32_t(k.z)));
        }
    };
    struct MergeMember {
        MeshInstance3D* node;
        size_t surface;
        std::shared_ptr<Material> material;
        Transform3D global;
        uint64_t colour;  // the material's colour_key, 0 for any but a standard material
    };
    std::unordered_map<MergeKey, MergeGroup, MergeKeyHash> merges;
    // This view's static meshes by group; kept between frames so the lists keep their room.
    std::unordered_map<MergeKey, std::vector<MergeMember>, MergeKeyHash> buckets;
    struct Look {
        uint64_t whole = 0;       // colour and all
        uint64_t uncoloured = 0;  // for merges, which carry the colour in their vertices
        uint64_t colour = 0;      // what they carry: colour_key, 0 for any but a standard one
    };
    std::unordered_map<const Material*, Look> looks;  // this view's, by material
    const Look& look(const Material* m) {
        auto known = looks.try_emplace(m);
        if (known.second) {
            const auto* sm = dynamic_cast<const StandardMaterial3D*>(m);
            const uint64_t uncoloured = look_of(*m), colour = sm ? colour_key(*sm) : 0;
            known.first->second = {mix(uncoloured, colour), uncoloured, colour};
        }
        return known.first->second;
    }
    // Index ranges of this view's multi-draws.
    std::vector<GLsizei> range_counts;
    std::vector<const void*> range_offsets;

    static uint64_t mix(uint64_t h, uint64_t v) {
        return (h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2))) * 0x100000001b3ull;
    }

    // Coarser copies of detailed meshes for views where they cover few pixels, per (mesh,
    // level); null when a level would save too little to be worth drawing instead.
    // A copy is made off this thread; the finer levels stand in until it is done.
    struct LodBuild {
        std::vector<SurfaceArrays> surfaces;
        std::atomic<bool> done{false};
    };
    struct LodCopy {
        std::weak_ptr<const Resource> owner;
        uint64_t version = 0;
        std::shared_ptr<ArrayMesh> mesh;
        std::shared_ptr<LodBuild> building;  // of `version`
        bool made_from(const ArrayMesh& m) const {
            return !owner.expired() && version == m.version();
        }
    };
    BackgroundJobs lod_jobs{2};
    std::map<std::pair<uint64_t, int>, LodCopy> lod_copies;
    // Small meshes too: equal ones are drawn as instances (the tack of ten horses), so even
    // a stirrup's copy saves triangles many times over.
    static constexpr size_t LOD_MIN_TRIANGLES = 48;

    // Level 0 is the mesh itself; each further level folds vertices in cubes twice as big,
    // starting at a 48th of the mesh's diagonal, which stays under ~2 px on screen.
    static constexpr int MESH_LOD_LEVELS = 7;
    static int lod_level(float diag_px) {
        int level = 0;
        for (float px = 96.0f; diag_px < px && level + 1 < MESH_LOD_LEVELS; px *= 0.5f) {
            ++level;
        }
        return level;
    }

    const std::shared_ptr<ArrayMesh>& lod_mesh(const std::shared_ptr<ArrayMesh>& m, int level) {
        if (level <= 0 || m->triangle_count() < LOD_MIN_TRIANGLES)
            return m;
        LodCopy& c = lod_copies[{m->resource_id(), level}];
        const bool current = c.made_from(*m);
        if (c.building && c.building->done.load(std::memory_order_acquire)) {
            const std::shared_ptr<LodBuild> b = std::move(c.building);
            if (current && b->surfaces.size() == m->surface_count()) {
                auto copy = std::make_shared<ArrayMesh>();
                for (size_t i = 0; i < m->surface_count(); ++i) {
                    copy->add_surface(std::move(b->surfaces[i]), m->surface(i).material,
                                      m->surface(i).name);
                }
                if (worth_it(copy->triangle_count(), m->triangle_count())) {
                    c.mesh = std::move(copy);
                }
            }
        }
        if (current && c.mesh)
            return c.mesh;
        if (current && !c.building)
            return m;  // made, and not worth drawing instead
        if (!current && !c.building) {
            c.owner = m;
            c.version = m->version();
            forget(c.mesh);
            c.mesh.reset();
            c.building = build_copy(*m, level);
        }
        // Not made yet: the nearest finer copy that is, else the mesh itself.
        for (int l = level - 1; l >= 1; --l) {
            auto it = lod_copies.find({m->resource_id(), l});
            if (it != lod_copies.end() && it->second.mesh && it->second.made_from(*m)) {
                return it->second.mesh;
            }
        }
        return m;
    }

    // Starts the copy of `m` at `level` on the background threads, from a copy of its arrays
    // (the mesh may change here meanwhile).
    std::shared_ptr<LodBuild> build_copy(const ArrayMesh& m, int level) {
        auto b = std::make_shared<LodBuild>();
        std::vector<SurfaceArrays> from;
        for (size_t i = 0; i < m.surface_count(); ++i) {
            from.push_back(m.surface(i).arrays);
        }
        const float cell = glm::length(m.aabb().size) / 48.0f * float(1 << (level - 1));
        lod_jobs.post([b, from = std::move(from), cell] {
            for (const SurfaceArrays& arrays : from) {
                SurfaceArrays collapsed = std::move(simplified_by_error(arrays, {0.5f * cell})[0]);
                b->surfaces.push_back(
                    coarser_of(simplified_by_cells(arrays, cell), std::move(collapsed)));
            }
            b->done.store(true, std::memory_order_release);
        });
        return b;
    }

    // One mesh per label, rebuilt when its text or look changes; one surface per picture.
    struct LabelMesh {
        std::string signature;
        std::shared_ptr<ArrayMesh> mesh;
        std::vector<std::shared_ptr<StandardMaterial3D>> materials;
        uint64_t last_frame = 0;
        std::vector<uint64_t> image_versions;
    };
    std::unordered_map<ObjectId, LabelMesh> label_meshes;
    ui::CanvasDrawList text_list;
    // One texture per font page for all labels: the page twenty saddle-cloth numbers share
    // goes up once when a glyph is added to it, not once per label.
    std::unordered_map<uint64_t, std::weak_ptr<Texture>> label_pages;

    std::shared_ptr<Texture> label_page(const std::shared_ptr<const Image>& page) {
        std::weak_ptr<Texture>& kept = label_pages[page->resource_id()];
        std::shared_ptr<Texture> t = kept.lock();
        if (!t) {
            t = Texture::from_image(std::const_pointer_cast<Image>(page));
            t->mipmaps = false;
            t->repeat = false;
            kept = t;
        }
        return t;
    }

    LabelMesh* label_mesh(Label3D& label, TextMeshProvider& provider) {
        LabelMesh& lm = label_meshes[label.id()];
        lm.last_frame = frames;
        const std::string sig =
            label.text + "|" + label.font + "|" + std::to_string(label.font_size) + "|" +
            std::to_string(label.outline_size) + "|" + label.modulate.to_hex(true) +
            label.outline_modulate.to_hex(true) + "|" + std::to_string(label.pixel_size) +
            (label.double_sided ? "d" : "s");
        bool stale = !lm.mesh || lm.signature != sig;
        for (size_t i = 0; !stale && i < lm.materials.size(); ++i) {
            const auto& img = lm.materials[i]->albedo_texture
                                  ? lm.materials[i]->albedo_texture->image()
                                  : nullptr;
            stale = img && img->version() != lm.image_versions[i];
        }
        if (!stale) {
            return &lm;
        }
        lm.signature = sig;
        forget(lm.mesh);
        text_list.vertices.clear();
        text_list.indices.clear();
        text_list.commands.clear();
        provider.build_text(label, text_list);
        lm.mesh = std::make_shared<ArrayMesh>();
        lm.materials.clear();
        lm.image_versions.clear();
        const float k = label.pixel_size;
        for (const ui::CanvasDrawCommand& c : text_list.commands) {
            SurfaceArrays a;
            std::unordered_map<uint32_t, uint32_t> remap;
            for (uint32_t i = c.first_index;
                 i < c.first_index + c.index_count && i < text_list.indices.size(); ++i) {
                const uint32_t v = text_list.indices[i];
                if (v >= text_list.vertices.size())
                    continue;
                auto [it, fresh] = remap.emplace(v, uint32_t(a.positions.size()));
                if (fresh) {
                    const ui::CanvasVertex& cv = text_list.vertices[v];
                    a.positions.emplace_back(cv.position.x * k, -cv.position.y * k, 0.0f);
                    a.normals.emplace_back(0, 0, 1);
                    a.uvs.push_back(cv.uv);
                    a.colors.push_back(cv.color);
                }
                a.indices.push_back(it->second);
            }
            // Canvas triangles come in either winding; labels draw both sides anyway.
            auto mat = StandardMaterial3D::create(Color(1, 1, 1, 1));
            mat->unshaded = true;
            mat->transparency = Transparency::Alpha;
            mat->vertex_color_use_as_albedo = true;
            mat->cull_mode = CullMode::Disabled;
            mat->shadow_casting = false;
            if (c.texture.image) {
                mat->albedo_texture = label_page(c.texture.image);
            }
            lm.image_versions.push_back(c.texture.image ? c.texture.image->version() : 0);
            lm.mesh->add_surface(std::move(a), mat);
            lm.materials.push_back(mat);
        }
        return &lm;
    }
    static void append(SurfaceArrays& out, const SurfaceArrays& a, bool uv2, bool color) {
        const uint32_t base = static_cast<uint32_t>(out.positions.size());
        const size_t n = a.positions.size();
        out.positions.insert(out.positions.end(), a.positions.begin(), a.positions.end());
        for (size_t i = 0; i < n; ++i) {
            out.normals.push_back(i < a.normals.size() ? a.normals[i] : Vector3(0, 1, 0));
            out.tangents.push_back(i < a.tangents.size() ? a.tangents[i] : Vector4(1, 0, 0, 1));
            out.uvs.push_back(i < a.uvs.size() ? a.uvs[i] : Vector2(0));
            if (uv2)
                out.uv2s.push_back(i < a.uv2s.size() ? a.uv2s[i] : Vector2(0));
            if (color)
                out.colors.push_back(i < a.colors.size() ? a.colors[i] : Color(1, 1, 1, 1));
        }
        for (uint32_t i : a.triangle_indices()) {
            out.indices.push_back(base + i);
        }
    }

    MergeGroup& merged(const MergeKey& key, const std::vector<MergeMember>& members) {
        uint64_t sig = 1469598103934665603ull;
        for (const MergeMember& m : members) {
            sig = mix(sig, m.node->id());
            sig = mix(sig, m.node->mesh()->resource_id() * 131 + m.node->mesh()->version());
            sig = mix(sig, m.surface);
            // The group draws with (a copy of) its first member's material: a member given
            // another material of the same look still rebuilds, so the group never keeps one
            // nobody uses.
            sig = mix(sig, reinterpret_cast<uintptr_t>(m.material.get()));
            sig = mix(sig, m.colour);  // a colour changed in place is in the vertices
            const float* f = glm::value_ptr(m.global.basis);
            for (int i = 0; i < 9; ++i) {
                uint32_t bits;
                std::memcpy(&bits, f + i, 4);
                sig = mix(sig, bits);
            }
            for (int i = 0; i < 3; ++i) {
                uint32_t bits;
                std::memcpy(&bits, &m.global.origin[i], 4);
                sig = mix(sig, bits);
            }
        }
        MergeGroup& g = merges[key];
        g.member = members.front().node->id();
        g.last_frame = frames;
        if (g.mesh && g.signature == sig) {
            return g;
        }
        g.signature = sig;
        g.cast = members.front().node->cast_shadow;
        // Standard materials of one look in many colours draw as one: each member's colour
        // goes into its vertices, linear, and the merge's own material reads them.
        const auto* first = dynamic_cast<const StandardMaterial3D*>(members.front().material.get());
        if (first != nullptr) {
            auto own = std::static_pointer_cast<StandardMaterial3D>(first->duplicate());
            own->albedo_color = Color(1, 1, 1, 1);
            own->vertex_color_use_as_albedo = true;
            own->vertex_color_is_srgb = false;
            g.material = std::move(own);
        } else {
            g.material = members.front().material;
        }
        bool any_uv2 = false, any_color = first != nullptr;
        for (const MergeMember& m : members) {
            const SurfaceArrays& a = m.node->mesh()->surface(m.surface).arrays;
            any_uv2 = any_uv2 || !a.uv2s.empty();
            any_color = any_color || !a.colors.empty();
        }
        // Each colour apart (a member's albedo and how it reads vertex colours), so that it is
        // cut and simplified on its own, as it was when each colour made a merge of its own.
        std::vector<SurfaceArrays> parts;
        std::unordered_map<uint64_t, size_t> part_of;  // by colour_key
        for (const MergeMember& m : members) {
            const SurfaceArrays& a = m.node->mesh()->surface(m.surface).arrays;
            const auto* sm = first != nullptr
                                 ? dynamic_cast<const StandardMaterial3D*>(m.material.get())
                                 : nullptr;
            const auto [at, fresh] = part_of.try_emplace(m.colour, parts.size());
            if (fresh) {
                parts.emplace_back();
            }
            SurfaceArrays& out = parts[at->second];
            const Transform3D& t = m.global;
            const Basis nb = glm::transpose(glm::inverse(t.basis));
            const uint32_t base = static_cast<uint32_t>(out.positions.size());
            const size_t n = a.positions.size();
            for (size_t i = 0; i < n; ++i) {
                out.positions.push_back(t.xform(a.positions[i]));
                out.normals.push_back(normalized_or_zero(
                    nb * (i < a.normals.size() ? a.normals[i] : Vector3(0, 1, 0))));
                const Vector4 tg = i < a.tangents.size() ? a.tangents[i] : Vector4(1, 0, 0, 1);
                out.tangents.emplace_back(normalized_or_zero(t.basis * Vector3(tg)), tg.w);
                out.uvs.push_back(i < a.uvs.size() ? a.uvs[i] : Vector2(0));
                if (any_uv2)
                    out.uv2s.push_back(i < a.uv2s.size() ? a.uv2s[i] : Vector2(0));
                const Color c = i < a.colors.size() ? a.colors[i] : Color(1, 1, 1, 1);
                if (sm != nullptr)
                    out.colors.push_back(albedo_of(*sm, c));
                else if (any_color)
                    out.colors.push_back(c);
            }
            std::vector<uint32_t> tri = a.triangle_indices();
            // A mirroring transform turns the winding round; turn it back.
            const bool mirrored = glm::determinant(t.basis) < 0.0f;
            for (size_t i = 0; i + 2 < tri.size(); i += 3) {
                out.indices.push_back(base + tri[i]);
                out.indices.push_back(base + tri[mirrored ? i + 2 : i + 1]);
                out.indices.push_back(base + tri[mirrored ? i + 1 : i + 2]);
            }
        }
        // Each piece with its coarser copies (a level not worth it draws the one before);
        // the buffer holds every piece's level 0, then every level 1, and so on, so pieces in
        // view side by side at one level make one range. A cell's colours go side by side.
        std::vector<std::pair<std::pair<int, int>, SurfaceArrays>> cut;
        for (const SurfaceArrays& part : parts) {
            for (SurfaceArrays& piece : split_into_cells(part, MERGE_CELL)) {
                const Vector3 c = piece.aabb().center();
                cut.push_back({{int(std::floor(c.x / MERGE_CELL)), int(std::floor(c.z / MERGE_CELL))},
                               std::move(piece)});
            }
        }
        std::stable_sort(cut.begin(), cut.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<SurfaceArrays> pieces;
        for (auto& [cell, piece] : cut) {
            pieces.push_back(std::move(piece));
        }
        // A venue's merges make thousands of copies: they are made on several threads.
        std::vector<PieceCopies> coarser(pieces.size());
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t i = next++; i < pieces.size(); i = next++) {
                coarser[i] = piece_copies(pieces[i]);
            }
        };
        std::vector<std::thread> helpers;
        const size_t extra =
            std::min<size_t>(std::thread::hardware_concurrency(), pieces.size() / 4);
        for (size_t k = 1; k < extra; ++k) {
            helpers.emplace_back(work);
        }
        work();
        for (std::thread& t : helpers) {
            t.join();
        }
        // Every piece's level 0, then every piece's level 1 of one kind, of the other, and so
        // on: pieces in view side by side with the same copy make one range.
        SurfaceArrays all;
        g.pieces.assign(pieces.size(), MergePiece{});
        g.flat = std::all_of(pieces.begin(), pieces.end(),
                             [](const SurfaceArrays& a) { return flat_box(a.aabb()); });
        for (size_t i = 0; i < pieces.size(); ++i) {
            MergePiece& piece = g.pieces[i];
            piece.box = pieces[i].aabb();
            piece.first[COLLAPSED][0] = piece.first[FOLDED][0] = GLsizei(all.indices.size());
            append(all, pieces[i], any_uv2, any_color);
            piece.count[COLLAPSED][0] = piece.count[FOLDED][0] =
                GLsizei(all.indices.size()) - piece.first[COLLAPSED][0];
        }
        for (int level = 1; level < LOD_LEVELS; ++level) {
            for (int kind = 0; kind < COPY_KINDS; ++kind) {
                for (size_t i = 0; i < pieces.size(); ++i) {
                    MergePiece& piece = g.pieces[i];
                    const std::vector<SurfaceArrays>& copies = coarser[i].of[kind];
                    if (size_t(level) > copies.size() || copies[level - 1].positions.empty()) {
                        piece.first[kind][level] = piece.first[kind][level - 1];
                        piece.count[kind][level] = piece.count[kind][level - 1];
                        continue;
                    }
                    piece.first[kind][level] = GLsizei(all.indices.size());
                    append(all, copies[level - 1], any_uv2, any_color);
                    piece.count[kind][level] =
                        GLsizei(all.indices.size()) - piece.first[kind][level];
                }
            }
        }
        forget(g.mesh);
        g.mesh = std::make_shared<ArrayMesh>();
        g.mesh->add_surface(std::move(all));
        return g;
    }

    explicit Impl(GLRenderer& s) : self(s) {
        // Reversed depth keeps centimetre decals stable over kilometres; it needs 0..1 clip depth.
        reversed_z = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
        skip_decode = epoxy_has_gl_extension("GL_EXT_texture_sRGB_decode");
        const std::string version = "#version 330 core\n";
        canvas = link_program(version + gl::CANVAS_VERTEX,
                              version + "#define TEXTURED\n" + gl::CANVAS_FRAGMENT, "canvas", live);
        canvas_flat = link_program(version + gl::CANVAS_VERTEX, version + gl::CANVAS_FRAGMENT,
                                   "canvas", live);
        white = gl.texture();
        glBindTexture(GL_TEXTURE_2D, white);
        const uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        empty_vao = gl.vertex_array();
        for (int i = 0; i < FRAME_SETS; ++i) {
            canvas_vao[i] = gl.vertex_array();
            canvas_vbo[i] = gl.buffer();
            canvas_ibo[i] = gl.buffer();
        }
        // A unit quad in XY facing +Z, clockwise from the front, for particles.
        SurfaceArrays q;
        q.positions = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
        q.normals.assign(4, Vector3(0, 0, 1));
        q.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        q.indices = {0, 1, 2, 0, 2, 3};
        quad = std::make_shared<ArrayMesh>();
        quad->add_surface(std::move(q));
        particle_material->unshaded = true;
        particle_material->transparency = Transparency::Alpha;
        particle_material->vertex_color_use_as_albedo = true;
        particle_material->cull_mode = CullMode::Disabled;
        particle_material->shadow_casting = false;
    }

    // ---- Resources -------------------------------------------------------------------------
    // What a surface's program compiles in (GLShaders.cpp), from its draw, its material and
    // the view's light and fog.
    enum Feature : uint32_t {
        SKINNED = 1u << 0, INSTANCED = 1u << 1, ALBEDO_TEX = 1u << 2, EMISSION_TEX = 1u << 3,
        NORMAL_TEX = 1u << 4, VERTEX_COLOR = 1u << 5, VERTEX_COLOR_SRGB = 1u << 6,
        UNSHADED = 1u << 7, DOUBLE_SIDED = 1u << 8, SHADOWS = 1u << 9, FOG = 1u << 10,
        DEPTH_ONLY = 1u << 11, ALPHA_SHIFT = 12,  // two bits of alpha mode
        ROUGH = 1u << 14, FEATURE_BITS = 15
    };
    static constexpr const char* FEATURE_NAMES[] = {
        "SKINNED",     "INSTANCED",         "ALBEDO_TEX", "EMISSION_TEX",
        "NORMAL_TEX",  "VERTEX_COLOR",      "VERTEX_COLOR_SRGB", "UNSHADED",
        "DOUBLE_SIDED", "SHADOWS",          "FOG",        "DEPTH_ONLY"};

    static uint32_t draw_features(const DrawItem& d) {
        return (d.bones != 0 ? SKINNED : 0u) | (d.instances != 0 ? INSTANCED : 0u);
    }

    static uint32_t features(const DrawItem& d, const Material& mat, bool shadows, bool fog) {
        uint32_t f = draw_features(d) | (fog ? FOG : 0u);
        bool unshaded = false, rough = false;
        CullMode cull = CullMode::Back;
        Transparency alpha = Transparency::Disabled;
        if (const auto* sm = dynamic_cast<const StandardMaterial3D*>(&mat)) {
            unshaded = sm->unshaded;
            cull = sm->cull_mode;
            alpha = sm->transparency;
            f |= sm->albedo_texture ? ALBEDO_TEX : 0u;
            f |= sm->emission_enabled && sm->emission_texture ? EMISSION_TEX : 0u;
            f |= sm->normal_enabled && sm->normal_texture ? NORMAL_TEX : 0u;
            if (sm->vertex_color_use_as_albedo) {
                f |= VERTEX_COLOR | (sm->vertex_color_is_srgb ? VERTEX_COLOR_SRGB : 0u);
            }
            rough = sm->roughness >= 1.0f;
        } else if (const auto* sh = dynamic_cast<const ShaderMaterial*>(&mat)) {
            unshaded = sh->unshaded;
            cull = sh->cull_mode;
            alpha = sh->transparency;
            f |= VERTEX_COLOR_SRGB;  // hooks read COLOR as linear
            rough = !sh->sets_roughness();
        }
        f |= unshaded ? UNSHADED : (shadows ? SHADOWS : 0u) | (rough ? ROUGH : 0u);
        f |= cull == CullMode::Disabled ? DOUBLE_SIDED : 0u;
        return f | (uint32_t(alpha) << ALPHA_SHIFT);
    }

    // Programs are kept by features and hook source, so every scene's copies of a material (ten
    // riders' silks, the next race's crowd) share one; a material finds its program once per
    // code change.
    Program* surface_program(uint32_t features, const ShaderMaterial* sm) {
        if (sm == nullptr) {
            return linked_program(features, nullptr);
        }
        MaterialProgram& mp = material_programs[(sm->resource_id() << FEATURE_BITS) | features];
        mp.last_frame = frames;
        if (!mp.found || mp.code_version != sm->code_version()) {
            mp.found = true;
            mp.code_version = sm->code_version();
            mp.program = linked_program(features, sm);
        }
        return mp.program;
    }

    Program* linked_program(uint32_t features, const ShaderMaterial* sm) {
        const std::string key = std::to_string(features) + "|" + (sm ? sm->code() : std::string());
        auto it = programs.find(key);
        if (it != programs.end()) {
            return it->second.ok ? &it->second : nullptr;
        }
        std::string defs = "#version 330 core\n";
        for (size_t i = 0; i < std::size(FEATURE_NAMES); ++i) {
            if (features & (1u << i)) {
                defs += std::string("#define ") + FEATURE_NAMES[i] + "\n";
            }
        }
        defs += "#define ALPHA_MODE " + std::to_string((features >> ALPHA_SHIFT) & 3u) + "\n";
        defs += features & ROUGH ? "#define ROUGH\n" : "";
        std::string user;
        if (sm != nullptr) {
            user = strip_shader_hints(sm->code());
            if (user.find("void vertex(") != std::string::npos)
                defs += "#define HAS_VERTEX\n";
            if (user.find("void fragment(") != std::string::npos)
                defs += "#define HAS_FRAGMENT\n";
        }
        const std::string head = defs + gl::SURFACE_COMMON + user + "\n";
        Program p =
            link_program(head + gl::SURFACE_VERTEX, head + gl::SURFACE_FRAGMENT,
                         sm ? "'" + sm->resource_name() + "' " + sm->resource_path() : "standard",
                         live);
        auto& stored = programs[key] = std::move(p);
        if (stored.ok) {
            glUseProgram(stored.id);
            glUniform1i(stored.loc("u_albedo_tex"), 0);
            glUniform1i(stored.loc("u_emission_tex"), 1);
            glUniform1i(stored.loc("u_normal_tex"), 2);
            glUniform1i(stored.loc("u_shadow_map"), 3);
            glUniform1i(stored.loc("u_bones"), 4);
        }
        return stored.ok ? &stored : nullptr;
    }

    GLuint texture(const std::shared_ptr<Texture>& tex, bool srgb) {
        if (!tex) {
            return white;
        }
        if (tex->viewport() != 0) {
            auto it = targets.find(tex->viewport());
            return it != targets.end() && it->second.final_color ? it->second.final_color : white;
        }
        if (!tex->image() || tex->image()->is_empty()) {
            return white;
        }
        GpuTexture& g = textures[tex->resource_id() * 2 + (srgb ? 1 : 0)];
        const uint64_t version = tex->version() * 1000003ull + tex->image()->version();
        if (g.id == 0 || g.version != version) {
            g.owner = tex;
            g.version = version;
            upload(g, *tex->image(), srgb, tex->mipmaps, tex->filter == TextureFilter::Linear,
                   tex->repeat);
        }
        return g.id;
    }

    // UI pictures are blended as encoded: plain RGBA, no mipmaps, clamped, kept per image for
    // as long as the image lives.
    GLuint canvas_texture(const std::shared_ptr<const Image>& img, bool linear) {
        if (img->is_empty()) {
            return white;
        }
        GpuTexture& g = canvas_images[img->resource_id()];
        const uint64_t version = img->version() * 2 + (linear ? 1 : 0);
        if (g.id == 0 || g.version != version) {
            g.owner = img;
            g.version = version;
            upload(g, *img, false, false, linear, false);
        }
        return g.id;
    }

    void upload(GpuTexture& g, const Image& img, bool srgb, bool mipmaps, bool linear,
                bool repeat) {
        if (g.id == 0) {
            g.id = gl.texture();
        }
        Image rgba = img;
        rgba.convert(ImageFormat::RGBA8);
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go up top row first, so UV (0, 0) is the picture's upper-left corner.
        glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, rgba.width(),
                     rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data().data());
        if (mipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        // Filtered within the nearer level, not between two: a software rasteriser then fetches
        // half the texels for each pixel of a textured ground that fills half the picture, and
        // the step where one level gives way to the next is softer than the filtering's blur.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        mipmaps ? (linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                : (linear ? GL_LINEAR : GL_NEAREST));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // The renderer is replacing a mesh of its own (a label's new text, a rebuilt merge): its
    // GPU copy goes now, not at the next sweep.
    void forget(const std::shared_ptr<ArrayMesh>& m) {
        auto it = m ? meshes.find(m->resource_id()) : meshes.end();
        if (it != meshes.end()) {
            free_surfaces(it->second);
            meshes.erase(it);
        }
    }

    void free_surfaces(GpuMesh& g) {
        for (GpuSurface& s : g.surfaces) {
            gl.free(GLObjects::VertexArray, s.vao);
            gl.free(GLObjects::Buffer, s.vbo);
            gl.free(GLObjects::Buffer, s.ibo);
        }
        g.surfaces.clear();
    }

    const GpuMesh* mesh(const std::shared_ptr<ArrayMesh>& m) {
        GpuMesh& g = meshes[m->resource_id()];
        if (!g.surfaces.empty() && g.version == m->version()) {
            return &g;
        }
        free_surfaces(g);
        g.owner = m;
        g.version = m->version();
        for (const Surface& surf : m->surfaces()) {
            const SurfaceArrays& a = surf.arrays;
            GpuSurface s;
            const size_t n = a.positions.size();
            std::vector<float> v(n * FLOATS_PER_VERTEX, 0.0f);
            for (size_t i = 0; i < n; ++i) {
                float* p = &v[i * FLOATS_PER_VERTEX];
                std::memcpy(p, &a.positions[i], 12);
                const Vector3 nn = i < a.normals.size() ? a.normals[i] : Vector3(0, 1, 0);
                std::memcpy(p + 3, &nn, 12);
                const Vector4 t = i < a.tangents.size() ? a.tangents[i] : Vector4(1, 0, 0, 1);
                std::memcpy(p + 6, &t, 16);
                const Vector2 uv = i < a.uvs.size() ? a.uvs[i] : Vector2(0);
                std::memcpy(p + 10, &uv, 8);
                const Vector2 uv2 = i < a.uv2s.size() ? a.uv2s[i] : Vector2(0);
                std::memcpy(p + 12, &uv2, 8);
                const Color c = i < a.colors.size() ? a.colors[i] : Color(1, 1, 1, 1);
                p[14] = c.r;
                p[15] = c.g;
                p[16] = c.b;
                p[17] = c.a;
                if (a.is_skinned()) {
                    for (int k = 0; k < 4; ++k) {
                        p[18 + k] = static_cast<float>(std::max(a.bones[i][k], 0));
                    }
                    const Vector4 w = i < a.weights.size() ? a.weights[i] : Vector4(1, 0, 0, 0);
                    std::memcpy(p + 22, &w, 16);
                } else {
                    p[22] = 1.0f;
                }
            }
            std::vector<uint32_t> idx = a.triangle_indices();
            share_identical_vertices(v, idx);
            s.count = static_cast<GLsizei>(idx.size());
            s.skinned = a.is_skinned();
            s.content = hash_bytes(idx.data(), idx.size() * 4, hash_bytes(v.data(), v.size() * 4));
            s.vao = gl.vertex_array();
            glBindVertexArray(s.vao);
            s.vbo = gl.buffer();
            glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
            glBufferData(GL_ARRAY_BUFFER, v.size() * 4, v.data(), GL_STATIC_DRAW);
            const int sizes[8] = {3, 3, 4, 2, 2, 4, 4, 4};
            int offset = 0;
            for (int k = 0; k < 8; ++k) {
                glEnableVertexAttribArray(k);
                glVertexAttribPointer(k, sizes[k], GL_FLOAT, GL_FALSE, FLOATS_PER_VERTEX * 4,
                                      reinterpret_cast<void*>(static_cast<intptr_t>(offset * 4)));
                offset += sizes[k];
            }
            s.ibo = gl.buffer();
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
            glVertexAttrib4f(12, 1, 1, 1, 1);
            glBindVertexArray(0);
            g.surfaces.push_back(s);
        }
        return &g;
    }

    const BoneSlot& next_bone_slot() {
        std::vector<BoneSlot>& bone_pool = this->bone_pool[frame_set];
        if (bones_used == bone_pool.size()) {
            BoneSlot slot{gl.buffer(), gl.texture()};
            glBindBuffer(GL_TEXTURE_BUFFER, slot.buffer);
            glBufferData(GL_TEXTURE_BUFFER, 48, nullptr, GL_STREAM_DRAW);
            glBindTexture(GL_TEXTURE_BUFFER, slot.texture);
            glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, slot.buffer);
            glBindTexture(GL_TEXTURE_BUFFER, 0);
            glBindBuffer(GL_TEXTURE_BUFFER, 0);
            bone_pool.push_back(slot);
        }
        return bone_pool[bones_used++];
    }

    GLuint next_instance_buffer() {
        std::vector<GLuint>& instance_pool = this->instance_pool[frame_set];
        if (instances_used == instance_pool.size()) {
            const GLuint b = gl.buffer();
            instance_pool.push_back(b);
        }
        return instance_pool[instances_used++];
    }

    // Frees what belongs to objects that are gone, and what has not been drawn for a while:
    // run when the scene changes (a reload frees a whole scene) and every few seconds.
    void sweep() {
        auto gone = [](ObjectId id) { return id != 0 && Object::from_id(id) == nullptr; };
        auto idle = [this](uint64_t last) { return frames - last > 300; };
        for (auto it = label_meshes.begin(); it != label_meshes.end();) {
            it = gone(it->first) || idle(it->second.last_frame) ? label_meshes.erase(it)
                                                                 : std::next(it);
        }
        for (auto it = merges.begin(); it != merges.end();) {
            it = gone(it->second.member) || idle(it->second.last_frame) ? merges.erase(it)
                                                                        : std::next(it);
        }
        for (auto it = material_programs.begin(); it != material_programs.end();) {
            it = idle(it->second.last_frame) ? material_programs.erase(it) : std::next(it);
        }
        for (auto it = lod_copies.begin(); it != lod_copies.end();) {
            it = it->second.owner.expired() ? lod_copies.erase(it) : std::next(it);
        }
        for (auto it = label_pages.begin(); it != label_pages.end();) {
            it = it->second.expired() ? label_pages.erase(it) : std::next(it);
        }
        for (auto it = targets.begin(); it != targets.end();) {
            if (gone(it->first)) {
                free_target(it->second);
                it = targets.erase(it);
            } else {
                ++it;
            }
        }
        // GPU copies of resources nobody holds any more (the merges and labels let go first).
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                free_surfaces(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto* cache : {&textures, &canvas_images}) {
            for (auto it = cache->begin(); it != cache->end();) {
                if (it->second.owner.expired()) {
                    gl.free(GLObjects::Texture, it->second.id);
                    it = cache->erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    void free_target(Target& t) {
        gl.free(GLObjects::Framebuffer, t.hdr_fbo);
        gl.free(GLObjects::Framebuffer, t.final_fbo);
        gl.free(GLObjects::Texture, t.hdr_color);
        gl.free(GLObjects::Texture, t.final_color);
        gl.free(GLObjects::Renderbuffer, t.depth);
        free_still(t);
    }

    void free_still(Target& t) {
        gl.free(GLObjects::Framebuffer, t.still_fbo);
        gl.free(GLObjects::Texture, t.still_color);
        gl.free(GLObjects::Renderbuffer, t.still_depth);
        t.still_valid = false;
    }

    void still_storage(Target& t) {
        t.still_fbo = gl.framebuffer();
        t.still_color = gl.texture();
        t.still_depth = gl.renderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, t.still_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, t.size.x, t.size.y);
        glBindTexture(GL_TEXTURE_2D, t.still_color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, t.size.x, t.size.y, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, t.still_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.still_color,
                               0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  t.still_depth);
    }

    // Copies colour and depth from one target's framebuffer to another's (same size and
    // formats, so the driver copies memory).
    static void copy_picture(GLuint from, GLuint to, glm::ivec2 size) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, to);
    }

    // Whether a material's look moves with the shader clock (the crowd, the flags).
    std::unordered_map<uint64_t, std::pair<uint64_t, bool>> clocked;  // by material: code, uses
    bool animated(const Material& m) {
        const auto* sh = dynamic_cast<const ShaderMaterial*>(&m);
        if (sh == nullptr) {
            return false;
        }
        auto& [code, uses] = clocked[sh->resource_id()];
        if (code != sh->code_version() + 1) {
            code = sh->code_version() + 1;
            uses = sh->code().find("TIME") != std::string::npos;
        }
        return uses;
    }

    // Everything a material sets for its draws.
    static uint64_t material_state(const Material& m) {
        uint64_t h = reinterpret_cast<uintptr_t>(&m);
        auto tex = [&](const std::shared_ptr<Texture>& t) {
            h = mix(h, reinterpret_cast<uintptr_t>(t.get()));
            if (t) {
                h = mix(mix(h, t->version()), t->image() ? t->image()->version() : 0);
            }
        };
        if (const auto* sm = dynamic_cast<const StandardMaterial3D*>(&m)) {
            const float f[] = {sm->albedo_color.r, sm->albedo_color.g, sm->albedo_color.b,
                               sm->albedo_color.a, sm->roughness, sm->metallic, sm->specular,
                               sm->emission.r, sm->emission.g, sm->emission.b,
                               sm->emission_energy, sm->normal_scale,
                               sm->alpha_scissor_threshold, sm->uv1_scale.x, sm->uv1_scale.y,
                               sm->uv1_offset.x, sm->uv1_offset.y};
            h = hash_bytes(f, sizeof f, h);
            const int flags = int(sm->unshaded) | int(sm->emission_enabled) << 1 |
                              int(sm->normal_enabled) << 2 |
                              int(sm->vertex_color_use_as_albedo) << 3 |
                              int(sm->vertex_color_is_srgb) << 4 | int(sm->cull_mode) << 5 |
                              int(sm->transparency) << 8;
            h = mix(h, uint64_t(flags));
            tex(sm->albedo_texture);
            tex(sm->emission_texture);
            tex(sm->normal_texture);
        } else if (const auto* sh = dynamic_cast<const ShaderMaterial*>(&m)) {
            h = mix(mix(h, sh->code_version()), uint64_t(sh->cull_mode));
            for (const ShaderUniform& u : sh->uniforms()) {
                if (u.type == "sampler2D") {
                    tex(sh->get_texture_parameter(u.name));
                    continue;
                }
                const Variant v = sh->get_parameter(u.name);
                Color c;
                Vector3 v3;
                double d = 0.0;
                if (variant_to(v, c)) {
                    h = hash_bytes(&c, sizeof c, h);
                } else if (variant_to(v, v3)) {
                    h = hash_bytes(&v3, sizeof v3, h);
                } else if (variant_to(v, d)) {
                    h = hash_bytes(&d, sizeof d, h);
                } else {
                    h = mix(h, uint64_t(v.type()));
                }
            }
        }
        return h;
    }


    Target& target(ObjectId id, glm::ivec2 size) {
        Target& t = targets[id];
        if (t.size == size && t.final_fbo != 0) {
            return t;
        }
        if (t.final_fbo == 0) {
            t.final_fbo = gl.framebuffer();
            t.final_color = gl.texture();
            t.depth = gl.renderbuffer();
        }
        t.size = size;
        t.has_picture = false;
        free_still(t);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, size.x, size.y);
        glBindTexture(GL_TEXTURE_2D, t.final_color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, size.x, size.y, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Whoever shows the picture (the interface, a material) reads its encoded values.
        if (skip_decode) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, t.final_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.final_color,
                               0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (t.hdr_fbo != 0) {
            hdr_storage(t);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return t;
    }

    void hdr_storage(Target& t) {
        if (t.hdr_fbo == 0) {
            t.hdr_fbo = gl.framebuffer();
            t.hdr_color = gl.texture();
        }
        glBindTexture(GL_TEXTURE_2D, t.hdr_color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, t.size.x, t.size.y, 0, GL_RGBA, GL_HALF_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, t.hdr_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.hdr_color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }

    // ---- Collection ------------------------------------------------------------------------
    // What a view draws, each node with the global transform the walk computed for it.
    struct World {
        std::vector<std::pair<MeshInstance3D*, Transform3D>> meshes;
        std::vector<std::pair<MultiMeshInstance3D*, Transform3D>> multimeshes;
        std::vector<CPUParticles3D*> particles;
        std::vector<std::pair<Label3D*, Transform3D>> labels;
        std::unordered_map<const Node*, Transform3D> skeletons;
        DirectionalLight3D* light = nullptr;
        const Environment* env = nullptr;
    };

    // One walk down the view's tree: each node's global transform is its parent's times its
    // own, instead of a climb to the root for every node drawn.
    void collect(Node& n, World& w, bool top, const Transform3D& parent_global) {
        Transform3D g = parent_global;
        if (auto* n3 = dynamic_cast<Node3D*>(&n)) {
            if (!n3->is_visible()) {
                return;
            }
            g = n3->global_transform_under(parent_global);
            if (auto* gi = dynamic_cast<GeometryInstance3D*>(n3)) {
                if (auto* m = dynamic_cast<MeshInstance3D*>(gi)) {
                    w.meshes.emplace_back(m, g);
                } else if (auto* mm = dynamic_cast<MultiMeshInstance3D*>(gi)) {
                    w.multimeshes.emplace_back(mm, g);
                } else if (auto* p = dynamic_cast<CPUParticles3D*>(gi)) {
                    w.particles.push_back(p);
                } else if (auto* lb = dynamic_cast<Label3D*>(gi)) {
                    w.labels.emplace_back(lb, g);
                }
            } else if (dynamic_cast<Skeleton3D*>(n3) != nullptr) {
                w.skeletons.emplace(n3, g);
            } else if (auto* l = dynamic_cast<DirectionalLight3D*>(n3)) {
                if (w.light == nullptr)
                    w.light = l;
            }
        } else if (!top && dynamic_cast<SubViewport*>(&n) &&
                   static_cast<SubViewport&>(n).own_world_3d) {
            return;  // a world of its own
        } else if (auto* e = dynamic_cast<WorldEnvironment*>(&n)) {
            if (w.env == nullptr && e->environment)
                w.env = e->environment.get();
        }
        for (const auto& c : n.children()) {
            collect(*c, w, false, g);
        }
    }

    static bool flat_box(const AABB& box) {
        return box.size.y < 0.05f * std::max(box.size.x, box.size.z);
    }
    static bool wide_and_flat(const AABB& box) {
        return std::max(box.size.x, box.size.z) > 50.0f && flat_box(box);
    }

    void add_surfaces(std::vector<DrawItem>& out, const GpuMesh& gm, const ArrayMesh& m,
                      const std::function<const Material*(size_t)>& material_of,
                      const glm::mat4& model, GLuint bones, GLuint inst, GLsizei inst_count,
                      float depth, bool cast, const AABB* box = nullptr) {
        for (size_t i = 0; i < gm.surfaces.size() && i < m.surface_count(); ++i) {
            if (gm.surfaces[i].count == 0)
                continue;
            DrawItem d;
            d.surface = &gm.surfaces[i];
            d.material = material_of(i);
            if (d.material == nullptr)
                d.material = default_material.get();
            d.model = model;
            d.bones = gm.surfaces[i].skinned ? bones : 0;
            d.instances = inst;
            d.instance_count = inst_count;
            d.depth = depth;
            d.transparent = d.material->is_transparent();
            d.cast_shadow = cast && d.material->casts_shadow();
            if (box != nullptr) {
                d.has_box = true;
                d.box = *box;
                d.flat = inst == 0 && wide_and_flat(*box);
            }
            out.push_back(d);
        }
    }

    // Skin matrices in skeleton space, one per bind.
    static std::vector<Transform3D> skin_matrices(const MeshInstance3D& mi, const Skeleton3D& sk) {
        const Skin* skin = mi.skin().get();
        const size_t n = skin ? skin->bind_count() : static_cast<size_t>(sk.get_bone_count());
        std::vector<Transform3D> out(n);
        for (size_t i = 0; i < n; ++i) {
            if (skin != nullptr) {
                const SkinBind& b = skin->binds[i];
                const int bone = b.bone >= 0 ? b.bone : sk.find_bone(b.name);
                out[i] = sk.get_bone_global_pose(bone) * b.pose;
            } else {
                // No skin: the inverse skeleton-space rest binds each bone.
                out[i] = sk.get_bone_global_pose(int(i)) *
                         sk.get_bone_global_rest(int(i)).affine_inverse();
            }
        }
        return out;
    }

    // Every skinned vertex is a weighted mix of its bind position moved by a few skin matrices,
    // so the bind box moved by each matrix, all put together, holds the posed mesh.
    static AABB posed_box(const AABB& bind, const std::vector<Transform3D>& skin,
                          const Transform3D& skeleton) {
        if (skin.empty()) {
            return bind.transformed(skeleton);
        }
        AABB box = bind.transformed(skeleton * skin.front());
        for (size_t i = 1; i < skin.size(); ++i) {
            box = box.merged(bind.transformed(skeleton * skin[i]));
        }
        return box;
    }

    // Per-frame data (bone matrices, instance lists) is gathered while the view is collected
    // and sent in one go before it draws: a threaded driver holds only a few batches of
    // commands, so uploads strewn through the collection would stall it there, behind the
    // last frame's end, instead of letting the collection run while the driver finishes.
    struct PendingUpload {
        GLuint id;
        size_t first, count;  // floats in the staging list
    };
    std::vector<float> staged_bones, staged_instances;
    std::vector<PendingUpload> pending_bones, pending_instances;

    GLuint upload_bones(const std::vector<Transform3D>& skin) {
        const size_t n = std::max<size_t>(skin.size(), 1);
        const size_t first = staged_bones.size();
        staged_bones.resize(first + n * 12, 0.0f);
        float* rows = &staged_bones[first];
        for (size_t i = 0; i < skin.size(); ++i) {
            const glm::mat4 g = skin[i].to_mat4();
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 4; ++c) {
                    rows[i * 12 + r * 4 + c] = g[c][r];
                }
            }
        }
        const BoneSlot& slot = next_bone_slot();
        pending_bones.push_back({slot.buffer, first, n * 12});
        return slot.texture;
    }

    GLuint upload_instances(const std::vector<float>& data) {
        const GLuint b = next_instance_buffer();
        pending_instances.push_back({b, staged_instances.size(), data.size()});
        staged_instances.insert(staged_instances.end(), data.begin(), data.end());
        return b;
    }

    void send_uploads() {
        auto send = [](GLenum target, std::vector<PendingUpload>& pending,
                       std::vector<float>& staged) {
            for (const PendingUpload& u : pending) {
                glBindBuffer(target, u.id);
                stream(target, u.count * sizeof(float), staged.data() + u.first);
            }
            pending.clear();
            staged.clear();
        };
        send(GL_TEXTURE_BUFFER, pending_bones, staged_bones);
        glBindBuffer(GL_TEXTURE_BUFFER, 0);
        send(GL_ARRAY_BUFFER, pending_instances, staged_instances);
    }

    // Gives the buffer bound to `target` fresh storage holding `data`. A threaded driver
    // queues commands in batches of a few kilobytes and, for an upload too big for one, stops
    // to wait until it has run everything queued: in pieces, the upload queues like any other
    // command while the driver works on. Fresh storage never waits for a draw still reading
    // the old contents.
    static void stream(GLenum target, size_t bytes, const void* data) {
        glBufferData(target, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
        constexpr size_t PIECE = 4096;
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t at = 0; at < bytes; at += PIECE) {
            glBufferSubData(target, GLintptr(at), GLsizeiptr(std::min(PIECE, bytes - at)), p + at);
        }
    }

    static void push_instance(std::vector<float>& out, const glm::mat4& m, const Color& c) {
        const float* p = glm::value_ptr(m);
        out.insert(out.end(), p, p + 16);
        out.insert(out.end(), {c.r, c.g, c.b, c.a});
    }

    // ---- Drawing ---------------------------------------------------------------------------
    void set_material(Program& p, const Material& mat, bool& double_sided) {
        const auto* sm = dynamic_cast<const StandardMaterial3D*>(&mat);
        const auto* sh = dynamic_cast<const ShaderMaterial*>(&mat);
        CullMode cull = CullMode::Back;
        // A texture unit the program never samples is left as it is.
        auto bind = [&](Uniform sampler, int unit, const std::shared_ptr<Texture>& tex, bool srgb) {
            if (p.at(sampler) >= 0) {
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                glBindTexture(GL_TEXTURE_2D, texture(tex, srgb));
            }
        };
        if (sm != nullptr) {
            p.set(U_ALBEDO, lin(sm->albedo_color), sm->albedo_color.a);
            bind(U_ALBEDO_TEX, 0, sm->albedo_texture, true);
            p.set(U_EMISSION,
                  sm->emission_enabled ? lin(sm->emission) * sm->emission_energy : Vector3(0));
            bind(U_EMISSION_TEX, 1, sm->emission_texture, true);
            bind(U_NORMAL_TEX, 2, sm->normal_texture, false);
            p.set(U_NORMAL_SCALE, sm->normal_scale);
            p.set(U_ROUGHNESS, sm->roughness);
            p.set(U_METALLIC, sm->metallic);
            p.set(U_SPECULAR, sm->specular);
            p.set(U_SCISSOR, sm->alpha_scissor_threshold);
            p.set(U_UV_SCALE, sm->uv1_scale.x, sm->uv1_scale.y);
            p.set(U_UV_OFFSET, sm->uv1_offset.x, sm->uv1_offset.y);
            cull = sm->cull_mode;
        } else if (sh != nullptr) {
            p.set(U_ALBEDO, Vector3(1), 1.0f);
            p.set(U_EMISSION, Vector3(0));
            p.set(U_ROUGHNESS, 1.0f);
            p.set(U_METALLIC, 0.0f);
            p.set(U_SPECULAR, 0.5f);
            p.set(U_SCISSOR, sh->alpha_scissor_threshold);
            p.set(U_UV_SCALE, 1.0f, 1.0f);
            p.set(U_UV_OFFSET, 0.0f, 0.0f);
            cull = sh->cull_mode;
            int unit = 5;
            for (const ShaderUniform& u : sh->uniforms()) {
                const GLint l = p.loc(u.name);
                if (l < 0)
                    continue;
                if (u.type == "sampler2D") {
                    glActiveTexture(GL_TEXTURE0 + unit);
                    glBindTexture(GL_TEXTURE_2D,
                                  texture(sh->get_texture_parameter(u.name), u.source_color));
                    glUniform1i(l, unit++);
                    continue;
                }
                upload_uniform(l, u, sh->get_parameter(u.name), true, defaults);
            }
        }
        double_sided = cull == CullMode::Disabled;
        if (cull == CullMode::Disabled) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(cull == CullMode::Front ? GL_FRONT : GL_BACK);
        }
    }

    void bind_instances(const DrawItem& d) {
        glBindVertexArray(d.surface->vao);
        if (d.instances != 0) {
            glBindBuffer(GL_ARRAY_BUFFER, d.instances);
            for (int k = 0; k < 5; ++k) {
                const int loc = 8 + k;
                glEnableVertexAttribArray(loc);
                glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, FLOATS_PER_INSTANCE * 4,
                                      reinterpret_cast<void*>(static_cast<intptr_t>(k * 16)));
                glVertexAttribDivisor(loc, 1);
            }
            d.surface->instance_attributes = true;
        } else if (d.surface->instance_attributes) {
            for (int k = 0; k < 5; ++k) {
                glDisableVertexAttribArray(8 + k);
            }
            d.surface->instance_attributes = false;
        }
    }

    void draw(const DrawItem& d) {
        if (d.range_count > 0) {
            glMultiDrawElements(GL_TRIANGLES, &range_counts[d.range_first], GL_UNSIGNED_INT,
                                &range_offsets[d.range_first], GLsizei(d.range_count));
            for (uint32_t i = 0; i < d.range_count; ++i) {
                self.stats_.triangles += uint64_t(range_counts[d.range_first + i] / 3);
            }
        } else if (d.instances != 0) {
            glDrawElementsInstanced(GL_TRIANGLES, d.surface->count, GL_UNSIGNED_INT, nullptr,
                                    d.instance_count);
            self.stats_.triangles += uint64_t(d.surface->count / 3) * d.instance_count;
        } else {
            glDrawElements(GL_TRIANGLES, d.surface->count, GL_UNSIGNED_INT, nullptr);
            self.stats_.triangles += d.surface->count / 3;
        }
        ++self.stats_.draw_calls;
        // A software rasteriser starts filling pixels only when the commands are flushed:
        // handing it the frame in parts lets its threads fill one part while this thread
        // shades and bins the vertices of the next, instead of all of it after the last draw.
        if (self.stats_.triangles - triangles_flushed >= FLUSH_EVERY_TRIANGLES) {
            glFlush();
            triangles_flushed = self.stats_.triangles;
        }
    }
    static constexpr uint64_t FLUSH_EVERY_TRIANGLES = 8192;
    uint64_t triangles_flushed = 0;

    void render_view(Viewport& vp, Target& t) {
        ++self.stats_.views;
        const glm::ivec2 size = t.size;
        Node* root = vp.world_root();
        World w;
        range_counts.clear();
        range_offsets.clear();
        if (root != nullptr) {
            Transform3D above;  // where the view's world hangs in a 3D parent, if it does
            for (Node* p = root->parent(); p != nullptr; p = p->parent()) {
                if (auto* a = dynamic_cast<Node3D*>(p)) {
                    above = a->global_transform();
                    break;
                }
            }
            collect(*root, w, true, above);
        }
        Environment fallback;
        const Environment& env = w.env ? *w.env : fallback;
        Camera3D* cam = vp.current_camera();
        SceneTree* tree_of_view = vp.tree();

        // A linear curve is a scale and the clamp of the encoding, so it goes into each
        // pixel's own output and the picture needs no pass of its own.
        const bool direct = env.tonemap_mode == Tonemap::Linear;
        const float exposure = direct ? env.tonemap_exposure : 1.0f;
        if (!direct && t.hdr_fbo == 0) {
            hdr_storage(t);
        }
        const GLuint view_fbo = direct ? t.final_fbo : t.hdr_fbo;
        const Vector3 bg = lin(env.background_color) * exposure;
        const float bg_alpha = vp.transparent_bg ? 0.0f : 1.0f;
        auto clear = [&] {
            glBindFramebuffer(GL_FRAMEBUFFER, view_fbo);
            glViewport(0, 0, size.x, size.y);
            if (direct) {
                glEnable(GL_FRAMEBUFFER_SRGB);
            }
            glClearColor(bg.x, bg.y, bg.z, bg_alpha);
            glDepthMask(GL_TRUE);
            glClearDepth(reversed_z && cam != nullptr ? 0.0 : 1.0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        };
        if (cam == nullptr) {
            clear();
        }
        // Drawn straight into an upright picture, the world is drawn upside down, which turns
        // the winding of every triangle round.
        const bool flipped = direct && vp.upright;

        if (cam != nullptr) {
            const float aspect = float(size.x) / float(size.y);
            const glm::mat4 view = cam->view_matrix();
            const glm::mat4 gl_proj = cam->projection_matrix(aspect);
            glm::mat4 proj =
                reversed_z ? reversed_projection(cam->fov, aspect, cam->near, cam->far) : gl_proj;
            if (flipped) {
                proj = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f)) * proj;
            }
            const Transform3D ct = cam->view_transform();
            const Frustum fr = frustum_of(gl_proj * view);
            const float tan_half_fov = std::max(std::tan(glm::radians(cam->fov) * 0.5f), 1e-4f);
            std::vector<DrawItem> items;
            auto view_depth = [&](const AABB& box) {
                return -(view * glm::vec4(box.center(), 1.0f)).z;
            };
            // The box's diagonal in pixels, seen from `dist` metres.
            auto pixels = [&](const AABB& box, float dist) {
                return glm::length(box.size) * float(size.y) / (2.0f * dist * tan_half_fov);
            };
            for (auto& [key, members] : buckets) {
                members.clear();
            }
            looks.clear();
            for (const auto& [mi, global] : w.meshes) {
                if (!mi->mesh() || mi->mesh()->surface_count() == 0 || dynamic_cast<CSGBox3D*>(mi))
                    continue;
                const AABB bind_box = mi->get_aabb().transformed(global);
                if (mi->static_merge && !mi->skin() &&
                    !mi->mesh()->surface(0).arrays.is_skinned()) {
                    const int rx = int(std::floor(bind_box.center().x / MERGE_REGION));
                    const int rz = int(std::floor(bind_box.center().z / MERGE_REGION));
                    for (size_t i = 0; i < mi->mesh()->surface_count(); ++i) {
                        std::shared_ptr<Material> m = mi->active_material(i);
                        if (!m)
                            m = default_material;
                        const Look& l = look(m.get());
                        const MergeKey key{root ? root->id() : 0, l.uncoloured, mi->cast_shadow,
                                           rx, rz};
                        buckets[key].push_back({mi, i, std::move(m), global, l.colour});
                    }
                    continue;
                }
                Skeleton3D* sk = nullptr;
                if (mi->skin() || mi->mesh()->surface(0).arrays.is_skinned()) {
                    sk = mi->skeleton_node();
                }
                std::vector<Transform3D> skin;
                Transform3D sk_global;
                AABB box;
                if (sk != nullptr) {
                    auto known = w.skeletons.find(sk);
                    sk_global = known != w.skeletons.end() ? known->second : sk->global_transform();
                    skin = skin_matrices(*mi, *sk);
                    box = posed_box(mi->get_aabb(), skin, sk_global).grown(mi->extra_cull_margin);
                } else {
                    box = bind_box.grown(mi->extra_cull_margin);
                }
                if (!fr.sees(box)) {
                    ++self.stats_.culled;
                    continue;
                }
                // Far away, a coarser copy with the same surfaces (and the same skin) looks
                // the same in the few pixels it covers.
                const float dist = std::max(glm::length(bind_box.center() - ct.origin), 1e-3f);
                const std::shared_ptr<ArrayMesh>& drawn =
                    lod_mesh(mi->mesh(), lod_level(pixels(bind_box, dist)));
                const GpuMesh* gm = mesh(drawn);
                glm::mat4 model = global.to_mat4();
                GLuint bones = 0;
                uint64_t content = 0;
                if (sk != nullptr) {
                    bones = upload_bones(skin);
                    content = hash_bytes(skin.data(), skin.size() * sizeof(Transform3D));
                    model = sk_global.to_mat4();
                }
                const size_t first_item = items.size();
                add_surfaces(
                    items, *gm, *drawn,
                    [node = mi](size_t i) { return node->active_material(i).get(); }, model,
                    bones, 0, 0,
                    view_depth(box), mi->cast_shadow, &box);
                for (size_t i = first_item; i < items.size(); ++i) {
                    items[i].content = mix(content, reinterpret_cast<uintptr_t>(drawn.get()));
                }
            }
            for (auto it = buckets.begin(); it != buckets.end();) {
                if (it->second.empty()) {
                    it = buckets.erase(it);  // a group no longer in this view's world
                    continue;
                }
                MergeGroup& g = merged(it->first, it->second);
                ++it;
                const Material* mat = g.material.get();
                const GpuMesh* gm = mesh(g.mesh);
                if (gm->surfaces.empty() || gm->surfaces[0].count == 0)
                    continue;
                const bool transparent = mat->is_transparent();
                DrawItem d;
                d.surface = &gm->surfaces[0];
                d.material = mat;
                d.transparent = transparent;
                d.cast_shadow = g.cast && mat->casts_shadow();
                d.range_first = uint32_t(range_counts.size());
                bool any = false;
                float nearest_depth = 0.0f;
                for (const MergePiece& piece : g.pieces) {
                    if (piece.count[COLLAPSED][0] == 0)
                        continue;
                    if (!fr.sees(piece.box)) {
                        ++self.stats_.culled;
                        continue;
                    }
                    // A piece of the rails far across the oval covers few pixels: judged by
                    // its nearest point, its coarser copy differs by less than a pixel.
                    const Vector3 near = glm::clamp(ct.origin, piece.box.position, piece.box.end());
                    const float dist = std::max(glm::length(near - ct.origin), 1e-3f);
                    const float biggest = 2.0f * dist * tan_half_fov / float(size.y);
                    // The coarsest level of each kind it may draw, then the fewer triangles.
                    int collapsed = 0, folded = 0;
                    while (collapsed + 1 < LOD_LEVELS && piece_cell(collapsed + 1) <= 2 * biggest)
                        ++collapsed;
                    while (folded + 1 < LOD_LEVELS && piece_cell(folded + 1) <= biggest)
                        ++folded;
                    const bool fold =
                        piece.count[FOLDED][folded] < piece.count[COLLAPSED][collapsed];
                    const int kind = fold ? FOLDED : COLLAPSED, level = fold ? folded : collapsed;
                    const GLsizei first = piece.first[kind][level],
                                  count = piece.count[kind][level];
                    const float depth = view_depth(piece.box);
                    if (transparent) {
                        // Sorted back to front piece by piece.
                        DrawItem one = d;
                        one.range_first = uint32_t(range_counts.size());
                        one.range_count = 1;
                        one.depth = depth;
                        one.has_box = true;
                        one.box = piece.box;
                        range_counts.push_back(count);
                        range_offsets.push_back(reinterpret_cast<const void*>(uintptr_t(first) * 4));
                        items.push_back(one);
                        continue;
                    }
                    const size_t last = range_counts.size();
                    if (last > d.range_first &&
                        reinterpret_cast<uintptr_t>(range_offsets[last - 1]) / 4 +
                                uintptr_t(range_counts[last - 1]) == uintptr_t(first)) {
                        range_counts[last - 1] += count;  // right after the one before
                    } else {
                        range_counts.push_back(count);
                        range_offsets.push_back(reinterpret_cast<const void*>(uintptr_t(first) * 4));
                    }
                    d.box = any ? d.box.merged(piece.box) : piece.box;
                    nearest_depth = any ? std::min(nearest_depth, depth) : depth;
                    any = true;
                }
                if (any) {
                    d.range_count = uint32_t(range_counts.size()) - d.range_first;
                    d.has_box = true;
                    d.flat = g.flat && wide_and_flat(d.box);
                    d.depth = nearest_depth;
                    items.push_back(d);
                }
            }
            for (const auto& [mmi, node_xf] : w.multimeshes) {
                const MultiMesh* mm = mmi->multimesh.get();
                if (!mm || !mm->mesh || mm->visible_instance_count() == 0)
                    continue;
                const AABB box = mmi->get_aabb().transformed(node_xf).grown(mmi->extra_cull_margin);
                if (!fr.sees(box)) {
                    ++self.stats_.culled;
                    continue;
                }
                // Instances spread over the venue (bushes round the oval) are culled one by one,
                // and the far ones drawn with a coarser copy of the mesh, level by level.
                const AABB local = mm->mesh->aabb();
                auto material_of = [node = mmi, mm](size_t i) -> const Material* {
                    return node->material_override() ? node->material_override().get()
                                                     : mm->mesh->surface_material(i).get();
                };
                // A hook that places its own vertices needs the mesh as it was made.
                bool coarser = true;
                for (size_t i = 0; i < mm->mesh->surface_count() && coarser; ++i) {
                    const auto* sh = dynamic_cast<const ShaderMaterial*>(material_of(i));
                    coarser = sh == nullptr || sh->code().find("void vertex(") == std::string::npos;
                }
                std::vector<float> data[MESH_LOD_LEVELS];
                for (size_t i = 0; i < mm->visible_instance_count(); ++i) {
                    const Transform3D xf = mm->instance_transform(i);
                    const AABB ib = local.transformed(node_xf * xf);
                    if (!fr.sees(ib.grown(mmi->extra_cull_margin)))
                        continue;
                    const float dist = std::max(glm::length(ib.center() - ct.origin), 1e-3f);
                    const int level = coarser ? lod_level(pixels(ib, dist)) : 0;
                    push_instance(data[level], xf.to_mat4(),
                                  mm->use_colors ? mm->instance_color(i) : Color(1, 1, 1, 1));
                }
                bool any = false;
                for (int level = 0; level < MESH_LOD_LEVELS; ++level) {
                    if (data[level].empty())
                        continue;
                    any = true;
                    const std::shared_ptr<ArrayMesh>& drawn = lod_mesh(mm->mesh, level);
                    const GLuint inst = upload_instances(data[level]);
                    const GpuMesh* gm = mesh(drawn);
                    const size_t first_item = items.size();
                    add_surfaces(items, *gm, *drawn, material_of, node_xf.to_mat4(), 0, inst,
                                 GLsizei(data[level].size() / FLOATS_PER_INSTANCE),
                                 view_depth(box), mmi->cast_shadow, &box);
                    const uint64_t content =
                        hash_bytes(data[level].data(), data[level].size() * sizeof(float));
                    for (size_t i = first_item; i < items.size(); ++i) {
                        items[i].content = content;
                    }
                }
                if (!any) {
                    ++self.stats_.culled;
                }
            }
            for (CPUParticles3D* ps : w.particles) {
                std::vector<float> data;
                const Vector3 right = ct.basis[0], up = ct.basis[1], back = ct.basis[2];
                for (const auto& p : ps->particles()) {
                    if (!p.alive)
                        continue;
                    const Vector3 pos = ps->global_particle_position(p);
                    const float s = ps->size_at(p);
                    Basis b;
                    if (ps->billboard == BillboardMode::FixedY) {
                        const Vector3 r = normalized_or_zero(Vector3(right.x, 0, right.z));
                        b = Basis(r, Vector3(0, 1, 0), glm::cross(r, Vector3(0, 1, 0)));
                    } else if (ps->billboard == BillboardMode::Enabled) {
                        b = Basis(right, up, back);
                    } else {
                        b = basis_orthonormalized(ps->global_transform().basis);
                    }
                    b = basis_scaled(b, Vector3(ps->quad_size.x * s, ps->quad_size.y * s, 1.0f));
                    push_instance(data, Transform3D{b, pos}.to_mat4(), ps->color_at(p));
                }
                if (data.empty())
                    continue;
                const GLuint inst = upload_instances(data);
                particle_material->albedo_texture = ps->texture;
                const Material* mat = ps->material_override() ? ps->material_override().get()
                                                              : particle_material.get();
                const GpuMesh* gm = mesh(quad);
                add_surfaces(
                    items, *gm, *quad, [mat](size_t) { return mat; }, glm::mat4(1.0f), 0, inst,
                    GLsizei(data.size() / FLOATS_PER_INSTANCE),
                    -(view * glm::vec4(ps->global_position(), 1.0f)).z, false);
            }

            if (auto* provider =
                    tree_of_view ? tree_of_view->service<TextMeshProvider>() : nullptr) {
                for (const auto& [lb, label_xf] : w.labels) {
                    if (lb->text.empty())
                        continue;
                    LabelMesh* lm = label_mesh(*lb, *provider);
                    if (!lm || lm->mesh->surface_count() == 0)
                        continue;
                    Transform3D g = label_xf;
                    const Vector3 s = basis_scale(g.basis);
                    if (lb->billboard == BillboardMode::Enabled) {
                        g.basis = basis_scaled(ct.basis, s);
                    } else if (lb->billboard == BillboardMode::FixedY) {
                        const Vector3 r =
                            normalized_or_zero(Vector3(ct.basis[0].x, 0, ct.basis[0].z));
                        g.basis = basis_scaled(
                            Basis(r, Vector3(0, 1, 0), glm::cross(r, Vector3(0, 1, 0))), s);
                    }
                    const GpuMesh* gm = mesh(lm->mesh);
                    LabelMesh* keep = lm;
                    add_surfaces(
                        items, *gm, *lm->mesh,
                        [keep](size_t i) { return keep->materials[i].get(); }, g.to_mat4(), 0, 0, 0,
                        -(view * glm::vec4(g.origin, 1.0f)).z, false);
                }
            }

            instance_identical(items);
            send_uploads();
            if (&vp == canvas_view) {
                send_canvas();
            }

            // Shadow map fitted around the near part of the view.
            glm::mat4 light_vp(1.0f);
            bool shadows = false;
            if (w.light != nullptr && w.light->shadow_enabled && self.settings.shadows) {
                shadows = true;
                light_vp = shadow_pass(*w.light, *cam, items);
            }

            // Each draw's program first (a broken hook draws the stand-in), so that opaque draws
            // go program by program, then material by material: each switch costs the driver.
            for (DrawItem& d : items) {
                d.program = surface_program(features(d, *d.material, shadows, env.fog_enabled),
                                            dynamic_cast<const ShaderMaterial*>(d.material));
                if (d.program == nullptr) {
                    d.material = magenta.get();
                    d.program = surface_program(features(d, *d.material, shadows, env.fog_enabled),
                                                nullptr);
                }
            }
            // Wide flat things (the ground, the turf, the sand) cover most of the picture: drawn
            // first, a software rasteriser's threads fill them while the driver's thread works
            // through the rest of the frame; drawn last, all that filling came after the last
            // draw, with the driver's thread waiting on it. Highest first, so the ground under
            // the turf fails the depth test before it is shaded.
            std::stable_sort(items.begin(), items.end(), [&](const DrawItem& a, const DrawItem& b) {
                if (a.transparent != b.transparent)
                    return !a.transparent;
                if (a.transparent)
                    return a.depth > b.depth;  // back to front
                if (a.flat != b.flat)
                    return a.flat;
                if (a.flat && a.box.end().y != b.box.end().y)
                    return a.box.end().y > b.box.end().y;
                if (a.program != b.program)
                    return a.program < b.program;
                return a.material < b.material;
            });
            // The still part first (opaque draws the shader clock does not move), then the
            // animated opaque ones, then the transparent ones back to front.
            const auto opaque_end = std::find_if(items.begin(), items.end(),
                                                 [](const DrawItem& d) { return d.transparent; });
            const auto still_end = std::stable_partition(
                items.begin(), opaque_end,
                [this](const DrawItem& d) { return !animated(*d.material); });
            // A view that looks as it did last frame (a paused scene behind a menu, a camera
            // at rest over still scenery) copies its still part instead of drawing it again.
            uint64_t sig = mix(mix(hash_bytes(glm::value_ptr(view), 64), size.x * 65536 + size.y),
                               uint64_t(exposure * 1e6f));
            sig = hash_bytes(glm::value_ptr(proj), 64, sig);
            sig = hash_bytes(&env, sizeof(Environment), sig);
            if (w.light != nullptr) {
                const Vector3 dir = w.light->direction();
                const float l[] = {dir.x, dir.y, dir.z, w.light->light_color.r,
                                   w.light->light_color.g, w.light->light_color.b,
                                   w.light->light_energy};
                sig = hash_bytes(l, sizeof l, sig);
            }
            for (auto it = items.begin(); it != still_end; ++it) {
                const DrawItem& d = *it;
                const uint64_t parts[] = {reinterpret_cast<uintptr_t>(d.surface),
                                          reinterpret_cast<uintptr_t>(d.program),
                                          material_state(*d.material), d.content,
                                          uint64_t(d.instance_count)};
                sig = hash_bytes(parts, sizeof parts, sig);
                sig = hash_bytes(glm::value_ptr(d.model), 64, sig);
                for (uint32_t r = 0; r < d.range_count; ++r) {
                    sig = mix(mix(sig, uint64_t(range_counts[d.range_first + r])),
                              reinterpret_cast<uintptr_t>(range_offsets[d.range_first + r]));
                }
            }
            const bool same = sig == t.still_signature && !shadows && direct;
            t.still_signature = sig;
            const bool reuse = same && t.still_valid;
            const bool keep = same && !t.still_valid && still_end != items.begin();
            if (!same) {
                t.still_valid = false;
            }
            if (reuse) {
                ++self.stats_.still_reused;
                copy_picture(t.still_fbo, view_fbo, size);
                glViewport(0, 0, size.x, size.y);
                if (direct) {
                    glEnable(GL_FRAMEBUFFER_SRGB);
                }
            } else {
                clear();
            }
            glEnable(GL_DEPTH_TEST);
            if (reversed_z) {
                glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
                glDepthFunc(GL_GEQUAL);
            } else {
                glDepthFunc(GL_LEQUAL);
            }
            glFrontFace(flipped ? GL_CCW : GL_CW);
            const Vector3 ld =
                w.light ? Vector3(view * glm::vec4(w.light->direction(), 0.0f)) : Vector3(0, -1, 0);
            const Vector3 lc =
                w.light ? lin(w.light->light_color) * w.light->light_energy : Vector3(0);
            const Vector3 amb = lin(env.ambient_light_color) * env.ambient_light_energy;
            const Vector3 fog = lin(env.fog_light_color);
            const float time = static_cast<float>(std::fmod(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                3600.0));
            Program* last = nullptr;
            const Material* last_material = nullptr;
            int blending = -1;
            auto draw_items = [&](std::vector<DrawItem>::iterator from,
                                  std::vector<DrawItem>::iterator to) {
            for (auto it = from; it != to; ++it) {
                const DrawItem& d = *it;
                const Material* mat = d.material;
                Program* p = d.program;
                if (p == nullptr)
                    continue;
                const bool new_program = p != last;
                if (new_program) {
                    glUseProgram(p->id);
                    ++self.stats_.program_binds;
                    glUniformMatrix4fv(p->at(U_VIEW), 1, GL_FALSE, glm::value_ptr(view));
                    glUniformMatrix4fv(p->at(U_PROJ), 1, GL_FALSE, glm::value_ptr(proj));
                    glUniformMatrix4fv(p->at(U_LIGHT_VP), 1, GL_FALSE, glm::value_ptr(light_vp));
                    p->set(U_CAM_RIGHT, ct.basis[0]);
                    p->set(U_CAM_UP, ct.basis[1]);
                    p->set(U_CAM_POS, ct.origin);
                    p->set(U_TIME, time);
                    p->set(U_LIGHT_DIR, ld);
                    p->set(U_LIGHT_COLOR, lc);
                    p->set(U_AMBIENT, amb);
                    p->set(U_FOG_COLOR, fog);
                    p->set(U_FOG_BEGIN, env.fog_depth_begin);
                    p->set(U_FOG_END, env.fog_depth_end);
                    p->set(U_FOG_DENSITY, env.fog_density);
                    p->set(U_SHADOW_BIAS, w.light ? w.light->shadow_bias : 0.05f);
                    p->set(U_EXPOSURE, exposure);
                    glActiveTexture(GL_TEXTURE3);
                    glBindTexture(GL_TEXTURE_2D, shadow_tex);
                    p->model = glm::mat4(0.0f);  // unknown after this view's first use
                    last = p;
                }
                // Draws of one material come one after the other: its state is set once.
                if (mat != last_material || new_program) {
                    bool double_sided = false;
                    set_material(*p, *mat, double_sided);
                    last_material = mat;
                    ++self.stats_.material_binds;
                }
                if (d.model != p->model) {
                    p->model = d.model;
                    glUniformMatrix4fv(p->at(U_MODEL), 1, GL_FALSE, glm::value_ptr(d.model));
                    const glm::mat3 m(d.model);
                    glm::mat3 cof(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]),
                                  glm::cross(m[0], m[1]));
                    if (glm::dot(m[0], cof[0]) < 0.0f) {
                        cof = -cof;
                    }
                    const glm::mat3 nm = glm::mat3(view) * cof;
                    glUniformMatrix3fv(p->at(U_NORMAL_MATRIX), 1, GL_FALSE, glm::value_ptr(nm));
                }
                if (d.bones != 0) {
                    glActiveTexture(GL_TEXTURE4);
                    glBindTexture(GL_TEXTURE_BUFFER, d.bones);
                }
                if (int(d.transparent) != blending) {
                    blending = int(d.transparent);
                    if (d.transparent) {
                        glEnable(GL_BLEND);
                        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                            GL_ONE_MINUS_SRC_ALPHA);
                        glDepthMask(GL_FALSE);
                    } else {
                        glDisable(GL_BLEND);
                        glDepthMask(GL_TRUE);
                    }
                }
                bind_instances(d);
                draw(d);
            }
            };
            if (!reuse) {
                draw_items(items.begin(), still_end);
            }
            if (keep) {
                glDisable(GL_FRAMEBUFFER_SRGB);
                if (t.still_fbo == 0) {
                    still_storage(t);
                }
                copy_picture(view_fbo, t.still_fbo, size);
                glBindFramebuffer(GL_FRAMEBUFFER, view_fbo);
                if (direct) {
                    glEnable(GL_FRAMEBUFFER_SRGB);
                }
                t.still_valid = true;
            }
            draw_items(still_end, items.end());
            glBindVertexArray(0);
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            if (reversed_z) {
                glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
            }
        }
        glClearDepth(1.0);
        glDisable(GL_FRAMEBUFFER_SRGB);
        t.has_picture = true;
        if (direct) {
            return;
        }

        // Tone map and encode into the view's picture, top row first.
        glBindFramebuffer(GL_FRAMEBUFFER, t.final_fbo);
        glViewport(0, 0, size.x, size.y);
        Program& resolve = resolve_program(static_cast<int>(env.tonemap_mode), vp.upright,
                                           vp.transparent_bg);
        glUseProgram(resolve.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.hdr_color);
        glUniform1i(resolve.loc("u_src"), 0);
        glUniform1f(resolve.at(U_EXPOSURE), env.tonemap_exposure);
        glUniform1f(resolve.loc("u_white"), std::max(env.tonemap_white, 0.01f));
        glBindVertexArray(empty_vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

    // Opaque draws of equal meshes in materials of one look (the tack of ten horses, each
    // horse building its own; the numbers of the distance posts) become one instanced draw:
    // the driver sets up a draw once.
    void instance_identical(std::vector<DrawItem>& items) {
        struct Key {
            uint64_t surface, look;
            bool operator==(const Key&) const = default;
        };
        struct KeyHash {
            size_t operator()(const Key& k) const { return size_t(mix(k.surface, k.look)); }
        };
        std::unordered_map<Key, std::vector<size_t>, KeyHash> same;
        for (size_t i = 0; i < items.size(); ++i) {
            const DrawItem& d = items[i];
            if (d.instances == 0 && d.bones == 0 && d.range_count == 0 && !d.transparent) {
                same[{d.surface->content, look(d.material).whole}].push_back(i);
            }
        }
        std::vector<bool> gone(items.size(), false);
        std::vector<float> data;
        for (const auto& [key, list] : same) {
            if (list.size() < 2) {
                continue;
            }
            DrawItem one = items[list.front()];
            data.clear();
            for (size_t i : list) {
                const DrawItem& d = items[i];
                push_instance(data, d.model, Color(1, 1, 1, 1));
                one.box = one.box.merged(d.box);
                one.depth = std::min(one.depth, d.depth);
                one.cast_shadow = one.cast_shadow || d.cast_shadow;
                gone[i] = true;
            }
            one.model = glm::mat4(1.0f);
            one.flat = false;
            one.instances = upload_instances(data);
            one.instance_count = GLsizei(list.size());
            one.content = hash_bytes(data.data(), data.size() * sizeof(float));
            gone[list.front()] = false;
            items[list.front()] = one;
        }
        size_t kept = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!gone[i]) {
                items[kept++] = items[i];
            }
        }
        items.resize(kept);
    }

    Program& resolve_program(int tonemap, bool flip, bool keep_alpha) {
        const int key = tonemap * 4 + (flip ? 2 : 0) + (keep_alpha ? 1 : 0);
        auto it = resolves.find(key);
        if (it != resolves.end()) {
            return it->second;
        }
        std::string defs = "#version 330 core\n#define TONEMAP " + std::to_string(tonemap) + "\n";
        defs += flip ? "#define FLIP\n" : "";
        defs += keep_alpha ? "#define KEEP_ALPHA\n" : "";
        Program p = link_program(defs + gl::RESOLVE_VERTEX, defs + gl::RESOLVE_FRAGMENT,
                                 "resolve", live);
        return resolves.emplace(key, std::move(p)).first->second;
    }

    glm::mat4 shadow_pass(const DirectionalLight3D& light, const Camera3D& cam,
                          const std::vector<DrawItem>& items) {
        const int sz = std::max(self.settings.shadow_size, 256);
        if (shadow_tex == 0 || shadow_tex_size != sz) {
            if (shadow_tex == 0) {
                shadow_tex = gl.texture();
                shadow_fbo = gl.framebuffer();
            }
            shadow_tex_size = sz;
            glBindTexture(GL_TEXTURE_2D, shadow_tex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, sz, sz, 0, GL_DEPTH_COMPONENT,
                         GL_FLOAT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex,
                                   0);
            glDrawBuffers(0, nullptr);
        }
        const Transform3D ct = cam.view_transform();
        const float reach = std::min(light.shadow_max_distance, cam.far);
        const Vector3 centre = ct.origin - ct.basis[2] * (reach * 0.5f);
        const float radius = reach * 0.5f * 1.2f;
        const Vector3 dir = light.direction();
        const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        const glm::mat4 lview = glm::lookAt(centre - dir * radius * 2.0f, centre, up);
        const glm::mat4 lproj = glm::ortho(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
        const glm::mat4 lvp = lproj * lview;
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
        glViewport(0, 0, sz, sz);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        const uint64_t before = self.stats_.triangles;
        // What lies outside the light's box would be clipped anyway.
        const Frustum light_fr = frustum_of(lvp);
        for (const DrawItem& d : items) {
            if (!d.cast_shadow || d.transparent)
                continue;
            if (d.has_box && !light_fr.sees(d.box))
                continue;
            Program* p = surface_program(draw_features(d) | DEPTH_ONLY, nullptr);
            if (p == nullptr)
                continue;
            glUseProgram(p->id);
            glUniformMatrix4fv(p->at(U_VIEW), 1, GL_FALSE, glm::value_ptr(lview));
            glUniformMatrix4fv(p->at(U_PROJ), 1, GL_FALSE, glm::value_ptr(lproj));
            glUniformMatrix4fv(p->at(U_MODEL), 1, GL_FALSE, glm::value_ptr(d.model));
            if (d.bones != 0) {
                glActiveTexture(GL_TEXTURE4);
                glBindTexture(GL_TEXTURE_BUFFER, d.bones);
            }
            bind_instances(d);
            draw(d);
        }
        glBindVertexArray(0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        self.stats_.shadow_triangles += self.stats_.triangles - before;
        return lvp;
    }

    // The interface is laid out when the frame begins, but its vertices and pictures go to the
    // driver only once the main view's world is collected, just before it draws. A threaded
    // driver carries data in its command queue, so sending them means waiting until the
    // driver has worked through most of what is queued: sent first, that wait came before the
    // collection, and the driver then stood idle while this thread collected; sent after the
    // world, the next frame's logic could not run while the driver finishes this one.
    void build_canvas(SceneTree& tree, glm::ivec2 target_size) {
        // Cleared field by field: the list's own functions live in the UI library.
        canvas_list.vertices.clear();
        canvas_list.indices.clear();
        canvas_list.commands.clear();
        canvas_unsent = false;
        CanvasProducer* producer = tree.service<CanvasProducer>();
        if (producer == nullptr || !canvas.ok) {
            return;
        }
        canvas_size = self.settings.canvas_size.x > 0.0f && self.settings.canvas_size.y > 0.0f
                          ? Vector2(self.settings.canvas_size)
                          : Vector2(target_size);
        producer->build_canvas(canvas_size, canvas_list);
        canvas_unsent = !canvas_list.empty();
    }

    void send_canvas() {
        if (!canvas_unsent) {
            return;
        }
        canvas_unsent = false;
        for (const ui::CanvasDrawCommand& c : canvas_list.commands) {
            if (c.texture.viewport == 0 && c.texture.image) {
                canvas_texture(c.texture.image, c.texture.filter);
            }
        }
        glBindVertexArray(canvas_vao[frame_set]);
        glBindBuffer(GL_ARRAY_BUFFER, canvas_vbo[frame_set]);
        stream(GL_ARRAY_BUFFER, canvas_list.vertices.size() * sizeof(ui::CanvasVertex),
               canvas_list.vertices.data());
        const GLsizei stride = sizeof(ui::CanvasVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ui::CanvasVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ui::CanvasVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ui::CanvasVertex, color)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, canvas_ibo[frame_set]);
        stream(GL_ELEMENT_ARRAY_BUFFER, canvas_list.indices.size() * sizeof(uint32_t),
               canvas_list.indices.data());
        glBindVertexArray(0);
    }
    bool canvas_unsent = false;  // laid out, not yet with the driver
    const Viewport* canvas_view = nullptr;  // the view whose collection it waits for
    Vector2 canvas_size;  // what this frame's interface was laid out in

    void draw_canvas(Target& t) {
        if (canvas_list.empty()) {
            return;
        }
        const Vector2 size = canvas_size;
        glBindFramebuffer(GL_FRAMEBUFFER, t.final_fbo);
        glViewport(0, 0, t.size.x, t.size.y);
        // The picture is stored top row first: u_size's negative height turns canvas y down.
        Program* last = nullptr;
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(canvas_vao[frame_set]);
        for (const ui::CanvasDrawCommand& c : canvas_list.commands) {
            glActiveTexture(GL_TEXTURE0);
            GLuint tex = white;
            if (c.texture.viewport != 0) {
                auto it = targets.find(c.texture.viewport);
                tex =
                    it != targets.end() && it->second.has_picture ? it->second.final_color : white;
            } else if (c.texture.image) {
                tex = canvas_texture(c.texture.image, c.texture.filter);
            }
            glBindTexture(GL_TEXTURE_2D, tex);
            Program& prog = c.material              ? canvas_program(*c.material)
                            : c.texture.is_none() ? canvas_flat
                                                  : canvas;
            if (!prog.ok) {
                continue;  // a broken hook draws nothing (its one warning is logged)
            }
            if (&prog != last) {
                glUseProgram(prog.id);
                glUniform2f(prog.loc("u_size"), size.x, -size.y);
                glUniform1i(prog.loc("u_tex"), 0);
                last = &prog;
            }
            if (c.material) {
                glUniform1i(prog.loc("u_has_tex"), c.texture.is_none() ? 0 : 1);
                glUniform1f(prog.loc("TIME"), static_cast<float>(ui::canvas_time()));
                for (const ShaderUniform& u : prog.uniforms) {
                    const GLint l = prog.loc(u.name);
                    if (l >= 0 && u.type != "sampler2D") {
                        upload_uniform(l, u, c.material->get_parameter(u.name), false, defaults);
                    }
                }
            }
            if (c.clipped) {
                // The picture is stored top row first, so canvas y is the row.
                glEnable(GL_SCISSOR_TEST);
                const Vector2 k = Vector2(t.size) / size;  // UI units to pixels
                glScissor(GLint(c.clip.position.x * k.x), GLint(c.clip.position.y * k.y),
                          GLsizei(std::max(c.clip.size.x * k.x, 0.0f)),
                          GLsizei(std::max(c.clip.size.y * k.y, 0.0f)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawElements(GL_TRIANGLES, c.index_count, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<intptr_t>(c.first_index * 4)));
            ++self.stats_.draw_calls;
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }
    std::unordered_map<std::string, Program> canvas_programs;  // by hook source

    // The canvas shader with a material's fragment() hooked in, compiled once per source.
    Program& canvas_program(const ui::CanvasMaterial& m) {
        auto it = canvas_programs.find(m.code());
        if (it != canvas_programs.end()) {
            return it->second;
        }
        std::string hook = strip_shader_hints(m.code());
        if (hook.find("void fragment") == std::string::npos) {
            hook += "\nvoid fragment() {}\n";
        }
        const std::string version = "#version 330 core\n";
        Program p = link_program(version + gl::CANVAS_VERTEX,
                                 version + gl::CANVAS_HOOK_BEGIN + hook + gl::CANVAS_HOOK_END,
                                 "canvas hook", live);
        p.uniforms = parse_shader_uniforms(m.code());
        return canvas_programs.emplace(m.code(), std::move(p)).first->second;
    }

    // The tree's sub-views in tree order, found again only when the tree's shape changes:
    // walking every node each frame cost more than some views' whole draw lists.
    std::vector<SubViewport*> views;
    const SceneTree* views_tree = nullptr;
    uint64_t views_version = 0;
    const std::vector<SubViewport*>& sub_views(SceneTree& tree) {
        if (views_tree != &tree || views_version != tree.structure_version()) {
            views_tree = &tree;
            views_version = tree.structure_version();
            views.clear();
            views_in(tree.root(), views);
        }
        return views;
    }
    void views_in(Node& n, std::vector<SubViewport*>& out) {
        if (auto* sv = dynamic_cast<SubViewport*>(&n)) {
            out.push_back(sv);
        }
        for (const auto& c : n.children()) {
            views_in(*c, out);
        }
    }
};

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>(*this)) {}
GLRenderer::~GLRenderer() = default;

void GLRenderer::render_frame(SceneTree& tree, glm::ivec2 window_size) {
    stats_ = {};
    if (lost_) {
        return;
    }
    // A new scene: what the old one left goes before the new one uploads, so the two never
    // sit in memory together.
    const ObjectId scene = tree.current_scene() ? tree.current_scene()->id() : 0;
    if (scene != impl_->scene) {
        impl_->scene = scene;
        impl_->sweep();
    }
    impl_->bones_used = 0;
    impl_->instances_used = 0;
    impl_->triangles_flushed = 0;
    impl_->frame_set = int(impl_->frames % Impl::FRAME_SETS);
    MainViewport& main = main_viewport(tree);
    main.set_size(window_size);
    impl_->build_canvas(tree, main.size());
    impl_->canvas_view = &main;
    const std::vector<SubViewport*>& views = impl_->sub_views(tree);
    // Inner views first, so a view showing another's picture gets this frame's.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        SubViewport* sv = *it;
        if (!sv->wants_draw()) {
            continue;
        }
        Target& t = impl_->target(sv->id(), sv->size());
        impl_->render_view(*sv, t);
        sv->drawn();
    }
    Target& t = impl_->target(0, main.size());
    impl_->render_view(main, t);
    glFlush();  // the world fills while the interface is drawn
    impl_->send_canvas();  // a view without a camera collects nothing
    impl_->draw_canvas(t);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (++impl_->frames % 300 == 0) {
        impl_->sweep();
    }
}

Image GLRenderer::capture(Viewport& viewport) {
    if (lost_) {
        return Image();
    }
    auto it = impl_->targets.find(viewport.viewport_id());
    if (it == impl_->targets.end() || !it->second.has_picture) {
        return Image();
    }
    const Target& t = it->second;
    Image img(t.size.x, t.size.y, ImageFormat::RGBA8);
    glBindFramebuffer(GL_FRAMEBUFFER, t.final_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The picture is stored top row first, so rows come back in image order.
    glReadPixels(0, 0, t.size.x, t.size.y, GL_RGBA, GL_UNSIGNED_BYTE, img.data_mut().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    img.mark_changed();
    return img;
}

GLObjectCounts GLRenderer::live_objects() const {
    GLObjectCounts c = impl_->live;
    for (int i = 0; i < Impl::FRAME_SETS; ++i) {
        c.pooled_textures += long(impl_->bone_pool[i].size());
        c.pooled_buffers += long(impl_->bone_pool[i].size() + impl_->instance_pool[i].size());
    }
    return c;
}

unsigned GLRenderer::main_framebuffer() const {
    auto it = impl_->targets.find(0);
    return it != impl_->targets.end() ? it->second.final_fbo : 0;
}

glm::ivec2 GLRenderer::main_size() const {
    auto it = impl_->targets.find(0);
    return it != impl_->targets.end() ? it->second.size : glm::ivec2(0);
}

}  // namespace engine
