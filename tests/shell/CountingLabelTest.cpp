#include "tests/shell/ShellFixture.h"

#include "engine/services/SqliteKeyValueStore.h"
#include "game/shell/CountingLabel.h"

namespace {

// The texts under a node, in drawing order.
std::vector<std::string> textsUnder(engine::Node* node) {
    std::vector<std::string> texts;
    if (!node) {
        return texts;
    }
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        texts.push_back(label->getString());
    }
    for (engine::Node* child : node->getChildren()) {
        for (const std::string& text : textsUnder(child)) {
            texts.push_back(text);
        }
    }
    return texts;
}

} // namespace

class CountingLabelTest : public ShellFixture {};

// A credit and a spend, each counted to over kCountFrames frames through the values between,
// each under its own short mark that rises, fades and goes; a value shown at once shows no mark.
TEST_F(CountingLabelTest, ItCountsToEachNewValueUnderAShortMark) {
    CountingLabel* gold = CountingLabel::create(1000, "%d gold", "GROBOLD.ttf", 40);
    ASSERT_NE(gold, nullptr);
    gold->setPosition(568, 320);
    screen->addChild(gold);
    EXPECT_EQ(gold->getString(), "1000 gold");
    EXPECT_EQ(gold->getChangeMark(), nullptr);

    struct Change {
        int to;
        const char* mark;
    };
    for (const Change& change : {Change{1360, "+360"}, Change{1000, "-360"}}) {
        SCOPED_TRACE(change.mark);
        const int from = gold->getShownValue();
        gold->countTo(change.to);
        ASSERT_NE(gold->getChangeMark(), nullptr);
        EXPECT_EQ(textsUnder(gold->getChangeMark()), std::vector<std::string>{change.mark});
        step(CountingLabel::kCountFrames / 2);
        const int halfway = gold->getShownValue();
        EXPECT_GT(std::abs(halfway - from), 0);
        EXPECT_LT(std::abs(halfway - from), std::abs(change.to - from));
        step(CountingLabel::kCountFrames / 2);
        EXPECT_EQ(gold->getShownValue(), change.to);
        EXPECT_EQ(gold->getString(), std::to_string(change.to) + " gold");
        host->advanceSeconds(CountingLabel::kRiseSeconds);
        EXPECT_EQ(gold->getChangeMark(), nullptr) << "the mark has gone";
    }
    gold->showValue(5);
    EXPECT_EQ(gold->getString(), "5 gold");
    EXPECT_EQ(gold->getChangeMark(), nullptr);
}

// Following a profile key, the number answers a change made anywhere (a purchase the store
// completes): what the profile held when the screen showed is no change.
TEST_F(CountingLabelTest, AFollowedProfileKeyIsCountedWhereverItChanges) {
    engine::SqliteKeyValueStore& store = host->profile();
    store.setIntegerForKey("total_gems", 70);
    CountingLabel* gems = CountingLabel::create(0, "%d", "GROBOLD.ttf", 40);
    gems->follow(&store, "total_gems");
    screen->addChild(gems);
    step();
    EXPECT_EQ(gems->getString(), "70");
    EXPECT_EQ(gems->getChangeMark(), nullptr);

    store.addToIntegerForKey("total_gems", 10000);
    step();
    ASSERT_NE(gems->getChangeMark(), nullptr);
    EXPECT_EQ(textsUnder(gems->getChangeMark()), std::vector<std::string>{"+10000"});
    step(CountingLabel::kCountFrames);
    EXPECT_EQ(gems->getString(), "10070");
}
