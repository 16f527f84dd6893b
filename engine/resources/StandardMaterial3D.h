// The lit material every generated model and builder uses. Colours are given as sRGB (the
// renderer converts them to linear); components above 1 are allowed (overbright albedo).
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/Material.h"
#include "engine/resources/Texture.h"

#include <memory>

namespace engine {

enum class Transparency { Disabled, Alpha, AlphaScissor, OpaqueIgnoreAlpha };
enum class CullMode { Back, Disabled, Front };

class StandardMaterial3D : public Material {
public:
    Color albedo_color{1, 1, 1, 1};
    std::shared_ptr<Texture> albedo_texture;
    bool unshaded = false;
    float roughness = 1.0f;
    float metallic = 0.0f;
    float specular = 0.5f;
    bool emission_enabled = false;
    Color emission{0, 0, 0, 1};
    float emission_energy = 1.0f;
    std::shared_ptr<Texture> emission_texture;
    bool normal_enabled = false;
    std::shared_ptr<Texture> normal_texture;  // data texture
    float normal_scale = 1.0f;                // the map's depth
    CullMode cull_mode = CullMode::Back;
    Transparency transparency = Transparency::Disabled;
    float alpha_scissor_threshold = 0.5f;
    bool vertex_color_use_as_albedo = false;
    bool vertex_color_is_srgb = true;  // false: vertex colours are already linear
    bool shadow_casting = true;
    Vector3 uv1_scale{1, 1, 1};
    Vector3 uv1_offset{0, 0, 0};

    static std::shared_ptr<StandardMaterial3D> create(Color albedo = Color(1, 1, 1, 1));
    // The magenta stand-in shown where a material, model or texture failed to load.
    static std::shared_ptr<StandardMaterial3D> stand_in();

    std::shared_ptr<Material> duplicate() const override;
    bool is_transparent() const override { return transparency == Transparency::Alpha; }
    bool casts_shadow() const override { return shadow_casting; }
};

}  // namespace engine
