/*
 * Holds the registry of classes by name and type, and converts between Variant and C++ property
 * types. Each record links to its parent, and property lookups climb that chain, so a class needs
 * to list only what it adds. The variant_to() overloads return false for a value that does not fit
 * and write the output only on success, so a caller can preset a fallback. ClassDB owns the
 * records; the type index, aliases and cache hold plain pointers to them.
 */
#include "engine/core/ClassInfo.h"

#include <cmath>

namespace engine {

// The search starts at this class and climbs, so a property redeclared in a derived class hides
// its parent's. Null means no class in the chain has it.
const PropertyInfo* ClassRecord::find(std::string_view name) const {
    for (const ClassRecord* r = this; r != nullptr; r = r->parent) {
        auto it = r->index.find(std::string(name));
        if (it != r->index.end()) {
            return &r->properties[it->second];
        }
    }
    return nullptr;
}

// A class counts as derived from itself.
bool ClassRecord::derives_from(const ClassRecord* other) const {
    for (const ClassRecord* r = this; r != nullptr; r = r->parent) {
        if (r == other) {
            return true;
        }
    }
    return false;
}

std::vector<const PropertyInfo*> ClassRecord::all_properties() const {
    std::vector<const ClassRecord*> chain;
    for (const ClassRecord* r = this; r != nullptr; r = r->parent) {
        chain.push_back(r);
    }
    std::vector<const PropertyInfo*> out;
    // The chain was collected from derived to base, so walking it backwards lists base properties
    // first. A redeclared property appears once for each class that declares it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const PropertyInfo& p : (*it)->properties) {
            out.push_back(&p);
        }
    }
    return out;
}

Variant ClassRecord::default_value(std::string_view name) const {
    const PropertyInfo* p = find(name);
    if (p == nullptr || !create) {
        return {};
    }
    if (!defaults_) {
        // The first request builds one instance and keeps it, so later defaults are read without
        // constructing again. A class without a factory yields an empty Variant.
        defaults_ = create();
    }
    return p->get(*defaults_);
}

// Numbers are accepted as well as booleans; strings and containers are not.
bool variant_to(const Variant& v, bool& out) {
    if (v.type() != Variant::Type::Bool && !v.is_number()) {
        return false;
    }
    out = v.as_bool();
    return true;
}

bool variant_to(const Variant& v, int& out) {
    // A real passes only when it is whole: 3.0 becomes 3, while 3.5 is refused rather than
    // rounded.
    if (v.type() == Variant::Type::Real && std::floor(v.as_real()) != v.as_real()) {
        return false;
    }
    if (!v.is_number() && v.type() != Variant::Type::Bool) {
        return false;
    }
    out = static_cast<int>(v.as_int());
    return true;
}

// Follows the same rules as the int overload: whole reals, integers and booleans.
bool variant_to(const Variant& v, std::int64_t& out) {
    if (v.type() == Variant::Type::Real && std::floor(v.as_real()) != v.as_real()) {
        return false;
    }
    if (!v.is_number() && v.type() != Variant::Type::Bool) {
        return false;
    }
    out = v.as_int();
    return true;
}

// Booleans are refused here, unlike in the integer overloads.
bool variant_to(const Variant& v, float& out) {
    if (!v.is_number()) {
        return false;
    }
    out = static_cast<float>(v.as_real());
    return true;
}

bool variant_to(const Variant& v, double& out) {
    if (!v.is_number()) {
        return false;
    }
    out = v.as_real();
    return true;
}

bool variant_to(const Variant& v, std::string& out) {
    if (v.type() != Variant::Type::String) {
        return false;
    }
    out = v.as_string();
    return true;
}

// Takes a vector or an array of exactly two numbers, so [3, 4] gives (3, 4) and [3] is refused.
bool variant_to(const Variant& v, Vector2& out) {
    if (v.type() == Variant::Type::Vector2) {
        out = v.as_vector2();
        return true;
    }
    const Array& a = v.as_array();
    if (v.type() != Variant::Type::Array || a.size() != 2 || !a[0].is_number() ||
        !a[1].is_number()) {
        return false;
    }
    out = Vector2(a[0].as_real(), a[1].as_real());
    return true;
}

bool variant_to(const Variant& v, Vector3& out) {
    if (v.type() == Variant::Type::Vector3) {
        out = v.as_vector3();
        return true;
    }
    const Array& a = v.as_array();
    if (v.type() != Variant::Type::Array || a.size() != 3) {
        return false;
    }
    // All three elements are checked before out is written, so a bad one leaves it untouched.
    for (const Variant& c : a) {
        if (!c.is_number()) {
            return false;
        }
    }
    out = Vector3(a[0].as_real(), a[1].as_real(), a[2].as_real());
    return true;
}

// Accepts a colour, a hex string, or an array of three or four numbers.
bool variant_to(const Variant& v, Color& out) {
    if (v.type() == Variant::Type::Color) {
        out = v.as_color();
        return true;
    }
    if (v.type() == Variant::Type::String) {
        auto c = Color::from_hex(v.as_string());
        if (!c) {
            return false;
        }
        out = *c;
        return true;
    }
    const Array& a = v.as_array();
    if (v.type() != Variant::Type::Array || (a.size() != 3 && a.size() != 4)) {
        return false;
    }
    // Alpha starts at 1 for arrays that leave it out: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_number()) {
            return false;
        }
        c[i] = static_cast<float>(a[i].as_real());
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

bool variant_to(const Variant& v, Array& out) {
    if (v.type() != Variant::Type::Array) {
        return false;
    }
    out = v.as_array();
    return true;
}

bool variant_to(const Variant& v, Dictionary& out) {
    if (v.type() != Variant::Type::Dictionary) {
        return false;
    }
    out = v.as_dictionary();
    return true;
}

bool variant_to(const Variant& v, std::vector<double>& out) {
    if (v.type() != Variant::Type::Array) {
        return false;
    }
    // The result is built aside and moved out at the end, so one bad element leaves the caller's
    // vector as it was.
    std::vector<double> r;
    for (const Variant& e : v.as_array()) {
        if (!e.is_number()) {
            return false;
        }
        r.push_back(e.as_real());
    }
    out = std::move(r);
    return true;
}

bool variant_to(const Variant& v, std::vector<int>& out) {
    if (v.type() != Variant::Type::Array) {
        return false;
    }
    std::vector<int> r;
    for (const Variant& e : v.as_array()) {
        int i = 0;
        // Elements follow the int rules above: [1, 2.0] is accepted, [1, 2.5] fails as a whole.
        if (!variant_to(e, i)) {
            return false;
        }
        r.push_back(i);
    }
    out = std::move(r);
    return true;
}

bool variant_to(const Variant& v, std::vector<std::string>& out) {
    if (v.type() != Variant::Type::Array) {
        return false;
    }
    std::vector<std::string> r;
    for (const Variant& e : v.as_array()) {
        // Numbers are not turned into text; one element that is not a string refuses the whole
        // array.
        if (e.type() != Variant::Type::String) {
            return false;
        }
        r.push_back(e.as_string());
    }
    out = std::move(r);
    return true;
}

// This and the two overloads below are the reverse of the vector conversions, keeping element
// order; an empty vector gives an empty array.
Variant to_variant(const std::vector<double>& v) {
    Array a;
    for (double d : v) {
        a.emplace_back(d);
    }
    return Variant(std::move(a));
}

Variant to_variant(const std::vector<int>& v) {
    Array a;
    for (int d : v) {
        a.emplace_back(d);
    }
    return Variant(std::move(a));
}

Variant to_variant(const std::vector<std::string>& v) {
    Array a;
    for (const std::string& d : v) {
        a.emplace_back(d);
    }
    return Variant(std::move(a));
}

ClassDB& ClassDB::instance() {
    // Built on first use, so classes can be registered during static initialisation in whatever
    // order that runs.
    static ClassDB db;
    return db;
}

ClassRecord& ClassDB::add(std::string name, std::type_index type, const ClassRecord* parent) {
    auto record = std::make_unique<ClassRecord>();
    record->name = name;
    record->type = type;
    record->parent = parent;
    // The record lives on the heap, so this reference and the pointers to it survive the move into
    // the map and the map's later growth.
    ClassRecord& r = *record;
    by_name_[name] = std::move(record);
    by_type_[type] = &r;
    // A new class may be a closer base for a type already resolved, so cached answers are dropped.
    derived_cache_.clear();
    return r;
}

void ClassDB::alias(std::string alias, const std::string& name) {
    auto it = by_name_.find(name);
    // An alias to an unregistered name is silently ignored, so the class has to be added first.
    if (it != by_name_.end()) {
        aliases_[std::move(alias)] = it->second.get();
    }
}

const ClassRecord* ClassDB::by_name(std::string_view name) const {
    const std::string key(name);
    // Registered names are tried before aliases, so an alias cannot hide a class of the same name.
    auto it = by_name_.find(key);
    if (it != by_name_.end()) {
        return it->second.get();
    }
    auto a = aliases_.find(key);
    return a != aliases_.end() ? a->second : nullptr;
}

const ClassRecord* ClassDB::by_type(std::type_index type) const {
    auto it = by_type_.find(type);
    return it != by_type_.end() ? it->second : nullptr;
}

const ClassRecord* ClassDB::most_derived_of(const Object& object) const {
    const std::type_index type = typeid(object);
    if (const ClassRecord* exact = by_type(type)) {
        return exact;
    }
    auto cached = derived_cache_.find(type);
    if (cached != derived_cache_.end()) {
        return cached->second;
    }
    // An unregistered subclass (a test's own node, say): the deepest registered base.
    const ClassRecord* best = nullptr;
    for (const auto& [name, record] : by_name_) {
        if (record->is_instance && record->is_instance(object) &&
            (best == nullptr || record->derives_from(best))) {
            best = record.get();
        }
    }
    // A null result is cached too, so an object with no registered base is searched for only once
    // until another class is added.
    derived_cache_[type] = best;
    return best;
}

// Aliases work here as well. Null means the name is unknown or its class has no factory; otherwise
// the caller owns the new object.
std::unique_ptr<Object> ClassDB::create(std::string_view name) const {
    const ClassRecord* r = by_name(name);
    if (r == nullptr || !r->create) {
        return nullptr;
    }
    return r->create();
}

}  // namespace engine
