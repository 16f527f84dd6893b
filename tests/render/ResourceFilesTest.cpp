// Pictures and material files through the resource loader, and the picture helpers.
#include "engine/app/GfxClasses.h"
#include "engine/core/Log.h"
#include "engine/resources/Image.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/resources/SurfaceTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {
namespace {

// Loads pictures and material files from a scratch folder through the resource loader, then checks
// picture decoding, resizing and surface generation on data made in memory. The loader test writes
// its files first, adds the folder as a root and loads them by name, while a log sink copies
// warnings into a local vector whose last entry is checked after a bad load. Folder owns its
// directory: it is made on construction and removed with its contents when the test's scope ends,
// even after a fatal assertion. jpeg_of supplies the encoded bytes for the decoder checks.
struct Folder {
    std::string path;
    Folder() {
        path = (std::filesystem::temp_directory_path() / ("zrv_res_" + std::to_string(::getpid())))
                   .string();
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path + "/" + name) << text;
    }
};

TEST(ResourceFiles, PicturesAndMaterialsLoadAndBadOnesShowTheStandIn) {
    Folder dir;
    // Width and height differ, so a loader that swapped them would fail the width check below. The
    // one green pixel sits at the right end of the top row, which also catches a mirrored or
    // flipped picture.
    Image pic(3, 2, ImageFormat::RGB8);
    pic.set_pixel(2, 0, Color(0, 1, 0));
    ASSERT_TRUE(pic.save_png(dir.path + "/Hoja.png"));
    dir.write("Rota.png", "not a png");
    dir.write("Silla_Americano_Cuero.material",
              R"({"albedo_color": "804020", "roughness": 0.6, "transparency": "scissor",
                  "albedo_texture": "Falta.png"})");
    dir.write("Mala.material", "{ nope");
    dir.write("Enorme.material", R"({"roughness": 1e400})");
    // Fields of the wrong type are each named and skipped; the rest of the file holds.
    dir.write("Tipos.material",
              R"({"name": 5, "roughness": 1e300, "metallic": 0.25, "transparency": 3, "cull_disabled": "si"})");

    std::vector<std::string> warnings;
    set_log_sink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warn)
            warnings.emplace_back(line);
    });
    ResourceLoader loader;
    loader.add_root(dir.path);
    register_gfx_resources(loader);

    // Asked for without its extension: the name has to resolve to Hoja.png under the added root.
    auto good = loader.load_as<Texture>("Hoja");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->width(), 3);
    EXPECT_EQ(good->image()->get_pixel(2, 0), Color(0, 1, 0, 1));

    auto bad = loader.load_as<Texture>("Rota.png");
    ASSERT_TRUE(bad);  // a stand-in, never a hole in the scene
    EXPECT_EQ(bad->image()->get_pixel(0, 0), Color(1, 0, 1, 1));
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("Rota.png"), std::string::npos);

    auto saddle = loader.load_as<StandardMaterial3D>("Silla_Americano_Cuero.material");
    ASSERT_TRUE(saddle);
    EXPECT_EQ(saddle->resource_name(), "Silla_Americano_Cuero");
    EXPECT_NE(saddle->resource_path().find("Silla_Americano_Cuero.material"), std::string::npos);
    // The colour text is read as hex pairs: 80 is 128, and 128 / 255 is about 0.502 for red.
    EXPECT_NEAR(saddle->albedo_color.r, 0x80 / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(saddle->roughness, 0.6f);
    EXPECT_EQ(saddle->transparency, Transparency::AlphaScissor);
    ASSERT_TRUE(saddle->albedo_texture);  // its picture is missing: the stand-in instead
    EXPECT_EQ(saddle->albedo_texture->image()->get_pixel(0, 0), Color(1, 0, 1, 1));
    auto copy = std::dynamic_pointer_cast<StandardMaterial3D>(saddle->duplicate());
    // A duplicate still says which file it came from, but is a resource of its own with a new id.
    EXPECT_EQ(copy->resource_path(), saddle->resource_path());
    EXPECT_NE(copy->resource_id(), saddle->resource_id());

    // Earlier loads have already left warnings in the vector, so the count is taken here to show
    // that the broken file adds exactly one.
    const size_t before = warnings.size();
    auto broken = loader.load_as<StandardMaterial3D>("Mala.material");
    set_log_sink({});
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->albedo_color, Color(1, 0, 1, 1));
    ASSERT_EQ(warnings.size(), before + 1);
    EXPECT_NE(warnings.back().find("Mala.material"), std::string::npos);

    set_log_sink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warn)
            warnings.emplace_back(line);
    });
    auto huge = loader.load_as<StandardMaterial3D>("Enorme.material");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->albedo_color, Color(1, 0, 1, 1));
    EXPECT_NE(warnings.back().find("Enorme.material"), std::string::npos);
    auto typed = loader.load_as<StandardMaterial3D>("Tipos.material");
    set_log_sink({});
    ASSERT_TRUE(typed);
    // The numeric name in the file is skipped, so the resource keeps the name taken from its file,
    // without the extension.
    EXPECT_EQ(typed->resource_name(), "Tipos");
    EXPECT_FLOAT_EQ(typed->metallic, 0.25f);
    EXPECT_NE(warnings.back().find("Tipos.material"), std::string::npos);
}

std::vector<uint8_t> jpeg_of(const Image& pic) {
    std::vector<uint8_t> out;
    // The encoder hands over its output in chunks, so the callback appends each one to the vector
    // passed as context. The component count comes from the pixel format, 3 for RGB8 and 1 for L8,
    // which suits only formats with one byte per channel.
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, pic.width(), pic.height(), bytes_per_pixel(pic.format()), pic.data().data(), 95);
    return out;
}

TEST(Image, JpegDecodesInColourAndGreyAndAHostileTableIsRefused) {
    Image colour(16, 8, ImageFormat::RGB8);
    colour.fill(Color(0.0f, 0.5f, 1.0f));
    Image grey(8, 8, ImageFormat::L8);
    grey.fill(Color(0.25f, 0.25f, 0.25f));
    for (const Image* pic : {&colour, &grey}) {
        const std::vector<uint8_t> bytes = jpeg_of(*pic);
        auto back = Image::load_from_memory(bytes.data(), bytes.size(), "memory");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width(), pic->width());
        EXPECT_EQ(back->height(), pic->height());
        const Color want = pic->get_pixel(3, 3), got = back->get_pixel(3, 3);
        // JPEG is lossy even at quality 95, hence a tolerance of 0.03, between 7 and 8 steps of
        // 255. The pictures are flat fills, so no edge adds ringing near the sampled pixel.
        EXPECT_NEAR(got.r, want.r, 0.03f);
        EXPECT_NEAR(got.g, want.g, 0.03f);
        EXPECT_NEAR(got.b, want.b, 0.03f);
    }

    // A Huffman table claiming 16 x 255 codes: the old decoder wrote past its table.
    std::vector<uint8_t> hostile = {0xFF, 0xD8, 0xFF, 0xC4, 0x10, 0x03, 0x00};
    hostile.insert(hostile.end(), 16, 0xFF);
    // One symbol byte for each claimed code, 16 * 255 = 4080, so the data really is as long as its
    // counts say and the refusal cannot come from a short buffer.
    hostile.insert(hostile.end(), 4080, 0x00);
    hostile.insert(hostile.end(), {0xFF, 0xD9});
    std::vector<std::string> warnings;
    set_log_sink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warn)
            warnings.emplace_back(line);
    });
    auto refused = Image::load_from_memory(hostile.data(), hostile.size(), "hostile.jpg");
    const std::vector<uint8_t> whole = jpeg_of(colour);
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + 20);  // headers only, no frame
    auto truncated = Image::load_from_memory(cut.data(), cut.size(), "cut.jpg");
    // The sink holds a reference to the local vector, so it is detached before the fatal assertion
    // below can leave the test.
    set_log_sink({});
    EXPECT_FALSE(refused);
    EXPECT_FALSE(truncated);
    // One warning for each refused picture, in load order, so index 0 belongs to the hostile one.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("hostile.jpg"), std::string::npos);
}

TEST(Image, BilinearResizeKeepsCornersAndBlendsBetween) {
    Image img(2, 1, ImageFormat::RGBA8);
    img.set_pixel(0, 0, Color(0, 0, 0, 1));
    img.set_pixel(1, 0, Color(1, 1, 1, 1));
    img.resize(4, 1);
    EXPECT_EQ(img.width(), 4);
    EXPECT_NEAR(img.get_pixel(0, 0).r, 0.0f, 1e-6f);
    EXPECT_NEAR(img.get_pixel(3, 0).r, 1.0f, 1e-6f);
    // Samples are taken at pixel centres: x = 1 maps to (1 + 0.5) * 2 / 4 - 0.5 = 0.25 between the
    // two sources, and x = 2 to 0.75. The end pixels map to -0.25 and 1.25 and clamp to the
    // corners. Eight-bit storage turns 0.25 into 64 / 255, hence the wider tolerance.
    EXPECT_NEAR(img.get_pixel(1, 0).r, 0.25f, 0.01f);
    EXPECT_NEAR(img.get_pixel(2, 0).r, 0.75f, 0.01f);
    // A PNG written and read back is the same picture.
    const std::vector<uint8_t> png = img.encode_png();
    auto back = Image::load_from_memory(png.data(), png.size(), "memory");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->data(), img.data());
}

TEST(SurfaceTool, GeneratedNormalsFaceTheClockwiseSide) {
    SurfaceTool st;
    st.begin();
    st.set_uv({0, 0});
    // Clockwise seen from +Z (x right, y up): upper-left, upper-right, lower-right.
    st.add_vertex({-1, 1, 0});
    st.set_uv({1, 0});
    st.add_vertex({1, 1, 0});
    st.set_uv({1, 1});
    st.add_vertex({1, -1, 0});
    // Normals come before tangents, since a tangent frame is built against the normal. For this
    // triangle the usual cross product (p1 - p0) x (p2 - p0) is (0, 0, -4), so the expected +Z
    // shows that clockwise winding takes the opposite sign.
    st.generate_normals();
    st.generate_tangents();
    const SurfaceArrays a = st.commit_to_arrays();
    ASSERT_EQ(a.normals.size(), 3u);
    EXPECT_NEAR(a.normals[0].z, 1.0f, 1e-5f);
    ASSERT_EQ(a.tangents.size(), 3u);
    EXPECT_NEAR(a.tangents[0].x, 1.0f, 1e-5f);  // along +U
}

}  // namespace
}  // namespace engine
