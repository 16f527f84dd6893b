// Scene files: JSON node trees.
//   { "name": "...", "type": "<class>", "props": { tunable: value }, "instance": "<scene>",
//     "parent": "<path inside the enclosing node>", "children": [ ... ] }
// Nodes are made in pre-order, their tunables set through the setters before they are attached.
// Errors name the file and the node, and the rest of the scene still loads. Nesting deeper
// than 128 levels in one file is left out, and so is a scene that instances itself.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Node;
class ResourceLoader;
class Variant;

std::unique_ptr<Node> instance_scene(ResourceLoader& loader, const nlohmann::json& doc,
                                     const std::string& file);
// The value a scene file gives, as a Variant (arrays of numbers stay arrays; the tunable's
// conversion turns them into vectors or colours).
Variant json_to_variant(const nlohmann::json& value);
nlohmann::json variant_to_json(const Variant& value);
// A number that fits a float; false for anything else (text, or a value out of float range).
bool json_to_float(const nlohmann::json& p_value, float& r_out);
// Registers the ".json" importer and instancer.
void register_scene_files(ResourceLoader& loader);

}  // namespace engine
