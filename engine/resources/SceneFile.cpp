/*
 * Builds node trees from JSON scene files and converts values between JSON and Variant. The
 * ".json" instancer gets its parsed document through the loader, so a scene used many times is
 * parsed once while it stays cached. Builder then walks the document recursively: it makes a node,
 * names it, sets its properties, then builds and attaches its children. An "instance" entry goes
 * back through ResourceLoader::instance, which stops cycles between files. Most bad input is
 * logged and then skipped or replaced, so one faulty entry does not lose the scene.
 */
#include "engine/resources/SceneFile.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/scene3d/Node3D.h"
#include "engine/storage/Files.h"

#include <cmath>
#include <limits>
#include <optional>

namespace engine {

using nlohmann::json;

std::shared_ptr<JsonDocument> JsonDocument::load(const std::string& file) {
    auto text = read_file(file);
    if (!text) {
        log_warn("Escena", "cannot read " + file);
        return nullptr;
    }
    auto doc = std::make_shared<JsonDocument>();
    // The throwing form of parse is used for its message, which goes into the log after the file
    // name.
    try {
        doc->json = json::parse(*text);
    } catch (const json::exception& e) {  // syntax, and numbers out of range ("1e400")
        log_warn("Escena", file + ": " + e.what());
        return nullptr;
    }
    return doc;
}

// Converts recursively and keeps whole and real numbers apart: 3 becomes an Int, 3.0 a Real. JSON
// null becomes an empty Variant.
Variant json_to_variant(const json& v) {
    switch (v.type()) {
        case json::value_t::boolean: return Variant(v.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return Variant(v.get<std::int64_t>());
        case json::value_t::number_float: return Variant(v.get<double>());
        case json::value_t::string: return Variant(v.get<std::string>());
        case json::value_t::array: {
            Array a;
            for (const auto& e : v) {
                a.push_back(json_to_variant(e));
            }
            return Variant(std::move(a));
        }
        case json::value_t::object: {
            Dictionary d;
            for (const auto& [k, e] : v.items()) {
                d.set(k, json_to_variant(e));
            }
            return Variant(std::move(d));
        }
        default: return Variant();
    }
}

// Vectors and colours are written as plain number arrays, so their type is not kept: Vector3(1, 2,
// 3) becomes [1, 2, 3], which json_to_variant reads back as an Array. A type without a case here
// becomes null.
json variant_to_json(const Variant& v) {
    switch (v.type()) {
        case Variant::Type::Bool: return v.as_bool();
        case Variant::Type::Int: return v.as_int();
        case Variant::Type::Real: return v.as_real();
        case Variant::Type::String: return v.as_string();
        case Variant::Type::Vector2: return json::array({v.as_vector2().x, v.as_vector2().y});
        case Variant::Type::Vector3: {
            Vector3 p = v.as_vector3();
            return json::array({p.x, p.y, p.z});
        }
        case Variant::Type::Color: {
            Color c = v.as_color();
            return json::array({c.r, c.g, c.b, c.a});
        }
        case Variant::Type::Array: {
            json a = json::array();
            for (const Variant& e : v.as_array()) {
                a.push_back(variant_to_json(e));
            }
            return a;
        }
        case Variant::Type::Dictionary: {
            json o = json::object();
            for (const auto& [k, e] : v.as_dictionary()) {
                // JSON keys are text, so two dictionary keys with the same text end up as one
                // entry holding the later value.
                o[k.as_string()] = variant_to_json(e);
            }
            return o;
        }
        default: return nullptr;
    }
}

bool json_to_float(const json& p_value, float& r_out) {
    if (!p_value.is_number()) {
        return false;
    }
    const double d = p_value.get<double>();
    // The range is checked as a double because converting an out-of-range double to float is
    // undefined; 1e39 is refused here. The negated comparison also refuses NaN, and r_out keeps
    // its old value on failure.
    if (!(std::abs(d) <= double(std::numeric_limits<float>::max()))) {
        return false;
    }
    r_out = static_cast<float>(d);
    return true;
}

namespace {

constexpr int MAX_NODE_DEPTH = 128;  // nesting of "children" within one file

// Needs exactly three numbers. On false, out may be partly written ([1, "x", 3] has already set
// the first component), so callers must discard it.
bool read_vec3(const json& j, Vector3& out) {
    if (!j.is_array() || j.size() != 3) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!json_to_float(j[i], out[i])) {
            return false;
        }
    }
    return true;
}

// The text under `key`: "" when absent, nothing when present but not a string.
std::optional<std::string> text_field(const json& spec, const char* key) {
    if (!spec.contains(key)) {
        return std::string();
    }
    if (!spec[key].is_string()) {
        return std::nullopt;
    }
    return spec[key].get<std::string>();
}

// Holds what one build needs. Both members are references, so the loader and the file name must
// outlive it; instance_scene keeps it only for the length of its call.
struct Builder {
    ResourceLoader& loader;
    const std::string& file;

    void error(const std::string& node, const std::string& what) const {
        log_warn("Escena", file + ": node \"" + node + "\": " + what);
    }

    void apply_transform(Node& node, const std::string& name, const json& t) const {
        auto* n3 = dynamic_cast<Node3D*>(&node);
        if (n3 == nullptr || !t.is_object()) {
            error(name, "transform on a node that is not 3D");
            return;
        }
        // These defaults stand for missing keys, so the transform is replaced as a whole:
        // {"origin": [0, 1, 0]} on an instanced scene also resets its root's rotation and scale.
        Vector3 origin(0), rot(0), scale(1);
        // One malformed part rejects all three, and the node keeps the transform it had.
        if ((t.contains("origin") && !read_vec3(t["origin"], origin)) ||
            (t.contains("rotation_deg") && !read_vec3(t["rotation_deg"], rot)) ||
            (t.contains("scale") && !read_vec3(t["scale"], scale))) {
            error(name, "transform needs three-number arrays");
            return;
        }
        n3->set_transform({basis_scaled(basis_from_euler_deg(rot), scale), origin});
    }

    // Returns null only when the entry is not an object. Any other failure still gives a node, so
    // the caller can go on attaching children.
    std::unique_ptr<Node> build(const json& spec, int depth = 0) {
        if (!spec.is_object()) {
            log_warn("Escena", file + ": a node entry is not an object");
            return nullptr;
        }
        // text_field tells an absent key ("") from one of the wrong type (nullopt); only the
        // second is reported, and both continue as an empty text.
        const std::optional<std::string> given_name = text_field(spec, "name");
        const std::optional<std::string> given_type = text_field(spec, "type");
        std::string name = given_name.value_or(std::string());
        if (!given_name) {
            error("?", "\"name\" is not a text; the node keeps its class's name");
        }
        const std::string type = given_type.value_or(std::string());
        if (!given_type) {
            error(name, "\"type\" is not a text");
        }
        std::unique_ptr<Node> node;
        // "instance" wins over "type": with both, the scene is built first and its root is then
        // changed to the given class. With neither, the entry becomes a plain Node.
        if (spec.contains("instance") && spec["instance"].is_string()) {
            node = loader.instance(spec["instance"].get<std::string>());
            if (!node) {
                error(name, "cannot instance " + spec["instance"].get<std::string>());
            } else if (!type.empty()) {
                node = retype(std::move(node), type, name);
            }
        } else if (!type.empty()) {
            node = create(type, name);
        } else {
            node = std::make_unique<Node>();
        }
        if (!node) {
            // Stands in for a scene or type that could not be made. Being a Node3D, it also
            // accepts the entry's "transform".
            node = std::make_unique<Node3D>();  // keeps the paths below it working
        }
        // Without a name in the entry, an instanced scene keeps the name of its own root.
        if (!name.empty()) {
            node->set_name(name);
        }
        if (spec.contains("props")) {
            if (!spec["props"].is_object()) {
                error(name, "\"props\" is not an object");
            } else {
                for (const auto& [key, value] : spec["props"].items()) {
                    // "transform" is handled apart because it is composed from three arrays rather
                    // than converted to one Variant.
                    if (key == "transform") {
                        apply_transform(*node, name, value);
                    } else if (!node->has_property(key)) {
                        error(name, "no tunable \"" + key + "\" on " + node->class_name());
                    } else if (!node->set(key, json_to_variant(value))) {
                        error(name, "bad value for \"" + key + "\"");
                    }
                }
            }
        }
        if (spec.contains("children") && !spec["children"].is_array()) {
            // The top entry has depth 0, so nodes at depth 128 are still built but their children
            // are not. The limit bounds the recursion of build.
            error(name, "\"children\" is not an array");
        } else if (spec.contains("children") && depth >= MAX_NODE_DEPTH) {
            error(name, "nested deeper than " + std::to_string(MAX_NODE_DEPTH) + " levels; its children are left out");
        } else if (spec.contains("children")) {
            for (const auto& child_spec : spec["children"]) {
                // The child comes back with its whole subtree and is attached afterwards, so a
                // "parent" path can reach only what is already under node: the contents of an
                // instanced scene and earlier siblings. If "B" names "A" as its parent, "A" must
                // come first in the array; otherwise "B" lands under the enclosing node.
                std::unique_ptr<Node> child = build(child_spec, depth + 1);
                if (!child) {
                    continue;
                }
                Node* parent = node.get();
                if (child_spec.is_object() && child_spec.contains("parent") &&
                    child_spec["parent"].is_string()) {
                    std::string where = child_spec["parent"].get<std::string>();
                    parent = node->get_node_or_null(where);
                    if (parent == nullptr) {
                        error(child->name(), "parent \"" + where + "\" not found; placed under \"" +
                                                 node->name() + "\"");
                        parent = node.get();
                    }
                }
                parent->add_child_node(std::move(child));
            }
        }
        return node;
    }

    std::unique_ptr<Node> create(const std::string& type, const std::string& name) const {
        std::unique_ptr<Object> obj = ClassDB::instance().create(type);
        if (!obj) {
            error(name, "unknown type \"" + type + "\"");
            return nullptr;
        }
        // Checked before release, while obj still owns the object, so something that is not a node
        // is destroyed on return.
        if (dynamic_cast<Node*>(obj.get()) == nullptr) {
            error(name, "\"" + type + "\" is not a node");
            return nullptr;
        }
        return std::unique_ptr<Node>(static_cast<Node*>(obj.release()));
    }

    // The instance's root takes another class; its children and transform move over.
    std::unique_ptr<Node> retype(std::unique_ptr<Node> old, const std::string& type,
                                 const std::string& name) const {
        // When the new class cannot be made, the instance is kept with its original root.
        std::unique_ptr<Node> fresh = create(type, name);
        if (!fresh) {
            return old;
        }
        // Name, scene path, transform and visibility are copied by hand. Other property values of
        // the old root are lost with it, so the entry's "props" are applied after this step.
        fresh->set_name(old->name());
        fresh->set_scene_file_path(old->scene_file_path());
        auto* a = dynamic_cast<Node3D*>(old.get());
        auto* b = dynamic_cast<Node3D*>(fresh.get());
        if (a != nullptr && b != nullptr) {
            b->set_transform(a->transform());
            b->set_visible(a->is_visible());
        }
        // Taking the first child each time keeps the order and needs no index, since every removal
        // shortens the list. Ownership passes from the old root to the new one.
        while (old->get_child_count() > 0) {
            fresh->add_child_node(old->remove_child(*old->get_child(0)));
        }
        return fresh;
    }
};

}  // namespace

std::unique_ptr<Node> instance_scene(ResourceLoader& loader, const json& doc,
                                     const std::string& file) {
    Builder b{loader, file};
    return b.build(doc);
}

void register_scene_files(ResourceLoader& loader) {
    loader.add_importer(".json", [](const std::string& file) -> std::shared_ptr<Resource> {
        return JsonDocument::load(file);
    });
    loader.add_instancer(".json", [](ResourceLoader& l, const std::string& file,
                                     const std::string& path) -> std::unique_ptr<Node> {
        // Loading by path goes through the loader's cache. The shared pointer held here keeps the
        // document alive during the build, even if the cache is cleared meanwhile.
        auto doc = l.load_as<JsonDocument>(path);
        if (!doc) {
            return nullptr;
        }
        return instance_scene(l, doc->json, file);
    });
}

}  // namespace engine
