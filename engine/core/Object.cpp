/*
 * Gives objects an identity and access by name. The constructor enters each object in one
 * process-wide table and the destructor takes it out, so from_id() resolves an id between those
 * two points. Calls by name go through class_record(), which caches what ClassDB finds, and then
 * use the found property's own getter or setter. Metadata stays apart from this, in a dictionary
 * held by the object.
 */
#include "engine/core/Object.h"

#include "engine/core/ClassInfo.h"

#include <unordered_map>

namespace engine {

namespace {

// Every live object by id. Ids are never reused, so a stale id simply finds nothing.
std::unordered_map<ObjectId, Object*>& live_objects() {
    // Built on first use, so an Object constructed during static initialization already finds the
    // table.
    static std::unordered_map<ObjectId, Object*> objects;
    return objects;
}

ObjectId next_id = 0;

}  // namespace

Object::Object() : id_(++next_id) {
    live_objects().emplace(id_, this);
}

Object::~Object() {
    // Runs after the derived destructors, so the id still resolves while they execute.
    live_objects().erase(id_);
}

Object* Object::from_id(ObjectId id) {
    if (id == 0) {
        return nullptr;
    }
    auto& objects = live_objects();
    auto it = objects.find(id);
    return it != objects.end() ? it->second : nullptr;
}

ObjectId Object::last_id() { return next_id; }

const ClassRecord* Object::class_record() const {
    // Null doubles as "not looked up yet", so an unregistered object repeats the lookup on each
    // call.
    if (record_ == nullptr) {
        record_ = ClassDB::instance().most_derived_of(*this);
    }
    return record_;
}

std::string Object::class_name() const {
    const ClassRecord* r = class_record();
    return r != nullptr ? r->name : std::string();
}

bool Object::is_class(std::string_view name) const {
    const ClassRecord* r = class_record();
    const ClassRecord* other = ClassDB::instance().by_name(name);
    return r != nullptr && other != nullptr && r->derives_from(other);
}

bool Object::has_property(std::string_view name) const {
    const ClassRecord* r = class_record();
    return r != nullptr && r->find(name) != nullptr;
}

Variant Object::get(std::string_view name) const {
    const ClassRecord* r = class_record();
    const PropertyInfo* p = r != nullptr ? r->find(name) : nullptr;
    // A property without a getter reads as nil, like an unknown name.
    return p != nullptr && p->get ? p->get(*this) : Variant();
}

bool Object::set(std::string_view name, const Variant& value) {
    const ClassRecord* r = class_record();
    const PropertyInfo* p = r != nullptr ? r->find(name) : nullptr;
    return p != nullptr && p->set && p->set(*this, value);
}

void Object::set_meta(const std::string& key, Variant value) { meta_.set(key, std::move(value)); }

Variant Object::get_meta(const std::string& key, const Variant& fallback) const {
    return meta_.get(key, fallback);
}

bool Object::has_meta(const std::string& key) const { return meta_.has(key); }

void Object::remove_meta(const std::string& key) { meta_.erase(key); }

}  // namespace engine
