// A material whose look is our own GLSL 3.30 code, plugged into the standard shader (plain,
// skinned and instanced variants). The code may define `void vertex()` and `void fragment()`
// and declares its parameters as uniforms, optionally hinted and with a default:
//     uniform vec4 color_pelaje : source_color = vec4(0.4, 0.25, 0.1, 1.0);
//     uniform sampler2D pelo : source_color;   // colour texture, sampled as sRGB
//     uniform sampler2D relieve;               // data texture, read as stored
// Built-ins, vertex(): VERTEX, NORMAL (model space, in/out, before skinning), BIND_VERTEX,
// BIND_NORMAL (read-only copies), UV, UV2, COLOR, INSTANCE_COLOR, MODEL_MATRIX, VIEW_MATRIX,
// PROJECTION_MATRIX, CAMERA_RIGHT, CAMERA_UP, CAMERA_POSITION, TIME. fragment(): UV, UV2,
// COLOR, NORMAL (view space, in/out), VERTEX (view space), MODEL_VERTEX, MODEL_NORMAL, TIME,
// and the outputs ALBEDO, ALPHA, ROUGHNESS, METALLIC, SPECULAR, EMISSION.
// TIME is seconds since start, running while paused, wrapping at 3600 s.
#pragma once

#include "engine/core/Variant.h"
#include "engine/resources/Material.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/resources/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ShaderUniform {
    std::string name;
    std::string type;  // GLSL type: float, int, bool, vec2, vec3, vec4, mat4, sampler2D
    bool source_color = false;
    std::string default_text;  // the GLSL default expression, "" when none
};

// The uniforms a hook source declares, in order (hints and defaults parsed out).
std::vector<ShaderUniform> parse_shader_uniforms(const std::string& code);
// The code with the hints removed, as GLSL accepts it.
std::string strip_shader_hints(const std::string& code);

class ShaderMaterial : public Material {
public:
    bool unshaded = false;
    CullMode cull_mode = CullMode::Back;
    Transparency transparency = Transparency::Disabled;
    float alpha_scissor_threshold = 0.5f;
    bool shadow_casting = true;

    ShaderMaterial() = default;
    explicit ShaderMaterial(std::string code) { set_code(std::move(code)); }

    void set_code(std::string code);
    const std::string& code() const { return code_; }
    const std::vector<ShaderUniform>& uniforms() const { return uniforms_; }
    const ShaderUniform* find_uniform(const std::string& name) const;

    // Parameters by name. has_parameter answers whether the shader declares the uniform.
    bool has_parameter(const std::string& name) const { return find_uniform(name) != nullptr; }
    void set_parameter(const std::string& name, Variant value);  // colours given as sRGB
    Variant get_parameter(const std::string& name) const;        // nil when never set
    void set_texture_parameter(const std::string& name, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> get_texture_parameter(const std::string& name) const;
    const std::map<std::string, Variant>& parameters() const { return params_; }
    const std::map<std::string, std::shared_ptr<Texture>>& texture_parameters() const {
        return textures_;
    }

    std::shared_ptr<Material> duplicate() const override;
    bool is_transparent() const override { return transparency == Transparency::Alpha; }
    bool casts_shadow() const override { return shadow_casting; }
    uint64_t code_version() const { return code_version_; }  // moves with every set_code
    // Code that never names ROUGHNESS leaves it at 1, the roughest highlight.
    bool sets_roughness() const { return sets_roughness_; }

private:
    std::string code_;
    std::vector<ShaderUniform> uniforms_;
    std::map<std::string, Variant> params_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    uint64_t code_version_ = 0;
    bool sets_roughness_ = false;
};

}  // namespace engine
