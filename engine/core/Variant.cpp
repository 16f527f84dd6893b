/*
 * Converts a dynamically typed value between its kinds and implements an insertion-ordered map
 * whose keys and values are such values. The kind is the index of the alternative held in v_, so
 * the Type enumerators and the alternatives must stay in the same order. The as_ methods leave the
 * value alone, while array_mut and dictionary_mut may replace it. Arrays and dictionaries sit
 * behind shared pointers, so copying a value is cheap and the contents are duplicated only when a
 * holder asks to change them.
 */
#include "engine/core/Variant.h"

#include <cstdio>

namespace engine {

bool Dictionary::has(const Variant& key) const { return find(key) != nullptr; }

const Variant* Dictionary::find(const Variant& key) const {
    // Linear scan with Variant equality, so the int 1 and the real 1.0 name the same entry, while
    // true is a different key.
    for (const Entry& e : entries_) {
        if (e.first == key) {
            return &e.second;
        }
    }
    return nullptr;
}

Variant* Dictionary::find(const Variant& key) {
    for (Entry& e : entries_) {
        if (e.first == key) {
            return &e.second;
        }
    }
    return nullptr;
}

Variant Dictionary::get(const Variant& key, const Variant& fallback) const {
    const Variant* v = find(key);
    return v != nullptr ? *v : fallback;
}

Variant& Dictionary::operator[](const Variant& key) {
    if (Variant* v = find(key)) {
        return *v;
    }
    entries_.emplace_back(key, Variant());
    return entries_.back().second;
}

void Dictionary::set(const Variant& key, Variant value) { (*this)[key] = std::move(value); }

bool Dictionary::erase(const Variant& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            // Erasing shifts the later entries down and keeps their order; the loop must end here
            // because the iterator is no longer valid.
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

bool Dictionary::operator==(const Dictionary& o) const {
    if (size() != o.size()) {
        return false;
    }
    // Order doesn't count: with equal sizes and unique keys, finding each of our entries in the
    // other map is enough, so {a:1, b:2} equals {b:2, a:1}.
    for (const Entry& e : entries_) {
        const Variant* other = o.find(e.first);
        if (other == nullptr || !(*other == e.second)) {
            return false;
        }
    }
    return true;
}

Variant::Variant(Array v) : v_(std::make_shared<Array>(std::move(v))) {}

Variant::Variant(Dictionary v) : v_(std::make_shared<Dictionary>(std::move(v))) {}

const char* Variant::type_name(Type t) {
    switch (t) {
        case Type::Nil: return "nil";
        case Type::Bool: return "bool";
        case Type::Int: return "int";
        case Type::Real: return "real";
        case Type::String: return "string";
        case Type::Vector2: return "Vector2";
        case Type::Vector3: return "Vector3";
        case Type::Color: return "Color";
        case Type::Array: return "Array";
        case Type::Dictionary: return "Dictionary";
        case Type::Object: return "Object";
    }
    return "?";
}

bool Variant::as_bool() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_);
        case Type::Int: return std::get<std::int64_t>(v_) != 0;
        case Type::Real: return std::get<double>(v_) != 0.0;
        // Only emptiness counts for text, so "false" and "0" both give true.
        case Type::String: return !std::get<std::string>(v_).empty();
        case Type::Object: return std::get<ObjectRef>(v_).id != 0;
        default: return false;
    }
}

std::int64_t Variant::as_int() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Type::Int: return std::get<std::int64_t>(v_);
        case Type::Real: {
            const double d = std::get<double>(v_);
            // d == d fails only for NaN. The limits lie just inside the int64 range (about
            // 9.22e18), because casting a real outside it is undefined; such values give 0, while
            // -2.7 gives -2.
            if (!(d == d) || d > 9.2e18 || d < -9.2e18) {
                return 0;
            }
            return static_cast<std::int64_t>(d);
        }
        default: return 0;
    }
}

double Variant::as_real() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
        case Type::Int: return static_cast<double>(std::get<std::int64_t>(v_));
        case Type::Real: return std::get<double>(v_);
        default: return 0.0;
    }
}

std::string Variant::as_string() const {
    char buf[64];
    switch (type()) {
        case Type::String: return std::get<std::string>(v_);
        case Type::Bool: return std::get<bool>(v_) ? "true" : "false";
        case Type::Int: return std::to_string(std::get<std::int64_t>(v_));
        case Type::Real:
            // Seventeen significant digits let a double be read back exactly, at the price of 0.1
            // printing as 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(v_));
            return buf;
        case Type::Color: return std::get<Color>(v_).to_hex();
        default: return "";
    }
}

Vector2 Variant::as_vector2() const {
    if (type() == Type::Vector2) {
        return std::get<Vector2>(v_);
    }
    if (type() == Type::Vector3) {
        const Vector3 v = std::get<Vector3>(v_);
        return {v.x, v.y};
    }
    return Vector2(0.0f);
}

Vector3 Variant::as_vector3() const {
    if (type() == Type::Vector3) {
        return std::get<Vector3>(v_);
    }
    if (type() == Type::Vector2) {
        const Vector2 v = std::get<Vector2>(v_);
        return {v.x, v.y, 0.0f};
    }
    return Vector3(0.0f);
}

Color Variant::as_color() const {
    if (type() == Type::Color) {
        return std::get<Color>(v_);
    }
    if (type() == Type::String) {
        return Color::from_hex(std::get<std::string>(v_)).value_or(Color());
    }
    return Color();
}

const Array& Variant::as_array() const {
    // One shared empty result, so the returned reference is valid for other types too.
    static const Array empty;
    if (type() == Type::Array) {
        return *std::get<std::shared_ptr<Array>>(v_);
    }
    return empty;
}

const Dictionary& Variant::as_dictionary() const {
    static const Dictionary empty;
    if (type() == Type::Dictionary) {
        return *std::get<std::shared_ptr<Dictionary>>(v_);
    }
    return empty;
}

// Don't keep the reference across a copy of this Variant: the copy shares the array, and writes
// through the old reference would show in both. Arrays nested inside stay shared after the
// duplication here until their own array_mut is called.
Array& Variant::array_mut() {
    if (type() != Type::Array) {
        v_ = std::make_shared<Array>();
    }
    auto& p = std::get<std::shared_ptr<Array>>(v_);
    if (p.use_count() > 1) {
        p = std::make_shared<Array>(*p);  // copies never share a mutable array
    }
    return *p;
}

Dictionary& Variant::dictionary_mut() {
    if (type() != Type::Dictionary) {
        v_ = std::make_shared<Dictionary>();
    }
    auto& p = std::get<std::shared_ptr<Dictionary>>(v_);
    if (p.use_count() > 1) {
        p = std::make_shared<Dictionary>(*p);
    }
    return *p;
}

ObjectId Variant::as_object_id() const {
    return type() == Type::Object ? std::get<ObjectRef>(v_).id : 0;
}

bool Variant::operator==(const Variant& o) const {
    if (is_number() && o.is_number()) {
        if (type() == Type::Int && o.type() == Type::Int) {
            return as_int() == o.as_int();
        }
        // Mixed int and real compare as doubles, so 1 equals 1.0. Two ints take the exact path
        // above because doubles merge neighbours past 2^53, such as 9007199254740992 and
        // 9007199254740993.
        return as_real() == o.as_real();
    }
    if (type() != o.type()) {
        return false;
    }
    switch (type()) {
        // Comparing v_ directly would compare the shared pointers, so two separate arrays with the
        // same contents would differ.
        case Type::Array: return as_array() == o.as_array();
        case Type::Dictionary: return as_dictionary() == o.as_dictionary();
        default: return v_ == o.v_;
    }
}

}  // namespace engine
