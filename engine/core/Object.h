#pragma once

#include <memory>

namespace engine {

// Nodes and components share a liveness block, so a handle can tell that its object was destroyed
// without touching freed memory.
class Object {
public:
    Object() : mLife(std::make_shared<bool>(true)) {}
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { *mLife = false; }

    [[nodiscard]] std::weak_ptr<bool> life() const { return mLife; }

private:
    std::shared_ptr<bool> mLife;
};

// A weak handle to a node or component. get() is null once the object is destroyed.
template <class T> class Weak {
public:
    Weak() = default;
    Weak(T* object) : mObject(object), mLife(object ? object->life() : std::weak_ptr<bool>{}) {}

    [[nodiscard]] T* get() const {
        auto life = mLife.lock();
        return life && *life ? mObject : nullptr;
    }
    [[nodiscard]] bool alive() const { return get() != nullptr; }
    // True when it once referred to an object that is gone.
    [[nodiscard]] bool destroyed() const { return mObject != nullptr && !alive(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return alive(); }
    void reset() { *this = Weak(); }
    bool operator==(const Weak& o) const { return get() == o.get(); }

private:
    T* mObject = nullptr;
    std::weak_ptr<bool> mLife;
};

} // namespace engine
