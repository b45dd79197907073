#pragma once

#include <utility>

namespace engine {

// An owning pointer to a reference-counted object: retains what it holds, releases it when it
// lets go. Used for members that must keep an object alive beyond the autorelease pool.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : pointer(object) { retainPointer(); }
    RefPtr(const RefPtr& other) : pointer(other.pointer) { retainPointer(); }
    RefPtr(RefPtr&& other) noexcept : pointer(other.pointer) { other.pointer = nullptr; }
    ~RefPtr() { releasePointer(); }

    RefPtr& operator=(T* object) {
        if (object != pointer) {
            if (object) {
                object->retain();
            }
            releasePointer();
            pointer = object;
        }
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other.pointer; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            releasePointer();
            pointer = other.pointer;
            other.pointer = nullptr;
        }
        return *this;
    }

    T* get() const { return pointer; }
    T* operator->() const { return pointer; }
    T& operator*() const { return *pointer; }
    explicit operator bool() const { return pointer != nullptr; }
    operator T*() const { return pointer; }
    void reset() { *this = nullptr; }

private:
    void retainPointer() {
        if (pointer) {
            pointer->retain();
        }
    }
    void releasePointer() {
        if (pointer) {
            T* old = pointer;
            pointer = nullptr;
            old->release();
        }
    }

    T* pointer = nullptr; // the held object, retained once by this pointer
};

} // namespace engine
