/*
 * Sends touches through the director's dispatcher to menus and compares the result with a journal
 * shared by the items. A menu looks for the item under the finger in its own space, selects it on
 * touch down, moves the selection along with the finger, and on lift-off unselects the item before
 * activating it. Further tests check how a menu shares touches with layers under it, and how
 * references behave when callbacks remove nodes or when a button points back at the screen that
 * owns it.
 */
#include "tests/engine/widgets/WidgetFixture.h"

#include "engine/base/Array.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Sprite.h"

#include <climits>
#include <string>
#include <vector>

using namespace engine;

namespace {

// An item that writes its hooks and its callback into a shared journal.
class JournalItem : public MenuItem {
public:
    static JournalItem* create(std::vector<std::string>* journal, std::string name, const Size& size) {
        auto* item = new JournalItem(journal, std::move(name));
        item->init();
        item->setContentSize(size);
        // The callback keeps a plain pointer to its item. A counted reference would make the item
        // own itself, and it would never be freed.
        item->setCallback([item](Node* sender) {
            item->journal->push_back(item->name + " activated by " + (sender == item ? "itself" : "another"));
        });
        // From here the pool holds the only reference, so an item that should outlive the next
        // step must be added to a parent first.
        item->autorelease();
        return item;
    }
    void selected() override {
        MenuItem::selected();
        journal->push_back(name + " selected");
    }
    void unselected() override {
        MenuItem::unselected();
        journal->push_back(name + " unselected");
    }

private:
    JournalItem(std::vector<std::string>* j, std::string n) : journal(j), name(std::move(n)) {}
    // Borrowed from the fixture. All items of a test write to the same list, which keeps the order
    // of events between items visible.
    std::vector<std::string>* journal;
    std::string name;
};

// A layer under everything that claims every touch it is offered.
class CatchAllLayer : public Layer {
public:
    static CatchAllLayer* create() {
        auto* layer = new CatchAllLayer();
        layer->init();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch. Only touch downs are counted, so one tap adds one.
    bool onTouchBegan(Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// A screen that is the target of its own button.
class Screen : public Layer {
public:
    static Screen* create() {
        auto* screen = new Screen();
        screen->init();
        screen->autorelease();
        return screen;
    }
    // Keeps the sender, so a test can tell which button called and not just that one did.
    void onButton(MenuItemImage* sender) { pressedBy = sender; }
    MenuItemImage* pressedBy = nullptr;
};

class MenuTest : public WidgetFixture {
protected:
    // Items are centred on their position: with the default size one at (50, 50) covers x 40..60,
    // and one at (100, 50) covers 90..110, leaving a gap between them.
    JournalItem* item(const std::string& name, Vec2 at, Size size = Size(20, 20)) {
        JournalItem* i = JournalItem::create(&journal, name, size);
        i->setPosition(at);
        return i;
    }
    std::vector<std::string> journal;
};

TEST_F(MenuTest, HitTestsItemsInTheMenusScaledAndMovedSpace) {
    JournalItem* a = item("a", Vec2(10, 10));
    Menu* menu = Menu::create({a});
    menu->setPosition(100, 50);
    menu->setScale(2);
    scene->addChild(menu);
    EXPECT_EQ(menu->getTouchPriority(), Menu::kHandlerPriority);

    // In the menu's space the item covers 0..20; scaled by 2 about the design area's centre.
    Vec2 itemCentre = menu->convertToWorldSpace(Vec2(10, 10));
    EXPECT_EQ(menu->itemForLocation(itemCentre), a);
    EXPECT_EQ(menu->itemForLocation(menu->convertToWorldSpace(Vec2(19, 1))), a);
    // The right edge lies at 20, so 21 is just outside while 19 above is just inside.
    EXPECT_EQ(menu->itemForLocation(menu->convertToWorldSpace(Vec2(21, 10))), nullptr);
    // Where the item would be without the menu's transform there is nothing.
    EXPECT_EQ(menu->itemForLocation(Vec2(10, 10)), nullptr);

    tap(itemCentre);
    // The item is already unselected when its callback runs.
    EXPECT_EQ(journal, (std::vector<std::string>{"a selected", "a unselected", "a activated by itself"}));
}

TEST_F(MenuTest, SkipsInvisibleAndDisabledItemsAndPrefersTheTopmost) {
    JournalItem* under = item("under", Vec2(50, 50));
    JournalItem* over = item("over", Vec2(50, 50));
    JournalItem* hidden = item("hidden", Vec2(50, 50));
    JournalItem* raised = item("raised", Vec2(100, 50));
    JournalItem* plain = item("plain", Vec2(100, 50));
    // All three cover the same spot and the hidden one is added last, so it would win if
    // visibility were ignored.
    Menu* menu = Menu::create({under, over, hidden});
    menu->addChild(raised, 1);
    // Added after the raised item but at the default z-order, so it would be found first if only
    // the order of adding counted.
    menu->addChild(plain);
    scene->addChild(menu);

    hidden->setVisible(false);
    EXPECT_EQ(menu->itemForLocation(Vec2(50, 50)), over);
    over->setEnabled(false);
    EXPECT_EQ(menu->itemForLocation(Vec2(50, 50)), under);
    // A higher z-order draws on top even when added first.
    EXPECT_EQ(menu->itemForLocation(Vec2(100, 50)), raised);

    // A disabled item is not activated even by a tap that reaches it some other way.
    over->activate();
    // The journal is also empty because itemForLocation only looks: it selects nothing.
    EXPECT_TRUE(journal.empty());
}

TEST_F(MenuTest, SwallowsTouchesOnItemsButLetsMissesThrough) {
    CatchAllLayer* below = CatchAllLayer::create();
    scene->addChild(below);
    JournalItem* a = item("a", Vec2(50, 50));
    Menu* menu = Menu::create({a});
    scene->addChild(menu);

    tap(Vec2(50, 50));
    EXPECT_EQ(below->touches, 0);
    EXPECT_EQ(journal.back(), "a activated by itself");
    tap(Vec2(500, 500));
    EXPECT_EQ(below->touches, 1);

    // An invisible ancestor or a disabled menu takes nothing.
    journal.clear();
    menu->setEnabled(false);
    tap(Vec2(50, 50));
    // Enabled again so that the next tap can be refused only because of the hidden holder.
    menu->setEnabled(true);
    Node* holder = Node::create();
    scene->addChild(holder);
    // Keeps the menu alive between its two parents, since removeFromParent gives up the old
    // parent's reference.
    menu->retain();
    menu->removeFromParent();
    holder->addChild(menu);
    menu->release();
    holder->setVisible(false);
    tap(Vec2(50, 50));
    EXPECT_TRUE(journal.empty());
    // One from the earlier miss, one from the tap on the disabled menu and one from the tap under
    // the hidden holder.
    EXPECT_EQ(below->touches, 3);
}

TEST_F(MenuTest, PressFollowsTheFingerAndOnlyALiftOffActivates) {
    JournalItem* a = item("a", Vec2(50, 50));
    JournalItem* b = item("b", Vec2(100, 50));
    scene->addChild(Menu::create({a, b}));
    auto& touches = director.getTouchDispatcher();

    touches.touchBegan(1, Vec2(50, 50));
    // Moving within the same item writes no entry; the selection changes only when the item under
    // the finger does.
    touches.touchMoved(1, Vec2(52, 50));  // still on a
    touches.touchMoved(1, Vec2(75, 50));  // between the two
    touches.touchMoved(1, Vec2(100, 50)); // onto b
    // The item under the finger at lift-off is activated, even though the press began on another
    // one.
    touches.touchEnded(1, Vec2(100, 50));
    EXPECT_EQ(journal, (std::vector<std::string>{"a selected", "a unselected", "b selected", "b unselected",
                                                 "b activated by itself"}));

    journal.clear();
    touches.touchBegan(2, Vec2(50, 50));
    // A cancelled touch clears the selection but never activates, though the finger is still on
    // the item.
    touches.touchCancelled(2, Vec2(50, 50));
    EXPECT_EQ(journal, (std::vector<std::string>{"a selected", "a unselected"}));

    journal.clear();
    touches.touchBegan(3, Vec2(50, 50));
    touches.touchMoved(3, Vec2(300, 300));
    // The move off the item has already unselected it, so lifting here adds no second entry.
    touches.touchEnded(3, Vec2(300, 300));
    EXPECT_EQ(journal, (std::vector<std::string>{"a selected", "a unselected"}));
}

TEST_F(MenuTest, CallbackMayRemoveTheItemOrTheMenu) {
    Menu* menu = Menu::create();
    // The menu is captured as a plain pointer. A counted one would close a circle from menu to
    // item to callback and back to the menu.
    MenuItem* removesMenu = MenuItem::create([menu](Node*) { menu->removeFromParent(); });
    removesMenu->setContentSize(Size(20, 20));
    removesMenu->setPosition(50, 50);
    MenuItem* removesItself = MenuItem::create([](Node* sender) { sender->removeFromParent(); });
    removesItself->setContentSize(Size(20, 20));
    removesItself->setPosition(100, 50);
    menu->addChild(removesMenu);
    menu->addChild(removesItself);
    scene->addChild(menu);
    // Without this step the pool's references would keep the nodes alive, and the callbacks would
    // not be removing nodes held by the tree alone.
    step(); // the pool lets go: only the tree holds them now

    // The item leaves the tree while its own callback is still running, so the code that called it
    // must cope with that.
    tap(Vec2(100, 50));
    EXPECT_EQ(menu->getChildrenCount(), 1u);
    tap(Vec2(50, 50));
    // Checked through the scene, because the menu may already be freed and its pointer must not be
    // used any more.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    step();
    tap(Vec2(50, 50)); // nothing is registered any more
}

TEST_F(MenuTest, ImageButtonShowsTheImageOfItsStateAndCallsItsTarget) {
    writePicture("button.png", 60, 30);
    writePicture("button_down.png", 60, 30);
    writePicture("button_gray.png", 60, 30);
    Screen* screen = Screen::create();
    MenuItemImage* button =
        MenuItemImage::create("button.png", "button_down.png", "button_gray.png", screen, &Screen::onButton);
    button->setPosition(200, 200);
    Menu* menu = Menu::create({button});
    screen->addChild(menu);
    scene->addChild(screen);
    EXPECT_EQ(button->getContentSize(), Size(60, 30));
    EXPECT_EQ(button->getTarget(), screen);

    // Joins the names of all visible state images, so a match with a single name also proves that
    // the other two are hidden.
    auto shown = [&] {
        std::string s;
        auto name = [](Node* n) { return static_cast<Sprite*>(n)->getTextureName(); };
        for (Node* n : {button->getNormalImage(), button->getSelectedImage(), button->getDisabledImage()}) {
            if (n->isVisible()) s += name(n);
        }
        return s;
    };
    EXPECT_EQ(shown(), "button.png");
    director.getTouchDispatcher().touchBegan(1, Vec2(200, 200));
    EXPECT_EQ(shown(), "button_down.png");
    director.getTouchDispatcher().touchEnded(1, Vec2(200, 200));
    EXPECT_EQ(shown(), "button.png");
    EXPECT_EQ(screen->pressedBy, button);
    button->setEnabled(false);
    EXPECT_EQ(shown(), "button_gray.png");
    // Brings the normal image back, because the commands read below are those of that image.
    button->setEnabled(true);

    // Opacity set on the menu reaches the button's picture.
    menu->setOpacity(128);
    auto commands = commandsOf(button->getNormalImage());
    ASSERT_EQ(commands.size(), 1u);
    // The button's own opacity is untouched, so the menu's 128 arrives unchanged as vertex alpha.
    EXPECT_EQ(verticesOf(commands[0])[0].color.a, 128);
}

TEST_F(MenuTest, TargetIsHeldOnlyWhileTheItemIsOnScreen) {
    Screen* screen = Screen::create();
    writePicture("button.png", 60, 30);
    MenuItemImage* button = MenuItemImage::create("button.png", "", screen, &Screen::onButton);
    screen->addChild(Menu::create({button}));
    // Taken as a baseline, so the checks below count only the references gained by entering the
    // scene.
    const unsigned offScreen = screen->getReferenceCount();
    scene->addChild(screen);
    // The scene's reference and the button's.
    EXPECT_EQ(screen->getReferenceCount(), offScreen + 2);
    screen->retain();
    screen->removeFromParent();
    // Leaving the scene drops both its reference and the button's; the one left over is from the
    // retain above. If the button kept its hold, screen, menu and button would keep each other
    // alive.
    EXPECT_EQ(screen->getReferenceCount(), offScreen + 1);
    screen->release();
    // Dropping the last references frees screen, menu and button alike (the leak checker agrees).
}

TEST_F(MenuTest, CreateWithArrayAndCustomPriority) {
    Array* items = Array::create();
    items->addObject(item("a", Vec2(50, 50)));
    items->addObject(item("b", Vec2(100, 50)));
    Menu* menu = Menu::createWithArray(items);
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    // Puts the menu behind the layer in the asking order, the reverse of the usual arrangement.
    menu->setTouchPriority(INT_MAX);
    CatchAllLayer* before = CatchAllLayer::create();
    scene->addChild(menu);
    scene->addChild(before);
    tap(Vec2(50, 50));
    // The layer at priority 0 is asked first and claims the touch without swallowing it.
    EXPECT_EQ(before->touches, 1);
    // Claiming a touch does not stop it from reaching later delegates, so the item is still
    // activated.
    EXPECT_EQ(journal.back(), "a activated by itself");
}

} // namespace
