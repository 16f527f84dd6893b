// Base of every engine object: a process-unique 64-bit id (never reused, counting up from 1 in
// creation order), metadata, and tunables read and written by name through the class registry.
// Anything kept past the current call refers to an object by id (engine::Ref), never by pointer.
#pragma once

#include "engine/core/Variant.h"

#include <string>
#include <string_view>

namespace engine {

struct ClassRecord;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    static Object* from_id(ObjectId id);  // null once the object is gone (or for 0)
    static ObjectId last_id();            // the newest id handed out so far

    // Tunables by name (see ClassInfo.h). set() fails, changing nothing, for an unknown name or
    // a value of the wrong type; it runs the tunable's setter hook after the write.
    const ClassRecord* class_record() const;  // most derived registered class, or null
    std::string class_name() const;            // its registered name, "" when unregistered
    bool is_class(std::string_view name) const;  // this class or one of its registered bases
    bool has_property(std::string_view name) const;
    Variant get(std::string_view name) const;  // nil for an unknown name
    bool set(std::string_view name, const Variant& value);

    // Metadata: string keys, lives as long as the object.
    void set_meta(const std::string& key, Variant value);
    Variant get_meta(const std::string& key, const Variant& fallback = {}) const;
    bool has_meta(const std::string& key) const;
    void remove_meta(const std::string& key);
    const Dictionary& meta() const { return meta_; }

private:
    ObjectId id_;
    Dictionary meta_;
    mutable const ClassRecord* record_ = nullptr;
};

}  // namespace engine
