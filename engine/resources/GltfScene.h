// A glTF 2.0 model (.glb or .gltf) read once and instanced as often as needed: meshes,
// materials, textures and skins are shared by every instance. An instance is a node subtree:
//   <root Node3D named after the file>
//     ... the file's nodes (Node3D / MeshInstance3D) ...
//       Skeleton3D            every joint of the file's skins as a bone (rest = the joint's
//                             local transform), placed where the top joint's parent is
//         <skinned meshes>    MeshInstance3D, skeleton "..", with the skin's bind poses
//         BoneAttachment3D    one per joint that has non-joint children, holding them
//     AnimationPlayer         every animation (bones keyed as pose = rest^-1 * animated local)
// Front faces are clockwise in the engine, so triangles are turned round on import. Images
// stored inside the file give textures marked embedded. A file that cannot be read gives one
// warning naming the path and a magenta stand-in box.
#pragma once

#include "engine/resources/Animation.h"
#include "engine/resources/ArrayMesh.h"
#include "engine/resources/Resource.h"
#include "engine/resources/Skin.h"
#include "engine/resources/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class GltfScene : public Resource {
public:
    struct NodeDesc {
        std::string name;
        int parent = -1;
        std::vector<int> children;
        Transform3D local;
        int mesh = -1;
        int skin = -1;
        int bone = -1;                  // index in the skeleton when this node is a joint
        std::string material_override;  // node extras "material_override": a material file
    };
    struct BoneDesc {
        std::string name;
        int parent = -1;
        Transform3D rest;
    };

    // Null (and one warning naming the path) when the file cannot be read.
    static std::shared_ptr<GltfScene> load(const std::string& file);
    // A fresh subtree; the caller records the scene path on the root.
    std::unique_ptr<Node> instantiate() const;
    // What a model that failed to load becomes: a root with a magenta box.
    static std::unique_ptr<Node> stand_in(const std::string& name);

    std::string root_name;
    std::vector<NodeDesc> nodes;
    std::vector<int> roots;
    std::vector<std::shared_ptr<ArrayMesh>> meshes;
    std::vector<std::shared_ptr<Skin>> skins;  // bind bones refer to the one skeleton
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<BoneDesc> bones;    // parents before children
    int skeleton_parent_node = -1;  // glTF node the skeleton hangs under (-1: the root)
    Transform3D skeleton_offset;    // the skeleton's transform under that node
    struct AnimationDesc {
        std::string name;
        std::shared_ptr<Animation> animation;  // track paths made relative to the root
    };
    std::vector<AnimationDesc> animations;

private:
    static std::shared_ptr<GltfScene> load_checked(const std::string& file);  // throws on a damaged file
};

}  // namespace engine
