#include "tests/engine/widgets/WidgetFixture.h"

#include "engine/scene/LayerColor.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/ScrollViewDelegate.h"

#include <climits>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Remembers every scroll it hears, with whether a finger was dragging at the time.
class ScrollJournal : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override {
        offsets.push_back(view->getContentOffset());
        whileDragging.push_back(view->isDragging());
    }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    std::vector<Vec2> offsets;
    std::vector<bool> whileDragging;
    int zooms = 0;
};

class ScrollViewTest : public WidgetFixture {
protected:
    // A 100 x 100 view at (50, 50) over a 100 x 300 list, showing the list's bottom.
    ScrollView* list(bool bounce = false) {
        ScrollView* view = ScrollView::create(Size(100, 100));
        view->setDirection(ScrollView::Direction::Vertical);
        view->setBounceable(bounce);
        view->setContentSize(Size(100, 300));
        view->setPosition(50, 50);
        view->setDelegate(&journal);
        scene->addChild(view);
        return view;
    }
    void drag(const std::vector<Vec2>& points) {
        auto& touches = director.getTouchDispatcher();
        touches.touchBegan(7, points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            touches.touchMoved(7, points[i]);
        }
        touches.touchEnded(7, points.back());
    }
    ScrollJournal journal;
};

TEST_F(ScrollViewTest, OffsetsAreClampedBetweenViewMinusContentAndZero) {
    ScrollView* view = list();
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -200));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    const struct {
        Vec2 asked;
        Vec2 got;
    } cases[] = {
        {{0, 300}, {0, 0}}, {{0, -500}, {0, -200}}, {{0, -50}, {0, -50}}, {{40, -50}, {0, -50}}, {{-40, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.got);
        EXPECT_EQ(view->getContainer()->getPosition(), c.got);
    }
    // A list shorter than its view sits at the view's top, whatever is asked.
    view->setContentSize(Size(100, 40));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 60));
    view->setContentOffset(Vec2(0, -10));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 60));
    // The view keeps its own size; the content size went to the container.
    EXPECT_EQ(view->getViewSize(), Size(100, 100));
    EXPECT_EQ(view->getContainerSize(), Size(100, 40));
    EXPECT_FALSE(journal.offsets.empty());
    for (bool dragging : journal.whileDragging) {
        EXPECT_FALSE(dragging);
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterItsDurationReportingEveryStep) {
    ScrollView* view = list();
    view->setContentOffset(Vec2(0, -200));
    journal.offsets.clear();
    view->setContentOffset(Vec2(0, 0), true);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    step(9); // 0.15 s
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(journal.offsets.size(), 9u);
    EXPECT_FALSE(view->isMoving());
}

TEST_F(ScrollViewTest, DragMovesTheContainerWithTheFingerAlongItsDirectionOnly) {
    ScrollView* view = list();
    view->setContentOffset(Vec2(0, -200));
    journal = ScrollJournal();
    auto& touches = director.getTouchDispatcher();

    touches.touchBegan(1, Vec2(100, 100));
    EXPECT_TRUE(view->isDragging());
    touches.touchMoved(1, Vec2(103, 104)); // inside the threshold: nothing moves
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    touches.touchMoved(1, Vec2(130, 124));
    EXPECT_TRUE(view->isTouchMoved());
    // The content keeps to the point where the finger went down.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -176));
    touches.touchMoved(1, Vec2(130, 154));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -146));
    ASSERT_EQ(journal.offsets.size(), 2u);
    EXPECT_TRUE(journal.whileDragging[0] && journal.whileDragging[1]);

    touches.touchEnded(1, Vec2(130, 154));
    EXPECT_FALSE(view->isDragging());
    // It glides on, slowing down, reported as not dragging, and never past its end.
    step(120);
    EXPECT_FALSE(view->isMoving());
    Vec2 rest = view->getContentOffset();
    EXPECT_GT(rest.y, -146);
    EXPECT_LE(rest.y, 0);
    EXPECT_FALSE(journal.whileDragging.back());
}

TEST_F(ScrollViewTest, BounceOffStopsHardAndBounceOnOvershootsThenSettles) {
    ScrollView* hard = list(false);
    hard->setContentOffset(Vec2(0, -10));
    drag({{100, 100}, {100, 120}, {100, 140}, {100, 160}});
    EXPECT_EQ(hard->getContentOffset(), Vec2(0, 0));
    hard->removeFromParent();

    ScrollView* soft = list(true);
    soft->setContentOffset(Vec2(0, -10));
    auto& touches = director.getTouchDispatcher();
    touches.touchBegan(2, Vec2(100, 100));
    touches.touchMoved(2, Vec2(100, 120));
    touches.touchMoved(2, Vec2(100, 160));
    EXPECT_GT(soft->getContentOffset().y, 0); // pulled past the end, at a reduced rate
    EXPECT_LT(soft->getContentOffset().y, 40);
    touches.touchEnded(2, Vec2(100, 160));
    step(120);
    EXPECT_EQ(soft->getContentOffset(), Vec2(0, 0));
    EXPECT_FALSE(soft->isMoving());
}

TEST_F(ScrollViewTest, ClaimsOnlyTouchesInsideItsViewInWorldSpace) {
    Node* panel = Node::create();
    panel->setScale(0.5f);
    panel->setPosition(200, 0);
    scene->addChild(panel);
    ScrollView* view = ScrollView::create(Size(100, 100));
    view->setPosition(100, 100);
    panel->addChild(view);
    // Panel space (100..200) at half scale, moved by 200.
    EXPECT_EQ(view->getViewRectInWorld(), Rect(250, 50, 50, 50));

    director.getTouchDispatcher().touchBegan(1, Vec2(120, 120));
    EXPECT_FALSE(view->isDragging());
    director.getTouchDispatcher().touchEnded(1, Vec2(120, 120));
    director.getTouchDispatcher().touchBegan(2, Vec2(260, 60));
    EXPECT_TRUE(view->isDragging());
    director.getTouchDispatcher().touchEnded(2, Vec2(260, 60));
    panel->setVisible(false);
    director.getTouchDispatcher().touchBegan(3, Vec2(260, 60));
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, ClipsItsChildrenToTheViewRectangle) {
    ScrollView* view = list();
    Node* row = LayerColor::create(Color4B(255, 0, 0, 255), 100, 300);
    view->getContainer()->addChild(row);
    step();
    const auto& commands = director.getDrawList().getCommands();
    size_t push = commands.size(), pop = commands.size(), rowAt = commands.size();
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].type == DrawCommandType::PushClip && commands[i].node == view) push = i;
        if (commands[i].type == DrawCommandType::PopClip && commands[i].node == view) pop = i;
        if (commands[i].node == row) rowAt = i;
    }
    ASSERT_LT(push, commands.size());
    EXPECT_EQ(commands[push].clipRect, Rect(50, 50, 100, 100));
    EXPECT_LT(push, rowAt);
    EXPECT_LT(rowAt, pop);
    EXPECT_LT(pop, commands.size());

    view->setClippingToBounds(false);
    step();
    for (const auto& c : director.getDrawList().getCommands()) {
        EXPECT_NE(c.type, DrawCommandType::PushClip);
    }
}

// The war preparation lists: a menu at the lowest priority inside a scroll view that sees every
// touch first and does not swallow it.
TEST_F(ScrollViewTest, AMenuInsideSeesTapsAfterTheScrollViewAndNothingOutsideTheView) {
    std::vector<std::string> taps;
    Menu* menu = Menu::create();
    menu->setTouchPriority(INT_MAX);
    for (int i = 0; i < 3; ++i) {
        MenuItem* item = MenuItem::create([&taps, i](Node*) {
            taps.push_back("item " + std::to_string(i));
        });
        item->setContentSize(Size(100, 100));
        item->setPosition(50, 50 + 100 * i);
        menu->addChild(item);
    }
    ScrollView* view = ScrollView::create(Size(100, 100), menu);
    view->setDirection(ScrollView::Direction::Vertical);
    view->setBounceable(false);
    view->setContentSize(Size(100, 300));
    view->setPosition(50, 50);
    view->setDelegate(&journal);
    scene->addChild(view);
    view->setContentOffset(Vec2(0, 300)); // clamped to 0: item 0 fills the view

    tap(Vec2(100, 100));
    EXPECT_EQ(taps, std::vector<std::string>{"item 0"});
    // Item 1 lies above the view, clipped away: a tap there reaches nothing.
    tap(Vec2(100, 200));
    EXPECT_EQ(taps.size(), 1u);

    // A drag scrolls while dragging; the release still lands on the item now under the finger,
    // which is why screens that must not open on a drag watch the dragging flag.
    journal.offsets.clear();
    view->setContentOffset(Vec2(0, -200));
    journal.whileDragging.clear();
    drag({{100, 60}, {100, 80}, {100, 100}});
    ASSERT_FALSE(journal.whileDragging.empty());
    EXPECT_TRUE(journal.whileDragging.front());
    EXPECT_EQ(taps.size(), 2u);
}

TEST_F(ScrollViewTest, ZoomScalesTheContainerAndTellsTheDelegate) {
    ScrollView* view = list();
    view->setZoomScale(0.5f);
    EXPECT_EQ(journal.zooms, 1);
    EXPECT_EQ(view->minContainerOffset(), Vec2(50, -50));
    EXPECT_FLOAT_EQ(view->getZoomScale(), 0.5f);
}

} // namespace
