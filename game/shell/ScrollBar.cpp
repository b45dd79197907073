#include "game/shell/ScrollBar.h"

#include "engine/scene/LayerColor.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Sprite.h"

#include <algorithm>

using engine::Vec2;

namespace {

// A dark groove and a golden thumb: both stand out on the panels' parchment and wood.
constexpr engine::Color4B kTrackColour{40, 24, 10, 110};
constexpr engine::Color4B kThumbColour{232, 179, 58, 255};
// Less of the list than this hidden at an end counts as none (rounding of the offsets).
constexpr float kHiddenSlack = 1.0f;
// An arrow's width against the bar's.
constexpr float kArrowWidth = 2.2f;

} // namespace

ScrollBar* ScrollBar::create(engine::ScrollView* view, float x, float width) {
    auto* bar = new ScrollBar();
    if (!bar->initWithView(view, x, width)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool ScrollBar::initWithView(engine::ScrollView* scrollView, float x, float width) {
    if (!init() || !scrollView || width <= 0) {
        return false;
    }
    view = scrollView;
    const float height = view->getViewSize().height;
    setContentSize(engine::Size(width, height));
    setPosition(x - 0.5f * width, view->getPositionY());

    moreAbove = engine::Sprite::create("scroll_more.png");
    moreBelow = engine::Sprite::create("scroll_more.png");
    track = engine::LayerColor::create(kTrackColour, width, height);
    thumb = engine::LayerColor::create(kThumbColour, width, height);
    if (!moreAbove || !moreBelow || !track || !thumb) {
        return false;
    }
    // The arrows are wider than the bar, so they catch the eye at the list's ends.
    const engine::Size arrowSize = moreAbove->getContentSize();
    const float arrowScale = arrowSize.width > 0 ? kArrowWidth * width / arrowSize.width : 1.0f;
    const float arrowHeight = arrowSize.height * arrowScale;
    for (engine::Sprite* arrow : {moreAbove, moreBelow}) {
        arrow->setScale(arrowScale);
        addChild(arrow);
    }
    moreAbove->setPosition(0.5f * width, height - 0.5f * arrowHeight);
    // The picture points up; the lower one is turned round.
    moreBelow->setRotation(180);
    moreBelow->setPosition(0.5f * width, 0.5f * arrowHeight);
    trackHeight = std::max(0.0f, height - 2.4f * arrowHeight);
    track->setContentSize(engine::Size(width, trackHeight));
    track->setPosition(0, 1.2f * arrowHeight);
    addChild(track);
    track->addChild(thumb);
    refresh();
    return true;
}

void ScrollBar::refresh() {
    const float viewHeight = view->getViewSize().height;
    const float listHeight = view->getContainerSize().height * view->getZoomScale();
    if (listHeight <= viewHeight + kHiddenSlack) {
        share = 1;
        start = 0;
        setVisible(false);
        return;
    }
    setVisible(true);
    const float offset = view->getContentOffset().y;
    const float hiddenAbove = std::max(0.0f, offset - view->minContainerOffset().y);
    const float hiddenBelow = std::max(0.0f, view->maxContainerOffset().y - offset);
    share = viewHeight / listHeight;
    start = std::clamp(hiddenAbove / listHeight, 0.0f, 1.0f - share);
    const float thumbHeight = share * trackHeight;
    thumb->setContentSize(engine::Size(getContentSize().width, thumbHeight));
    thumb->setPosition(0, trackHeight - start * trackHeight - thumbHeight);
    moreAbove->setVisible(hiddenAbove > kHiddenSlack);
    moreBelow->setVisible(hiddenBelow > kHiddenSlack);
}

bool ScrollBar::isShown() const { return isVisible(); }

bool ScrollBar::showsMoreAbove() const { return isVisible() && moreAbove->isVisible(); }

bool ScrollBar::showsMoreBelow() const { return isVisible() && moreBelow->isVisible(); }
