#include "engine/net/VariantCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

Variant sample() {
    Dictionary inner;
    inner.set("name", "Ondina");
    inner.set(7, Vector3(1.5f, -2.0f, 3.25f));
    Array list{Variant(), true, false, -9007199254740993LL, 0.125, std::string("á\0b", 4),
               Vector2(0.5f, -0.5f), Color(0.1f, 0.2f, 0.3f, 0.4f), Array{}, Dictionary{}};
    list.push_back(inner);
    return list;
}

TEST(VariantCodec, RoundTripsEveryType) {
    const Variant v = sample();
    auto bytes = VariantCodec::encode(v);
    ASSERT_TRUE(bytes);
    std::string error;
    auto back = VariantCodec::decode(*bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, v);
    // Types survive exactly: an int stays an int, a real a real.
    EXPECT_EQ(back->as_array()[3].type(), Variant::Type::Int);
    EXPECT_EQ(back->as_array()[3].as_int(), -9007199254740993LL);
    EXPECT_EQ(back->as_array()[4].type(), Variant::Type::Real);
}

TEST(VariantCodec, RefusesWhatCannotCrossTheWire) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(VariantCodec::encode(Variant(inf)));
    EXPECT_FALSE(VariantCodec::encode(Variant(Array{Variant(std::nan(""))})));
    EXPECT_FALSE(VariantCodec::encode(Variant(Vector3(0.0f, NAN, 0.0f))));
    EXPECT_FALSE(VariantCodec::encode(Variant(ObjectRef{5})));
    Variant deep = Array{};
    for (int i = 0; i < VariantCodec::MAX_DEPTH + 1; ++i) deep = Array{deep};
    EXPECT_FALSE(VariantCodec::encode(deep));
    std::string out = "keep";
    EXPECT_FALSE(VariantCodec::encode(deep, out));
    EXPECT_EQ(out, "keep");
}

TEST(VariantCodec, EveryTruncationOfAGoodMessageFails) {
    const std::string bytes = *VariantCodec::encode(sample());
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(VariantCodec::decode(std::string_view(bytes).substr(0, n))) << "length " << n;
    }
}

TEST(VariantCodec, MalformedMessagesGiveErrors) {
    auto u32 = [](std::uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        return s;
    };
    std::string nan_real(1, '\x04');
    nan_real += std::string("\x00\x00\x00\x00\x00\x00\xf8\x7f", 8);
    std::string inf_vector(1, '\x06');
    inf_vector += std::string("\x00\x00\x80\x7f\x00\x00\x00\x00", 8);
    std::string too_deep;
    for (int i = 0; i <= VariantCodec::MAX_DEPTH; ++i) too_deep += "\x09" + u32(1);
    too_deep += '\x00';
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"unknown type", "\x63"},
        {"object type", "\x0b"},
        {"trailing bytes", std::string("\x00\x00", 2)},
        {"string longer than the message", "\x05" + u32(0xffffffffu) + "ab"},
        {"array count of four billion", "\x09" + u32(0xffffffffu)},
        {"array count past the end", "\x09" + u32(3) + std::string(2, '\0')},
        {"dictionary count past the end", "\x0a" + u32(2) + std::string(3, '\0')},
        {"duplicate key", "\x0a" + u32(2) + std::string("\x02\x00\x02\x01", 4)},
        {"nan real", nan_real},
        {"infinite vector", inf_vector},
        {"nested too deep", too_deep},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(VariantCodec::decode(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(VariantCodec, RandomBytesNeverCrash) {
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const std::string good = *VariantCodec::encode(sample());
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        for (int flips = 0; flips < 3; ++flips) bytes[next() % bytes.size()] = static_cast<char>(next());
        auto v = VariantCodec::decode(bytes);  // must simply return
        if (v) EXPECT_TRUE(VariantCodec::encode(*v));
    }
}

}  // namespace
}  // namespace engine
