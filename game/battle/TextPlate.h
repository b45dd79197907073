#pragma once

namespace engine {
class LayerColor;
class Label;
} // namespace engine

// A dark, half-clear plate under a number the battle shows over the field (the clock, a hero's
// time, a hint, the wall's damage numbers), so that it reads whatever walks or grows behind it.
class TextPlate {
public:
    TextPlate() = delete;

    // The plate, a child of the label drawn before its letters, `padding` wider than its box on
    // every side. It does not follow the label's opacity: a fading label fades its plate itself.
    static engine::LayerColor* addBehind(engine::Label* label, float padding);
};
