/*
 * Hands out resource ids from one atomic counter, so objects built on different threads get
 * different ids; a copy starts again at version 1.
 */
#include "engine/resources/Resource.h"

namespace engine {

namespace {
std::atomic<uint64_t> next_resource_id{1};
}  // namespace

Resource::Resource() : id_(next_resource_id++) {}

Resource::Resource(const Resource& other)
    : name_(other.name_), path_(other.path_), id_(next_resource_id++) {}

}  // namespace engine
