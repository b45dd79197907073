/*
 * Works out how design points map onto frame pixels and converts points and rectangles between the
 * two. Changing the frame, setting the design size or letting a kept layout go ends in
 * updateScale, which first computes the frame's own layout and then, while a layout is kept,
 * overrides the drawn scale and viewport. The natural scales feed the visible size and origin,
 * while the drawn scales feed the conversions, so the two may differ between startNewLayout and
 * sceneReplaced.
 */
#include "engine/scene/GLView.h"

#include <algorithm>

namespace engine {

void GLView::setFrameSize(float width, float height) {
    frameSize = Size(width, height);
    if (!hasDesignSize) {
        designSize = frameSize;
    }
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy p) {
    if (width <= 0 || height <= 0) {
        return;
    }
    designSize = Size(width, height);
    hasDesignSize = true;
    policy = p;
    updateScale();
}

void GLView::resizeFrameKeepingLayout(float width, float height) {
    // The visible area must be read before setFrameSize, because it is derived from the old frame.
    // An empty area is not kept, since updateScale divides by its width and height.
    if (!kept) {
        const Vec2 origin = getVisibleOrigin();
        const Size visible = getVisibleSize();
        keptArea = Rect(origin.x, origin.y, visible.width, visible.height);
        kept = keptArea.size.width > 0 && keptArea.size.height > 0;
    }
    keptReported = kept;
    setFrameSize(width, height);
}

void GLView::startNewLayout() { keptReported = false; }

void GLView::sceneReplaced() {
    if (kept && !keptReported) {
        kept = false;
        updateScale();
    }
}

void GLView::updateScale() {
    // Needed even while a layout is kept: after startNewLayout the visible size is taken from
    // these natural scales.
    updateNaturalScale();
    if (!kept || frameSize.width <= 0 || frameSize.height <= 0) {
        return;
    }
    // The kept area as large as the frame takes it whole, centred.
    const float scale = std::min(frameSize.width / keptArea.size.width, frameSize.height / keptArea.size.height);
    // A kept 800x600 area in a 1600x900 frame gets scale min(2, 1.5) = 1.5, so it is 1200 wide
    // with bars of 200 at the sides and none above or below.
    const float barX = (frameSize.width - keptArea.size.width * scale) / 2;
    const float barY = (frameSize.height - keptArea.size.height * scale) / 2;
    scaleX = scaleY = scale;
    // The viewport origin is where design point (0, 0) lands, so the kept origin is subtracted to
    // make the kept area itself start at the bars.
    viewPort = Rect(barX - keptArea.origin.x * scale, barY - keptArea.origin.y * scale, designSize.width * scale,
                    designSize.height * scale);
}

void GLView::updateNaturalScale() {
    if (designSize.width <= 0 || designSize.height <= 0 || frameSize.width <= 0 || frameSize.height <= 0) {
        naturalScaleX = naturalScaleY = scaleX = scaleY = 1;
        viewPort = Rect(0, 0, frameSize.width, frameSize.height);
        return;
    }
    scaleX = frameSize.width / designSize.width;
    scaleY = frameSize.height / designSize.height;
    switch (policy) {
    case ResolutionPolicy::NoBorder:
        scaleX = scaleY = std::max(scaleX, scaleY);
        break;
    case ResolutionPolicy::ShowAll:
        scaleX = scaleY = std::min(scaleX, scaleY);
        break;
    case ResolutionPolicy::ExactFit:
        break;
    }
    naturalScaleX = scaleX;
    naturalScaleY = scaleY;
    float w = designSize.width * scaleX, h = designSize.height * scaleY;
    // With NoBorder, a 960x640 design in a 1920x1080 frame has ratios 2 and 1.6875 and takes 2.
    // The viewport is then 1920x1280 at y = -100, and the visible part is 540 points high starting
    // at y = 50.
    viewPort = Rect((frameSize.width - w) / 2, (frameSize.height - h) / 2, w, h);
}

Size GLView::getVisibleSize() const {
    if (keptReported) {
        return keptArea.size;
    }
    if (policy == ResolutionPolicy::NoBorder && naturalScaleX > 0 && naturalScaleY > 0) {
        return Size(frameSize.width / naturalScaleX, frameSize.height / naturalScaleY);
    }
    return designSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (keptReported) {
        return keptArea.origin;
    }
    if (policy == ResolutionPolicy::NoBorder && naturalScaleX > 0 && naturalScaleY > 0) {
        Size visible = getVisibleSize();
        return Vec2((designSize.width - visible.width) / 2, (designSize.height - visible.height) / 2);
    }
    return Vec2(0, 0);
}

Vec2 GLView::convertFramePointToWorld(const Vec2& p) const {
    float x = (p.x - viewPort.origin.x) / scaleX;
    // The viewport is measured from the bottom, so y is flipped before the offset is removed.
    float y = (frameSize.height - p.y - viewPort.origin.y) / scaleY;
    return Vec2(x, y);
}

Vec2 GLView::convertWorldPointToFrame(const Vec2& w) const {
    float x = w.x * scaleX + viewPort.origin.x;
    float y = frameSize.height - (w.y * scaleY + viewPort.origin.y);
    return Vec2(x, y);
}

Rect GLView::convertWorldRectToFrame(const Rect& r) const {
    // Flipping y turns the world rectangle's upper edge into its smallest frame y, so that corner
    // becomes the origin.
    Vec2 topLeft = convertWorldPointToFrame(Vec2(r.getMinX(), r.getMaxY()));
    return Rect(topLeft.x, topLeft.y, r.size.width * scaleX, r.size.height * scaleY);
}

} // namespace engine
