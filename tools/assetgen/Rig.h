// Skeletons and skinned meshes for the generated models, and their glTF output.
//
// A rig is a list of bones in parent-first order, each with a rest frame in skeleton space
// (origin at the bone's head, Y toward its tail). Bodies are a smooth union of capsules and
// ellipsoids turned into triangles by surface nets; each vertex is weighted to the four nearest
// bone segments. Models face -Z with +Y up unless a rig says otherwise.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Bone {
    std::string name;
    int parent = -1;
    glm::vec3 head{0.0f}, tail{0.0f, 0.1f, 0.0f};
    glm::mat3 basis{1.0f};  // skeleton-space rest orientation; column 1 is along the bone
    bool deform = true;     // takes skin weights
};

// Frame with Y along head->tail and Z as close as possible to `z_hint`; X = Y x Z.
glm::mat3 frame_y_z(glm::vec3 along, glm::vec3 z_hint);
// Frame with Y along head->tail and X as close as possible to `x_hint`; Z = X x Y.
glm::mat3 frame_y_x(glm::vec3 along, glm::vec3 x_hint);

class Rig {
public:
    int add(const std::string& name, int parent, glm::vec3 head, glm::vec3 tail, glm::mat3 basis,
            bool deform = true);
    int find(const std::string& name) const;
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    glm::mat4 global_rest(int i) const;  // skeleton-space rest (translation = head)
    glm::mat4 local_rest(int i) const;   // relative to the parent's rest
    // Turns bone i about its own Z by `degrees` (positive = right-handed), carrying every
    // descendant with it. Used to pre-bend legs before the skin is made.
    void rotate_about_z(int i, float degrees);

private:
    std::vector<Bone> bones_;
};

// ---------------------------------------------------------------- shapes

struct Primitive {
    enum Kind { Capsule, Ellipsoid } kind = Capsule;
    glm::vec3 a{0.0f}, b{0.0f};  // capsule ends, or ellipsoid centre in a
    float ra = 0.1f, rb = 0.1f;  // capsule radii at a and b
    glm::vec3 radii{0.1f};       // ellipsoid
    glm::mat3 axes{1.0f};        // ellipsoid orientation
    float blend = 0.04f;         // smooth-union radius with what came before
    int group = 0;               // user tag (surfaces of the rider)
};

class Shape {
public:
    void capsule(glm::vec3 a, glm::vec3 b, float ra, float rb, float blend = 0.04f, int group = 0);
    void ellipsoid(glm::vec3 c, glm::vec3 radii, glm::mat3 axes = glm::mat3(1.0f), float blend = 0.04f,
                   int group = 0);
    float distance(glm::vec3 p) const;  // signed, negative inside
    int nearest_group(glm::vec3 p) const;
    bool bounds(glm::vec3& lo, glm::vec3& hi) const;
    const std::vector<Primitive>& primitives() const { return prims_; }

private:
    std::vector<Primitive> prims_;
};

struct Vertex {
    glm::vec3 position{0.0f}, normal{0.0f, 1.0f, 0.0f};
    glm::vec4 tangent{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 uv{0.0f}, uv2{0.0f};
    glm::uvec4 joints{0u};
    glm::vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};
};

struct Surface {
    std::string material;  // index into Model materials by name
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // counter-clockwise seen from outside (glTF)
};

// Surface nets over the shape's bounds with cells of `cell` metres; normals from the field's
// gradient; triangles counter-clockwise seen from outside.
Surface polygonize(const Shape& shape, float cell);

// Weights by distance to the deforming bones' segments (inverse fourth power), top 4, summing
// to 1. `allowed` (optional) restricts which bones a vertex may use.
void skin_to_rig(Surface& s, const Rig& rig,
                 const std::function<bool(const glm::vec3&, int bone)>& allowed = {});
// Tangents along the direction in which u grows, made perpendicular to the normal; w gives
// the bitangent's side (along growing v).
void compute_tangents(Surface& s);

Surface box_surface(glm::vec3 lo, glm::vec3 hi, const std::string& material);
Surface cylinder_surface(glm::vec3 a, glm::vec3 b, float radius, int sides, const std::string& material);
Surface torus_surface(glm::vec3 centre, glm::vec3 axis, float major, float minor, int seg, int sides,
                      const std::string& material);
void append(Surface& to, const Surface& from);

// ---------------------------------------------------------------- glTF output

struct MaterialDesc {
    std::string name;
    glm::vec4 color{1.0f};
    float roughness = 0.8f, metallic = 0.0f;
    std::vector<uint8_t> image;  // embedded image bytes (PNG), when textured
    std::string image_uri;       // or an external image relative to the model file
    std::string normal_uri;
    bool double_sided = false;
};

struct MeshNode {
    std::string name;
    std::vector<Surface> surfaces;
    int parent_bone = -1;  // >= 0: a rigid child of that joint (a bone attachment on import)
    bool skinned = false;
    glm::mat4 local{1.0f};  // relative to the joint (rigid meshes) or the root
    std::string material_file;  // written as the node's extras "material_override"
};

struct AnimationTrack {
    int bone;                         // joint index
    std::vector<float> times;         // seconds
    std::vector<glm::quat> rotations; // local rotations (rest rotation times the pose)
};

struct ModelDesc {
    std::string root_name;  // name of the top node (the importer names the root after the file)
    Rig rig;
    std::vector<MaterialDesc> materials;
    std::vector<MeshNode> meshes;
    std::vector<std::pair<std::string, std::vector<AnimationTrack>>> animations;
};

// Writes a binary glTF (.glb). Returns false when the file cannot be written.
bool write_glb(const std::string& path, const ModelDesc& model);

// Development aid: a flat-shaded orthographic side view (looking along -X) of some surfaces,
// written only when ZRV_ASSETGEN_PREVIEW is set in the environment.
bool preview_enabled();
void preview_side(const std::string& relative, const std::vector<const Surface*>& parts);

}  // namespace assetgen
