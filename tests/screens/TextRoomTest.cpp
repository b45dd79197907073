// Texts keep to the room their screen gives them at every frame size a phone may have: the
// layout sizes fonts from the visible height, so a 4:3 screen is where names, counts and totals
// run long against pictures that keep their size. Each screen is visited with a profile that makes
// its texts as long as a player's can be (two- and three-digit stocks, seven-digit totals).
#include "tests/screens/PrepareForWarFixture.h"

#include "engine/widgets/MenuItem.h"
#include "game/screens/DailyTaskLayer.h"
#include "game/screens/GameWinLoseLayer.h"
#include "game/screens/HomeLayer.h"
#include "game/screens/MapLayer.h"
#include "game/shell/TextFit.h"

#include <cstdio>
#include <functional>
#include <ostream>

namespace {

// These values serve both as the group argument of the ItemCatalogue key functions and as the
// session's selectedPopUpType, so one number picks the same item in the profile and in the popup.
constexpr int H = ItemCatalogue::HEROES;
constexpr int D = ItemCatalogue::DEFENCES;
constexpr int A = ItemCatalogue::ATTACK;

// The world rectangle the label's glyph lines take (not its box, which may be wider).
engine::Rect textBox(const engine::Label* label) {
    // The line positions are in the label's own units and the box is in world units, so the lines
    // are scaled by the ratio of the two widths. With content 200 wide, a world box 100 wide
    // starting at 50, and one line at x 20 with width 120, the ratio is 0.5 and the result runs
    // from 60 to 120.
    const engine::Rect box = HeadlessHost::worldBox(label);
    const engine::TextLayout& layout = label->getTextLayout();
    const engine::Size content = label->getContentSize();
    // A label without lines or size becomes an empty rectangle at the middle of its box. This
    // keeps front() off an empty list and the division below off zero.
    if (layout.lines.empty() || content.width <= 0 || content.height <= 0) {
        return engine::Rect(box.getMidX(), box.getMidY(), 0, 0);
    }
    // Both ends start at the first line's x rather than at 0, which would stretch the result to
    // the box's left edge for centred text. The loop visits the first line again and so adds its
    // width.
    float left = layout.lines.front().x;
    float right = left;
    for (const engine::TextLine& line : layout.lines) {
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
    }
    const float sx = box.size.width / content.width;
    // Only the horizontal extent is narrowed to the glyphs. The height stays that of the whole
    // box, so an up and down check on this rectangle measures the box, not the letters.
    return engine::Rect(box.origin.x + left * sx, box.origin.y, (right - left) * sx, box.size.height);
}

// Whether `inner` lies within `outer` across (and, with `vertical`, up and down), give or take a
// point of rounding.
bool inside(const engine::Rect& inner, const engine::Rect& outer, bool vertical = false) {
    // With an outer range of 100..200, an inner range of 99..201 still passes and one starting at
    // 98.9 fails.
    constexpr float kSlack = 1.0f;
    const bool across = inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack;
    const bool upDown = inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
    return across && (!vertical || upDown);
}

std::string describe(const engine::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f..%.1f, %.1f..%.1f)", r.getMinX(), r.getMaxX(), r.getMinY(), r.getMaxY());
    return text;
}

// The test parameter: the frame size handed to the headless host, from which the launch picks its
// design resolution.
struct Frame {
    float width, height;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter. Without it
// a failure would print the raw bytes of the struct.
void PrintTo(const Frame& frame, std::ostream* out) { *out << frame.width << "x" << frame.height; }

// GoogleTest builds a new fixture for each test and each frame size, so profile changes and scenes
// made by one test never reach another.
class TextRoomTest : public ::testing::TestWithParam<Frame> {
protected:
    // The launch has to come before the profile is filled. On a new profile it writes the
    // first-run values, among them total_gold=0 and the unlock counts, and would overwrite
    // anything stored earlier.
    TextRoomTest() {
        HeadlessOptions options;
        options.frameWidth = GetParam().width;
        options.frameHeight = GetParam().height;
        options.clockSeconds = 1000000;
        host = std::make_unique<HeadlessHost>(options);
        host->launchGame();
        host->stepFrame();
        // Everything open, the longest totals and stocks a player can reach.
        engine::KeyValueStore& store = host->profile();
        store.setIntegerForKey("total_gold", 1234567);
        store.setIntegerForKey("total_gems", 987654);
        store.setIntegerForKey("NO_OF_HERO_UNLOCKED", 2);
        store.setIntegerForKey("NO_OF_DEFENCE_UNLOCKED", 4);
        store.setIntegerForKey("NO_OF_ARROW_UNLOCKED", 4);
        // Entry 0 belongs to item 1, so attack item 3 gets 145. The mix of one, two and three
        // digits exercises the count badge at different text lengths, while the levels below rise
        // with the item number from 1 to 4.
        const int stocks[] = {99, 12, 145, 7};
        for (int number = 1; number <= 4; ++number) {
            store.setIntegerForKey(ItemCatalogue::stockKey(A, number), stocks[number - 1]);
            store.setIntegerForKey(ItemCatalogue::levelKey(A, number), number);
            store.setIntegerForKey(ItemCatalogue::levelKey(D, number), number);
        }
        // Defences 1 and 2 got a level in the loop but get no stock here, so theirs stays as the
        // launch left it.
        store.setIntegerForKey(ItemCatalogue::stockKey(D, 3), 15);
        store.setIntegerForKey(ItemCatalogue::stockKey(D, 4), 250);
        store.setIntegerForKey(ItemCatalogue::levelKey(H, 1), 3);
        store.setIntegerForKey(ItemCatalogue::levelKey(H, 2), 2);
    }
    ~TextRoomTest() override { host.reset(); }

    engine::Director& director() { return host->director(); }
    // The visible part can be smaller than the design size, so its origin matters. A 1280x720
    // frame shows 1136x639 points of a 1136x640 design, starting at y 0.5, and the rectangle then
    // ends at 639.5.
    engine::Rect visibleRect() {
        const engine::Vec2 origin = director().getVisibleOrigin();
        const engine::Size size = director().getVisibleSize();
        return engine::Rect(origin.x, origin.y, size.width, size.height);
    }
    // Opens a new preparation screen over whatever ran before and returns its layer. The frame is
    // stepped before the running scene is read, so that the requested scene has taken over by
    // then.
    PrepareForWarLayer* openPreparation() {
        director().replaceScene(PrepareForWarLayer::createScene(host->session()));
        host->stepFrame();
        engine::Scene* scene = director().getRunningScene();
        // The layer is expected as the scene's first child. No scene, no children or a first child
        // of another type all give null, which the callers assert against.
        return scene && !scene->getChildren().empty()
                   ? dynamic_cast<PrepareForWarLayer*>(scene->getChildren().front())
                   : nullptr;
    }
    // Takes the host's list of nodes and keeps the labels whose parent chain reaches root, root
    // itself included. The pointers are borrowed from the scene, so they hold only while those
    // nodes live.
    std::vector<engine::Label*> shownLabelsUnder(engine::Node* root) {
        std::vector<engine::Label*> labels;
        for (engine::Node* node : host->allNodes(true)) {
            auto* label = dynamic_cast<engine::Label*>(node);
            for (engine::Node* up = node; label && up; up = up->getParent()) {
                if (up == root) {
                    labels.push_back(label);
                    break;
                }
            }
        }
        return labels;
    }
    // Every shown text on a button stays within the button's picture.
    void expectButtonTextsInside(engine::Node* root, const std::string& where) {
        for (engine::Label* label : shownLabelsUnder(root)) {
            // The search climbs from the label's parent and stops at the first menu item, so a
            // text inside nested items is measured against the innermost one. Labels with no menu
            // item above them are passed over.
            const engine::MenuItem* button = nullptr;
            for (engine::Node* up = label->getParent(); up && !button; up = up->getParent()) {
                button = dynamic_cast<const engine::MenuItem*>(up);
            }
            if (button && !label->getString().empty()) {
                // This is an EXPECT rather than an ASSERT, so one run reports each text that
                // overflows instead of stopping at the first. Only the horizontal extent is
                // compared.
                EXPECT_TRUE(inside(textBox(label), HeadlessHost::worldBox(button)))
                    << where << ": \"" << label->getString() << "\" " << describe(textBox(label))
                    << " runs off its button " << describe(HeadlessHost::worldBox(button));
            }
        }
    }

    // Launched in the constructor, so the helpers and test bodies use it without checking for
    // null.
    std::unique_ptr<HeadlessHost> host;
};

// The preparation screen: the currency pills on screen with their totals inside, each item name
// ending before its count badge (or its button's end), each count inside its badge, and every
// button's text inside the button.
TEST_P(TextRoomTest, PreparationScreenKeepsNamesCountsAndTotalsInTheirPlaces) {
    // The pool is local to the test body and therefore closes before the fixture's destructor
    // resets the host.
    engine::AutoreleasePool pool;
    PrepareForWarLayer* screen = openPreparation();
    ASSERT_NE(screen, nullptr);
    for (engine::Label* total : {screen->getGoldLabel(), screen->getGemsLabel()}) {
        ASSERT_NE(total, nullptr);
        const engine::Rect pill = HeadlessHost::worldBox(total->getParent());
        // The pill must be on screen in both directions, hence the vertical flag. Its total below
        // is only checked across.
        EXPECT_TRUE(inside(pill, visibleRect(), true)) << "pill " << describe(pill) << " cut by the screen's edge";
        EXPECT_TRUE(inside(textBox(total), pill)) << total->getString() << " " << describe(textBox(total))
                                                  << " runs off its pill " << describe(pill);
    }

    // Counting the buttons keeps the test from passing on empty scroll views, where none of the
    // checks in the loop would run.
    int items = 0;
    for (engine::ScrollView* view :
         {screen->getHeroesScrollView(), screen->getDefenceScrollView(), screen->getAttackScrollView()}) {
        ASSERT_NE(view, nullptr);
        for (engine::Node* button : view->getContainer()->getChildren()) {
            ++items;
            const engine::Rect slot = HeadlessHost::worldBox(button);
            const engine::Label* name = nullptr;
            const engine::Node* badge = nullptr;
            const engine::Label* count = nullptr;
            // Children are told apart by type and texture, not by position. The last direct label
            // is taken as the name, and the last child of the badge as the count, which becomes
            // null if that child is not a label.
            for (engine::Node* child : button->getChildren()) {
                if (auto* label = dynamic_cast<engine::Label*>(child)) {
                    name = label;
                } else if (auto* sprite = dynamic_cast<engine::Sprite*>(child);
                           sprite && sprite->getTextureName() == "count_button.png") {
                    badge = sprite;
                    for (engine::Node* inBadge : sprite->getChildren()) {
                        count = dynamic_cast<engine::Label*>(inBadge);
                    }
                }
            }
            ASSERT_NE(name, nullptr);
            const engine::Rect nameBox = textBox(name);
            EXPECT_TRUE(inside(nameBox, slot)) << name->getString() << " runs off its slot";
            // A badge is optional. An item without one only has to keep its name within the slot.
            if (badge) {
                const engine::Rect badgeBox = HeadlessHost::worldBox(badge);
                // The extra 1 is the same rounding allowance that inside() gives.
                EXPECT_LE(nameBox.getMaxX(), badgeBox.getMinX() + 1) << name->getString() << " runs into its badge";
                ASSERT_NE(count, nullptr);
                EXPECT_TRUE(inside(textBox(count), badgeBox)) << count->getString() << " spills off its badge";
                // Lying within the badge is not enough, because a count cut short by its own box
                // would also pass that check. The cast is needed because fitsBox is called with a
                // non-const label.
                EXPECT_TRUE(TextFit::fitsBox(const_cast<engine::Label*>(count))) << count->getString() << " is cut";
            }
        }
    }
    // Two heroes, four defences and four attack items make ten.
    EXPECT_EQ(items, 10);
    expectButtonTextsInside(screen, "preparation screen");
}

// The buy and upgrade popup of every item, both views: value lines, offers, prices and titles
// whole in their boxes (no word cut across lines), and texts on buttons inside them.
TEST_P(TextRoomTest, BuyPopupKeepsEveryTextWholeInItsBoxInBothViews) {
    const std::pair<int, int> items[] = {{H, 1}, {H, 2}, {D, 1}, {D, 2}, {D, 3}, {D, 4},
                                         {A, 1}, {A, 2}, {A, 3}, {A, 4}};
    for (const auto& [group, number] : items) {
        // Opened anew for each item, so that objects autoreleased in one round are released before
        // the next screen is built.
        engine::AutoreleasePool pool;
        PrepareForWarLayer* screen = openPreparation();
        ASSERT_NE(screen, nullptr);
        // The popup receives nothing but the session, so the item has to be selected there before
        // create is called.
        host->session().selectedPopUpType = group;
        host->session().selectedPopUpTypeNumber = number;
        PrepareForWarPopUp* popup = PrepareForWarPopUp::create(host->session());
        ASSERT_NE(popup, nullptr);
        screen->addChild(popup);
        const std::string item = ItemCatalogue::displayName(group, number);
        // The content view must come first: it is what create leaves on show, and drawUpgradePopUp
        // then changes the same popup with no call here to change it back.
        for (const char* view : {"content", "upgrade"}) {
            if (std::string(view) == "upgrade") {
                popup->drawUpgradePopUp();
            }
            host->stepFrame();
            const std::string where = item + ", " + view + " view";
            for (engine::Label* label : shownLabelsUnder(popup)) {
                // Only a text with a box of its own can be cut by it. The others are covered by
                // the button check alone.
                if (label->getTextStyle().hasBox()) {
                    EXPECT_TRUE(TextFit::fitsBox(label)) << where << ": \"" << label->getString() << "\" is cut";
                }
            }
            expectButtonTextsInside(popup, where);
        }
    }
}

// The daily task rows with every task met: each task text ends before its coin, each reward
// before the place of the bar, and the Claim buttons and their texts stay on the board.
TEST_P(TextRoomTest, DailyTaskRowsKeepTheirTextsApart) {
    engine::AutoreleasePool pool;
    engine::KeyValueStore& store = host->profile();
    // The counters are filled before the layer is created. Five are met although three rows are
    // expected, so the result does not hang on which tasks the layer shows.
    store.setIntegerForKey("ENEMY_KILL_COUNT_IN_A_DAY", 15);
    for (const char* key : {"UNLOCK_LEVEL_COUNT_DAILY", "PERFORM_ANY_UPGRADE_DAILY", "UPGRADE_ANY_HERO_DAILY",
                            "KILL_ENEMY_GENERAL_DAILY"}) {
        store.setIntegerForKey(key, 1);
    }
    ASSERT_NE(openPreparation(), nullptr);
    DailyTaskLayer* tasks = DailyTaskLayer::create(host->session());
    ASSERT_NE(tasks, nullptr);
    tasks->setContentSize(director().getVisibleSize());
    // The preparation layer serves as the parent, which puts the task layer into the running scene
    // where the host can step and list it.
    director().getRunningScene()->getChildren().front()->addChild(tasks, 10);
    host->advanceSeconds(2.5); // the bars fill, the Claim buttons come
    const engine::Node* board = nullptr;
    for (engine::Node* child : tasks->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->getTextureName() == "daily_task_bg.png") {
            board = sprite;
        }
    }
    ASSERT_NE(board, nullptr);
    const engine::Rect boardBox = HeadlessHost::worldBox(board);
    int rows = 0;
    for (engine::Node* row : host->allNodes(true)) {
        // Tags 201 to 205 only narrow the search, since other nodes may carry the same numbers.
        // The check for a coin and exactly two labels further down decides what counts as a row.
        if (row->getTag() < 201 || row->getTag() > 205 || !row->isVisible()) {
            continue;
        }
        const engine::Node* coin = nullptr;
        std::vector<const engine::Label*> texts;
        const engine::Node* claim = nullptr;
        for (engine::Node* child : row->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                texts.push_back(label);
            } else if (auto* sprite = dynamic_cast<engine::Sprite*>(child);
                       sprite && sprite->getTextureName() == "coin.png") {
                coin = sprite;
            } else if (dynamic_cast<engine::Menu*>(child) && !child->getChildren().empty()) {
                claim = child->getChildren().front();
            }
        }
        if (!coin || texts.size() != 2) {
            continue; // not a task row
        }
        ++rows;
        const engine::Rect coinBox = HeadlessHost::worldBox(coin);
        // The text further left is the task and the other one the reward, so the order of the
        // children does not matter. With left edges at 100 and 600, the label at 100 is the task.
        const engine::Label* task = textBox(texts[0]).getMinX() < textBox(texts[1]).getMinX() ? texts[0] : texts[1];
        const engine::Label* reward = task == texts[0] ? texts[1] : texts[0];
        EXPECT_LE(textBox(task).getMaxX(), coinBox.getMinX()) << task->getString() << " runs into its coin";
        // A missing button means the row did not reach its claimable state within the time
        // advanced above.
        ASSERT_NE(claim, nullptr) << task->getString();
        const engine::Rect claimBox = HeadlessHost::worldBox(claim);
        EXPECT_LE(textBox(reward).getMaxX(), claimBox.getMinX()) << reward->getString() << " runs into Claim";
        EXPECT_LE(claimBox.getMaxX(), boardBox.getMaxX()) << "Claim of " << task->getString() << " off the board";
    }
    // Rows that do not match the expected shape are skipped silently in the loop, so this count is
    // what reveals a row that changed or went missing.
    EXPECT_EQ(rows, 3);
    expectButtonTextsInside(tasks, "daily tasks");
}

// The texts on the buttons of the home screen, the map, and the results of a victory and of a
// defeat stay within their buttons once everything has slid in.
TEST_P(TextRoomTest, ButtonTextsStayInsideTheirButtonsOnTheOtherScreens) {
    GameSession& game = host->session();
    // Each scene is built by a function called only when its turn comes, so the session fields it
    // sets are in place just before the scene is created and do not affect earlier visits.
    struct Visit {
        const char* name;
        std::function<engine::Scene*()> scene;
    } visits[] = {
        {"home", [&] { return HomeLayer::createScene(game); }},
        {"map", [&] { return MapLayer::createScene(game); }},
        {"victory",
         [&] {
             // Here 1 stands for a victory and 0 below for a defeat. The visits run in order, so
             // the defeat still finds the remaining time of 12 set here.
             game.isGameOver = 1;
             game.currentLevel = 4;
             game.gameWinTimeRemain = 12;
             return GameWinLoseLayer::createScene(game);
         }},
        {"defeat",
         [&] {
             game.isGameOver = 0;
             game.currentLevel = 4;
             return GameWinLoseLayer::createScene(game);
         }},
    };
    for (const Visit& visit : visits) {
        // One pool per visit, opened before the scene is created, so that what a scene
        // autoreleases is let go before the next visit.
        engine::AutoreleasePool pool;
        director().replaceScene(visit.scene());
        host->advanceSeconds(3);
        engine::Scene* scene = director().getRunningScene();
        ASSERT_NE(scene, nullptr);
        expectButtonTextsInside(scene, visit.name);
    }
}

// The ratios run from 4:3 over 3:2 to about 16:9. The last two frames share the 1136x640 design,
// but 1280x720 crops one point of its height.
INSTANTIATE_TEST_SUITE_P(Frames, TextRoomTest,
                         ::testing::Values(Frame{1024, 768}, Frame{960, 640}, Frame{1136, 640}, Frame{1280, 720}),
                         [](const ::testing::TestParamInfo<Frame>& frame) {
                             // Test names may hold only letters, digits and underscores. Without
                             // the casts to int, to_string would give 1024.000000, and the dot is
                             // not allowed.
                             return std::to_string(static_cast<int>(frame.param.width)) + "x" +
                                    std::to_string(static_cast<int>(frame.param.height));
                         });

} // namespace
