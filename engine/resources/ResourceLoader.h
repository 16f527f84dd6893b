// Loads resources by the game's paths relative to the asset roots ("Sonidos/cascos.ogg",
// "Caballos/Caballo_Ingles"). A path without extension is tried with each known extension; an
// alias table maps other names to files; loads are cached by resolved path. Areas of the engine
// register an importer (file -> resource) or an instancer (file -> node subtree) per extension.
#pragma once

#include "engine/resources/Resource.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;
class ResourceLoader;

class ResourceLoader {
public:
    using Importer = std::function<std::shared_ptr<Resource>(const std::string& file)>;
    using Instancer = std::function<std::unique_ptr<Node>(ResourceLoader&, const std::string& file,
                                                          const std::string& path)>;

    ResourceLoader();

    void add_root(const std::string& folder);  // searched in the order added
    const std::vector<std::string>& roots() const { return roots_; }
    void add_alias(const std::string& from, const std::string& to);
    bool load_aliases(const std::string& json_file);  // {"from": "to", ...}

    // ".png". An importer that names its own failures in a log line (p_tells_why) is not
    // followed by the loader's line, so a bad file gives one line.
    void add_importer(const std::string& extension, Importer importer, bool p_tells_why = false);
    void add_instancer(const std::string& extension, Instancer instancer);

    // The file a game path stands for, or "" when there is none.
    std::string resolve(const std::string& path) const;
    bool exists(const std::string& path) const { return !resolve(path).empty(); }
    // Entries of an asset folder over every root (hidden ones skipped), sorted, no duplicates.
    std::vector<std::string> list_files(const std::string& folder) const;
    std::vector<std::string> list_folders(const std::string& folder) const;

    // Cached. Null (and one log line) when the file is missing or cannot be imported.
    std::shared_ptr<Resource> load(const std::string& path);
    template <class T>
    std::shared_ptr<T> load_as(const std::string& path) {
        return std::dynamic_pointer_cast<T>(load(path));
    }
    // A fresh node subtree from a scene or model file; its root records `path`. Null, with a
    // line, for a scene that instances itself (directly or through others) or scenes nested
    // more than MAX_INSTANCE_NESTING deep.
    std::unique_ptr<Node> instance(const std::string& path);
    static constexpr size_t MAX_INSTANCE_NESTING = 16;
    void clear_cache() { cache_.clear(); }

private:
    std::string canonical(const std::string& path) const;

    std::vector<std::string> roots_;
    std::unordered_map<std::string, std::string> aliases_;
    std::vector<std::string> extensions_;  // in registration order
    std::unordered_map<std::string, Importer> importers_;
    std::unordered_map<std::string, bool> importer_tells_why_;
    std::vector<std::string> instancing_;  // files being instanced now, outermost first
    std::unordered_map<std::string, Instancer> instancers_;
    std::unordered_map<std::string, std::shared_ptr<Resource>> cache_;
};

std::string path_extension(const std::string& path);  // ".png", lower case; "" without one

}  // namespace engine
