/*
 * Turns PNG and JPEG bytes into tightly packed 8-bit pixels, edits them and writes them out as
 * PNG. Loading runs from load through load_from_memory to decode, which picks a decoder by the
 * leading bytes; a decoder hands its reason for failing back as a string, and load_from_memory
 * logs it. Everything rests on width_, height_, format_ and the length of data_ agreeing, so code
 * that changes one of them changes the others with it. Assignment, resize, convert and flip_y
 * report their work through mark_changed(), while set_pixel and fill do not.
 */
#include "engine/resources/Image.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

// Pictures are read by libpng and libjpeg-turbo; stb only writes PNG (our own pixels).
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

namespace {

// Rounds to nearest instead of cutting off, so a byte read as v / 255 comes back as the same byte;
// 0.5 gives 127.5 and is stored as 128.
uint8_t to_byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Write callback for stb: context is the output vector, and each call adds its bytes at the end,
// so the encoder may deliver the file in several pieces.
void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

constexpr int MAX_SIDE = 16384;  // pixels; beyond any picture the game ships

// Both decoders ask this before the pixel buffer is allocated, so a header claiming huge sides
// costs no memory. At the limit an RGBA8 picture takes 16384 * 16384 * 4 bytes, which is 1 GiB.
bool sane_size(long w, long h) { return w > 0 && h > 0 && w <= MAX_SIDE && h <= MAX_SIDE; }

// PNG through libpng's simplified reader. Grey stays L8, colour RGB8, anything with alpha
// (grey + alpha too) RGBA8.
std::shared_ptr<Image> decode_png(const uint8_t* data, size_t size, std::string& r_error) {
    png_image png{};
    // libpng checks this field first and refuses the read if it is not set.
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0) {
        r_error = png.message;
        return nullptr;
    }
    if (!sane_size(png.width, png.height)) {
        // The header read succeeded, so libpng holds its own state, which has to be released when
        // the pixels are never read.
        png_image_free(&png);
        r_error = "picture of " + std::to_string(png.width) + " x " + std::to_string(png.height) + " pixels";
        return nullptr;
    }
    // The format is saved before it is overwritten: png.format first describes the file, and from
    // here on tells libpng what to convert to. Alpha is tested before colour because a picture
    // with both needs all four channels.
    const png_uint_32 natural = png.format;  // what the file holds
    ImageFormat format = ImageFormat::L8;
    png.format = PNG_FORMAT_GRAY;
    if ((natural & PNG_FORMAT_FLAG_ALPHA) != 0) {
        format = ImageFormat::RGBA8;
        png.format = PNG_FORMAT_RGBA;
    } else if ((natural & PNG_FORMAT_FLAG_COLOR) != 0) {
        format = ImageFormat::RGB8;
        png.format = PNG_FORMAT_RGB;
    }
    auto image = std::make_shared<Image>(static_cast<int>(png.width), static_cast<int>(png.height), format);
    // A row stride of 0 means rows without padding, which is how Image stores them. No background
    // colour is needed because files with alpha are read as RGBA, so alpha is never flattened
    // away.
    if (png_image_finish_read(&png, nullptr, image->data_mut().data(), 0, nullptr) == 0) {
        r_error = png.message;
        png_image_free(&png);
        return nullptr;
    }
    return image;
}

// libjpeg reports errors through a callback that must not return: it jumps back here.
struct JpegError {
    // Must stay the first member: jpeg_fail gets a pointer to this part and casts it to the whole
    // JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

// The message is formatted before the jump because the handler at the setjmp destroys the
// decompressor that it is built from.
void jpeg_fail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->back, 1);
}

void jpeg_quiet(j_common_ptr, int) {}  // warnings about damaged but readable data

// Only plain C data lives across the jump; the picture is made before decoding starts.
bool decode_jpeg_into(jpeg_decompress_struct& info, JpegError& error, const uint8_t* data, size_t size,
                      Image* (*make)(void*, int, int, bool), void* context) {
    // setjmp returns 0 when first called and 1 when jpeg_fail jumps back, so this branch cleans up
    // after a libjpeg error at any later step. It also works if creation itself failed, since the
    // caller passes info zeroed.
    if (setjmp(error.back) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const bool grey = info.num_components == 1;
    // Has to come after jpeg_read_header, which fills in a default, and before
    // jpeg_start_decompress, which fixes the conversion.
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    if (!sane_size(info.image_width, info.image_height)) {
        std::snprintf(error.message, sizeof error.message, "picture of %u x %u pixels", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    // The output sizes are valid only once decompression has started. The caller's context owns
    // the picture, so a jump out of the loop below skips no destructor here and leaks nothing.
    Image* image = make(context, static_cast<int>(info.output_width), static_cast<int>(info.output_height), grey);
    if (image == nullptr || static_cast<int>(info.output_components) != (grey ? 1 : 3)) {
        std::snprintf(error.message, sizeof error.message, "unexpected colour layout");
        jpeg_destroy_decompress(&info);
        return false;
    }
    const size_t row = static_cast<size_t>(info.output_width) * info.output_components;
    while (info.output_scanline < info.output_height) {
        // Each call decodes one row and moves output_scanline on, so the target address is worked
        // out afresh every time. For an RGB picture 100 pixels wide, row 2 starts at byte 600.
        JSAMPROW at = image->data_mut().data() + row * info.output_scanline;
        jpeg_read_scanlines(&info, &at, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Sets up the error handlers before any other libjpeg call and owns the picture during decoding.
// On failure the partly filled picture is dropped with the local pointer, and the caller gets null
// and the message.
std::shared_ptr<Image> decode_jpeg(const uint8_t* data, size_t size, std::string& r_error) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_fail;
    error.manager.emit_message = jpeg_quiet;
    std::shared_ptr<Image> image;
    // Captures nothing, so it converts to the plain function pointer that decode_jpeg_into takes;
    // the shared pointer travels through context instead.
    auto make = [](void* context, int w, int h, bool grey) -> Image* {
        auto& out = *static_cast<std::shared_ptr<Image>*>(context);
        out = std::make_shared<Image>(w, h, grey ? ImageFormat::L8 : ImageFormat::RGB8);
        return out.get();
    };
    if (!decode_jpeg_into(info, error, data, size, make, &image)) {
        r_error = error.message;
        return nullptr;
    }
    return image;
}

// Goes by the signature in the data, not by a file extension, so a JPEG named .png still loads.
// The size tests come first to keep short input from being read past its end.
std::shared_ptr<Image> decode(const uint8_t* data, size_t size, std::string& r_error) {
    if (data != nullptr && size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) {
        return decode_png(data, size, r_error);
    }
    if (data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return decode_jpeg(data, size, r_error);
    }
    r_error = "neither PNG nor JPEG";
    return nullptr;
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

// Negative sides become 0 and leave the buffer empty. The buffer length uses width_ and height_,
// so those must stay declared before data_. A 3 x 2 RGB8 picture gets 18 bytes.
Image::Image(int width, int height, ImageFormat format)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      format_(format),
      data_(static_cast<size_t>(width_) * height_ * bytes_per_pixel(format), 0) {}

Image& Image::operator=(const Image& other) {
    // Assigning a picture to itself counts as no change.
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
    const std::optional<std::string> bytes = read_file(path);
    if (!bytes) {
        log_warn("Image", "cannot read picture " + path);
        return nullptr;
    }
    // A decoding failure is logged inside this call with the path as label, so nothing more is
    // logged here.
    auto image = load_from_memory(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path);
    if (image) {
        image->set_resource_path(path);
    }
    return image;
}

std::shared_ptr<Image> Image::load_from_memory(const uint8_t* data, size_t size,
                                               const std::string& label) {
    std::string error;
    std::shared_ptr<Image> image = decode(data, size, error);
    if (!image) {
        log_warn("Image", "cannot decode picture " + label + ": " + error);
    }
    return image;
}

std::shared_ptr<Image> Image::stand_in() {
    auto image = std::make_shared<Image>(8, 8, ImageFormat::RGBA8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Checks are 4 pixels wide: (0, 0) sums to 0 and is magenta, (4, 0) sums to 1 and is
            // black, (4, 4) sums to 2 and is magenta again.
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
    // Rows follow each other without padding: in an RGB8 picture 10 pixels wide, pixel (2, 1)
    // starts at byte (1 * 10 + 2) * 3 = 36.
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
            // Grey is the plain mean of the three channels, so pure red is stored as 85. A grey
            // read by get_pixel has equal channels and keeps its value.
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
    // With no source pixels to blend, an empty picture becomes a zeroed one of the new size.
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
        // Halving 4 rows to 2 gives 0.5 and 2.5, so each new row is an even mix of two old ones.
        // When enlarging, the first and last positions fall outside the picture, and the clamp
        // repeats the edge row.
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, height_ - 1.0f);
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, height_ - 1);
        const float ty = fy - y0;
        for (int x = 0; x < width; ++x) {
            const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, width_ - 1.0f);
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, width_ - 1);
            const float tx = fx - x0;
            // Channels are blended one by one as stored bytes, alpha included. Only four source
            // pixels are read however strong the reduction: going from 8 to 2 columns uses columns
            // 1, 2, 5 and 6.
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
    // The size changes only now because the sampling above reads the old buffer using the old
    // width.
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
            // Goes through Color, so the two pixel functions define every conversion: alpha is
            // lost on the way to RGB8 or L8, and is full when it is added.
            out.set_pixel(x, y, get_pixel(x, y));
        }
    }
    format_ = format;
    data_ = std::move(out.data_);
    mark_changed();
}

void Image::flip_y() {
    const size_t row = static_cast<size_t>(width_) * bytes_per_pixel(format_);
    // Stops at the middle, or each pair would be swapped back. With 5 rows, 0 and 4 swap, 1 and 3
    // swap, and row 2 stays.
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
    // Bytes per pixel doubles as the channel count stb asks for, since each channel is one byte.
    // If nothing gets encoded, the result is an empty vector.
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
