#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <vector>

namespace engine {

// An ordered list of engine objects that retains its elements while they are in it. The game keeps
// its lists of live objects (enemies, arrows, projectiles, queued messages) in these.
class Array : public Ref {
public:
    static Array* create();

    size_t count() const { return objects.size(); }
    bool empty() const { return objects.empty(); }
    Ref* objectAtIndex(size_t index) const;
    template <class T>
    T* at(size_t index) const {
        return static_cast<T*>(objectAtIndex(index));
    }
    Ref* lastObject() const { return objects.empty() ? nullptr : objects.back(); }
    bool containsObject(const Ref* object) const;
    // Index of the object, or -1 when it is not in the array.
    long indexOfObject(const Ref* object) const;

    void addObject(Ref* object);
    void insertObject(Ref* object, size_t index);
    // Removes the first occurrence; does nothing when the object is absent.
    void removeObject(Ref* object);
    void removeObjectAtIndex(size_t index);
    void removeLastObject();
    void removeAllObjects();

    // Iteration over a snapshot is the safe way to visit while the loop body changes the array.
    std::vector<Ref*> snapshot() const { return objects; }
    std::vector<Ref*>::const_iterator begin() const { return objects.begin(); }
    std::vector<Ref*>::const_iterator end() const { return objects.end(); }

protected:
    Array() = default;
    ~Array() override;

private:
    std::vector<Ref*> objects; // retained elements, in order
};

} // namespace engine
