/*
 * Sets up an offscreen view, exposes its settings as properties and picks the world it shows.
 * Property setters return false for a value they cannot use and leave the view as it was; sizes
 * pass through set_size, which keeps them at 1 pixel or more.
 */
#include "engine/render/SubViewport.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/Texture.h"

namespace engine {

SubViewport::SubViewport(std::string name) : Node(std::move(name)) {
    texture_ = Texture::from_viewport(id());
    set_size({512, 512});
}

void SubViewport::bind_class(ClassInfo<SubViewport>& info) {
    info.tunable("own_world_3d", &SubViewport::own_world_3d);
    info.property(
        "size", Variant::Type::Vector2,
        [](const SubViewport& v) { return Variant(Vector2(v.size())); },
        [](SubViewport& v, const Variant& value) {
            Vector2 s;
            if (!variant_to(value, s)) {
                return false;
            }
            // The cast drops fractions before the clamp: (300.7, 0) becomes 300 by 1.
            v.set_size(glm::ivec2(s));
            return true;
        });
    info.property(
        "render_target_update_mode", Variant::Type::Int,
        [](const SubViewport& v) { return Variant(static_cast<int>(v.update_mode)); },
        [](SubViewport& v, const Variant& value) {
            int m = 0;
            // 0 to 3 are the four UpdateMode values in order, so the cast below cannot yield an
            // unnamed mode.
            if (!variant_to(value, m) || m < 0 || m > 3) {
                return false;
            }
            v.update_mode = static_cast<UpdateMode>(m);
            return true;
        });
    info.property(
        "transparent_bg", Variant::Type::Bool,
        [](const SubViewport& v) { return Variant(v.transparent_bg); },
        [](SubViewport& v, const Variant& value) { return variant_to(value, v.transparent_bg); });
}

Node* SubViewport::world_root() const {
    if (own_world_3d) {
        return const_cast<SubViewport*>(this);
    }
    // The search starts at the parent, so it cannot find this view again; it repeats upwards until
    // a view has its own world or the main view answers.
    const Viewport* above = viewport_of(*this);
    return above != nullptr ? above->world_root() : nullptr;
}

}  // namespace engine
