#include "engine/resources/Image.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Private copies of the stb implementations so no other library can clash with them.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

namespace {

uint8_t to_byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::shared_ptr<Image> from_stb(unsigned char* pixels, int w, int h, int channels) {
    const ImageFormat format = channels == 4   ? ImageFormat::RGBA8
                               : channels == 3 ? ImageFormat::RGB8
                                               : ImageFormat::L8;
    auto image = std::make_shared<Image>(w, h, format);
    std::memcpy(image->data_mut().data(), pixels, image->data().size());
    stbi_image_free(pixels);
    return image;
}

}  // namespace

int bytes_per_pixel(ImageFormat format) {
    switch (format) {
        case ImageFormat::L8:
            return 1;
        case ImageFormat::RGB8:
            return 3;
        case ImageFormat::RGBA8:
            return 4;
    }
    return 4;
}

Image::Image(int width, int height, ImageFormat format)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      format_(format),
      data_(static_cast<size_t>(width_) * height_ * bytes_per_pixel(format), 0) {}

Image& Image::operator=(const Image& other) {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        format_ = other.format_;
        data_ = other.data_;
        mark_changed();
    }
    return *this;
}

std::shared_ptr<Image> Image::create(int width, int height, ImageFormat format) {
    return std::make_shared<Image>(width, height, format);
}

std::shared_ptr<Image> Image::load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // Keep L8 and RGB8 as they are; grey+alpha becomes RGBA.
    if (stbi_info(path.c_str(), &w, &h, &n) == 0) {
        log_warn("Image", "cannot read picture " + path + ": " +
                              (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
        return nullptr;
    }
    const int want = n == 2 ? 4 : n;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, want);
    if (pixels == nullptr) {
        log_warn("Image", "cannot decode picture " + path);
        return nullptr;
    }
    auto image = from_stb(pixels, w, h, want);
    image->set_resource_path(path);
    return image;
}

std::shared_ptr<Image> Image::load_from_memory(const uint8_t* data, size_t size,
                                               const std::string& label) {
    int w = 0, h = 0, n = 0;
    const int len = static_cast<int>(std::min<size_t>(size, INT32_MAX));
    if (data == nullptr || stbi_info_from_memory(data, len, &w, &h, &n) == 0) {
        log_warn("Image", "cannot read picture " + label);
        return nullptr;
    }
    const int want = n == 2 ? 4 : n;
    unsigned char* pixels = stbi_load_from_memory(data, len, &w, &h, &n, want);
    if (pixels == nullptr) {
        log_warn("Image", "cannot decode picture " + label);
        return nullptr;
    }
    return from_stb(pixels, w, h, want);
}

std::shared_ptr<Image> Image::stand_in() {
    auto image = std::make_shared<Image>(8, 8, ImageFormat::RGBA8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
            image->set_pixel(x, y, magenta ? Color(1, 0, 1) : Color(0, 0, 0));
        }
    }
    image->set_resource_name("stand-in");
    return image;
}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color(0, 0, 0, 0);
    }
    const int bpp = bytes_per_pixel(format_);
    const uint8_t* p = &data_[(static_cast<size_t>(y) * width_ + x) * bpp];
    constexpr float k = 1.0f / 255.0f;
    switch (format_) {
        case ImageFormat::L8:
            return Color(p[0] * k, p[0] * k, p[0] * k, 1.0f);
        case ImageFormat::RGB8:
            return Color(p[0] * k, p[1] * k, p[2] * k, 1.0f);
        case ImageFormat::RGBA8:
            return Color(p[0] * k, p[1] * k, p[2] * k, p[3] * k);
    }
    return {};
}

void Image::set_pixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const int bpp = bytes_per_pixel(format_);
    uint8_t* p = &data_[(static_cast<size_t>(y) * width_ + x) * bpp];
    switch (format_) {
        case ImageFormat::L8:
            p[0] = to_byte((c.r + c.g + c.b) / 3.0f);
            break;
        case ImageFormat::RGB8:
            p[0] = to_byte(c.r);
            p[1] = to_byte(c.g);
            p[2] = to_byte(c.b);
            break;
        case ImageFormat::RGBA8:
            p[0] = to_byte(c.r);
            p[1] = to_byte(c.g);
            p[2] = to_byte(c.b);
            p[3] = to_byte(c.a);
            break;
    }
}

void Image::fill(const Color& c) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            set_pixel(x, y, c);
        }
    }
}

void Image::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (is_empty()) {
        width_ = width;
        height_ = height;
        data_.assign(static_cast<size_t>(width) * height * bytes_per_pixel(format_), 0);
        mark_changed();
        return;
    }
    const int bpp = bytes_per_pixel(format_);
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * bpp);
    // Pixel centres map onto pixel centres, as every bilinear scaler does.
    const float sx = static_cast<float>(width_) / width;
    const float sy = static_cast<float>(height_) / height;
    for (int y = 0; y < height; ++y) {
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, height_ - 1.0f);
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, height_ - 1);
        const float ty = fy - y0;
        for (int x = 0; x < width; ++x) {
            const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, width_ - 1.0f);
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, width_ - 1);
            const float tx = fx - x0;
            for (int c = 0; c < bpp; ++c) {
                auto at = [&](int px, int py) {
                    return static_cast<float>(
                        data_[(static_cast<size_t>(py) * width_ + px) * bpp + c]);
                };
                const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
                const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
                out[(static_cast<size_t>(y) * width + x) * bpp + c] = static_cast<uint8_t>(
                    std::lround(std::clamp(top + (bottom - top) * ty, 0.0f, 255.0f)));
            }
        }
    }
    width_ = width;
    height_ = height;
    data_ = std::move(out);
    mark_changed();
}

void Image::convert(ImageFormat format) {
    if (format == format_) {
        return;
    }
    Image out(width_, height_, format);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            out.set_pixel(x, y, get_pixel(x, y));
        }
    }
    format_ = format;
    data_ = std::move(out.data_);
    mark_changed();
}

void Image::flip_y() {
    const size_t row = static_cast<size_t>(width_) * bytes_per_pixel(format_);
    for (int y = 0; y < height_ / 2; ++y) {
        std::swap_ranges(data_.begin() + y * row, data_.begin() + (y + 1) * row,
                         data_.begin() + (height_ - 1 - y) * row);
    }
    mark_changed();
}

std::vector<uint8_t> Image::encode_png() const {
    std::vector<uint8_t> out;
    if (is_empty()) {
        return out;
    }
    const int bpp = bytes_per_pixel(format_);
    stbi_write_png_to_func(append_bytes, &out, width_, height_, bpp, data_.data(), width_ * bpp);
    return out;
}

bool Image::save_png(const std::string& path) const {
    if (is_empty()) {
        log_warn("Image", "not writing an empty picture to " + path);
        return false;
    }
    const int bpp = bytes_per_pixel(format_);
    if (stbi_write_png(path.c_str(), width_, height_, bpp, data_.data(), width_ * bpp) == 0) {
        log_warn("Image", "cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace engine
