#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Holds the creator's reference of autoreleased objects until `drain`. The director drains the
// current pool after every frame. Pools nest per thread: constructing one makes it current until it
// is destroyed (tests use this to scope objects); without one, a per-thread default pool is used.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every object added so far. Objects autoreleased while draining (by destructors)
    // are released in the same call.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects.size(); }

    // The innermost pool of the calling thread.
    static AutoreleasePool& current();

private:
    std::vector<Ref*> objects; // one pending release each
    bool isDefault = false;    // the per-thread fallback pool, never on the explicit stack
    struct DefaultTag {};
    explicit AutoreleasePool(DefaultTag);
};

} // namespace engine
