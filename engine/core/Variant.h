// A dynamically typed value: what tunables are set and read with by name, what metadata
// holds, and what network messages and the tuning file carry.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using ObjectId = std::uint64_t;  // 0 = no object

class Variant;
class Dictionary;
using Array = std::vector<Variant>;

struct ObjectRef {
    ObjectId id = 0;
    bool operator==(const ObjectRef&) const = default;
};

class Variant {
public:
    enum class Type { Nil, Bool, Int, Real, String, Vector2, Vector3, Color, Array, Dictionary, Object };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool v) : v_(v) {}
    Variant(int v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(long v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(unsigned long v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(float v) : v_(static_cast<double>(v)) {}
    Variant(double v) : v_(v) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(std::string_view v) : v_(std::string(v)) {}
    Variant(const engine::Vector2& v) : v_(v) {}
    Variant(const engine::Vector3& v) : v_(v) {}
    Variant(const engine::Color& v) : v_(v) {}
    Variant(engine::Array v);
    Variant(engine::Dictionary v);
    Variant(ObjectRef v) : v_(v) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_nil() const { return type() == Type::Nil; }
    bool is_number() const { return type() == Type::Int || type() == Type::Real; }
    static const char* type_name(Type t);

    // Conversions never fail: a value of another type gives the neutral value (numbers convert
    // between int and real and from bool; strings are not parsed).
    bool as_bool() const;
    std::int64_t as_int() const;  // reals are truncated toward zero
    double as_real() const;
    std::string as_string() const;  // numbers and bools are formatted; others give ""
    engine::Vector2 as_vector2() const;
    engine::Vector3 as_vector3() const;
    engine::Color as_color() const;  // also from "rrggbb" text
    const engine::Array& as_array() const;
    const engine::Dictionary& as_dictionary() const;
    engine::Array& array_mut();            // turns this into an array when it is not one
    engine::Dictionary& dictionary_mut();  // likewise
    ObjectId as_object_id() const;

    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, engine::Vector2,
                 engine::Vector3, engine::Color, std::shared_ptr<engine::Array>,
                 std::shared_ptr<engine::Dictionary>, ObjectRef>
        v_;
};

// String- or value-keyed map that keeps insertion order (iteration and serialisation follow it).
// Defined after Variant because its entries hold Variants by value.
class Dictionary {
public:
    using Entry = std::pair<Variant, Variant>;

    bool has(const Variant& key) const;
    const Variant* find(const Variant& key) const;  // null when absent
    Variant* find(const Variant& key);
    Variant get(const Variant& key, const Variant& fallback) const;
    Variant& operator[](const Variant& key);  // inserts nil when absent
    void set(const Variant& key, Variant value);
    bool erase(const Variant& key);
    // Adds an entry without looking for the key: for callers that have already made sure it
    // is new (the network decoder checks a whole message's keys by hashing).
    void append_unique(Variant key, Variant value) { entries_.emplace_back(std::move(key), std::move(value)); }
    void reserve(size_t n) { entries_.reserve(n); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const Dictionary& o) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
