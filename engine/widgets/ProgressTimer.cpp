/*
 * Works out which part of a sprite's picture a percentage uncovers and submits it as triangles.
 * draw asks shownTriangles for the shape, which picks a full quad, addBar or addRadial, and then
 * applies the transform and colour. The shape code works in fractions of the box or in points, and
 * vertexAt turns a fraction into both a position and a texture coordinate, so the picture stays in
 * place as the bar changes. Nothing is cached: each draw computes the shape from the current
 * settings.
 */
#include "engine/widgets/ProgressTimer.h"

#include "engine/render/RenderContext.h"
#include "engine/widgets/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// The clockwise angle of a direction from 12 o'clock, in [0, 2 pi).
float clockAngle(const Vec2& d) {
    // Passing x before y puts zero at straight up and makes angles grow to the right: (1, 0) gives
    // a quarter turn, while (-1, 0) gives minus a quarter, which becomes three quarters.
    float a = std::atan2(d.x, d.y);
    return a < 0 ? a + kTwoPi : a;
}

// Where the ray from `from` (inside the box of the given size) in direction `d` leaves the box.
Vec2 boxExit(const Vec2& from, const Vec2& d, const Size& box) {
    // The nearest side the ray heads for sets the distance. From (50, 20) towards (1, 0) in a 100
    // by 40 box, t is 50 and the exit is (100, 20). Components near zero are left out, which
    // avoids dividing by them.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (box.width - from.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -from.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (box.height - from.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -from.y / d.y);
    Vec2 p = from + d * t;
    // Removes rounding overshoot past the box edge.
    return {std::clamp(p.x, 0.0f, box.width), std::clamp(p.y, 0.0f, box.height)};
}

Vec2 clampUnit(const Vec2& v) { return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)}; }

} // namespace

ProgressTimer::~ProgressTimer() = default;

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* bar = new ProgressTimer();
    if (!bar->initWithSprite(sprite)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool ProgressTimer::initWithSprite(Sprite* s) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // A null sprite is accepted: the bar gets an empty size and draws nothing until a sprite is
    // set.
    setSprite(s);
    return true;
}

void ProgressTimer::setPercentage(float p) { percentage = std::clamp(p, 0.0f, 100.0f); }

void ProgressTimer::setSprite(Sprite* s) {
    sprite = s;
    // The size is copied here, so a later change of the sprite's size needs another setSprite call
    // to reach the bar.
    setContentSize(s ? s->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(const Vec2& m) { midpoint = clampUnit(m); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { barChangeRate = clampUnit(rate); }

DrawVertex ProgressTimer::vertexAt(const Vec2& unit) const {
    const Size& size = getContentSize();
    Rect uv = sprite ? sprite->getTextureCoords() : Rect(0, 0, 1, 1);
    DrawVertex v;
    v.position = Vec2(unit.x * size.width, unit.y * size.height);
    // Picture rows run top to bottom; the unit box's y runs up.
    v.texCoord = Vec2(uv.getMinX() + unit.x * uv.size.width, uv.getMinY() + (1 - unit.y) * uv.size.height);
    return v;
}

void ProgressTimer::addBar(std::vector<DrawVertex>& out) const {
    const float alpha = percentage / 100;
    Vec2 mid = reverseDirection ? Vec2(1 - midpoint.x, 1 - midpoint.y) : midpoint;
    float lo[2], hi[2];
    const float m[2] = {mid.x, mid.y};
    const float rate[2] = {barChangeRate.x, barChangeRate.y};
    for (int axis = 0; axis < 2; ++axis) {
        // Blends full length and percentage by the rate: at 50 %, rate 1 gives 0.5, rate 0 gives 1
        // and rate 0.5 gives 0.75.
        const float extent = (1 - rate[axis]) + rate[axis] * alpha;
        lo[axis] = m[axis] - extent / 2;
        hi[axis] = m[axis] + extent / 2;
        // Keep the rectangle inside the picture by growing away from the edge it reached.
        if (lo[axis] < 0) {
            // `lo` is negative here, so this lengthens the far side. Midpoint 0 with extent 0.5
            // starts as -0.25 to 0.25 and becomes 0 to 0.5.
            hi[axis] -= lo[axis];
            lo[axis] = 0;
        }
        if (hi[axis] > 1) {
            lo[axis] -= hi[axis] - 1;
            hi[axis] = 1;
        }
        // The extent is at most 1, so only rounding can leave `lo` below zero after the shift.
        lo[axis] = std::max(lo[axis], 0.0f);
    }
    if (hi[0] <= lo[0] || hi[1] <= lo[1]) {
        return;
    }
    DrawVertex a = vertexAt({lo[0], lo[1]}), b = vertexAt({hi[0], lo[1]});
    DrawVertex c = vertexAt({hi[0], hi[1]}), d = vertexAt({lo[0], hi[1]});
    out.insert(out.end(), {a, b, c, a, c, d});
}

void ProgressTimer::addRadial(std::vector<DrawVertex>& out) const {
    // Angles are taken in points, not in fractions of the box, so the hand of a wide picture
    // still turns evenly.
    const Size& box = getContentSize();
    const float sweep = percentage / 100 * kTwoPi;
    const float side = reverseDirection ? -1.0f : 1.0f;
    // Reversing flips x alone: a quarter turn points to (1, 0) normally and to (-1, 0) when
    // reversed. The midpoint is not mirrored here, unlike in addBar.
    auto direction = [side](float angle) { return Vec2(side * std::sin(angle), std::cos(angle)); };
    const Vec2 centre(midpoint.x * box.width, midpoint.y * box.height);

    // The fan's rim: where the sweep starts, the corners it passes, where it stops.
    std::vector<std::pair<float, Vec2>> corners;
    for (const Vec2& corner : {Vec2(0, 0), Vec2(box.width, 0), Vec2(box.width, box.height), Vec2(0, box.height)}) {
        Vec2 d = corner - centre;
        // A corner at the sweep centre has no direction from it, so it cannot be placed by angle.
        if (d.length() < 1e-6f) {
            continue;
        }
        // Uses the same flip as `direction`, so corner angles can be compared with the sweep in
        // both directions.
        float angle = clockAngle(Vec2(side * d.x, d.y));
        if (angle > 0 && angle < sweep) {
            corners.emplace_back(angle, corner);
        }
    }
    // The corners were visited from the lower left, but the fan needs them in sweep order. In a
    // 100 by 100 box swept 25 % from its centre, the rim is (50, 100), (100, 100), (100, 50),
    // giving two triangles.
    std::sort(corners.begin(), corners.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<Vec2> rim;
    rim.push_back(boxExit(centre, direction(0), box));
    for (const auto& entry : corners) {
        rim.push_back(entry.second);
    }
    rim.push_back(boxExit(centre, direction(sweep), box));

    // The divisions rely on shownTriangles having returned early for a box without width or
    // height.
    auto unit = [&box](const Vec2& p) { return Vec2(p.x / box.width, p.y / box.height); };
    const DrawVertex hub = vertexAt(midpoint);
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        out.insert(out.end(), {hub, vertexAt(unit(rim[i])), vertexAt(unit(rim[i + 1]))});
    }
}

std::vector<DrawVertex> ProgressTimer::shownTriangles() const {
    std::vector<DrawVertex> out;
    const Size& size = getContentSize();
    if (!sprite || percentage <= 0 || size.width <= 0 || size.height <= 0) {
        return out;
    }
    // Both modes uncover the whole picture here, so two triangles do, and the helpers see only
    // percentages between 0 and 100.
    if (percentage >= 100) {
        DrawVertex a = vertexAt({0, 0}), b = vertexAt({1, 0}), c = vertexAt({1, 1}), d = vertexAt({0, 1});
        out.insert(out.end(), {a, b, c, a, c, d});
    } else if (barType == Type::Bar) {
        addBar(out);
    } else {
        addRadial(out);
    }
    return out;
}

void ProgressTimer::draw(RenderContext& context) {
    if (!sprite || sprite->getTexture() == 0) {
        return;
    }
    std::vector<DrawVertex> vertices = shownTriangles();
    if (vertices.empty()) {
        return;
    }
    const Color4B shown = context.getDisplayedColor4B();
    const Color3B& tint = sprite->getColor();
    // Channels multiply as fractions of 255, widened first so the product fits: 200 with 128 gives
    // 100, and 255 leaves the other value unchanged.
    const Color4B color(static_cast<uint8_t>(unsigned(shown.r) * tint.r / 255),
                        static_cast<uint8_t>(unsigned(shown.g) * tint.g / 255),
                        static_cast<uint8_t>(unsigned(shown.b) * tint.b / 255),
                        static_cast<uint8_t>(unsigned(shown.a) * sprite->getOpacity() / 255));
    const AffineTransform& t = context.getTransform();
    for (DrawVertex& v : vertices) {
        v.position = t.apply(v.position);
        v.color = color;
    }
    context.getDrawList().addTriangles(this, sprite->getTexture(), vertices.data(), vertices.size());
}

} // namespace engine
