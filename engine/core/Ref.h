// A weak handle to an object by id: get() answers null once the object has been freed, so a
// reference kept across frames can never dangle.
#pragma once

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T& object) : id_(object.id()) {}
    explicit Ref(T* object) : id_(object != nullptr ? object->id() : 0) {}
    template <class U>
    Ref(const Ref<U>& other) : id_(other.id()) {
        static_assert(std::is_base_of_v<T, U>, "Ref<T> from Ref<U> needs U derived from T");
    }

    T* get() const {
        // Ids are never reused, so the object with this id is the one the handle was made from.
        return static_cast<T*>(Object::from_id(id_));
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    bool is_null() const { return id_ == 0; }
    void reset() { id_ = 0; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }

private:
    ObjectId id_ = 0;
};

template <class T>
Ref(T&) -> Ref<T>;

}  // namespace engine
