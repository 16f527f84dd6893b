/*
 * Checks that values come back equal from a round trip and that the codec turns down what it must
 * not carry. The round-trip, truncation and random-byte tests start from the encoding of sample().
 * u32() and dictionary_bytes() write messages by hand instead, so that the decoder also meets
 * input encode() would refuse to produce. Limits are tried on both sides, which must agree on what
 * fits.
 */
#include "engine/net/VariantCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// RoundTripsEveryType looks up index 3 (the int) and 4 (the real), so the order matters. The int
// is -(2^53 + 1), which a double cannot hold: passed through one, it would come back as
// -9007199254740992. The string has 4 bytes, two for á in UTF-8, then a zero byte and b.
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
    // On refusal this form must leave the string as it was, so that a caller's buffer never holds
    // half a message.
    std::string out = "keep";
    EXPECT_FALSE(VariantCodec::encode(deep, out));
    EXPECT_EQ(out, "keep");
}

TEST(VariantCodec, EveryTruncationOfAGoodMessageFails) {
    const std::string bytes = *VariantCodec::encode(sample());
    // Goes from the empty prefix to one byte short of the whole; none of them may pass for a
    // complete message.
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(VariantCodec::decode(std::string_view(bytes).substr(0, n))) << "length " << n;
    }
}

// Lowest byte first, as the codec lays out counts and lengths: 511 (0x1ff) gives ff 01 00 00.
std::string u32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return s;
}

// A dictionary of n distinct string keys (each "k<i>") mapped to nil, as raw bytes.
std::string dictionary_bytes(std::uint32_t n) {
    std::string out = "\x0a" + u32(n);
    // The entry for k7 is 05, then 02 00 00 00, the two characters and 00. A repeated key would be
    // refused for itself and hide the limit under test.
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::string key = "k" + std::to_string(i);
        out += "\x05" + u32(static_cast<std::uint32_t>(key.size())) + key;
        out += '\x00';
    }
    return out;
}

TEST(VariantCodec, MalformedMessagesGiveErrors) {
    // Read lowest byte first, these eight bytes are the double 0x7ff8000000000000, a NaN; the
    // vector below starts with the float 0x7f800000, infinity. The literals hold zero bytes, hence
    // the explicit lengths.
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
        {"an int key equal to a real key", "\x0a" + u32(2) + "\x03" + std::string(8, '\0') + '\x00' + "\x04" +
                                               std::string(8, '\0') + '\x00'},
        {"an array as a key", "\x0a" + u32(1) + "\x09" + u32(0) + '\x00'},
        {"more elements than one array may hold",
         "\x09" + u32(VariantCodec::MAX_ENTRIES + 1) + std::string(VariantCodec::MAX_ENTRIES + 1, '\0')},
        {"more entries than one dictionary may hold", dictionary_bytes(VariantCodec::MAX_ENTRIES + 1)},
        // Many small arrays of nils: each is within its own limit, the message is not.
        {"more values than one message may hold", [] {
             // An inner array costs 512 values, itself and its 511 nils. With MAX_VALUES at 4096
             // that makes 9 arrays and 9 * 512 + 1 = 4609 values.
             const std::uint32_t arrays = VariantCodec::MAX_VALUES / 512 + 1;
             std::string out = "\x09" + u32(arrays);
             for (std::uint32_t i = 0; i < arrays; ++i) out += "\x09" + u32(511) + std::string(511, '\0');
             return out;
         }()},
        {"larger than a message may be", "\x05" + u32(VariantCodec::MAX_MESSAGE) + std::string(VariantCodec::MAX_MESSAGE, 'x')},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(VariantCodec::decode(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(VariantCodec, BothSidesKeepTheSameLimits) {
    // At the limits a message goes through; one past them neither side takes it.
    EXPECT_TRUE(VariantCodec::decode(dictionary_bytes(VariantCodec::MAX_ENTRIES)));
    Array full(VariantCodec::MAX_ENTRIES);
    EXPECT_TRUE(VariantCodec::encode(Variant(full)));
    full.emplace_back();
    EXPECT_FALSE(VariantCodec::encode(Variant(full)));

    Array many;
    for (size_t i = 0; i < VariantCodec::MAX_VALUES / 512; ++i) many.emplace_back(Array(511));
    auto at_budget = VariantCodec::encode(Variant(many));  // 8 * 512 + 1 values: one too many
    EXPECT_FALSE(at_budget);
    // With 510 nils in the last array the total is 1 + 7 * 512 + 511 = 4096, exactly the limit.
    many.pop_back();
    many.emplace_back(Array(510));
    auto bytes = VariantCodec::encode(Variant(many));
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(VariantCodec::decode(*bytes));

    Dictionary keyed;
    keyed.set(Array{1}, 2);
    EXPECT_FALSE(VariantCodec::encode(Variant(keyed)));
    EXPECT_FALSE(VariantCodec::encode(Variant(std::string(VariantCodec::MAX_MESSAGE, 'x'))));
}

TEST(VariantCodec, RandomBytesNeverCrash) {
    // The fixed start makes a failing run repeatable. It must not be zero, or next() would return
    // zero for ever.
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
        // Some altered messages are still valid, for example with one letter changed. What the
        // decoder accepts, the encoder must accept too.
        if (v) {
            EXPECT_TRUE(VariantCodec::encode(*v));
        }
    }
}

}  // namespace
}  // namespace engine
