/*
 * Drives popups and error messages through a headless host with simulated taps and counted frames,
 * at 60 frames a second, so 120 frames stand for two seconds. A tap on a popup button ends in the
 * owner's callback, which records the button's tag, while taps that reach the screen behind are
 * counted apart. Messages go to a layer that queues their labels, and the tests compare that queue
 * with what is still attached to the layer, since a fading label has left the one but not the
 * other.
 */
#include "tests/shell/ShellFixture.h"

#include "engine/actions/Action.h"
#include "engine/base/Array.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/ErrorMessageLayer.h"
#include "game/shell/GenericPopUpLayer.h"
#include "game/shell/TextColours.h"

#include <gmock/gmock.h>

using engine::Label;
using engine::Node;
using engine::Vec2;
using ::testing::ElementsAre;

namespace {

class Screen : public engine::Ref {
public:
    void onPopupButton(Node* sender) { tags.push_back(sender->getTag()); }
    void onScreenButton(Node*) { ++screenTaps; }
    std::vector<int> tags; // tags of the popup buttons that called back
    int screenTaps = 0;
};

// The first button with the tag under the node.
CustomMenuItemImage* findButtonIn(Node* node, int tag) {
    // The node itself is tested before its children, so the search is depth first in child order.
    // Type and tag must both match, because a node of another class may carry the same number.
    if (auto* button = dynamic_cast<CustomMenuItemImage*>(node); button && button->getTag() == tag) {
        return button;
    }
    for (Node* child : node->getChildren()) {
        if (CustomMenuItemImage* found = findButtonIn(child, tag)) {
            return found;
        }
    }
    return nullptr;
}

class PopupsTest : public ShellFixture {
protected:
    // Searches from the scene, so it finds a popup's button only once the popup has been added to
    // the running scene; before that it gives null.
    CustomMenuItemImage* findButton(int tag) const { return findButtonIn(scene, tag); }

    ErrorMessageLayer* addMessages() {
        ErrorMessageLayer* layer = ErrorMessageLayer::create(host->session().audio);
        screen->addChild(layer);
        return layer;
    }
    // Both the height and the font size follow the visible height: at 640 the message sits at 384
    // and is drawn at size 44.8.
    void post(ErrorMessageLayer* layer, const std::string& text) {
        const float H = host->director().getVisibleSize().height;
        layer->makeErrorMessageLabel(text, 0.6f * H, "GROBOLD.ttf", H / 10 * 0.7f,
                                     engine::Color3B(255, 0, 0));
    }
    // Copies the texts out in queue order, oldest first. The cast is unchecked and relies on the
    // queue holding nothing but labels.
    static std::vector<std::string> queued(const ErrorMessageLayer* layer) {
        std::vector<std::string> texts;
        for (engine::Ref* object : *layer->getMessageQueue()) {
            texts.push_back(static_cast<Label*>(object)->getString());
        }
        return texts;
    }
    // Both conditions are needed: a queued label has a parent but no action running, and one that
    // has finished fading has no parent.
    static bool fading(const Node* label) {
        return label->getParent() && label->numberOfRunningActions() > 0;
    }

    Screen owner;
};

TEST_F(PopupsTest, AllThreeButtonsReportToOneCallbackByTag) {
    GenericPopUpLayer* popup =
        GenericPopUpLayer::create("Quit ?", "Really leave the battle?", &owner, &Screen::onPopupButton);
    ASSERT_NE(popup, nullptr);
    screen->addChild(popup, 1000);
    step(1);
    EXPECT_EQ(popup->getTitleLabel()->getString(), "Quit ?");
    EXPECT_EQ(popup->getOkayLabel()->getString(), "Okay");
    EXPECT_EQ(popup->getOkayLabel()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(popup->getCancelLabel()->getString(), "Cancel");
    EXPECT_EQ(popup->getCancelLabel()->getColor(), TextColours::secondaryCaption);

    for (int tag :
         {GenericPopUpLayer::kOkayTag, GenericPopUpLayer::kCancelTag, GenericPopUpLayer::kCloseTag}) {
        CustomMenuItemImage* button = findButton(tag);
        ASSERT_NE(button, nullptr) << tag;
        host->tapNode(button);
        // The callback comes a few frames after the tap, so wait for it before tapping the next
        // button.
        step(10);
    }
    // Plain numbers instead of the constants, so that a changed tag value fails here.
    EXPECT_THAT(owner.tags, ElementsAre(50, 51, 52));
    EXPECT_EQ(popup->getParent(), screen); // it never closes itself
    popup->removeFromParent();
    step(1);
}

TEST_F(PopupsTest, APopupBlocksTheScreensButtonsButNotItsOwn) {
    // A screen button right where the popup's Okay button will be, and one far from the panel.
    CustomMenuItemImage* under =
        CustomMenuItemImage::create("button.png", "button.png", true, &owner, &Screen::onScreenButton);
    CustomMenuItemImage* corner =
        CustomMenuItemImage::create("button.png", "button.png", true, &owner, &Screen::onScreenButton);
    corner->setPosition(60, 30);
    screen->addChild(engine::Menu::create({under, corner}));

    GenericPopUpLayer* popup = GenericPopUpLayer::create("Really Quit ?", "", &owner, &Screen::onPopupButton);
    screen->addChild(popup, 5);
    step(1);
    CustomMenuItemImage* okay = findButton(GenericPopUpLayer::kOkayTag);
    ASSERT_NE(okay, nullptr);
    // The place of the Okay button is known only after the popup has been laid out, hence the late
    // move. A world point serves as a local position here, which lines up as long as the menu and
    // the layer above it add no offset.
    under->setPosition(HeadlessHost::worldBox(okay).getMidX(), HeadlessHost::worldBox(okay).getMidY());

    // This button is off the panel, so the tap shows that the popup blocks the whole screen and
    // not just the area it covers.
    host->tapNode(corner);
    step(10);
    EXPECT_EQ(owner.screenTaps, 0);
    host->tapNode(okay);
    step(10);
    EXPECT_EQ(owner.screenTaps, 0);
    EXPECT_THAT(owner.tags, ElementsAre(50));

    // The same tap on the same button counts once the popup is gone, which proves that the zeros
    // above came from the popup and not from a button that could not be hit.
    popup->removeFromParent();
    step(1);
    host->tapNode(corner);
    step(10);
    EXPECT_EQ(owner.screenTaps, 1);
}

TEST_F(PopupsTest, OkayLabelTextCanBeChangedByTheCaller) {
    GenericPopUpLayer* popup =
        GenericPopUpLayer::create("Buy", "Buy this hero?", &owner, &Screen::onPopupButton);
    popup->getOkayLabel()->setString("Buy 300");
    EXPECT_EQ(popup->getOkayLabel()->getString(), "Buy 300");
    // The getter hands out the very label that sits on the button, so the new text is what the
    // player sees. The search starts at the popup because it was never added to the scene.
    EXPECT_EQ(popup->getOkayLabel()->getParent(), findButtonIn(popup, GenericPopUpLayer::kOkayTag));
}

TEST_F(PopupsTest, AMessageStaysTwoSecondsThenFadesOverOne) {
    ErrorMessageLayer* layer = addMessages();
    post(layer, "This hero unlocks after winning on day 3 of \n first battle");
    // The sound is requested while the message is being posted, before any frame has run.
    EXPECT_THAT(host->audio().calls(), ElementsAre("playEffect error.mp3 loop=0 id=1"));
    ASSERT_EQ(layer->getMessageQueue()->count(), 1u);
    Label* label = layer->getMessageQueue()->at<Label>(0);
    EXPECT_EQ(label->getParent(), layer);
    EXPECT_EQ(label->getZOrder(), 5);
    const float W = host->director().getVisibleSize().width;
    const float H = host->director().getVisibleSize().height;
    EXPECT_EQ(label->getPosition(), Vec2(0.5f * W, 0.6f * H));

    step(119);
    EXPECT_FALSE(fading(label));
    // The queue lets go of the label when the fade starts and the layer when it ends; this
    // reference keeps it alive for the checks after that.
    engine::RefPtr<Label> keep(label);
    step(1);
    EXPECT_TRUE(fading(label));
    // A message leaves the queue as its fade begins, not when it is over.
    EXPECT_EQ(layer->getMessageQueue()->count(), 0u);
    // Frame 179 of the message's life, the last of the 60 fading frames but one; the next step
    // removes it.
    step(59);
    EXPECT_EQ(label->getParent(), layer);
    step(1);
    EXPECT_EQ(label->getParent(), nullptr); // faded out and gone
    EXPECT_EQ(label->getOpacity(), 0);
}

TEST_F(PopupsTest, ThreeMessagesFadeAtTwoFourAndSixSecondsAndTheTimerStopsAtEight) {
    ErrorMessageLayer* layer = addMessages();
    post(layer, "first");
    post(layer, "second");
    post(layer, "third");
    // References of the test's own, since the labels drop out of the queue one after another
    // below.
    std::vector<engine::RefPtr<Label>> labels;
    for (engine::Ref* object : *layer->getMessageQueue())
        labels.emplace_back(static_cast<Label*>(object));
    ASSERT_EQ(labels.size(), 3u);
    // The newest is lowest; older ones stack above it.
    EXPECT_GT(labels[0]->getPositionY(), labels[1]->getPositionY());
    EXPECT_GT(labels[1]->getPositionY(), labels[2]->getPositionY());
    EXPECT_FLOAT_EQ(labels[1]->getPositionY() - labels[2]->getPositionY(),
                    1.1f * labels[2]->getContentSize().height);

    // All three were posted in the same frame, yet one tick takes one message: the fades start at
    // frames 120, 240 and 360.
    for (int n = 0; n < 3; ++n) {
        step(119);
        EXPECT_FALSE(fading(labels[n].get())) << n;
        step(1);
        EXPECT_TRUE(fading(labels[n].get())) << n;
    }
    // The queue is empty from frame 360, but the layer counts as showing until the tick at frame
    // 480.
    EXPECT_TRUE(queued(layer).empty());
    EXPECT_TRUE(layer->isShowing());
    step(119);
    EXPECT_TRUE(layer->isShowing());
    step(1);
    EXPECT_FALSE(layer->isShowing()); // 8 s: the first tick to find the queue empty
}

TEST_F(PopupsTest, AFourthMessageRemovesTheOldestAtOnce) {
    ErrorMessageLayer* layer = addMessages();
    for (const char* text : {"one", "two", "three"})
        post(layer, text);
    // Taken before the fourth post, which removes this label from both the queue and the layer.
    engine::RefPtr<Label> oldest(layer->getMessageQueue()->at<Label>(0));
    post(layer, "four");
    EXPECT_THAT(queued(layer), ElementsAre("two", "three", "four"));
    EXPECT_EQ(oldest->getParent(), nullptr);
    EXPECT_EQ(oldest->getOpacity(), 255); // gone without a fade
    const float H = host->director().getVisibleSize().height;
    EXPECT_FLOAT_EQ(layer->getMessageQueue()->at<Label>(2)->getPositionY(),
                    0.6f * H); // the newest at the bottom
}

TEST_F(PopupsTest, AFadingMessageIsNotMovedByANewOne) {
    ErrorMessageLayer* layer = addMessages();
    post(layer, "old");
    engine::RefPtr<Label> old(layer->getMessageQueue()->at<Label>(0));
    // The fade began at frame 120, so the old label is 10 frames into it and no longer in the
    // queue that gets restacked.
    step(130); // fading since 2 s
    ASSERT_TRUE(fading(old.get()));
    const Vec2 where = old->getPosition();
    post(layer, "new");
    EXPECT_EQ(old->getPosition(), where);
    EXPECT_THAT(queued(layer), ElementsAre("new"));
    // The timer kept its rhythm: the new message fades at 4 s, less than 2 s after it appeared.
    Label* fresh = layer->getMessageQueue()->at<Label>(0);
    // 130 + 109 = 239 frames, one short of the second tick; the new message has then been up for
    // 109 frames instead of 119.
    step(109);
    EXPECT_FALSE(fading(fresh));
    step(1);
    EXPECT_TRUE(fading(fresh));
}

TEST_F(PopupsTest, ResetRemovesEveryQueuedMessageAndStopsTheTimer) {
    ErrorMessageLayer* layer = addMessages();
    post(layer, "a");
    post(layer, "b");
    std::vector<engine::RefPtr<Label>> labels;
    for (engine::Ref* object : *layer->getMessageQueue())
        labels.emplace_back(static_cast<Label*>(object));
    // Takes the labels off the layer at once, without a fade and without waiting for a frame.
    layer->resetErrorMsgLabelArray();
    EXPECT_TRUE(queued(layer).empty());
    EXPECT_FALSE(layer->isShowing());
    for (const auto& label : labels)
        EXPECT_EQ(label->getParent(), nullptr);

    post(layer, "fresh"); // idle again: a new message restarts the timer
    EXPECT_TRUE(layer->isShowing());
    // A full 120 frames pass before the message goes, so the restarted timer counts from this
    // post.
    step(120);
    EXPECT_TRUE(queued(layer).empty());
}

TEST_F(PopupsTest, ExtrudedLabelIsTheShadowTextWithFourCopiesFaceLast) {
    ErrorMessageLayer* layer = addMessages();
    const float s = 40;
    Label* main = layer->addLabelWithStroke("Warning", "GROBOLD.ttf", s, Vec2(100, 200),
                                            engine::Color3B(255, 0, 0), engine::Color3B(0, 0, 0));
    ASSERT_NE(main, nullptr);
    // The label comes back without a parent; placing it in the scene is up to the caller.
    EXPECT_EQ(main->getParent(), nullptr);
    EXPECT_EQ(main->getColor(), engine::Color3B(0, 0, 0));
    // With s = 40 the shift is 1 each way, so (100, 200) becomes (99, 201).
    EXPECT_EQ(main->getPosition(), Vec2(100 - 0.025f * s, 200 + 0.025f * s));
    // Children are placed relative to the main label's own box, so the offsets start from its
    // centre.
    const Vec2 c(0.5f * main->getContentSize().width, 0.5f * main->getContentSize().height);
    // For s = 40 these are (0, -5), (3.4, -2.6), (1.8, -1.8) and (1, -1). The last one is the
    // reverse of the main label's shift, so the two cancel out for the face.
    const Vec2 offsets[] = {
        {0, -0.125f * s}, {0.085f * s, -0.065f * s}, {0.045f * s, -0.045f * s}, {0.025f * s, -0.025f * s}};
    ASSERT_EQ(main->getChildrenCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        auto* copy = static_cast<Label*>(main->getChildren()[i]);
        EXPECT_EQ(copy->getString(), "Warning");
        EXPECT_EQ(copy->getPosition(), c + offsets[i]) << i;
        // Three copies have the shadow colour and the last has the face colour; it must stay last
        // to be drawn over the others.
        EXPECT_EQ(copy->getColor(), i == 3 ? engine::Color3B(255, 0, 0) : engine::Color3B(0, 0, 0)) << i;
        EXPECT_FALSE(copy->isShadowEnabled());
    }
}

} // namespace
