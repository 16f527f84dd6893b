// Base of the materials a mesh surface is drawn with. Materials are shared resources; a node
// that wants its own look takes duplicate(), which keeps the resource name and path.
#pragma once

#include "engine/resources/Resource.h"

#include <memory>

namespace engine {

class Material : public Resource {
public:
    virtual std::shared_ptr<Material> duplicate() const = 0;  // private copy, same name and path
    // Whether the surface is drawn in the transparent (sorted, blended) pass.
    virtual bool is_transparent() const = 0;
    virtual bool casts_shadow() const { return true; }
};

}  // namespace engine
