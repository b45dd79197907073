#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/DrawCommand.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class Sprite;

// A progress bar: draws the part of a sprite's picture that the percentage uncovers.
//
// Bar: a sub-rectangle of the picture that grows from the midpoint along the axes whose change
// rate is 1 (an axis with rate 0 always shows in full; rates between mix the two). At 50 % with
// midpoint (0, y) and rate (1, 0) the left half shows; with midpoint (0.5, y) the middle half.
// The rectangle never leaves the picture: near an edge it grows away from that edge.
// Radial: a sweep about the midpoint, clockwise from 12 o'clock (counter-clockwise when the
// direction is reversed), 3.6 degrees per percent, drawn as a triangle fan. The angle is a true
// angle in points, so the hand turns evenly over a picture that is not square. In bar mode reversing mirrors the midpoint.
//
// The sprite is not a child: the bar draws it in its own content box, which has the sprite's
// content size, with the sprite's picture, texture rectangle, flips, colour and opacity combined
// with the bar's own. Anchor (0.5, 0.5). Children of the bar (a background behind it at a negative
// z-order, a marker on top) draw as usual.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    virtual bool initWithSprite(Sprite* sprite);

    // 0 to 100 (clamped). Deliberately not virtual: the progress actions set the bar through it.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite.get(); }
    void setType(Type type) { barType = type; }
    Type getType() const { return barType; }
    // Where the bar grows from (bar) or the centre of the sweep (radial), 0..1 of the content box.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint; }
    // Bar only: 1 on an axis makes the bar grow along it, 0 keeps that axis full.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate; }
    void setReverseDirection(bool reverse) { reverseDirection = reverse; }
    bool isReverseDirection() const { return reverseDirection; }

    // The shown part as triangles in the bar's own content space (three vertices each), with
    // texture coordinates of the sprite's picture. Empty at 0 %.
    std::vector<DrawVertex> shownTriangles() const;

    void draw(RenderContext& context) override;

protected:
    ProgressTimer() = default;
    ~ProgressTimer() override;

private:
    // A point of the unit box as a vertex: content-space position and picture coordinates.
    DrawVertex vertexAt(const Vec2& unit) const;
    void addBar(std::vector<DrawVertex>& out) const;
    void addRadial(std::vector<DrawVertex>& out) const;

    float percentage = 0;           // how much of the bar shows
    RefPtr<Sprite> sprite;          // the picture drawn (not a child)
    Type barType = Type::Radial;    // how the percentage uncovers the picture
    Vec2 midpoint{0.5f, 0.5f};      // growth origin or sweep centre, unit box
    Vec2 barChangeRate{1, 1};       // bar growth per axis
    bool reverseDirection = false;  // sweep counter-clockwise / mirrored bar
};

} // namespace engine
