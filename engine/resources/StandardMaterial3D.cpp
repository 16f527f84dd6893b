#include "engine/resources/StandardMaterial3D.h"

namespace engine {

std::shared_ptr<StandardMaterial3D> StandardMaterial3D::create(Color albedo) {
    auto m = std::make_shared<StandardMaterial3D>();
    m->albedo_color = albedo;
    return m;
}

std::shared_ptr<StandardMaterial3D> StandardMaterial3D::stand_in() {
    auto m = create(Color(1, 0, 1, 1));
    m->unshaded = true;
    m->set_resource_name("stand-in");
    return m;
}

std::shared_ptr<Material> StandardMaterial3D::duplicate() const {
    return std::make_shared<StandardMaterial3D>(*this);
}

}  // namespace engine
