#include "engine/app/GfxClasses.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Log.h"
#include "engine/render/SubViewport.h"
#include "engine/resources/GltfScene.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/SceneFile.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/BoneAttachment3D.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/CSGBox3D.h"
#include "engine/scene3d/CollisionShape3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/MultiMeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"
#include "engine/scene3d/WorldEnvironment.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {

namespace {

std::shared_ptr<Resource> load_texture(const std::string& file) {
    auto image = Image::load(file);
    if (!image) {
        // Image::load named the path; the checks show where the picture is missing.
        image = Image::stand_in();
        image->set_resource_path(file);
    }
    auto tex = Texture::from_image(image);
    tex->set_resource_path(file);
    return tex;
}

// A material file: {"albedo_color": "rrggbb" or [r,g,b,a], "roughness": 0.8, ...}.
std::shared_ptr<Resource> load_material(ResourceLoader& loader, const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || doc.is_discarded() || !doc.is_object()) {
        log_warn("Materiales", "cannot read material " + file + ", using the stand-in");
        auto m = StandardMaterial3D::stand_in();
        m->set_resource_path(file);
        return m;
    }
    auto m = std::make_shared<StandardMaterial3D>();
    m->set_resource_path(file);
    // Without a "name" text the material is called after its file: "a/b/madera.material" gives
    // "madera". With no slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole
    // name is kept.
    std::string stem = file.substr(file.find_last_of('/') + 1);
    const bool named = doc.contains("name") && doc["name"].is_string();
    m->set_resource_name(named ? doc["name"].get<std::string>() : stem.substr(0, stem.find_last_of('.')));
    if (doc.contains("name") && !named) {
        log_warn("Materiales", file + ": \"name\" is not a text");
    }
    // Converts into a temporary first, so a value that is no color leaves the material's default
    // untouched, without a warning.
    auto color = [&](const char* key, Color& out) {
        if (doc.contains(key)) {
            Color c;
            if (variant_to(json_to_variant(doc[key]), c)) {
                out = c;
            }
        }
    };
    auto number = [&](const char* key, float& out) {
        if (doc.contains(key) && !json_to_float(doc[key], out)) {
            log_warn("Materiales", file + ": \"" + key + "\" is no number in range");
        }
    };
    // Takes JSON true or false only: 1 or "true" is passed over silently and the default stays.
    auto flag = [&](const char* key, bool& out) {
        if (doc.contains(key) && doc[key].is_boolean()) {
            out = doc[key].get<bool>();
        }
    };
    color("albedo_color", m->albedo_color);
    number("roughness", m->roughness);
    number("metallic", m->metallic);
    number("specular", m->specular);
    color("emission", m->emission);
    flag("emission_enabled", m->emission_enabled);
    flag("unshaded", m->unshaded);
    flag("vertex_color_use_as_albedo", m->vertex_color_use_as_albedo);
    number("alpha_scissor_threshold", m->alpha_scissor_threshold);
    // Read into a local because the material holds a cull mode, not a flag; an absent or false key
    // keeps the mode the material started with.
    bool cull_disabled = false;
    flag("cull_disabled", cull_disabled);
    if (cull_disabled) {
        m->cull_mode = CullMode::Disabled;
    }
    // An absent key, a value that is not text and an unknown word all leave the material's own
    // transparency as it is.
    const std::string transparency =
        doc.contains("transparency") && doc["transparency"].is_string() ? doc["transparency"].get<std::string>() : "";
    if (transparency == "alpha") {
        m->transparency = Transparency::Alpha;
    } else if (transparency == "scissor") {
        m->transparency = Transparency::AlphaScissor;
    }
    if (doc.contains("albedo_texture") && doc["albedo_texture"].is_string()) {
        // Goes through the loader, not straight to load_texture, so the path is resolved like that
        // of any other resource. A null result is replaced, so a material that asks for a texture
        // does not end up without one.
        m->albedo_texture = loader.load_as<Texture>(doc["albedo_texture"].get<std::string>());
        if (!m->albedo_texture) {
            m->albedo_texture = Texture::from_image(Image::stand_in());  // the loader named it
        }
    }
    return m;
}

}  // namespace

// GeometryInstance3D is registered before the five classes that name it as their base. Node and
// Node3D appear here only as bases; register_core_classes registers them.
void register_gfx_classes() {
    register_class<GeometryInstance3D, Node3D>("GeometryInstance3D");
    register_class<MeshInstance3D, GeometryInstance3D>("MeshInstance3D");
    register_class<MultiMeshInstance3D, GeometryInstance3D>("MultiMeshInstance3D");
    register_class<CSGBox3D, GeometryInstance3D>("CSGBox3D");
    register_class<Label3D, GeometryInstance3D>("Label3D");
    register_class<CPUParticles3D, GeometryInstance3D>("CPUParticles3D");
    register_class<StaticBody3D, Node3D>("StaticBody3D");
    register_class<CollisionShape3D, Node3D>("CollisionShape3D");
    register_class<Camera3D, Node3D>("Camera3D");
    register_class<DirectionalLight3D, Node3D>("DirectionalLight3D");
    register_class<Skeleton3D, Node3D>("Skeleton3D");
    register_class<BoneAttachment3D, Node3D>("BoneAttachment3D");
    register_class<WorldEnvironment, Node>("WorldEnvironment");
    register_class<AnimationPlayer, Node>("AnimationPlayer");
    register_class<SubViewport, Node>("SubViewport");
}

void register_gfx_resources(ResourceLoader& loader) {
    for (const char* ext : {".glb", ".gltf"}) {
        loader.add_importer(
            ext, [](const std::string& file) -> std::shared_ptr<Resource> { return GltfScene::load(file); },
            true);
        loader.add_instancer(ext,
                             [](ResourceLoader& l, const std::string& file,
                                const std::string& path) -> std::unique_ptr<Node> {
                                 auto scene = l.load_as<GltfScene>(path);
                                 if (!scene) {
                                     std::string stem = file.substr(file.find_last_of('/') + 1);
                                     return GltfScene::stand_in(
                                         stem.substr(0, stem.find_last_of('.')));
                                 }
                                 return scene->instantiate();
                             });
    }
    for (const char* ext : {".png", ".jpg", ".jpeg"}) {
        loader.add_importer(ext, load_texture);
    }
    // The lambda keeps a reference to the loader so that a material can load its texture; the
    // loader must therefore outlive the importer and stay at the same address.
    loader.add_importer(".material",
                        [&loader](const std::string& file) { return load_material(loader, file); });
}

}  // namespace engine
