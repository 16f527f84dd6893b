/*
 * Turns a game path into a file under one of the asset roots and passes that file to the importer
 * or instancer registered for its extension. load and instance both begin with resolve, which
 * normalises the path, applies the alias table and probes the roots in order. load keeps its
 * results by resolved file, so two spellings of one path share a resource, while instance builds a
 * new tree on each call. Roots, aliases and extensions must be registered before the paths that
 * depend on them are asked for.
 */
#include "engine/resources/ResourceLoader.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/storage/Files.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace engine {

std::string path_extension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/horse" has no extension,
    // "v1.2/horse.PNG" gives ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string ext = path.substr(dot);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

ResourceLoader::ResourceLoader() = default;

void ResourceLoader::add_root(const std::string& folder) {
    if (!folder.empty() && std::find(roots_.begin(), roots_.end(), folder) == roots_.end()) {
        roots_.push_back(folder);
    }
}

void ResourceLoader::add_alias(const std::string& from, const std::string& to) {
    aliases_[canonical(from)] = to;
}

bool ResourceLoader::load_aliases(const std::string& json_file) {
    auto text = read_file(json_file);
    if (!text) {
        return false;
    }
    // With exceptions off, a syntax error yields a discarded value, which is not an object either,
    // so one check covers both cases.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        log_warn("Recursos", "alias table is not a JSON object: " + json_file);
        return false;
    }
    for (auto& [from, to] : doc.items()) {
        if (to.is_string()) {
            add_alias(from, to.get<std::string>());
        }
    }
    return true;
}

void ResourceLoader::add_importer(const std::string& ext, Importer importer, bool p_tells_why) {
    // An extension can have both an importer and an instancer but is listed once, and the list
    // order is the order resolve tries. Register it with its dot and in lower case, since lookups
    // use what path_extension returns.
    if (std::find(extensions_.begin(), extensions_.end(), ext) == extensions_.end()) {
        extensions_.push_back(ext);
    }
    importers_[ext] = std::move(importer);
    importer_tells_why_[ext] = p_tells_why;
}

void ResourceLoader::add_instancer(const std::string& ext, Instancer instancer) {
    if (std::find(extensions_.begin(), extensions_.end(), ext) == extensions_.end()) {
        extensions_.push_back(ext);
    }
    instancers_[ext] = std::move(instancer);
}

std::string ResourceLoader::canonical(const std::string& path) const {
    std::string p = path;
    for (const char* prefix : {"res://", "./"}) {
        if (p.rfind(prefix, 0) == 0) {
            p = p.substr(std::char_traits<char>::length(prefix));
        }
    }
    // Leading slashes go one at a time until the path names an existing file or has none left, so
    // an absolute path to a real file is kept. Without roots the slash stays.
    while (!p.empty() && p.front() == '/' && !roots_.empty() && !file_exists(p)) {
        p.erase(0, 1);
    }
    return p;
}

std::string ResourceLoader::resolve(const std::string& path) const {
    std::string p = canonical(path);
    // Two dots in a row refuse the path wherever they stand, even inside a name such as "a..b".
    if (p.empty() || p.find("..") != std::string::npos) {
        return {};  // game paths never climb out of the asset roots
    }
    // One lookup only: the target is not looked up again, so an alias that points to another alias
    // is not followed.
    if (auto it = aliases_.find(p); it != aliases_.end()) {
        p = canonical(it->second);
    }
    std::error_code ec;
    for (const std::string& root : roots_) {
        fs::path base = fs::path(root) / p;
        // The error_code overloads turn a file system error into "no such file" instead of an
        // exception.
        if (fs::is_regular_file(base, ec)) {
            return base.string();
        }
        // Extensions are tried for a name without one, even if a folder has that name, and for a
        // dotted name that does not exist: "horse.v2" can still find "horse.v2.json".
        if (path_extension(p).empty() || !fs::exists(base, ec)) {
            for (const std::string& ext : extensions_) {
                fs::path with = base;
                with += ext;
                if (fs::is_regular_file(with, ec)) {
                    return with.string();
                }
            }
        }
    }
    return {};
}

std::vector<std::string> ResourceLoader::list_files(const std::string& folder) const {
    std::vector<std::string> all;
    for (const std::string& root : roots_) {
        for (auto& n : list_dir((fs::path(root) / canonical(folder)).string(), false)) {
            all.push_back(std::move(n));
        }
    }
    // std::unique drops only equal neighbours, so the sort must come first; an entry present in
    // two roots is then listed once.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

std::vector<std::string> ResourceLoader::list_folders(const std::string& folder) const {
    std::vector<std::string> all;
    for (const std::string& root : roots_) {
        for (auto& n : list_dir((fs::path(root) / canonical(folder)).string(), true)) {
            all.push_back(std::move(n));
        }
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

std::shared_ptr<Resource> ResourceLoader::load(const std::string& path) {
    std::string file = resolve(path);
    if (file.empty()) {
        log_warn("Recursos", "not found: " + path);
        return nullptr;
    }
    if (auto it = cache_.find(file); it != cache_.end()) {
        return it->second;
    }
    auto importer = importers_.find(path_extension(file));
    if (importer == importers_.end()) {
        log_warn("Recursos", "no importer for " + file);
        return nullptr;
    }
    std::shared_ptr<Resource> res = importer->second(file);
    if (!res) {
        if (!importer_tells_why_[importer->first]) {
            log_warn("Recursos", "cannot import " + file);
        }
        return nullptr;
    }
    // A path set by the importer is kept; otherwise the resource records the game path, not the
    // file on disk.
    if (res->resource_path().empty()) {
        res->set_resource_path(canonical(path));
    }
    // Only successes are cached, so a failed file is tried again on the next load.
    cache_[file] = res;
    return res;
}

std::unique_ptr<Node> ResourceLoader::instance(const std::string& path) {
    std::string file = resolve(path);
    if (file.empty()) {
        log_warn("Recursos", "scene not found: " + path);
        return nullptr;
    }
    auto it = instancers_.find(path_extension(file));
    if (it == instancers_.end()) {
        log_warn("Recursos", "not a scene: " + file);
        return nullptr;
    }
    // instancing_ is the stack of scenes under construction. If a.json instances b.json and b.json
    // instances a.json, the second a.json is found here and refused, which ends the recursion;
    // back() is the scene that asked for it.
    if (std::find(instancing_.begin(), instancing_.end(), file) != instancing_.end()) {
        log_warn("Recursos", file + " instances itself through " + instancing_.back() + "; left out");
        return nullptr;
    }
    if (instancing_.size() >= MAX_INSTANCE_NESTING) {
        log_warn("Recursos", file + " is nested more than " + std::to_string(MAX_INSTANCE_NESTING) +
                                 " instances deep; left out");
        return nullptr;
    }
    // The file must be on the stack before the instancer runs, because the instancer calls
    // instance again for nested scenes.
    instancing_.push_back(file);
    std::unique_ptr<Node> root = it->second(*this, file, canonical(path));
    instancing_.pop_back();
    if (root) {
        root->set_scene_file_path(canonical(path));
    }
    return root;
}

}  // namespace engine
