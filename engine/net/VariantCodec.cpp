/*
 * Turns a Variant into a compact byte string and back: a tag byte for each value, then its
 * payload, with numbers, lengths and counts in little-endian order. encode_into() and
 * Reader::value() are mirrored recursions that apply the same limits on depth, entries and total
 * values, so a change to one needs the same change in the other. The reader checks a count against
 * what is left of the message before it reserves memory. Dictionary entries are gathered in a
 * plain list first, so that has_duplicate() can refuse repeated keys before the dictionary is
 * built.
 */
#include "engine/net/VariantCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace engine {

namespace {

// These numbers are the wire format, shared by encode_into() and Reader::value(): renumbering one
// breaks the exchange with a peer that still uses the old value. A bool is carried by its tag
// alone, with no payload.
enum Tag : std::uint8_t {
    TAG_NIL = 0,
    TAG_FALSE = 1,
    TAG_TRUE = 2,
    TAG_INT = 3,
    TAG_REAL = 4,
    TAG_STRING = 5,
    TAG_VECTOR2 = 6,
    TAG_VECTOR3 = 7,
    TAG_COLOR = 8,
    TAG_ARRAY = 9,
    TAG_DICTIONARY = 10,
};

void put_u32(std::string& out, std::uint32_t v) {
    // Lowest byte first whatever the machine's own order: 513 is written as 1, 2, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put_u64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put_f32(std::string& out, float f) {
    std::uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    put_u32(out, v);
}
void put_f64(std::string& out, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    put_u64(out, v);
}

// The encoder refuses NaN and infinities because the reader does too; otherwise a message could be
// sent that the other side drops.
bool finite_all(std::initializer_list<float> values) {
    for (float f : values) {
        if (!std::isfinite(f)) return false;
    }
    return true;
}

bool is_container(const Variant& v) {
    return v.type() == Variant::Type::Array || v.type() == Variant::Type::Dictionary;
}

// `values` counts down the message's budget of values.
bool encode_into(const Variant& v, std::string& out, int depth, size_t& values) {
    // The size is tested on entry to each value, so the last one written can still overshoot;
    // encode() tests the finished body again.
    if (out.size() > VariantCodec::MAX_MESSAGE || values == 0) return false;
    // Containers count as well as their contents: [1, 2] uses three of the budget, and a
    // dictionary with one plain entry also uses three.
    --values;
    switch (v.type()) {
        case Variant::Type::Nil: out.push_back(TAG_NIL); return true;
        case Variant::Type::Bool: out.push_back(v.as_bool() ? TAG_TRUE : TAG_FALSE); return true;
        case Variant::Type::Int:
            out.push_back(TAG_INT);
            // The cast keeps the two's complement bits, so -1 travels as eight 0xff bytes and the
            // reader's cast back to a signed type restores it.
            put_u64(out, static_cast<std::uint64_t>(v.as_int()));
            return true;
        case Variant::Type::Real: {
            const double d = v.as_real();
            if (!std::isfinite(d)) return false;
            out.push_back(TAG_REAL);
            put_f64(out, d);
            return true;
        }
        case Variant::Type::String: {
            const std::string s = v.as_string();
            // Refuses an oversized string before it is appended, rather than growing the output
            // first.
            if (s.size() > VariantCodec::MAX_MESSAGE) return false;
            out.push_back(TAG_STRING);
            put_u32(out, static_cast<std::uint32_t>(s.size()));
            out += s;
            return true;
        }
        case Variant::Type::Vector2: {
            const Vector2 p = v.as_vector2();
            if (!finite_all({p.x, p.y})) return false;
            out.push_back(TAG_VECTOR2);
            put_f32(out, p.x);
            put_f32(out, p.y);
            return true;
        }
        case Variant::Type::Vector3: {
            const Vector3 p = v.as_vector3();
            if (!finite_all({p.x, p.y, p.z})) return false;
            out.push_back(TAG_VECTOR3);
            put_f32(out, p.x);
            put_f32(out, p.y);
            put_f32(out, p.z);
            return true;
        }
        case Variant::Type::Color: {
            const Color c = v.as_color();
            if (!finite_all({c.r, c.g, c.b, c.a})) return false;
            out.push_back(TAG_COLOR);
            put_f32(out, c.r);
            put_f32(out, c.g);
            put_f32(out, c.b);
            put_f32(out, c.a);
            return true;
        }
        case Variant::Type::Array: {
            // The outermost value has depth 0, so MAX_DEPTH containers can sit inside one another;
            // a plain value inside the innermost one still passes. The limit also bounds the
            // recursion.
            if (depth >= VariantCodec::MAX_DEPTH) return false;
            const Array& a = v.as_array();
            if (a.size() > VariantCodec::MAX_ENTRIES) return false;
            out.push_back(TAG_ARRAY);
            put_u32(out, static_cast<std::uint32_t>(a.size()));
            for (const Variant& e : a) {
                if (!encode_into(e, out, depth + 1, values)) return false;
            }
            return true;
        }
        case Variant::Type::Dictionary: {
            if (depth >= VariantCodec::MAX_DEPTH) return false;
            const Dictionary& d = v.as_dictionary();
            if (d.size() > VariantCodec::MAX_ENTRIES) return false;
            out.push_back(TAG_DICTIONARY);
            put_u32(out, static_cast<std::uint32_t>(d.size()));
            for (const auto& [key, value] : d) {
                // Array and dictionary keys are refused here as they are in the reader, and
                // hash_key() relies on that.
                if (is_container(key) || !encode_into(key, out, depth + 1, values) ||
                    !encode_into(value, out, depth + 1, values)) {
                    return false;
                }
            }
            return true;
        }
        case Variant::Type::Object: return false;  // ids mean nothing on another machine
    }
    return false;
}

// Keys are hashed with a seed drawn once per process, so a peer cannot build a set of keys
// that collide: duplicate detection stays linear whatever the keys are.
std::uint64_t mix(std::uint64_t h, std::uint64_t x) {
    h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xbf58476d1ce4e5b9ULL;
    return h ^ (h >> 31);
}

std::uint64_t seed() {
    static const std::uint64_t s = [] {
        std::random_device rd;
        // Each draw gives 32 bits, so two are joined to fill the 64-bit seed. The static makes
        // every later call return the same value, which hashes need in order to be comparable.
        return (std::uint64_t(rd()) << 32) ^ rd();
    }();
    return s;
}

std::uint64_t bits_of(float f) {
    std::uint32_t v = 0;
    f = f == 0.0f ? 0.0f : f;  // -0 equals 0
    std::memcpy(&v, &f, 4);
    return v;
}

// Consistent with Variant's ==: an int and a real that compare equal hash alike.
std::uint64_t hash_key(const Variant& k) {
    // Ints and reals start from one shared number instead of their type, so that 1 and 1.0 can end
    // up with the same hash.
    std::uint64_t h = mix(seed(), static_cast<std::uint64_t>(k.is_number() ? 100 : int(k.type())));
    switch (k.type()) {
        case Variant::Type::Bool: return mix(h, k.as_bool());
        case Variant::Type::Int:
        case Variant::Type::Real: {
            // An int is hashed through its value as a double. Distinct large ints may round to the
            // same double, which only gives them equal hashes: has_duplicate() still compares the
            // keys themselves.
            double d = k.as_real();
            // -0.0 equals 0.0 but has different bits, so both are brought to the same form before
            // hashing.
            d = d == 0.0 ? 0.0 : d;
            std::uint64_t v = 0;
            std::memcpy(&v, &d, 8);
            return mix(h, v);
        }
        case Variant::Type::String: {
            const std::string s = k.as_string();
            size_t i = 0;
            // Whole 8-byte words go in first and the rest through the tail. The words are read in
            // the machine's own byte order, which is enough because the hash is not sent anywhere.
            for (; i + 8 <= s.size(); i += 8) {
                std::uint64_t v = 0;
                std::memcpy(&v, s.data() + i, 8);
                h = mix(h, v);
            }
            // Starting from the length brings it into the hash as well. For a 10-byte string, one
            // word is mixed, then a tail made of 10 followed by the last two bytes.
            std::uint64_t tail = s.size();
            for (; i < s.size(); ++i) tail = (tail << 8) | std::uint8_t(s[i]);
            return mix(h, tail);
        }
        case Variant::Type::Vector2: {
            const Vector2 p = k.as_vector2();
            return mix(mix(h, bits_of(p.x)), bits_of(p.y));
        }
        case Variant::Type::Vector3: {
            const Vector3 p = k.as_vector3();
            return mix(mix(mix(h, bits_of(p.x)), bits_of(p.y)), bits_of(p.z));
        }
        case Variant::Type::Color: {
            const Color c = k.as_color();
            return mix(mix(mix(mix(h, bits_of(c.r)), bits_of(c.g)), bits_of(c.b)), bits_of(c.a));
        }
        default: return h;  // nil; containers never get here
    }
}

// True when two of the keys are equal: sorted by hash, only keys with the same hash are compared.
bool has_duplicate(const std::vector<Dictionary::Entry>& entries) {
    std::vector<std::pair<std::uint64_t, const Variant*>> hashed;
    hashed.reserve(entries.size());
    // Holds pointers into entries, so the list must not change or move while hashed is in use.
    for (const Dictionary::Entry& e : entries) hashed.emplace_back(hash_key(e.first), &e.first);
    std::sort(hashed.begin(), hashed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Walks runs of equal hashes, from i up to j. For sorted hashes 3, 7, 7, 9 only the two keys
    // with hash 7 are compared. An equal hash alone proves nothing, hence the == inside the run.
    for (size_t i = 0; i < hashed.size();) {
        size_t j = i + 1;
        while (j < hashed.size() && hashed[j].first == hashed[i].first) ++j;
        for (size_t a = i; a < j; ++a) {
            for (size_t b = a + 1; b < j; ++b) {
                if (*hashed[a].second == *hashed[b].second) return true;
            }
        }
        i = j;
    }
    return false;
}

// A cursor over the message. Each read returns false on failure, and callers pass that straight
// up, so the first error ends the whole decode. The view does not own its bytes: the data must
// outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    size_t left() const { return data_.size() - pos_; }
    const std::string& error() const { return error_; }

    bool fail(std::string why) {
        // Keeps the first reason if called again. A truncated field is reported at its own start,
        // since the position has not moved yet; a non-finite number is reported just after its
        // bytes.
        if (error_.empty()) error_ = std::move(why) + " at byte " + std::to_string(pos_);
        return false;
    }
    bool u8(std::uint8_t& r) {
        if (left() < 1) return fail("truncated");
        r = static_cast<std::uint8_t>(data_[pos_++]);
        return true;
    }
    bool u32(std::uint32_t& r) {
        if (left() < 4) return fail("truncated");
        r = 0;
        // The cast to an unsigned byte comes first because char may be signed: 0xff would
        // otherwise widen to all ones and spoil the higher bytes.
        for (int i = 0; i < 4; ++i) r |= std::uint32_t(std::uint8_t(data_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool u64(std::uint64_t& r) {
        if (left() < 8) return fail("truncated");
        r = 0;
        for (int i = 0; i < 8; ++i) r |= std::uint64_t(std::uint8_t(data_[pos_ + i])) << (8 * i);
        pos_ += 8;
        return true;
    }
    bool f32(float& r) {
        std::uint32_t v = 0;
        if (!u32(v)) return false;
        std::memcpy(&r, &v, 4);
        if (!std::isfinite(r)) return fail("non-finite number");
        return true;
    }
    bool bytes(size_t n, std::string& r) {
        // Compares with what is left instead of adding n to the position, so a huge length cannot
        // wrap around, and it is refused before the string is allocated.
        if (left() < n) return fail("length past the end");
        r.assign(data_.data() + pos_, n);
        pos_ += n;
        return true;
    }

    bool value(Variant& r, int depth) {
        // The budget covers the whole message, not one container, so many small arrays cannot add
        // up to more than MAX_VALUES values.
        if (values_left_ == 0) return fail("more than " + std::to_string(VariantCodec::MAX_VALUES) + " values");
        --values_left_;
        std::uint8_t tag = 0;
        if (!u8(tag)) return false;
        switch (tag) {
            case TAG_NIL: r = Variant(); return true;
            case TAG_FALSE: r = false; return true;
            case TAG_TRUE: r = true; return true;
            case TAG_INT: {
                std::uint64_t v = 0;
                if (!u64(v)) return false;
                r = static_cast<long long>(static_cast<std::int64_t>(v));
                return true;
            }
            case TAG_REAL: {
                std::uint64_t v = 0;
                if (!u64(v)) return false;
                double d;
                std::memcpy(&d, &v, 8);
                if (!std::isfinite(d)) return fail("non-finite number");
                r = d;
                return true;
            }
            case TAG_STRING: {
                std::uint32_t n = 0;
                std::string s;
                if (!u32(n) || !bytes(n, s)) return false;
                r = std::move(s);
                return true;
            }
            case TAG_VECTOR2: {
                Vector2 p;
                if (!f32(p.x) || !f32(p.y)) return false;
                r = p;
                return true;
            }
            case TAG_VECTOR3: {
                Vector3 p;
                if (!f32(p.x) || !f32(p.y) || !f32(p.z)) return false;
                r = p;
                return true;
            }
            case TAG_COLOR: {
                Color c;
                if (!f32(c.r) || !f32(c.g) || !f32(c.b) || !f32(c.a)) return false;
                r = c;
                return true;
            }
            case TAG_ARRAY: {
                if (depth >= VariantCodec::MAX_DEPTH) return fail("nested too deep");
                std::uint32_t n = 0;
                if (!u32(n)) return false;
                if (n > VariantCodec::MAX_ENTRIES) return fail("too many elements");
                // Every element takes at least one byte: a count beyond that is a lie.
                if (n > left() || n > values_left_) return fail("count past the end");
                Array a;
                // Comes after the count checks on purpose: a five-byte message claiming a thousand
                // elements has no bytes left for them and fails before anything is reserved.
                a.reserve(n);
                for (std::uint32_t i = 0; i < n; ++i) {
                    Variant e;
                    if (!value(e, depth + 1)) return false;
                    a.push_back(std::move(e));
                }
                r = std::move(a);
                return true;
            }
            case TAG_DICTIONARY: {
                if (depth >= VariantCodec::MAX_DEPTH) return fail("nested too deep");
                std::uint32_t n = 0;
                if (!u32(n)) return false;
                if (n > VariantCodec::MAX_ENTRIES) return fail("too many entries");
                // An entry needs at least two bytes and two values, one each for key and value:
                // with 9 bytes left, a count of 4 passes and 5 fails.
                if (n > left() / 2 || n > values_left_ / 2) return fail("count past the end");
                std::vector<Dictionary::Entry> entries;
                entries.reserve(n);
                for (std::uint32_t i = 0; i < n; ++i) {
                    Variant key, val;
                    if (!value(key, depth + 1)) return false;
                    // Tested before the value is read, so a bad key ends the decode at once.
                    if (is_container(key)) return fail("a container as a key");
                    if (!value(val, depth + 1)) return false;
                    entries.emplace_back(std::move(key), std::move(val));
                }
                // Has to run before the loop below moves the keys out of entries. It compares by
                // Variant's ==, so the keys 1 and 1.0 are refused together if that operator finds
                // them equal.
                if (has_duplicate(entries)) return fail("duplicate key");
                Dictionary d;
                d.reserve(n);
                for (Dictionary::Entry& e : entries) d.append_unique(std::move(e.first), std::move(e.second));
                r = std::move(d);
                return true;
            }
            default: return fail("unknown type " + std::to_string(tag));
        }
    }

private:
    std::string_view data_;
    size_t pos_ = 0;
    size_t values_left_ = VariantCodec::MAX_VALUES;
    std::string error_;
};

}  // namespace

bool VariantCodec::encode(const Variant& p_value, std::string& r_out) {
    const size_t start = r_out.size();
    // Encoding goes to a separate string so that the size limit applies to this message alone, not
    // to bytes r_out already held, and so that a failure adds nothing to r_out.
    std::string body;
    size_t values = MAX_VALUES;
    if (!encode_into(p_value, body, 0, values) || body.size() > MAX_MESSAGE) {
        r_out.resize(start);
        return false;
    }
    r_out += body;
    return true;
}

std::optional<std::string> VariantCodec::encode(const Variant& p_value) {
    std::string out;
    if (!encode(p_value, out)) return std::nullopt;
    return out;
}

std::optional<Variant> VariantCodec::decode(std::string_view p_data, std::string* r_error) {
    auto failed = [&](std::string why) -> std::optional<Variant> {
        if (r_error) *r_error = std::move(why);
        return std::nullopt;
    };
    // Checked before any parsing, and r_error may be null when the caller does not want the
    // reason.
    if (p_data.size() > MAX_MESSAGE) return failed("message too large");
    Reader reader(p_data);
    Variant out;
    if (!reader.value(out, 0)) return failed(reader.error());
    // A message is exactly one value: a nil tag followed by one more byte is refused, although the
    // nil itself was read correctly.
    if (reader.left() != 0) return failed("trailing bytes");
    return out;
}

}  // namespace engine
