// Many copies of one mesh drawn in one instanced call, each with its own transform and colour
// (the crowd cards, the bushes). The colour is sRGB and multiplies the material's albedo.
#pragma once

#include "engine/resources/ArrayMesh.h"

#include <memory>
#include <vector>

namespace engine {

class MultiMesh : public Resource {
public:
    std::shared_ptr<ArrayMesh> mesh;
    bool use_colors = false;

    void set_instance_count(size_t count);  // new instances: identity, white
    size_t instance_count() const { return transforms_.size(); }
    void set_visible_instance_count(int count) {
        visible_ = count;
        mark_changed();
    }  // -1 = all
    size_t visible_instance_count() const;
    void set_instance_transform(size_t i, const Transform3D& t);
    const Transform3D& instance_transform(size_t i) const { return transforms_.at(i); }
    void set_instance_color(size_t i, const Color& c);
    const Color& instance_color(size_t i) const { return colors_.at(i); }
    const std::vector<Transform3D>& transforms() const { return transforms_; }
    const std::vector<Color>& colors() const { return colors_; }
    AABB aabb() const;  // of every instance's mesh box

private:
    std::vector<Transform3D> transforms_;
    std::vector<Color> colors_;
    int visible_ = -1;
};

}  // namespace engine
