// The class registry: every node class, engine or game, is registered under its name (game
// classes under their script names too) with its tunables: name, type, default and an optional
// hook that runs after a write by name. Scene files create nodes and set their tunables through
// it, the tuning panels read and write them, and has_property answers "has this member".
//
//     void Banderin::bind_class(engine::ClassInfo<Banderin>& clase) {
//         clase.tunable("rapidez_giro", &Banderin::rapidez_giro);
//         clase.tunable("altura_mastil", &Banderin::altura_mastil, &Banderin::_construir_mastil);
//     }
//     engine::register_class<Banderin, engine::Node3D>("Banderin");
//
// A class's own writes to its fields never run the hook; only writes by name do.
#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

struct PropertyInfo {
    std::string name;
    Variant::Type type = Variant::Type::Nil;
    std::function<Variant(const Object&)> get;
    std::function<bool(Object&, const Variant&)> set;  // false: wrong type, nothing written
};

struct ClassRecord {
    std::string name;
    const ClassRecord* parent = nullptr;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Object>()> create;  // empty for abstract classes
    std::function<bool(const Object&)> is_instance;
    std::vector<PropertyInfo> properties;  // own ones, in registration order
    std::unordered_map<std::string, size_t> index;

    const PropertyInfo* find(std::string_view name) const;  // own or inherited
    bool derives_from(const ClassRecord* other) const;
    // Every property, inherited ones first.
    std::vector<const PropertyInfo*> all_properties() const;
    // The tunable's value on a fresh instance (nil when the class cannot be created).
    Variant default_value(std::string_view name) const;

private:
    mutable std::unique_ptr<Object> defaults_;
};

// Converts a Variant to a member type; false when the value's type does not fit.
bool variant_to(const Variant& v, bool& out);
bool variant_to(const Variant& v, int& out);
bool variant_to(const Variant& v, std::int64_t& out);
bool variant_to(const Variant& v, float& out);
bool variant_to(const Variant& v, double& out);
bool variant_to(const Variant& v, std::string& out);
bool variant_to(const Variant& v, Vector2& out);
bool variant_to(const Variant& v, Vector3& out);
bool variant_to(const Variant& v, Color& out);
bool variant_to(const Variant& v, Array& out);
bool variant_to(const Variant& v, Dictionary& out);
bool variant_to(const Variant& v, std::vector<double>& out);
bool variant_to(const Variant& v, std::vector<int>& out);
bool variant_to(const Variant& v, std::vector<std::string>& out);

Variant to_variant(const std::vector<double>& v);
Variant to_variant(const std::vector<int>& v);
Variant to_variant(const std::vector<std::string>& v);
template <class M>
Variant to_variant(const M& v) {
    return Variant(v);
}

template <class M>
constexpr Variant::Type variant_type_of() {
    if constexpr (std::is_same_v<M, bool>) {
        return Variant::Type::Bool;
    } else if constexpr (std::is_integral_v<M> || std::is_enum_v<M>) {
        return Variant::Type::Int;
    } else if constexpr (std::is_floating_point_v<M>) {
        return Variant::Type::Real;
    } else if constexpr (std::is_same_v<M, std::string>) {
        return Variant::Type::String;
    } else if constexpr (std::is_same_v<M, Vector2>) {
        return Variant::Type::Vector2;
    } else if constexpr (std::is_same_v<M, Vector3>) {
        return Variant::Type::Vector3;
    } else if constexpr (std::is_same_v<M, Color>) {
        return Variant::Type::Color;
    } else if constexpr (std::is_same_v<M, Dictionary>) {
        return Variant::Type::Dictionary;
    } else {
        return Variant::Type::Array;
    }
}

template <class T>
class ClassInfo {
public:
    explicit ClassInfo(ClassRecord& record) : record_(record) {}

    // A field read and written by name; `hook` runs after every write by name.
    template <class M>
    ClassInfo& tunable(std::string name, M T::*member, void (T::*hook)() = nullptr) {
        PropertyInfo p;
        p.name = name;
        p.type = variant_type_of<M>();
        p.get = [member](const Object& o) {
            if constexpr (std::is_enum_v<M>) {
                return Variant(static_cast<std::int64_t>(static_cast<const T&>(o).*member));
            } else {
                return to_variant(static_cast<const T&>(o).*member);
            }
        };
        p.set = [member, hook](Object& o, const Variant& v) {
            T& self = static_cast<T&>(o);
            if constexpr (std::is_enum_v<M>) {
                int raw = 0;
                if (!variant_to(v, raw)) {
                    return false;
                }
                self.*member = static_cast<M>(raw);
            } else {
                M value{};
                if (!variant_to(v, value)) {
                    return false;
                }
                self.*member = std::move(value);
            }
            if (hook != nullptr) {
                (self.*hook)();
            }
            return true;
        };
        add(std::move(p));
        return *this;
    }

    // A computed property: `set` returns false for a value it cannot take.
    ClassInfo& property(std::string name, Variant::Type type, std::function<Variant(const T&)> get,
                        std::function<bool(T&, const Variant&)> set) {
        PropertyInfo p;
        p.name = std::move(name);
        p.type = type;
        p.get = [get](const Object& o) { return get(static_cast<const T&>(o)); };
        if (set) {
            p.set = [set](Object& o, const Variant& v) { return set(static_cast<T&>(o), v); };
        }
        add(std::move(p));
        return *this;
    }

private:
    void add(PropertyInfo p) {
        auto it = record_.index.find(p.name);
        if (it != record_.index.end()) {
            record_.properties[it->second] = std::move(p);
            return;
        }
        record_.index.emplace(p.name, record_.properties.size());
        record_.properties.push_back(std::move(p));
    }

    ClassRecord& record_;
};

class ClassDB {
public:
    static ClassDB& instance();

    ClassRecord& add(std::string name, std::type_index type, const ClassRecord* parent);
    void alias(std::string alias, const std::string& name);  // another name for a class
    const ClassRecord* by_name(std::string_view name) const;
    const ClassRecord* by_type(std::type_index type) const;
    const ClassRecord* most_derived_of(const Object& object) const;
    std::unique_ptr<Object> create(std::string_view name) const;  // null if unknown/abstract

private:
    std::unordered_map<std::string, std::unique_ptr<ClassRecord>> by_name_;
    std::unordered_map<std::string, ClassRecord*> aliases_;
    std::unordered_map<std::type_index, ClassRecord*> by_type_;
    mutable std::unordered_map<std::type_index, const ClassRecord*> derived_cache_;
};

template <class T, class = void>
struct has_bind_class : std::false_type {};
template <class T>
struct has_bind_class<T, std::void_t<decltype(T::bind_class(std::declval<ClassInfo<T>&>()))>>
    : std::true_type {};

// Registers T under `name` (a second call for the same class only adds the name as an alias).
// Base is T's registered parent; its tunables are inherited.
template <class T, class Base>
ClassRecord& register_class(const std::string& name) {
    ClassDB& db = ClassDB::instance();
    if (const ClassRecord* existing = db.by_type(typeid(T))) {
        if (existing->name != name) {
            db.alias(name, existing->name);
        }
        return const_cast<ClassRecord&>(*existing);
    }
    const ClassRecord* parent = std::is_same_v<T, Base> ? nullptr : db.by_type(typeid(Base));
    ClassRecord& record = db.add(name, typeid(T), parent);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        record.create = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
    }
    record.is_instance = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
    if constexpr (has_bind_class<T>::value) {
        ClassInfo<T> info(record);
        T::bind_class(info);
    }
    return record;
}

inline void register_alias(const std::string& alias, const std::string& name) {
    ClassDB::instance().alias(alias, name);
}

}  // namespace engine
