/*
 * Exposes the fields of the node's Environment as properties of the node itself, one registration
 * per field. A template builds a getter and a setter around a pointer to member, and both go
 * through the node's environment pointer at call time. Replacing the Environment therefore
 * redirects the properties, and nodes that share one see each other's writes.
 */
#include "engine/scene3d/WorldEnvironment.h"

namespace engine {

namespace {

// Scene files reach the environment's fields through the node.
template <class M>
void env_field(ClassInfo<WorldEnvironment>& info, const char* name, M Environment::*field) {
    // The lambdas capture the member pointer by value because they are called after this function
    // has returned. They need the node to hold an Environment.
    info.property(
        name, variant_type_of<M>(),
        [field](const WorldEnvironment& w) {
            // Enums travel as integers, so a scene stores the number of the mode; other types use
            // their own Variant conversion.
            if constexpr (std::is_enum_v<M>) {
                return Variant(static_cast<std::int64_t>((*w.environment).*field));
            } else {
                return to_variant((*w.environment).*field);
            }
        },
        [field](WorldEnvironment& w, const Variant& v) {
            // The value is converted into a local first, so a Variant that does not convert
            // returns false and leaves the field as it was.
            if constexpr (std::is_enum_v<M>) {
                int raw = 0;
                if (!variant_to(v, raw)) {
                    return false;
                }
                (*w.environment).*field = static_cast<M>(raw);
            } else {
                M value{};
                if (!variant_to(v, value)) {
                    return false;
                }
                (*w.environment).*field = value;
            }
            return true;
        });
}

}  // namespace

void WorldEnvironment::bind_class(ClassInfo<WorldEnvironment>& info) {
    env_field(info, "background_color", &Environment::background_color);
    env_field(info, "ambient_light_color", &Environment::ambient_light_color);
    env_field(info, "ambient_light_energy", &Environment::ambient_light_energy);
    env_field(info, "fog_enabled", &Environment::fog_enabled);
    env_field(info, "fog_light_color", &Environment::fog_light_color);
    env_field(info, "fog_density", &Environment::fog_density);
    env_field(info, "fog_depth_begin", &Environment::fog_depth_begin);
    env_field(info, "fog_depth_end", &Environment::fog_depth_end);
    env_field(info, "tonemap_mode", &Environment::tonemap_mode);
    env_field(info, "tonemap_exposure", &Environment::tonemap_exposure);
}

}  // namespace engine
