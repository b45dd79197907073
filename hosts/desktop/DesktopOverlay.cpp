/*
 * Builds the shapes and labels drawn over the game's frame and remembers where its buttons are.
 * compose() starts from an empty draw list, takes the visible area from the director and adds the
 * layers the view asks for, later ones covering earlier ones. The control and the help also record
 * hit boxes, which targetAt() searches, so a click is judged by the frame last composed. Sizes
 * derive from the visible height, and the labels are kept between frames.
 */
#include "hosts/desktop/DesktopOverlay.h"

#include "engine/render/RenderContext.h"
#include "engine/scene/Director.h"
#include "engine/widgets/Label.h"
#include "hosts/desktop/DesktopKeys.h"

#include <algorithm>
#include <cmath>

using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr const char* kFont = "GROBOLD.ttf";
// The palette of the game's wooden buttons: a dark wood plate, a golden rim, cream text.
constexpr Color4B kRim(232, 179, 58, 255);
constexpr Color4B kPlate(110, 68, 32, 235);
constexpr Color4B kBrightPlate(176, 60, 28, 245);
constexpr Color4B kInk(255, 243, 214, 255);
constexpr Color3B kCream(255, 243, 214);
constexpr Color3B kGold(255, 210, 63);
constexpr Color3B kOutline(40, 22, 8);

// The buttons of the control, left to right, in button heights: help, pause and speed.
constexpr float kSquare = 1.0f;
constexpr float kWide = 1.5f;
constexpr float kGap = 0.15f;
// In button heights: 1 + 0.15 + 1 + 0.15 + 1.5 = 3.8, so a control 40 high is 152 wide.
// composeControl lays out the same sum; a button added there must be added here too.
constexpr float kControlWidth = kSquare + kGap + kSquare + kGap + kWide;

// Font sizes are written as the game writes them: a fraction of a tenth of the visible height.
float fontSize(float visibleHeight, float factor) { return visibleHeight / 10 * factor; }

engine::DrawVertex vertex(const Vec2& at, const Color4B& color) { return {at, Vec2(0, 0), color}; }

// A convex polygon as a fan of triangles around its first point.
void fan(engine::DrawList& list, const std::vector<Vec2>& points, const Color4B& color) {
    std::vector<engine::DrawVertex> triangles;
    // Written as i + 1 < size because size() - 1 would wrap round on an empty list. Fewer than
    // three points give no triangle; the 28 points of a rounded box give 26.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        triangles.push_back(vertex(points[0], color));
        triangles.push_back(vertex(points[i], color));
        triangles.push_back(vertex(points[i + 1], color));
    }
    list.addTriangles(nullptr, 0, triangles.data(), triangles.size());
}

// The outline of a box with rounded corners, counter-clockwise.
std::vector<Vec2> roundedBox(const Rect& box, float radius) {
    // A radius above half the shorter side would make the corner arcs overlap: a 100 by 20 box
    // asked for 30 gets 10.
    radius = std::min({radius, box.size.width / 2, box.size.height / 2});
    constexpr int kCornerSteps = 6;
    constexpr float kQuarter = 1.5707963f;
    const Vec2 centres[4] = {{box.getMaxX() - radius, box.getMinY() + radius},
                             {box.getMaxX() - radius, box.getMaxY() - radius},
                             {box.getMinX() + radius, box.getMaxY() - radius},
                             {box.getMinX() + radius, box.getMinY() + radius}};
    std::vector<Vec2> points;
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= kCornerSteps; ++step) {
            // Corner 0, bottom right, sweeps from -90 to 0 degrees, corner 1 from 0 to 90, and so
            // on, so the order of the centres must match the quarter turns. Both ends of an arc
            // are included, and the straight sides come from joining one arc's end to the next
            // one's start.
            const float angle = kQuarter * (static_cast<float>(corner) - 1 + static_cast<float>(step) / kCornerSteps);
            points.push_back(centres[corner] + Vec2(radius * std::cos(angle), radius * std::sin(angle)));
        }
    }
    return points;
}

// Shrinks the box by the same amount on all four sides, its centre unmoved. Nothing stops a
// negative size, so `by` must stay below half the shorter side.
Rect inset(const Rect& box, float by) {
    return Rect(box.origin.x + by, box.origin.y + by, box.size.width - 2 * by, box.size.height - 2 * by);
}

} // namespace

// Anchored to the right edge of the visible area, with margins and size taken from its height
// alone, so a wider window moves the control without stretching it.
Rect DesktopOverlay::controlArea(const Vec2& visibleOrigin, const engine::Size& visibleSize) {
    const float h = visibleSize.height;
    const float height = kControlHeight * h;
    const float width = kControlWidth * height;
    return Rect(visibleOrigin.x + visibleSize.width - kControlRightMargin * h - width,
                visibleOrigin.y + kControlBottom * h, width, height);
}

DesktopOverlay::DesktopOverlay() = default;

DesktopOverlay::~DesktopOverlay() = default;

// Creates the label on first use and hands back the same one afterwards. The empty text and size
// 12 are placeholders until placeLabel sets the real ones; font and stroke are set just this once.
engine::Label& DesktopOverlay::makeLabel(engine::RefPtr<engine::Label>& slot) {
    if (!slot) {
        slot = engine::Label::create("", kFont, 12);
        slot->enableStroke(kOutline, 1.0f);
    }
    return *slot;
}

// The list returned is a member that the next call clears and refills, so use it before composing
// again.
const engine::DrawList& DesktopOverlay::compose(const engine::Director& director, const View& view) {
    list.clear();
    hits.clear();
    origin = director.getVisibleOrigin();
    visible = director.getVisibleSize();
    // With no area to draw in, both list and hits stay empty, and targetAt() finds nothing.
    if (visible.width <= 0 || visible.height <= 0) {
        return list;
    }
    // The end of a replay wins over a pause, and the help suppresses both banners, so the shared
    // banner labels carry one text per frame.
    if (view.replayOver && !view.helpShown) {
        composeBanner("Replay over", "Escape closes the window");
    } else if (view.paused && !view.helpShown) {
        composeBanner("Paused", view.battleOnScreen ? "Space or the play button plays on" : "Space plays on");
    }
    // Comes after the banner, whose dimming would otherwise darken the buttons too.
    if (view.battleOnScreen) {
        composeControl(view);
    }
    if (!view.notice.empty() && !view.helpShown) {
        composeNotice(view.notice);
    }
    if (view.helpShown) {
        composeHelp();
    }
    return list;
}

// Searches the newest box first, so the topmost wins: where the help panel covers the control, the
// panel is hit. Outside the panel the control's buttons still answer.
DesktopOverlay::Target DesktopOverlay::targetAt(const Vec2& world) const {
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
        if (hit->box.containsPoint(world)) {
            return hit->target;
        }
    }
    return Target::None;
}

void DesktopOverlay::plate(const Rect& box, bool bright) {
    // A button's corners and rim grow with it; a panel's stop at a button's.
    const float side = std::min(box.size.width, box.size.height);
    // With a visible height of 640 the radius stops at 16 and the rim at 4.48: a button 40 high
    // gets 8.8 and 2.8, a panel 140 high gets both limits.
    const float radius = std::min(0.22f * side, 0.025f * visible.height);
    const float rim = std::min(0.07f * side, 0.007f * visible.height);
    fan(list, roundedBox(box, radius), kRim);
    // The inner radius is smaller by the rim's width, so both arcs share a centre and the rim
    // keeps its width round the corners. It stays positive because both of the radius's factors
    // exceed the rim's.
    fan(list, roundedBox(inset(box, rim), radius - rim), bright ? kBrightPlate : kPlate);
}

// Darkens what lies under the overlay across the whole visible area; an alpha of 90 covers about
// 35 percent, 110 about 43. Anything added to the list earlier is darkened too.
void DesktopOverlay::dim(unsigned char alpha) {
    const Vec2 corners[4] = {origin, origin + Vec2(visible.width, 0), origin + Vec2(visible.width, visible.height),
                             origin + Vec2(0, visible.height)};
    list.addQuad(nullptr, 0, corners, Rect(0, 0, 1, 1), Color4B(0, 0, 0, alpha));
}

// Sets text and size only when they differ, as most frames repeat them. The exact float comparison
// works because the same height and factor give the same size again; a new visible height changes
// it.
void DesktopOverlay::placeLabel(engine::Label& label, const std::string& text, float size, const Vec2& centre,
                                bool gold) {
    if (label.getString() != text) {
        label.setString(text);
    }
    if (label.getFontSize() != size) {
        label.setFontSize(size);
    }
    label.setFontFillColor(gold ? kGold : kCream);
    label.setPosition(centre);
}

// Appends the label to the list at once, so its plate must already be there or it would cover the
// text.
void DesktopOverlay::drawLabel(engine::Label& label) {
    engine::RenderContext context(list);
    label.visit(context);
}

void DesktopOverlay::composeControl(const View& view) {
    const Rect area = controlArea(origin, visible);
    const float unit = area.size.height;
    const Rect help(area.origin.x, area.origin.y, kSquare * unit, unit);
    const Rect pause(help.getMaxX() + kGap * unit, area.origin.y, kSquare * unit, unit);
    const Rect speed(pause.getMaxX() + kGap * unit, area.origin.y, kWide * unit, unit);

    plate(help, false);
    engine::Label& question = makeLabel(helpButtonLabel);
    placeLabel(question, "?", fontSize(visible.height, 0.45f), Vec2(help.getMidX(), help.getMidY()), false);
    drawLabel(question);

    plate(pause, view.paused);
    const Vec2 middle(pause.getMidX(), pause.getMidY());
    // Half the icon's height; the shapes below are measured from the button's middle in this unit.
    const float s = 0.22f * unit;
    if (view.paused) {
        // Play on: a triangle pointing right.
        fan(list, {middle + Vec2(-0.8f * s, -s), middle + Vec2(1.1f * s, 0), middle + Vec2(-0.8f * s, s)}, kInk);
    } else {
        // Pause: two bars.
        for (float x : {-0.65f * s, 0.25f * s}) {
            // Each bar is 0.4 s wide: one runs from -0.65 s to -0.25 s, the other from 0.25 s to
            // 0.65 s, even about the middle.
            fan(list, {middle + Vec2(x, -s), middle + Vec2(x + 0.4f * s, -s), middle + Vec2(x + 0.4f * s, s),
                       middle + Vec2(x, s)},
                kInk);
        }
    }

    // The speed shows bright while it is not 1x.
    const bool fast = view.speed != 1;
    plate(speed, fast);
    engine::Label& label = makeLabel(speedLabel);
    placeLabel(label, std::to_string(view.speed) + "x", fontSize(visible.height, 0.4f),
               Vec2(speed.getMidX(), speed.getMidY()), fast);
    drawLabel(label);

    // The boxes are the full plates in world coordinates; the gaps between them belong to no
    // target.
    hits.push_back({help, Target::HelpButton});
    hits.push_back({pause, Target::PauseButton});
    hits.push_back({speed, Target::SpeedButton});
}

void DesktopOverlay::composeBanner(const std::string& titleText, const std::string& hintText) {
    dim(90);
    const float h = visible.height;
    const Vec2 centre = origin + Vec2(visible.width / 2, 0.55f * h);
    engine::Label& title = makeLabel(bannerTitle);
    placeLabel(title, titleText, fontSize(h, 0.9f), centre + Vec2(0, 0.035f * h), true);
    engine::Label& hint = makeLabel(bannerHint);
    placeLabel(hint, hintText, fontSize(h, 0.35f), centre - Vec2(0, 0.06f * h), false);
    // The labels are placed before the plate because its width comes from their measured text, and
    // drawn after it so that they lie on top.
    const float width = std::max(title.getContentSize().width, hint.getContentSize().width) + 0.08f * h;
    plate(Rect(centre.x - width / 2, centre.y - 0.11f * h, width, 0.22f * h), false);
    drawLabel(title);
    drawLabel(hint);
}

// The plate spans 0.255 to 0.345 of the visible height, below the banner's lower edge at 0.44, so
// a notice and a banner can show together.
void DesktopOverlay::composeNotice(const std::string& notice) {
    const float h = visible.height;
    const Vec2 centre = origin + Vec2(visible.width / 2, 0.3f * h);
    engine::Label& label = makeLabel(noticeLabel);
    placeLabel(label, notice, fontSize(h, 0.4f), centre, false);
    const engine::Size size = label.getContentSize();
    plate(Rect(centre.x - size.width / 2 - 0.04f * h, centre.y - 0.045f * h, size.width + 0.08f * h, 0.09f * h),
          false);
    drawLabel(label);
}

void DesktopOverlay::composeHelp() {
    const float h = visible.height;
    const std::vector<DesktopKeys::HelpRow>& rows = DesktopKeys::helpRows();
    if (helpLines.size() != rows.size()) {
        helpLines.resize(rows.size());
    }
    const float rowSize = fontSize(h, 0.32f);
    // A first pass fills the labels and finds the widest of each column; their real positions have
    // to wait until the panel's size is known.
    float keysWidth = 0, whatWidth = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        engine::Label& keys = makeLabel(helpLines[i].keys);
        placeLabel(keys, rows[i].keys, rowSize, Vec2(), true);
        engine::Label& what = makeLabel(helpLines[i].what);
        placeLabel(what, rows[i].what, rowSize, Vec2(), false);
        keysWidth = std::max(keysWidth, keys.getContentSize().width);
        whatWidth = std::max(whatWidth, what.getContentSize().width);
    }
    const float margin = 0.05f * h, gap = 0.035f * h, rowHeight = 0.052f * h, titleHeight = 0.08f * h;
    const float width = std::min(margin + keysWidth + gap + whatWidth + margin, 0.96f * visible.width);
    // Twelve rows make 0.05 + 0.08 + 0.624 + 0.05 = 0.804 of the visible height. Fifteen would
    // still fit at 0.96; sixteen would not.
    const float height = margin + titleHeight + rowHeight * static_cast<float>(rows.size()) + margin;
    const Rect panel(origin.x + (visible.width - width) / 2, origin.y + (visible.height - height) / 2, width, height);

    dim(110);
    plate(panel, false);
    engine::Label& title = makeLabel(helpTitle);
    placeLabel(title, "Keys", fontSize(h, 0.5f), Vec2(panel.getMidX(), panel.getMaxY() - margin - titleHeight / 2),
               true);
    drawLabel(title);
    const float keysX = panel.origin.x + margin, whatX = keysX + keysWidth + gap;
    for (size_t i = 0; i < rows.size(); ++i) {
        // World y grows upwards, so rows count down from the title; the extra half puts a label in
        // the middle of its row.
        const float y = panel.getMaxY() - margin - titleHeight - rowHeight * (static_cast<float>(i) + 0.5f);
        engine::Label& keys = *helpLines[i].keys;
        // Labels are positioned by their centre, so adding half the width lines up their left
        // edges.
        keys.setPosition(Vec2(keysX + keys.getContentSize().width / 2, y));
        engine::Label& what = *helpLines[i].what;
        what.setPosition(Vec2(whatX + what.getContentSize().width / 2, y));
        drawLabel(keys);
        drawLabel(what);
    }
    // Recorded after the control's boxes, which gives the panel precedence in targetAt().
    hits.push_back({panel, Target::HelpPanel});
}
