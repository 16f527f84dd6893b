/*
 * Extracts uniform declarations from hook shader code with one regular expression and stores the
 * values given to them by name. set_code refreshes the code, the uniform list and the roughness
 * flag together, so they always agree. Values and textures are kept apart from the code: they
 * survive a set_code and may be set before their uniform is declared.
 */
#include "engine/resources/ShaderMaterial.h"

#include <regex>

namespace engine {

namespace {

// Groups are 1 type, 2 name, 3 hints and 4 default; a precision word is matched but not captured.
// The static keeps the expression from being compiled on every call.
const std::regex& uniform_regex() {
    // uniform <type> <name> [: hints] [= default];
    static const std::regex re(
        R"(uniform\s+(?:(?:lowp|mediump|highp)\s+)?(\w+)\s+(\w+)\s*(?::\s*([\w\s,]+?))?\s*(?:=\s*([^;]+))?;)");
    return re;
}

}  // namespace

std::vector<ShaderUniform> parse_shader_uniforms(const std::string& code) {
    std::vector<ShaderUniform> out;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), uniform_regex());
         it != std::sregex_iterator(); ++it) {
        // A group that did not take part reads as "". "uniform vec4 tint : source_color =
        // vec4(1.0);" gives type vec4, name tint, source_color true and default "vec4(1.0)".
        ShaderUniform u;
        u.type = (*it)[1];
        u.name = (*it)[2];
        const std::string hints = (*it)[3];
        u.source_color = hints.find("source_color") != std::string::npos;
        u.default_text = (*it)[4];
        out.push_back(std::move(u));
    }
    return out;
}

std::string strip_shader_hints(const std::string& code) {
    // Defaults become part of the C++ side (set at bind time); GLSL gets plain declarations.
    return std::regex_replace(code, uniform_regex(), "uniform $1 $2;");
}

void ShaderMaterial::set_code(std::string code) {
    code_ = std::move(code);
    uniforms_ = parse_shader_uniforms(code_);
    sets_roughness_ = code_.find("ROUGHNESS") != std::string::npos;
    ++code_version_;
    mark_changed();
}

// The pointer refers into uniforms_, so it is valid only until the next set_code.
const ShaderUniform* ShaderMaterial::find_uniform(const std::string& name) const {
    for (const ShaderUniform& u : uniforms_) {
        if (u.name == name) {
            return &u;
        }
    }
    return nullptr;
}

void ShaderMaterial::set_parameter(const std::string& name, Variant value) {
    params_[name] = std::move(value);
}

Variant ShaderMaterial::get_parameter(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() ? it->second : Variant();
}

void ShaderMaterial::set_texture_parameter(const std::string& name,
                                           std::shared_ptr<Texture> texture) {
    textures_[name] = std::move(texture);
}

std::shared_ptr<Texture> ShaderMaterial::get_texture_parameter(const std::string& name) const {
    auto it = textures_.find(name);
    return it != textures_.end() ? it->second : nullptr;
}

std::shared_ptr<Material> ShaderMaterial::duplicate() const {
    return std::make_shared<ShaderMaterial>(*this);
}

}  // namespace engine
