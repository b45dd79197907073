/*
 * Builds one scene by hand that shows the renderer's features side by side, with no game code
 * behind it. Each position and most sizes come from the director's visible rectangle, so the
 * design resolution must be set and the view attached before createScene() runs, and
 * setSearchPaths() must come first so that fonts and skeletons are found by bare name. All
 * movement comes from repeating actions attached to the nodes, so once the scene runs nothing
 * outside has to drive it.
 */
#include "hosts/desktop/DesktopDemo.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ProgressTimer.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Sprite.h"

#include <string>

using engine::Color3B;
using engine::Color4B;
using engine::Size;
using engine::Vec2;

namespace {

const char* const kFont = "GROBOLD.ttf";

engine::Label* makeLabel(const std::string& text, float size, const Color3B& fill) {
    engine::Label* label = engine::Label::create(text, kFont, size);
    label->setFontFillColor(fill);
    return label;
}

// Gives a progress bar that fills from empty to full in three seconds, rests half a second and
// starts over, with its background picture attached.
engine::ProgressTimer* makeBar(const std::string& back, const std::string& fill, engine::ProgressTimer::Type type) {
    engine::ProgressTimer* bar = engine::ProgressTimer::create(engine::Sprite::create(fill));
    bar->setType(type);
    if (type == engine::ProgressTimer::Type::Bar) {
        // A bar anchored at the middle of its left edge and changing only in x grows from left to
        // right; a radial one sweeps around its centre instead.
        bar->setMidpoint(Vec2(0, 0.5f));
        bar->setBarChangeRate(Vec2(1, 0));
    } else {
        bar->setMidpoint(Vec2(0.5f, 0.5f));
    }
    engine::Sprite* background = engine::Sprite::create(back);
    background->setPosition(bar->getContentSize().width / 2, bar->getContentSize().height / 2);
    // The negative order draws the background behind the fill although it is the bar's child. As a
    // child it also follows the bar's position and scale.
    bar->addChild(background, -1);
    bar->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ProgressFromTo::create(3.0f, 0, 100), engine::DelayTime::create(0.5f)})));
    bar->setPercentage(65);
    return bar;
}

} // namespace

void DesktopDemo::setSearchPaths() {
    engine::Director* director = engine::Director::current();
    if (director && director->getFileUtils()) {
        director->getFileUtils()->setSearchPaths({"fonts", "audio", "skeleton"});
    }
}

engine::Scene* DesktopDemo::createScene() {
    engine::Director* director = engine::Director::current();
    const Size v = director->getVisibleSize();
    const Vec2 o = director->getVisibleOrigin();
    // Turns fractions of the visible area into scene points. For a visible size of 1136 x 640 with
    // its origin at 0, at(0.5, 0.93) is (568, 595.2). Adding the origin matters when the design
    // resolution is cropped by the window.
    auto at = [&](float fx, float fy) { return Vec2(o.x + fx * v.width, o.y + fy * v.height); };
    engine::Scene* scene = engine::Scene::create();

    // The battlefield stretched over the visible area, and the wall at its left.
    engine::Sprite* field = engine::Sprite::create("game_bg.jpg");
    field->setAnchorPoint(Vec2(0, 0));
    field->setPosition(o);
    // The two axes are scaled separately, so the background covers the visible area exactly, at
    // the price of its proportions. The wall below uses one factor and keeps its shape.
    field->setScale(v.width / field->getContentSize().width, v.height / field->getContentSize().height);
    scene->addChild(field);
    engine::Sprite* wall = engine::Sprite::create("wall.png");
    wall->setScale(v.height / wall->getContentSize().height);
    wall->setPosition(at(0.12f, 0.5f));
    scene->addChild(wall, 1);

    // Footmen marching along three lanes towards the wall.
    for (int lane = 0; lane < 3; ++lane) {
        engine::SkeletonNode* unit = engine::SkeletonNode::create("skeleton_footman.json", "skeleton_footman.atlas");
        // The lanes lie at 0.2, 0.34 and 0.48 of the height, and each starts a tenth of the width
        // further right than the one below it.
        const float y = 0.2f + 0.14f * static_cast<float>(lane);
        unit->setPosition(at(0.42f + 0.1f * static_cast<float>(lane), y));
        unit->setScale(-v.height / 768.0f, v.height / 768.0f); // the art faces right; they march left
        unit->setAnimation("animation", true);
        // The start is captured by value as a plain number, so the callback needs nothing from
        // this function once it has returned.
        const float travel = 0.2f * v.width, startX = unit->getPositionX();
        // MoveBy is relative, so without the jump back to startX each round would carry the
        // footman another fifth of the width to the left until he left the screen. The lanes take
        // 4, 5 and 6 seconds, which keeps them out of step.
        unit->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(4.0f + static_cast<float>(lane), Vec2(-travel, 0)),
             engine::CallFuncN::create([startX](engine::Node* n) { n->setPositionX(startX); })})));
        // The orders are 5, 4 and 3, so a footman in a lower lane is drawn in front of those
        // higher up.
        scene->addChild(unit, 5 - lane);
    }

    // A dark band across the top with the title, shadowed and outlined.
    engine::LayerColor* band = engine::LayerColor::create(Color4B(20, 16, 10, 170), v.width, 0.14f * v.height);
    // The band starts at 0.86 of the height and is 0.14 high, so it ends exactly at the top edge.
    // The title at 0.93 sits on its middle line.
    band->setPosition(at(0, 0.86f));
    scene->addChild(band, 10);
    engine::Label* title = makeLabel("Morvek desktop renderer", v.height / 10 * 0.7f, Color3B(255, 214, 90));
    title->enableShadow(Size(3, 3), 200, 1);
    title->enableStroke(Color3B(80, 40, 10), 2);
    title->setPosition(at(0.5f, 0.93f));
    scene->addChild(title, 11);

    // Health bars filling over and over, one tinted, and a radial timer.
    engine::ProgressTimer* health = makeBar("health_bar_bg.png", "health_bar_green.png", engine::ProgressTimer::Type::Bar);
    health->setScale(1.5f);
    health->setPosition(at(0.3f, 0.8f));
    scene->addChild(health, 12);
    engine::ProgressTimer* danger = makeBar("health_bar_bg.png", "health_bar_red.png", engine::ProgressTimer::Type::Bar);
    danger->setScale(1.5f);
    danger->setPosition(at(0.3f, 0.75f));
    scene->addChild(danger, 12);
    engine::ProgressTimer* timer = makeBar("life_timer.png", "life_timer_layer.png", engine::ProgressTimer::Type::Radial);
    timer->setScale(0.5f);
    timer->setPosition(at(0.08f, 0.78f));
    scene->addChild(timer, 12);

    // A spinning coin, a fading gem pile and a tinted, rotated button with its label.
    engine::Sprite* coin = engine::Sprite::create("coin.png");
    coin->setPosition(at(0.45f, 0.1f));
    coin->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360)));
    scene->addChild(coin, 12);
    engine::Sprite* gems = engine::Sprite::create("gems.png");
    gems->setPosition(at(0.53f, 0.1f));
    gems->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeTo::create(1.0f, 60), engine::FadeTo::create(1.0f, 255)})));
    scene->addChild(gems, 12);
    engine::Sprite* button = engine::Sprite::create("button.png");
    button->setColor(Color3B(255, 170, 170));
    button->setRotation(-8);
    button->setPosition(at(0.25f, 0.1f));
    engine::Label* caption = makeLabel("START", v.height / 10 * 0.45f, Color3B::white());
    caption->enableStroke(Color3B(60, 30, 0), 2);
    // The caption is placed in the button's own coordinates, at its centre, and turns with it
    // because it is a child.
    caption->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    button->addChild(caption);
    scene->addChild(button, 12);

    // A nine-slice panel with a clipped list that scrolls up and down by itself.
    const Size panelSize(0.28f * v.width, 0.56f * v.height);
    engine::Scale9Sprite* panel = engine::Scale9Sprite::create("generic_popup_bg.png");
    panel->setPreferredSize(panelSize);
    panel->setPosition(at(0.8f, 0.5f));
    scene->addChild(panel, 20);
    engine::Label* heading = makeLabel("Campaign", v.height / 10 * 0.5f, Color3B(110, 60, 20));
    // From here the heading and the list are placed in points of the panel, measured from its
    // lower left corner, and no longer through at().
    heading->setPosition(panelSize.width / 2, panelSize.height * 0.86f);
    panel->addChild(heading);
    const Size viewSize(panelSize.width * 0.8f, panelSize.height * 0.62f);
    // Four rows fit the view and there are twelve, so the content is three times as high as the
    // window onto it.
    const float rowHeight = viewSize.height / 4;
    const int rows = 12;
    engine::ScrollView* list = engine::ScrollView::create(viewSize);
    list->setDirection(engine::ScrollView::Direction::Vertical);
    list->setContentSize(Size(viewSize.width, rowHeight * rows));
    list->setPosition(panelSize.width * 0.1f, panelSize.height * 0.12f);
    for (int i = 0; i < rows; ++i) {
        // Rows are counted from the top while y grows upwards: row 0 has its centre at 11.5 row
        // heights, row 11 at 0.5.
        const float y = rowHeight * static_cast<float>(rows - i) - rowHeight / 2;
        engine::LayerColor* row = engine::LayerColor::create(
            i % 2 ? Color4B(168, 107, 50, 200) : Color4B(110, 68, 32, 200), viewSize.width, rowHeight * 0.9f);
        // The strip is 0.9 of a row high and placed by its lower edge, so 0.45 below the centre
        // leaves an even gap between neighbours. The label, placed by its centre, uses y itself.
        row->setPosition(0, y - rowHeight * 0.45f);
        list->getContainer()->addChild(row);
        engine::Label* name = engine::Label::create("Day " + std::to_string(i + 1), kFont, rowHeight * 0.5f,
                                                    Size(viewSize.width * 0.9f, 0), engine::TextHAlignment::Left);
        name->enableShadow(Size(2, 2), 180, 1);
        name->setPosition(viewSize.width * 0.5f, y);
        list->getContainer()->addChild(name);
    }
    // The offset is where the content's lower edge lies relative to the view: 4 rows minus 12
    // gives -8 rows, which brings the top of the list, "Day 1", into view. An offset of 0 shows
    // the last rows.
    list->setContentOffset(Vec2(0, viewSize.height - rowHeight * rows));
    engine::ScrollView* scroller = list;
    const float bottom = viewSize.height - rowHeight * rows;
    // The scroll calls return at once and run for 2 seconds beside this sequence, so the delays
    // after them must cover that time. The 3.5 seconds leave a rest of 1.5 at the far end, and the
    // last 2.0 just cover the way back. The callbacks hold a plain pointer to the list, which is
    // the node running them; an owning one would tie the list to its own action.
    list->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::DelayTime::create(1.5f),
        engine::CallFunc::create([scroller]() { scroller->setContentOffsetInDuration(Vec2(0, 0), 2.0f); }),
        engine::DelayTime::create(3.5f),
        engine::CallFunc::create([scroller, bottom]() { scroller->setContentOffsetInDuration(Vec2(0, bottom), 2.0f); }),
        engine::DelayTime::create(2.0f),
    })));
    panel->addChild(list);

    // A wrapped, centred note in a box at the bottom right.
    engine::Label* note = engine::Label::create(
        "Labels wrap inside their box and keep their outline and shadow when they fade.", kFont,
        v.height / 10 * 0.28f, Size(0.3f * v.width, 0), engine::TextHAlignment::Center);
    note->enableStroke(Color3B::black(), 1.5f);
    note->setPosition(at(0.8f, 0.1f));
    note->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeTo::create(1.5f, 90), engine::FadeTo::create(1.5f, 255)})));
    scene->addChild(note, 20);
    return scene;
}
