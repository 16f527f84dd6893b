// A picture the renderer samples: an Image (top row first, so UV (0, 0) is the upper-left
// corner) with its sampling state, or the live picture of an offscreen view. Colour textures
// are decoded from sRGB when sampled; data textures (normal maps, noise) are read as stored.
#pragma once

#include "engine/core/Variant.h"
#include "engine/resources/Image.h"
#include "engine/resources/Resource.h"

#include <memory>

namespace engine {

enum class TextureFilter { Nearest, Linear };

class Texture : public Resource {
public:
    Texture() = default;
    explicit Texture(std::shared_ptr<Image> image) : image_(std::move(image)) {}

    static std::shared_ptr<Texture> from_image(std::shared_ptr<Image> image);
    // A texture that shows what an offscreen view last drew (its viewport's id).
    static std::shared_ptr<Texture> from_viewport(ObjectId viewport);

    const std::shared_ptr<Image>& image() const { return image_; }
    void set_image(std::shared_ptr<Image> image);    // the renderer re-uploads
    ObjectId viewport() const { return viewport_; }  // 0 unless a view's picture
    int width() const;
    int height() const;

    TextureFilter filter = TextureFilter::Linear;
    bool mipmaps = true;
    bool repeat = true;     // samplers repeat by default; false clamps to the edge
    bool embedded = false;  // came inside a model file rather than from a picture file

private:
    std::shared_ptr<Image> image_;
    ObjectId viewport_ = 0;
};

}  // namespace engine
