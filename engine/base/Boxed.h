#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace engine {

// Boxed values, so numbers and flags can travel in object arrays and as action arguments.
class Integer : public Ref {
public:
    static Integer* create(int value);
    int getValue() const { return value; }

private:
    explicit Integer(int v) : value(v) {}
    int value; // the boxed number
};

class Float : public Ref {
public:
    static Float* create(float value);
    float getValue() const { return value; }

private:
    explicit Float(float v) : value(v) {}
    float value; // the boxed number
};

class Bool : public Ref {
public:
    static Bool* create(bool value);
    bool getValue() const { return value; }

private:
    explicit Bool(bool v) : value(v) {}
    bool value; // the boxed flag
};

} // namespace engine
