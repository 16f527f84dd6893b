// Base of shared data (meshes, images, textures, materials, environments, animations): a name,
// the path it was loaded from, a process-unique id and a version that counts content changes.
// Resources are shared through std::shared_ptr; the renderer keys its GPU copies by id and
// re-uploads when the version moves, so CPU code never deals with GPU handles.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace engine {

class Resource {
public:
    Resource();
    Resource(const Resource& other);  // a copy is a new resource: new id, same name and path
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource() = default;

    const std::string& resource_name() const { return name_; }
    void set_resource_name(std::string name) { name_ = std::move(name); }
    const std::string& resource_path() const { return path_; }  // "" when made in code
    void set_resource_path(std::string path) { path_ = std::move(path); }

    uint64_t resource_id() const { return id_; }  // never reused in the process
    uint64_t version() const { return version_; }
    void mark_changed() { ++version_; }  // contents changed: GPU copies are refreshed

private:
    std::string name_;
    std::string path_;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace engine
