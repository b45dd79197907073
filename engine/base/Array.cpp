/*
 * Keeps an ordered list of counted objects, holding one reference for each slot. Insertions
 * retain, and removals and destruction release, so an object added twice is held twice.
 */
#include "engine/base/Array.h"

#include <algorithm>
#include <cassert>

namespace engine {

Array* Array::create() {
    auto* array = new Array();
    array->autorelease();
    return array;
}

Array::~Array() { removeAllObjects(); }

Ref* Array::objectAtIndex(size_t index) const {
    // Where asserts are compiled out, a bad index returns null.
    assert(index < objects.size() && "Array index out of range");
    return index < objects.size() ? objects[index] : nullptr;
}

bool Array::containsObject(const Ref* object) const { return indexOfObject(object) >= 0; }

long Array::indexOfObject(const Ref* object) const {
    auto it = std::find(objects.begin(), objects.end(), object);
    return it == objects.end() ? -1 : static_cast<long>(it - objects.begin());
}

void Array::addObject(Ref* object) {
    assert(object && "Array cannot hold null");
    if (!object) {
        return;
    }
    object->retain();
    objects.push_back(object);
}

void Array::insertObject(Ref* object, size_t index) {
    assert(object && "Array cannot hold null");
    if (!object) {
        return;
    }
    object->retain();
    // An index past the end is clamped, so the object is appended.
    objects.insert(objects.begin() + static_cast<long>(std::min(index, objects.size())), object);
}

// Removes the first match only; a duplicate stays, with its own reference.
void Array::removeObject(Ref* object) {
    auto it = std::find(objects.begin(), objects.end(), object);
    if (it != objects.end()) {
        objects.erase(it);
        object->release();
    }
}

void Array::removeObjectAtIndex(size_t index) {
    if (index >= objects.size()) {
        return;
    }
    Ref* object = objects[index];
    // The slot goes before the release, which may destroy the object, so the list never holds a
    // dangling pointer.
    objects.erase(objects.begin() + static_cast<long>(index));
    object->release();
}

void Array::removeLastObject() {
    if (!objects.empty()) {
        removeObjectAtIndex(objects.size() - 1);
    }
}

void Array::removeAllObjects() {
    std::vector<Ref*> old;
    // The list is emptied first, so code run by an object's destruction sees an empty array and
    // cannot disturb this loop.
    old.swap(objects);
    for (Ref* object : old) {
        object->release();
    }
}

} // namespace engine
