// A picture in memory, top row first: loaded from PNG or JPEG, drawn pixel by pixel by the
// builders, read back by the coat code, written out as PNG (screenshots, offscreen captures).
// Pixel values are stored as they are encoded (sRGB for colour pictures); the texture that
// samples the picture decides whether they are colour or data.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/Resource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class ImageFormat { L8, RGB8, RGBA8 };

int bytes_per_pixel(ImageFormat format);

class Image : public Resource {
public:
    Image() = default;
    Image(int width, int height, ImageFormat format);  // filled with zeros
    Image(const Image& other) = default;               // a copy is a new resource (new id)
    // Takes the other picture's pixels; this resource keeps its id and counts a change.
    Image& operator=(const Image& other);

    static std::shared_ptr<Image> create(int width, int height, ImageFormat format);
    // PNG or JPEG from a file; null and one log line naming the path when it cannot be read.
    static std::shared_ptr<Image> load(const std::string& path);
    static std::shared_ptr<Image> load_from_memory(const uint8_t* data, size_t size,
                                                   const std::string& label);
    // The stand-in shown where a picture failed to load: magenta and black checks.
    static std::shared_ptr<Image> stand_in();

    int width() const { return width_; }
    int height() const { return height_; }
    ImageFormat format() const { return format_; }
    bool is_empty() const { return width_ <= 0 || height_ <= 0; }
    const std::vector<uint8_t>& data() const { return data_; }
    std::vector<uint8_t>& data_mut() { return data_; }  // call mark_changed() after writing

    Color get_pixel(int x, int y) const;  // components in [0, 1]; out of range: transparent
    void set_pixel(int x, int y, const Color& c);  // clamped to [0, 1]; out of range ignored
    void fill(const Color& c);
    void resize(int width, int height);  // bilinear
    void convert(ImageFormat format);
    void flip_y();
    bool has_alpha() const { return format_ == ImageFormat::RGBA8; }

    bool save_png(const std::string& path) const;  // false (and a log line) on failure
    std::vector<uint8_t> encode_png() const;

private:
    int width_ = 0;
    int height_ = 0;
    ImageFormat format_ = ImageFormat::RGBA8;
    std::vector<uint8_t> data_;
};

}  // namespace engine
