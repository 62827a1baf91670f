#pragma once
// Weak handles to scene-owned things (objects and components).
// A handle reads as empty once its target is destroyed or its scene unloaded.
// Calling through an empty handle throws MissingReference, which the engine
// catches at the callback boundary, logs once and survives.
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/assert.h"

namespace tamburo {

// Base of everything a handle may point to. The token dies with the target.
class Trackable {
public:
    Trackable() : token_(std::make_shared<char>(0)) {}
    virtual ~Trackable() = default;
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

    const std::shared_ptr<char>& token() const { return token_; }
    bool alive() const { return token_ != nullptr; }

protected:
    // Every handle to this reads empty from now on.
    void kill_token() { token_.reset(); }

private:
    std::shared_ptr<char> token_;
};

// Thrown when code calls through an empty handle; names the field.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(std::string field)
        : std::runtime_error("missing reference: " + field), field_(std::move(field)) {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

class HandleBase {
public:
    explicit HandleBase(const char* name = nullptr) : name_(name) {}
    HandleBase(const HandleBase& o) : target_(o.target_), token_(o.token_), name_(o.name_) {}
    // Assignment copies the target and keeps this handle's own field name.
    HandleBase& operator=(const HandleBase& o) {
        target_ = o.target_;
        token_ = o.token_;
        return *this;
    }

    Trackable* raw() const { return token_.expired() ? nullptr : target_; }
    bool empty() const { return raw() == nullptr; }
    void reset() {
        target_ = nullptr;
        token_.reset();
    }
    void set_raw(Trackable* t) {
        target_ = t;
        token_ = t ? std::weak_ptr<char>(t->token()) : std::weak_ptr<char>();
    }
    const char* name() const { return name_ ? name_ : "reference"; }
    void set_name(const char* name) { name_ = name; }

protected:
    [[noreturn]] void throw_missing() const { throw MissingReference(name()); }

    Trackable* target_ = nullptr;
    std::weak_ptr<char> token_;
    const char* name_ = nullptr;
};

template <class T>
class Handle : public HandleBase {
public:
    Handle() = default;
    explicit Handle(const char* name) : HandleBase(name) {}
    Handle(T* target) { set_raw(target); }  // NOLINT: handles are made from targets freely
    Handle(const Handle&) = default;
    Handle& operator=(const Handle&) = default;
    Handle& operator=(T* target) {
        set_raw(target);
        return *this;
    }

    // The target, or nullptr once it is gone.
    T* get() const {
        Trackable* p = raw();
        // Whatever filled the handle through set_raw (the scene loader, cloning)
        // must have checked the target's type.
        TAMBURO_ASSERT(!p || dynamic_cast<T*>(p), std::string("a handle to ") + typeid(T).name() +
                                                      " holds a target of another type (" + typeid(*p).name() + ")");
        return static_cast<T*>(p);
    }
    // The target; throws MissingReference when it is gone.
    T* operator->() const {
        T* p = get();
        if (!p) throw_missing();
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
};

}  // namespace tamburo
