/*
 * Creates textures from an image or a viewport id and reports their size, which is 0 by 0 when no
 * image is held, as with a viewport texture.
 */
#include "engine/resources/Texture.h"

namespace engine {

std::shared_ptr<Texture> Texture::from_image(std::shared_ptr<Image> image) {
    auto t = std::make_shared<Texture>(std::move(image));
    if (t->image_) {
        t->set_resource_name(t->image_->resource_name());
        t->set_resource_path(t->image_->resource_path());
    }
    return t;
}

std::shared_ptr<Texture> Texture::from_viewport(ObjectId viewport) {
    auto t = std::make_shared<Texture>();
    t->viewport_ = viewport;
    t->mipmaps = false;
    t->repeat = false;
    return t;
}

// Swaps only the picture: the name and path that from_image() copied stay as they were.
void Texture::set_image(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    mark_changed();
}

int Texture::width() const {
    return image_ ? image_->width() : 0;
}
int Texture::height() const {
    return image_ ? image_->height() : 0;
}

}  // namespace engine
