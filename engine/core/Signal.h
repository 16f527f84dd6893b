// Typed signals. Receivers are called in connection order; a connection bound to a receiver
// object drops by itself once that object is freed (and the whole signal goes with its sender).
// Connecting or disconnecting during an emit is allowed: new receivers wait for the next emit.
#pragma once

#include "engine/core/Object.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    // Bound to `receiver`: dropped once it is freed. Returns a key for disconnect().
    std::uint64_t connect(const Object& receiver, Callback fn) {
        return add(receiver.id(), std::string(), std::move(fn));
    }

    // Unbound: lives as long as the signal.
    std::uint64_t connect(Callback fn) { return add(0, std::string(), std::move(fn)); }

    template <class T>
    std::uint64_t connect(T& receiver, void (T::*method)(Args...)) {
        T* r = &receiver;
        return add(receiver.id(), method_key(method), [r, method](Args... args) {
            (r->*method)(std::forward<Args>(args)...);
        });
    }

    template <class T>
    bool is_connected(const T& receiver, void (T::*method)(Args...)) const {
        const std::string key = method_key(method);
        for (const Slot& s : slots_) {
            if (s.active && s.receiver == receiver.id() && s.key == key && alive(s)) {
                return true;
            }
        }
        return false;
    }

    bool is_connected(const Object& receiver) const {
        for (const Slot& s : slots_) {
            if (s.active && s.receiver == receiver.id() && alive(s)) {
                return true;
            }
        }
        return false;
    }

    template <class T>
    void disconnect(const T& receiver, void (T::*method)(Args...)) {
        const std::string key = method_key(method);
        for (Slot& s : slots_) {
            if (s.receiver == receiver.id() && s.key == key) {
                s.active = false;
            }
        }
    }

    void disconnect(std::uint64_t handle) {
        for (Slot& s : slots_) {
            if (s.handle == handle) {
                s.active = false;
            }
        }
    }

    void disconnect_all(const Object& receiver) {
        for (Slot& s : slots_) {
            if (s.receiver == receiver.id()) {
                s.active = false;
            }
        }
    }

    void emit(Args... args) {
        ++emitting_;
        const size_t count = slots_.size();  // receivers added now wait for the next emit
        for (size_t i = 0; i < count; ++i) {
            if (!slots_[i].active) {
                continue;
            }
            if (!alive(slots_[i])) {
                slots_[i].active = false;
                continue;
            }
            Callback fn = slots_[i].fn;  // the slot vector may grow during the call
            fn(args...);
        }
        if (--emitting_ == 0) {
            std::erase_if(slots_, [](const Slot& s) { return !s.active; });
        }
    }

    size_t connection_count() const {
        size_t n = 0;
        for (const Slot& s : slots_) {
            n += (s.active && alive(s)) ? 1 : 0;
        }
        return n;
    }

private:
    struct Slot {
        std::uint64_t handle;
        ObjectId receiver;  // 0: unbound
        std::string key;    // the method's bytes, for is_connected
        Callback fn;
        bool active = true;
    };

    template <class M>
    static std::string method_key(M method) {
        std::string key(sizeof(M), '\0');
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    static bool alive(const Slot& s) { return s.receiver == 0 || Object::from_id(s.receiver); }

    std::uint64_t add(ObjectId receiver, std::string key, Callback fn) {
        if (emitting_ == 0) {
            std::erase_if(slots_, [](const Slot& s) { return !s.active || !alive(s); });
        }
        slots_.push_back(Slot{++next_handle_, receiver, std::move(key), std::move(fn)});
        return next_handle_;
    }

    std::vector<Slot> slots_;
    std::uint64_t next_handle_ = 0;
    int emitting_ = 0;
};

}  // namespace engine
