/*
 * Reads a glTF file into shared resources plus flat tables of nodes and bones, then builds scene
 * trees from them on request. load() wraps load_checked(), which works in dependency order:
 * images, textures, materials, meshes, nodes, bones, skins, animations. Later stages look up
 * earlier ones by the file's own indices, so each of these tables must keep one entry per file
 * entry, even for a broken picture. Structural damage throws BadModel and abandons the whole file.
 * The animation paths computed at load time mirror the placement rules in instantiate(), so a
 * change to one needs the same change in the other.
 */
#include "engine/resources/GltfScene.h"

#include "engine/core/Log.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/BoneAttachment3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <unordered_map>

// The one place tinygltf's implementation is compiled. Pictures are decoded by our Image, so
// tinygltf needs none of stb.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

namespace engine {

namespace {

constexpr const char* TAG = "Modelos";
constexpr int MAX_NODE_DEPTH = 256;  // far beyond any rig; keeps every walk of the tree shallow

// What a damaged file throws inside load(), which turns it into one warning line.
struct BadModel : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// tinygltf marks an absent reference with -1, which fails here like any other bad index. Callers
// for which "none" is allowed test for a negative value first.
bool valid_index(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// The bytes of an accessor's elements, every size and offset checked without overflow.
struct AccessorBytes {
    // Points into the Model's own buffer, so it must not outlive the Model. Element i starts at
    // first + stride * i.
    const unsigned char* first = nullptr;
    size_t stride = 0;
    size_t count = 0;
    int components = 0;
    int component_size = 0;
};

// Follows accessor, buffer view and buffer in turn and checks each link before using it.
// read_floats() and read_indices() rely on this alone for their bounds and do no range checks of
// their own.
AccessorBytes accessor_bytes(const tinygltf::Model& m, int accessor, const char* what) {
    const auto bad = [&](const std::string& why) {
        return BadModel(std::string(what) + " accessor " + std::to_string(accessor) + ": " + why);
    };
    if (!valid_index(accessor, m.accessors.size())) throw bad("no such accessor");
    const tinygltf::Accessor& a = m.accessors[accessor];
    AccessorBytes r;
    r.components = tinygltf::GetNumComponentsInType(a.type);
    r.component_size = tinygltf::GetComponentSizeInBytes(a.componentType);
    if (r.components <= 0 || r.component_size <= 0) throw bad("unknown element type");
    if (!valid_index(a.bufferView, m.bufferViews.size())) throw bad("no such buffer view");
    const tinygltf::BufferView& view = m.bufferViews[a.bufferView];
    if (!valid_index(view.buffer, m.buffers.size())) throw bad("no such buffer");
    const auto& data = m.buffers[view.buffer].data;
    // The order of the two tests matters: the subtraction is unsigned and would wrap if the offset
    // were already past the end.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
        throw bad("buffer view past its buffer");
    }
    const size_t element = static_cast<size_t>(r.components) * static_cast<size_t>(r.component_size);
    // A stride of 0 means tightly packed elements, so three floats then advance by 12 bytes.
    // Interleaved vertex data gives a larger stride.
    r.stride = view.byteStride != 0 ? view.byteStride : element;
    if (r.stride < element) throw bad("stride shorter than an element");
    r.count = a.count;
    // Worked case: elements of 12 bytes, stride 16, a view of 44 bytes and offset 0 give (44 - 12)
    // / 16 = 2, so up to 3 elements fit, the last one ending at byte 32 + 12 = 44. An empty
    // accessor skips the test because count - 1 would wrap.
    if (r.count > 0) {
        // offset + stride * (count - 1) + element <= length, in a form that cannot overflow
        if (a.byteOffset > view.byteLength || view.byteLength - a.byteOffset < element ||
            (r.count - 1) > (view.byteLength - a.byteOffset - element) / r.stride) {
            throw bad("count of " + std::to_string(a.count) + " past its buffer view");
        }
    }
    r.first = data.data() + view.byteOffset + a.byteOffset;
    return r;
}

// Keeps the encoded bytes; our Image decodes them afterwards.
bool keep_image_bytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                      const unsigned char* bytes, int size, void*) {
    // The bytes are copied because the pointer belongs to the reader and is only lent for the
    // call. Returning true tells tinygltf that the picture was accepted, so an undecodable one
    // does not fail the model here.
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

// Reads an accessor as floats, `comps` per element (normalised integers scaled to [0, 1]).
// False when the file has no such attribute (index -1); a broken accessor throws.
bool read_floats(const tinygltf::Model& m, int accessor, int comps, std::vector<float>& out,
                 const char* what = "an") {
    // Only a negative index means "not there". An index past the accessor list is treated as
    // damage and throws in accessor_bytes().
    if (accessor < 0) {
        return false;
    }
    const AccessorBytes b = accessor_bytes(m, accessor, what);
    const tinygltf::Accessor& a = m.accessors[accessor];
    const int csize = b.component_size;
    // The count is bounded by the buffer's size, so this cannot overflow.
    out.assign(b.count * comps, 0.0f);
    for (size_t i = 0; i < b.count; ++i) {
        const unsigned char* p = b.first + b.stride * i;
        // Components the file has beyond comps are ignored, and those it lacks stay at the 0
        // written by assign(). A two-component accessor read with comps = 3 gives x, y, 0.
        for (int c = 0; c < std::min(comps, b.components); ++c) {
            const unsigned char* q = p + c * csize;
            float v = 0.0f;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied byte by byte with memcpy, here and in the cases below, because the
                    // element may lie at an address not aligned for its type.
                    std::memcpy(&v, q, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    v = a.normalized ? *q / 255.0f : *q;
                    break;
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    const auto s = static_cast<int8_t>(*q);
                    // Signed normalised values cover [-1, 1]. The lowest one needs the clamp, as
                    // -128 / 127 is about -1.008.
                    v = a.normalized ? std::max(s / 127.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, q, 2);
                    v = a.normalized ? s / 65535.0f : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t s;
                    std::memcpy(&s, q, 2);
                    v = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t s;
                    std::memcpy(&s, q, 4);
                    v = static_cast<float>(s);
                    break;
                }
                default:
                    throw BadModel(std::string(what) + " accessor of an unknown component type");
            }
            out[i * comps + c] = v;
        }
    }
    return true;
}

// Vertex indices, read as the unsigned integers they must be (a float would lose precision
// above 2^24 and cast out of range).
std::vector<uint32_t> read_indices(const tinygltf::Model& m, int accessor) {
    const AccessorBytes b = accessor_bytes(m, accessor, "index");
    // One index per element is assumed by the loop below, which reads only the first component.
    if (b.components != 1) throw BadModel("index accessor that is not scalar");
    const int type = m.accessors[accessor].componentType;
    std::vector<uint32_t> out(b.count);
    for (size_t i = 0; i < b.count; ++i) {
        const unsigned char* q = b.first + b.stride * i;
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = *q; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, q, 2);
                out[i] = v;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&out[i], q, 4); break;
            default: throw BadModel("index accessor of a component type other than unsigned");
        }
    }
    return out;
}

// A full matrix takes precedence over separate translation, rotation and scale. Parts the file
// leaves out keep their neutral values, so a bare node gets the identity.
Transform3D node_local(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) {
            // glTF and glm both store matrices column by column, so the 16 numbers are copied in
            // order without transposing.
            glm::value_ptr(m)[i] = static_cast<float>(n.matrix[i]);
        }
        return Transform3D::from_mat4(m);
    }
    Vector3 t(0.0f), s(1.0f);
    glm::quat r(1, 0, 0, 0);
    if (n.translation.size() == 3) {
        t = Vector3(n.translation[0], n.translation[1], n.translation[2]);
    }
    if (n.rotation.size() == 4) {
        // The file stores x, y, z, w while glm's constructor takes w first: [0, 0, 0, 1] becomes
        // quat(1, 0, 0, 0), no rotation.
        r = glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]),
                      float(n.rotation[2]));
    }
    if (n.scale.size() == 3) {
        s = Vector3(n.scale[0], n.scale[1], n.scale[2]);
    }
    // mat3_cast expects a unit quaternion; without normalising, a slightly off-length rotation
    // would add scale or skew to the basis.
    return {basis_scaled(glm::mat3_cast(glm::normalize(r)), s), t};
}

Color linear_color(const std::vector<double>& v) {
    // A missing or short colour counts as opaque white, the neutral factor. Three numbers get an
    // alpha of 1.
    if (v.size() < 3) {
        return Color(1, 1, 1, 1);
    }
    return Color(float(v[0]), float(v[1]), float(v[2]), v.size() > 3 ? float(v[3]) : 1.0f);
}

}  // namespace

// Never lets a std::exception out: every such failure ends as one warning and a null result, which
// the caller must test for. The half-built scene is released while the exception unwinds.
std::shared_ptr<GltfScene> GltfScene::load(const std::string& file) {
    try {
        return load_checked(file);
    } catch (const BadModel& e) {
        log_warn(TAG, "cannot load model " + file + ": " + e.what());
    } catch (const std::exception& e) {  // the JSON reader or an allocation
        log_warn(TAG, "cannot load model " + file + ": " + e.what());
    }
    return nullptr;
}

std::shared_ptr<GltfScene> GltfScene::load_checked(const std::string& file) {
    tinygltf::TinyGLTF reader;
    // Must be set before the load call, because tinygltf hands over embedded pictures while it
    // parses. Pictures in separate files do not come this way; they are left as a uri and opened
    // further down.
    reader.SetImageLoader(keep_image_bytes, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    // Only an ending of ".glb" or ".GLB" selects the binary reader; every other name is read as
    // JSON text.
    const bool binary = file.size() >= 4 && (file.substr(file.size() - 4) == ".glb" ||
                                             file.substr(file.size() - 4) == ".GLB");
    const bool ok = binary ? reader.LoadBinaryFromFile(&m, &err, &warn, file)
                           : reader.LoadASCIIFromFile(&m, &err, &warn, file);
    if (!ok) {
        // The reader reports failure through its result rather than by throwing, so this path logs
        // its own warning and load() merely passes the null on.
        log_warn(TAG, "cannot load model " + file + ": " + (err.empty() ? "unreadable" : err));
        return nullptr;
    }
    auto scene = std::make_shared<GltfScene>();
    scene->set_resource_path(file);
    {
        // Without a slash find_last_of() gives npos, and npos + 1 is 0, so the whole name is kept.
        // "models/crate.v2.glb" gives "crate.v2".
        std::string stem = file.substr(file.find_last_of('/') + 1);
        scene->root_name = stem.substr(0, stem.find_last_of('.'));
    }

    // Pictures and textures.
    std::vector<std::shared_ptr<Image>> images;
    for (size_t i = 0; i < m.images.size(); ++i) {
        const tinygltf::Image& gi = m.images[i];
        std::shared_ptr<Image> img;
        // Bytes are present for pictures kept by keep_image_bytes(). Otherwise a uri that is not
        // inline data names a file beside the model: "wood.png" in "models/crate.gltf" is opened
        // as "models/wood.png".
        if (!gi.image.empty()) {
            img = Image::load_from_memory(gi.image.data(), gi.image.size(),
                                          file + " image " + gi.name);
        } else if (!gi.uri.empty() && gi.uri.rfind("data:", 0) != 0) {
            img = Image::load(file.substr(0, file.find_last_of('/') + 1) + gi.uri);
        }
        if (!img) {
            // A picture that cannot be had is replaced rather than dropped. Leaving it out would
            // shift later entries, and textures would then pick the wrong image by index.
            img = Image::stand_in();
        }
        img->set_resource_name(gi.name);
        images.push_back(img);
    }
    for (const tinygltf::Texture& gt : m.textures) {
        std::shared_ptr<Texture> tex;
        if (gt.source >= 0 && gt.source < static_cast<int>(images.size())) {
            tex = Texture::from_image(images[gt.source]);
            const tinygltf::Image& gi = m.images[gt.source];
            // Set for pictures that have no file of their own: those in a buffer view, without a
            // uri, or inlined as a data uri.
            tex->embedded = gi.bufferView >= 0 || gi.uri.empty() || gi.uri.rfind("data:", 0) == 0;
        } else {
            tex = Texture::from_image(Image::stand_in());
        }
        if (gt.sampler >= 0 && gt.sampler < static_cast<int>(m.samplers.size())) {
            const tinygltf::Sampler& s = m.samplers[gt.sampler];
            // Only the magnification filter decides between Nearest and Linear; an unset one
            // becomes Linear.
            tex->filter = s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? TextureFilter::Nearest
                                                                         : TextureFilter::Linear;
            // The horizontal wrap mode stands for both directions, and mirrored repeat counts as
            // plain repeat.
            tex->repeat = s.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
            // An unset minification filter (-1) gets mipmaps. Otherwise the comparison works
            // because the four mipmap modes have higher constants than plain nearest and linear.
            tex->mipmaps =
                s.minFilter == -1 || s.minFilter >= TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST;
        }
        scene->textures.push_back(tex);
    }
    // Returns null for -1 as well as for an index past the list, so a bad texture reference leaves
    // the material untextured instead of failing the file.
    auto texture_at = [&](int index) -> std::shared_ptr<Texture> {
        return index >= 0 && index < static_cast<int>(scene->textures.size())
                   ? scene->textures[index]
                   : nullptr;
    };

    // Materials, kept by name.
    for (const tinygltf::Material& gm : m.materials) {
        auto mat = std::make_shared<StandardMaterial3D>();
        mat->set_resource_name(gm.name);
        const auto& pbr = gm.pbrMetallicRoughness;
        // glTF colour factors are linear, while the material's colours are given in sRGB.
        mat->albedo_color = linear_color(pbr.baseColorFactor).linear_to_srgb();
        // Alpha is not a light intensity and must not go through the sRGB curve, so it is set
        // again from the file's number.
        mat->albedo_color.a = pbr.baseColorFactor.size() > 3 ? float(pbr.baseColorFactor[3]) : 1.0f;
        mat->albedo_texture = texture_at(pbr.baseColorTexture.index);
        mat->metallic = float(pbr.metallicFactor);
        mat->roughness = float(pbr.roughnessFactor);
        // Emission stays off for a black factor without a texture. A texture alone is enough to
        // turn it on.
        if (gm.emissiveFactor.size() >= 3 &&
            (gm.emissiveFactor[0] > 0 || gm.emissiveFactor[1] > 0 || gm.emissiveFactor[2] > 0 ||
             gm.emissiveTexture.index >= 0)) {
            mat->emission_enabled = true;
            mat->emission = linear_color(gm.emissiveFactor).linear_to_srgb();
            mat->emission_texture = texture_at(gm.emissiveTexture.index);
        }
        if (auto n = texture_at(gm.normalTexture.index)) {
            mat->normal_enabled = true;
            mat->normal_texture = n;
            mat->normal_scale = float(gm.normalTexture.scale);
        }
        // Any other mode, glTF's OPAQUE included, leaves the material's default transparency.
        if (gm.alphaMode == "BLEND") {
            mat->transparency = Transparency::Alpha;
        } else if (gm.alphaMode == "MASK") {
            mat->transparency = Transparency::AlphaScissor;
            mat->alpha_scissor_threshold = float(gm.alphaCutoff);
        }
        if (gm.doubleSided) {
            mat->cull_mode = CullMode::Disabled;
        }
        scene->materials.push_back(mat);
    }

    // Meshes: one surface per primitive, triangles turned clockwise.
    for (const tinygltf::Mesh& gmesh : m.meshes) {
        auto mesh = std::make_shared<ArrayMesh>();
        mesh->set_resource_name(gmesh.name);
        mesh->set_resource_path(file);
        for (const tinygltf::Primitive& prim : gmesh.primitives) {
            // A negative mode means the file gave none, for which glTF prescribes triangles.
            const int mode = prim.mode < 0 ? TINYGLTF_MODE_TRIANGLES : prim.mode;
            // Points, lines and fans are left out, so a mesh can have fewer surfaces than the file
            // has primitives, or none at all.
            if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP) {
                continue;
            }
            auto attr = [&](const char* name) {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            SurfaceArrays s;
            std::vector<float> f;
            if (!read_floats(m, attr("POSITION"), 3, f, "position")) {
                // Positions are the one attribute a surface cannot do without; they also set n,
                // the vertex count that everything else is measured against.
                throw BadModel("mesh without positions: " + gmesh.name);
            }
            const size_t n = f.size() / 3;
            for (size_t i = 0; i < n; ++i) {
                s.positions.emplace_back(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]);
            }
            // Reads one optional attribute and passes each vertex's numbers to add. If the
            // attribute is absent, or its count differs from n, nothing is added, so each array
            // ends up empty or with exactly one entry per position. A broken accessor still
            // throws.
            auto fill = [&](const char* name, int comps, auto&& add) {
                std::vector<float> v;
                if (read_floats(m, attr(name), comps, v, name) && v.size() / comps == n) {
                    for (size_t i = 0; i < n; ++i) {
                        add(&v[i * comps]);
                    }
                }
            };
            fill("NORMAL", 3, [&](const float* p) { s.normals.emplace_back(p[0], p[1], p[2]); });
            fill("TANGENT", 4,
                 [&](const float* p) { s.tangents.emplace_back(p[0], p[1], p[2], p[3]); });
            fill("TEXCOORD_0", 2, [&](const float* p) { s.uvs.emplace_back(p[0], p[1]); });
            fill("TEXCOORD_1", 2, [&](const float* p) { s.uv2s.emplace_back(p[0], p[1]); });
            {
                const int ca = attr("COLOR_0");
                // Three-component colours have to be read as three: asking read_floats() for four
                // would fill the missing alpha with 0 and make the vertices transparent, where the
                // code below supplies 1.
                const int cc =
                    valid_index(ca, m.accessors.size()) && tinygltf::GetNumComponentsInType(m.accessors[ca].type) == 3
                        ? 3
                        : 4;
                fill("COLOR_0", cc, [&](const float* p) {
                    Color c(p[0], p[1], p[2], cc == 4 ? p[3] : 1.0f);
                    const float a = c.a;
                    c = c.linear_to_srgb();  // stored as sRGB
                    c.a = a;
                    s.colors.push_back(c);
                });
            }
            fill("JOINTS_0", 4, [&](const float* p) {
                for (int k = 0; k < 4; ++k) {
                    // Written as a negated range test so that NaN fails too, since every
                    // comparison with NaN is false. The check has to come before the casts, as
                    // converting an out-of-range float to int is undefined.
                    if (!(p[k] >= 0.0f && p[k] <= 65535.0f)) throw BadModel("joint index out of range");
                }
                // These numbers are positions in the skin's joint list, not node or bone indices.
                // The skin's binds, added in that same order further down, translate them to
                // bones.
                s.bones.push_back({int(p[0]), int(p[1]), int(p[2]), int(p[3])});
            });
            fill("WEIGHTS_0", 4,
                 [&](const float* p) { s.weights.emplace_back(p[0], p[1], p[2], p[3]); });
            // Bones and weights are only usable as a pair. If fill() dropped one of them, the
            // other goes as well and the surface is treated as unskinned.
            if (s.bones.size() != s.weights.size()) {
                s.bones.clear();
                s.weights.clear();
            }
            std::vector<uint32_t> idx;
            if (prim.indices >= 0) {
                idx = read_indices(m, prim.indices);
            } else {
                for (size_t i = 0; i < n; ++i) {
                    idx.push_back(static_cast<uint32_t>(i));
                }
            }
            // Checked before the indices are used for anything, so later code can look up
            // positions by index without testing each one.
            if (std::any_of(idx.begin(), idx.end(), [n](uint32_t i) { return i >= n; })) {
                throw BadModel("vertex index out of range in " + gmesh.name);
            }
            // glTF fronts are counter-clockwise: unroll strips, then swap two corners.
            SurfaceArrays tmp;
            // A temporary surface lends the strip unrolling of triangle_indices(), whose result is
            // a plain list of triples whatever the mode was.
            tmp.primitive = mode == TINYGLTF_MODE_TRIANGLES ? PrimitiveType::Triangles
                                                            : PrimitiveType::TriangleStrip;
            tmp.positions = s.positions;
            tmp.indices = idx;
            idx = tmp.triangle_indices();
            if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
                // triangle_indices() flips odd strip triangles for a clockwise strip; glTF's
                // strip starts counter-clockwise, which the swap below fixes for all.
            }
            // Swapping the last two corners reverses a triangle while keeping its first corner.
            // The strip 0, 1, 2, 3 unrolls to 0, 1, 2 and 2, 1, 3, and leaves here as 0, 2, 1 and
            // 2, 3, 1.
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                std::swap(idx[i + 1], idx[i + 2]);
            }
            s.indices = std::move(idx);
            std::shared_ptr<Material> mat;
            // A primitive without a material keeps a null pointer, which is allowed; an index that
            // points nowhere is damage and throws.
            if (prim.material >= 0) {
                if (!valid_index(prim.material, scene->materials.size())) throw BadModel("no such material");
                mat = scene->materials[prim.material];
            }
            mesh->add_surface(std::move(s), mat, gmesh.name);
        }
        scene->meshes.push_back(mesh);
    }

    // Nodes, with names made unique over the file so animation paths stay unambiguous.
    std::set<std::string> used{"Skeleton3D", "AnimationPlayer"};
    std::unordered_map<std::string, int> next_suffix;
    scene->nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const tinygltf::Node& gn = m.nodes[i];
        NodeDesc& d = scene->nodes[i];
        std::string name = gn.name.empty() ? "Node" + std::to_string(i) : gn.name;
        // Slash and colon separate nodes and bones in animation paths, so a name must not contain
        // them: "arm:L" becomes "arm_L". This has to precede the uniqueness test, since two
        // different names can become equal here.
        std::replace(name.begin(), name.end(), '/', '_');
        std::replace(name.begin(), name.end(), ':', '_');
        if (used.count(name)) {
            // Each name remembers the next suffix to try, so many equal names stay linear.
            int& k = next_suffix.try_emplace(name, 2).first->second;
            while (used.count(name + std::to_string(k))) {
                ++k;
            }
            name += std::to_string(k++);
        }
        used.insert(name);
        d.name = name;
        d.local = node_local(gn);
        // A negative index means the node has no mesh or skin and is kept as it is. Checking here
        // lets instantiate() index the mesh table directly.
        if ((gn.mesh >= 0 && !valid_index(gn.mesh, scene->meshes.size())) ||
            (gn.skin >= 0 && !valid_index(gn.skin, m.skins.size()))) {
            throw BadModel("node " + std::to_string(i) + " names a mesh or skin that is not there");
        }
        d.mesh = gn.mesh;
        d.skin = gn.skin;
        if (gn.extras.IsObject() && gn.extras.Has("material_override") &&
            gn.extras.Get("material_override").IsString()) {
            d.material_override = gn.extras.Get("material_override").Get<std::string>();
        }
        for (int c : gn.children) {
            if (!valid_index(c, m.nodes.size()) || c == static_cast<int>(i)) {
                throw BadModel("node " + std::to_string(i) + " has a bad child " + std::to_string(c));
            }
            d.children.push_back(c);
        }
    }
    for (size_t i = 0; i < scene->nodes.size(); ++i) {
        for (int c : scene->nodes[i].children) {
            // The first node in file order that lists a child becomes its parent; later claims by
            // other nodes are discarded below.
            if (scene->nodes[c].parent < 0) {
                scene->nodes[c].parent = static_cast<int>(i);
            }
        }
    }
    // Drop child links that a corrupt file gives twice, so the tree stays a tree.
    for (size_t i = 0; i < scene->nodes.size(); ++i) {
        auto& ch = scene->nodes[i].children;
        ch.erase(
            std::remove_if(ch.begin(), ch.end(),
                           [&](int c) { return scene->nodes[c].parent != static_cast<int>(i); }),
            ch.end());
    }
    // A parent chain that loops, or one deeper than any model needs, makes the file unusable:
    // every walk below follows these chains.
    for (size_t i = 0; i < scene->nodes.size(); ++i) {
        int depth = 0;
        // A loop never reaches a negative parent, so the depth limit catches it as well. The limit
        // also bounds the recursion in add_bones() and in instantiate().
        for (int p = scene->nodes[i].parent; p >= 0; p = scene->nodes[p].parent) {
            if (++depth > MAX_NODE_DEPTH) {
                throw BadModel("node tree deeper than " + std::to_string(MAX_NODE_DEPTH) + " levels or looping");
            }
        }
    }
    // The file's default scene is used if it exists, otherwise the first one, and -1 when the file
    // has no scenes.
    const int scene_index =
        m.defaultScene >= 0 && m.defaultScene < static_cast<int>(m.scenes.size())
            ? m.defaultScene
            : (m.scenes.empty() ? -1 : 0);
    if (scene_index >= 0) {
        for (int r : m.scenes[scene_index].nodes) {
            // A listed root that also has a parent is skipped, because the walk would reach it a
            // second time through that parent.
            if (r >= 0 && r < static_cast<int>(scene->nodes.size()) && scene->nodes[r].parent < 0) {
                scene->roots.push_back(r);
            }
        }
    } else {
        // Without any scene, every node that has no parent counts as a root.
        for (size_t i = 0; i < scene->nodes.size(); ++i) {
            if (scene->nodes[i].parent < 0) {
                scene->roots.push_back(static_cast<int>(i));
            }
        }
    }

    // One skeleton for every joint of the file, bones in tree order (parents first).
    std::set<int> joints;
    for (const tinygltf::Skin& sk : m.skins) {
        for (int j : sk.joints) {
            if (j >= 0 && j < static_cast<int>(scene->nodes.size())) {
                joints.insert(j);
            }
        }
    }
    // Visits a node before its children, so a parent's bone number is always lower than its
    // child's. instantiate() depends on that when it sets bone parents while adding bones one by
    // one.
    std::function<void(int)> add_bones = [&](int ni) {
        NodeDesc& d = scene->nodes[ni];
        if (joints.count(ni)) {
            int parent_bone = -1;
            // Looks for the nearest ancestor that is already a bone, passing over plain nodes in
            // between.
            for (int p = d.parent; p >= 0; p = scene->nodes[p].parent) {
                if (scene->nodes[p].bone >= 0) {
                    parent_bone = scene->nodes[p].bone;
                    break;
                }
            }
            // The first joint reached decides where the skeleton hangs: under that joint's own
            // parent node. Later top joints have to adapt to this place.
            if (parent_bone < 0 && scene->bones.empty()) {
                scene->skeleton_parent_node = d.parent;
            }
            d.bone = static_cast<int>(scene->bones.size());
            Transform3D rest = d.local;
            if (parent_bone < 0) {
                // A second top joint under another parent: its rest relative to the skeleton.
                Transform3D up;
                // Multiplying each ancestor on the left gives the transform from the parent's
                // space to the file's root; the second loop does the same for the skeleton's node.
                // For the first top joint both chains are the same, so its rest comes out as its
                // own local transform.
                for (int p = d.parent; p >= 0; p = scene->nodes[p].parent) {
                    up = scene->nodes[p].local * up;
                }
                Transform3D skel;
                for (int p = scene->skeleton_parent_node; p >= 0; p = scene->nodes[p].parent) {
                    skel = scene->nodes[p].local * skel;
                }
                rest = skel.affine_inverse() * up * d.local;
            } else if (scene->nodes[d.parent].bone < 0) {
                // Plain nodes between two joints fold into the child's rest.
                Transform3D between;
                // Stops at the nearest joint. For joint A, plain node P and joint B in a row, B's
                // rest is P.local * B.local, relative to bone A.
                for (int p = d.parent; p >= 0 && scene->nodes[p].bone < 0;
                     p = scene->nodes[p].parent) {
                    between = scene->nodes[p].local * between;
                }
                rest = between * d.local;
            }
            scene->bones.push_back({d.name, parent_bone, rest});
        }
        for (int c : d.children) {
            add_bones(c);
        }
    };
    for (int r : scene->roots) {
        add_bones(r);
    }
    for (const tinygltf::Skin& sk : m.skins) {
        auto skin = std::make_shared<Skin>();
        skin->set_resource_name(sk.name);
        std::vector<float> ibm;
        // Without matrices, or with a number of them that does not match the joints, every bind
        // keeps the default transform, which glTF defines as the identity.
        const bool has_ibm = read_floats(m, sk.inverseBindMatrices, 16, ibm, "inverse bind matrix") &&
                             ibm.size() / 16 == sk.joints.size();
        for (size_t j = 0; j < sk.joints.size(); ++j) {
            const int node = sk.joints[j];
            // A joint outside the scene's tree was never visited by add_bones() and so has no
            // bone.
            const bool ok = node >= 0 && node < static_cast<int>(scene->nodes.size()) &&
                            scene->nodes[node].bone >= 0;
            Transform3D pose;
            if (has_ibm) {
                glm::mat4 mm;
                std::memcpy(glm::value_ptr(mm), &ibm[j * 16], 16 * sizeof(float));
                pose = Transform3D::from_mat4(mm);
            }
            // Even an unusable joint gets a bind, with bone -1, because vertices refer to binds by
            // position; skipping one would shift all later ones.
            skin->add_bind(ok ? scene->nodes[node].bone : -1, ok ? scene->nodes[node].name : "",
                           pose);
        }
        scene->skins.push_back(skin);
    }

    // Where each node lands in an instance, for the animation tracks. The skeleton hangs
    // under a chain of plain nodes, so its path comes first from that chain alone; then one
    // pass in tree order fills every node's path from its parent's.
    auto under_skeleton = [&](const NodeDesc& d) {
        return d.bone >= 0 || (d.skin >= 0 && d.mesh >= 0) || (d.parent >= 0 && scene->nodes[d.parent].bone >= 0);
    };
    std::string skel_path = "Skeleton3D";
    for (int p = scene->skeleton_parent_node; p >= 0; p = scene->nodes[p].parent) {
        // Such a chain would make the skeleton its own ancestor, and no path could be written for
        // it.
        if (under_skeleton(scene->nodes[p])) {
            throw BadModel("a skeleton placed under one of its own joints or meshes");
        }
        // Walking upwards, each name goes in front. A skeleton under "Rig", itself under "Root",
        // gives "Root/Rig/Skeleton3D".
        skel_path = scene->nodes[p].name + "/" + skel_path;
    }
    std::vector<std::string> paths(scene->nodes.size());
    // The vector serves as a stack. Children are pushed only after their parent's path is set,
    // which the last branch below needs. Nodes not reached from a root keep an empty path.
    for (std::vector<int> order(scene->roots.begin(), scene->roots.end()); !order.empty();) {
        const int ni = order.back();
        order.pop_back();
        const NodeDesc& d = scene->nodes[ni];
        if (d.bone >= 0) {
            // The tests run from special to general, and the order counts: a root that is a joint
            // or a skinned mesh still belongs to the skeleton. A joint "hip" gets
            // "Root/Rig/Skeleton3D:hip".
            paths[ni] = skel_path + ":" + d.name;
        } else if (d.skin >= 0 && d.mesh >= 0) {
            paths[ni] = skel_path + "/" + d.name;
        } else if (d.parent < 0) {
            paths[ni] = d.name;
        } else if (scene->nodes[d.parent].bone >= 0) {
            // Has to spell the attachment's name just as attachment_for() does in instantiate().
            paths[ni] = skel_path + "/BoneAttachment_" + scene->nodes[d.parent].name + "/" + d.name;
        } else {
            paths[ni] = paths[d.parent] + "/" + d.name;
        }
        order.insert(order.end(), d.children.begin(), d.children.end());
    }
    for (const tinygltf::Animation& ga : m.animations) {
        auto anim = std::make_shared<Animation>();
        const std::string name =
            ga.name.empty() ? "Animation" + std::to_string(scene->animations.size()) : ga.name;
        anim->set_resource_name(name);
        for (const tinygltf::AnimationChannel& ch : ga.channels) {
            // A channel without a usable target or sampler is skipped, and the rest of the
            // animation is still loaded.
            if (ch.target_node < 0 || ch.target_node >= static_cast<int>(scene->nodes.size()) ||
                ch.sampler < 0 || ch.sampler >= static_cast<int>(ga.samplers.size())) {
                continue;
            }
            AnimationTrack tr;
            int comps = 3;
            if (ch.target_path == "translation") {
                tr.kind = AnimationTrack::Kind::Position;
            } else if (ch.target_path == "rotation") {
                tr.kind = AnimationTrack::Kind::Rotation;
                comps = 4;
            } else if (ch.target_path == "scale") {
                tr.kind = AnimationTrack::Kind::Scale;
            } else {
                continue;  // morph weights are not used
            }
            const tinygltf::AnimationSampler& smp = ga.samplers[ch.sampler];
            std::vector<float> times, values;
            if (!read_floats(m, smp.input, 1, times, "key time") ||
                !read_floats(m, smp.output, comps, values, "key value")) {
                continue;
            }
            const bool cubic = smp.interpolation == "CUBICSPLINE";
            tr.step = smp.interpolation == "STEP";
            for (size_t k = 0; k < times.size(); ++k) {
                // Cubic keys are (in-tangent, value, out-tangent); the value is sampled linearly.
                const size_t at = cubic ? (k * 3 + 1) * comps : k * comps;
                // If there are fewer values than times, the track ends at the last complete key,
                // so times and values stay equally long.
                if (at + comps > values.size()) {
                    break;
                }
                Vector4 v(values[at], values[at + 1], values[at + 2],
                          comps == 4 ? values[at + 3] : 0.0f);
                tr.times.push_back(times[k]);
                tr.values.push_back(v);
                anim->length = std::max(anim->length, times[k]);
            }
            // An empty path marks a node the walk from the roots never reached, so no instance
            // would contain anything for the track to move.
            if (paths[ch.target_node].empty()) {
                continue;  // a node outside the scene's tree
            }
            tr.path = paths[ch.target_node];
            anim->add_track(std::move(tr));
        }
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        // glTF has no loop flag, so the name decides, ignoring case: "Walk_Loop" loops and
        // "Loop_start" does not.
        anim->loop = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, "loop") == 0;
        scene->animations.push_back({name, anim});
    }
    return scene;
}

// Builds a unit cube under a root of the given name. Like instantiate(), it returns a Node3D root
// owned by the caller, so the result can be placed in the same way as a real model.
std::unique_ptr<Node> GltfScene::stand_in(const std::string& name) {
    auto root = std::make_unique<Node3D>(name);
    auto& box = root->add_child(std::make_unique<MeshInstance3D>("StandIn"));
    box.set_mesh(primitives::box({1, 1, 1}));
    box.set_material_override(StandardMaterial3D::stand_in());
    return root;
}

// Creates new nodes on every call and leaves the loaded tables as they are. Joints become bones of
// one skeleton, skinned meshes become its children, and everything else follows the file's tree.
std::unique_ptr<Node> GltfScene::instantiate() const {
    auto root = std::make_unique<Node3D>(root_name);
    Skeleton3D* skeleton = nullptr;
    // Keyed by bone number, so all plain children of a joint share one attachment.
    std::unordered_map<int, BoneAttachment3D*> attachments;

    auto make_skeleton = [&](Node& under) {
        auto& s = under.add_child(std::make_unique<Skeleton3D>("Skeleton3D"));
        for (const BoneDesc& b : bones) {
            const int i = s.add_bone(b.name);
            // b.parent counts within the bones table, so it is valid only because bones are added
            // in that table's order and parents come first.
            s.set_bone_parent(i, b.parent);
            s.set_bone_rest(i, b.rest);
        }
        skeleton = &s;
    };
    // Top joints without a parent node put the skeleton directly under the root. In all other
    // cases build() creates it on reaching the parent node.
    if (!bones.empty() && skeleton_parent_node < 0) {
        make_skeleton(*root);
    }
    auto attachment_for = [&](const NodeDesc& joint) -> Node& {
        auto it = attachments.find(joint.bone);
        if (it != attachments.end()) {
            return *it->second;
        }
        auto& a =
            skeleton->add_child(std::make_unique<BoneAttachment3D>("BoneAttachment_" + joint.name));
        a.bone_name = joint.name;
        attachments[joint.bone] = &a;
        return a;
    };

    std::function<void(int, Node&)> build = [&](int ni, Node& under) {
        const NodeDesc& d = nodes[ni];
        Node* here = nullptr;
        if (d.bone >= 0) {
            // Joints are bones; their plain children hang from an attachment.
            for (int c : d.children) {
                // Child joints and skinned meshes do not hang from an attachment. The former make
                // no node of their own, and the latter go to the skeleton itself, so under is
                // simply passed along.
                if (nodes[c].bone >= 0 || (nodes[c].skin >= 0 && nodes[c].mesh >= 0)) {
                    build(c, under);
                } else if (skeleton != nullptr) {
                    build(c, attachment_for(d));
                }
            }
            // A joint makes no node, as its transform already lives in the bone's rest.
            return;
        }
        std::unique_ptr<Node3D> made;
        if (d.mesh >= 0) {
            auto mi = std::make_unique<MeshInstance3D>(d.name);
            mi->set_mesh(meshes[d.mesh]);
            mi->material_override_path = d.material_override;  // loaded on entering the tree
            if (d.skin >= 0 && d.skin < static_cast<int>(skins.size())) {
                mi->set_skin(skins[d.skin]);
                // The path is relative to the mesh instance, whose parent is the skeleton itself.
                mi->skeleton = "..";
            } else {
                mi->skeleton.clear();
            }
            made = std::move(mi);
        } else {
            made = std::make_unique<Node3D>(d.name);
        }
        const bool skinned = d.skin >= 0 && d.mesh >= 0 && skeleton != nullptr;
        // glTF ignores the transform of a skinned mesh's own node, as the joints alone place its
        // vertices. Applying it here would move the mesh twice.
        if (!skinned) {
            made->set_transform(d.local);
        }
        Node& parent_node = skinned ? static_cast<Node&>(*skeleton) : under;
        // The parent takes ownership, so the reference that add_child() returns is used from here
        // on instead of the emptied pointer.
        here = &parent_node.add_child(std::move(made));
        // Done before the children are built, because the joints among them need the skeleton for
        // their attachments and skinned meshes.
        if (!bones.empty() && skeleton == nullptr && skeleton_parent_node == ni) {
            make_skeleton(*here);
        }
        for (int c : d.children) {
            build(c, *here);
        }
    };
    // The skeleton exists before any skinned mesh is placed: skinned meshes under a joint-free
    // branch built first would otherwise find none.
    for (int r : roots) {
        build(r, *root);
    }
    if (!animations.empty()) {
        // The player is a direct child of the root, which is the node the track paths start from.
        auto& player = root->add_child(std::make_unique<AnimationPlayer>("AnimationPlayer"));
        for (const AnimationDesc& a : animations) {
            player.add_animation(a.name, a.animation);
        }
    }
    return root;
}

}  // namespace engine
