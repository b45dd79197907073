/*
 * Drives edit boxes through the director's touch and text-input dispatchers and checks the stored
 * text, the displayed label and the order of delegate calls. A tap or a direct focus() call gives
 * a box the focus; insertText, deleteBackward and submit then act on the box that holds it. A
 * journal turns the delegate callbacks into strings, so a whole session compares as one ordered
 * list. Tests that only care about the text skip the tap and focus the box directly.
 */
#include "tests/engine/widgets/WidgetFixture.h"

#include "engine/input/TextInputDispatcher.h"
#include "engine/text/Utf8.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/EditBoxDelegate.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Scale9Sprite.h"

#include <climits>
#include <string>
#include <vector>

using namespace engine;

namespace {

class EditJournal : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { events.push_back("changed " + text); }
    // The callback carries no text, so it is read from the box; the entry shows what was stored at
    // the moment of the return.
    void editBoxReturn(EditBox* box) override { events.push_back("return " + box->getText()); }
    std::vector<std::string> events;
};

// The destructor body is the last point where the journal still exists: members are destroyed
// after it, and the base fixture with its director after them.
class EditBoxTest : public WidgetFixture {
protected:
    // The journals go before the director: nothing may tell them of the focus ending later.
    ~EditBoxTest() override { input().focus(nullptr); }
    // The picture is written before the sprite that loads it. The box is centred on the given
    // point, so the default one covers x 200..400 and y 180..220, which is what the tap points and
    // the clip rectangle below rely on.
    EditBox* box(Vec2 at = Vec2(300, 200)) {
        writePicture("edit_text_box.png", 30, 30);
        EditBox* b = EditBox::create(Size(200, 40), Scale9Sprite::create("edit_text_box.png"));
        b->setPosition(at);
        b->setDelegate(&journal);
        scene->addChild(b);
        return b;
    }
    TextInputDispatcher& input() { return director.getTextInputDispatcher(); }
    EditJournal journal;
};

TEST_F(EditBoxTest, ATapFocusesItAndTypingArrivesThroughTheDispatcher) {
    EditBox* b = box();
    b->setPlaceHolder("Enter your order id");
    b->setPlaceholderFontColor(Color3B(255, 255, 255));
    b->setFontColor(Color3B(0, 0, 0));
    b->setReturnType(EditBox::ReturnType::Done);
    EXPECT_EQ(b->getDisplayLabel()->getString(), "Enter your order id");
    EXPECT_EQ(b->getDisplayLabel()->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(b->getBackground()->getContentSize(), Size(200, 40));

    input().insertText("ignored"); // nothing has the focus yet
    EXPECT_EQ(b->getText(), "");

    tap(Vec2(500, 500)); // outside
    EXPECT_EQ(input().getFocused(), nullptr);
    // This is (205, 215), 5 points in from the left and top edges, so a hit area smaller than the
    // box would miss it.
    tap(Vec2(300 - 95, 200 + 15)); // inside, near a corner
    EXPECT_EQ(input().getFocused(), b);
    EXPECT_TRUE(b->isEditing());

    // Each insertText call gives one change event however many characters it brings, and the event
    // carries the whole text, not the added part.
    input().insertText("GPA.12");
    input().insertText("34");
    input().deleteBackward();
    EXPECT_EQ(b->getText(), "GPA.123");
    EXPECT_EQ(b->getDisplayLabel()->getString(), "GPA.123");
    EXPECT_EQ(b->getDisplayLabel()->getColor(), Color3B(0, 0, 0));

    // Submitting also gives up the focus, and the delegate hears the return before the end of
    // editing.
    input().submit();
    EXPECT_EQ(input().getFocused(), nullptr);
    EXPECT_FALSE(b->isEditing());
    EXPECT_EQ(journal.events, (std::vector<std::string>{"begin", "changed GPA.12", "changed GPA.1234",
                                                        "changed GPA.123", "return GPA.123", "end"}));
}

TEST_F(EditBoxTest, MaxLengthCountsCharactersNotBytes) {
    EditBox* b = box();
    b->setMaxLength(5);
    input().focus(b);
    // The text is cut after five characters, which are six bytes here because the accented letter
    // takes two. The "!" that follows finds the box full and is dropped.
    input().insertText("h\xC3\xA9llo w\xC3\xB6rld"); // "héllo wörld"
    EXPECT_EQ(b->getText(), "h\xC3\xA9llo");
    EXPECT_EQ(b->getTextLength(), 5u);
    input().insertText("!");
    EXPECT_EQ(b->getText(), "h\xC3\xA9llo");

    // Deleting removes whole characters, the two-byte one included.
    for (int i = 0; i < 3; ++i) input().deleteBackward();
    EXPECT_EQ(b->getText(), "h\xC3\xA9");
    input().deleteBackward();
    EXPECT_EQ(b->getText(), "h");
    input().deleteBackward();
    // The previous call removed the last character; this one runs on an empty text and must leave
    // it empty.
    input().deleteBackward();
    EXPECT_EQ(b->getText(), "");

    b->setText("abcdefgh");
    EXPECT_EQ(b->getText(), "abcde");
    // Zero means no limit, so all eight letters are kept.
    b->setMaxLength(0);
    b->setText("abcdefgh");
    EXPECT_EQ(b->getText(), "abcdefgh");
    // Lowering the limit cuts the text already in the box, not just later input.
    b->setMaxLength(3);
    EXPECT_EQ(b->getText(), "abc");
}

TEST_F(EditBoxTest, HostileBytesFromTheHostAreRepairedNeverTrusted) {
    const std::string replacement = "\xEF\xBF\xBD";
    // Input that cannot be decoded yields one U+FFFD for each bad byte in these rows, so three
    // surrogate bytes give three marks; control characters vanish without a mark. The NUL row
    // passes its length because a plain literal would end at the NUL.
    const struct {
        std::string typed;
        std::string kept;
    } cases[] = {
        {"\xFF\xFE", replacement + replacement},
        {"ab\xC3", "ab" + replacement},                      // cut-off sequence
        {std::string("a\0b", 3), "ab"},                       // NUL dropped
        {"\xED\xA0\x80", replacement + replacement + replacement}, // encoded surrogate
        {"\xC0\xAF", replacement + replacement},             // overlong slash
        {"line\nbreak\ttab\r", "linebreaktab"},
        {"\xF0\x9F\x8F\xB9 ok", "\xF0\x9F\x8F\xB9 ok"},      // valid four-byte text is kept as is
    };
    EditBox* b = box();
    input().focus(b);
    for (const auto& c : cases) {
        b->setText("");
        input().insertText(c.typed);
        EXPECT_EQ(b->getText(), c.kept) << "typed " << c.typed.size() << " bytes";
        // Decoding and encoding again changes nothing only if the stored text is already
        // well-formed UTF-8.
        EXPECT_EQ(Utf8::encode(Utf8::decode(b->getText())), b->getText());
    }
    // A long hostile burst stays bounded by the limit.
    b->setText("");
    b->setMaxLength(8);
    // Each byte would become a replacement character; the limit keeps 8 of them, 24 bytes in all.
    input().insertText(std::string(100000, '\xFF'));
    EXPECT_EQ(b->getTextLength(), 8u);
}

TEST_F(EditBoxTest, FocusMovesBetweenBoxesAndIsDroppedWhenABoxLeaves) {
    EditBox* first = box(Vec2(300, 200));
    EditBox* second = box(Vec2(300, 300));
    EditJournal other;
    // Replaces the shared journal that box() installed, so the two boxes' events can be told
    // apart.
    second->setDelegate(&other);
    std::vector<EditBox*> heard;
    input().setFocusListener([&](EditBox* focused) { heard.push_back(focused); });

    tap(Vec2(300, 200));
    tap(Vec2(300, 300));
    EXPECT_EQ(input().getFocused(), second);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(other.events, (std::vector<std::string>{"begin"}));

    second->removeFromParent();
    EXPECT_EQ(input().getFocused(), nullptr);
    EXPECT_EQ(other.events, (std::vector<std::string>{"begin", "end"}));
    // Moving the focus straight from one box to the other reports just the new box; null is heard
    // only when nobody takes over.
    EXPECT_EQ(heard, (std::vector<EditBox*>{first, second, nullptr}));
    step();
    input().insertText("x"); // nothing focused, nothing happens
    input().submit();
    EXPECT_EQ(first->getText(), "");
}

TEST_F(EditBoxTest, PasswordShowsBulletsAndLongTextKeepsItsEndInView) {
    EditBox* b = box();
    b->setInputFlag(EditBox::InputFlag::Password);
    b->setText("s3cr\xC3\xAB");
    // Five bullets for six bytes: the mask counts characters, and getText() still returns the real
    // text.
    EXPECT_EQ(b->getDisplayLabel()->getString(), Utf8::encode(std::u32string(5, 0x2022)));
    EXPECT_EQ(b->getText(), "s3cr\xC3\xAB");

    b->setInputFlag(EditBox::InputFlag::None);
    b->setText(std::string(200, 'W'));
    Label* label = b->getDisplayLabel();
    const float right = label->getPositionX() + label->getContentSize().width;
    // In the box's own space the label's right edge stops at the padding, so the overflow runs out
    // on the left.
    EXPECT_NEAR(right, 200 - EditBox::kTextPadding, 1e-3);
    // The overflowing text is clipped to the box.
    step();
    // Without this flag the loop would pass silently when no clip command was recorded for the
    // box.
    bool clipped = false;
    for (const auto& c : director.getDrawList().getCommands()) {
        if (c.type == DrawCommandType::PushClip && c.node == b) {
            clipped = true;
            EXPECT_EQ(c.clipRect, Rect(200, 180, 200, 40));
        }
    }
    EXPECT_TRUE(clipped);
}

TEST_F(EditBoxTest, SwallowsTapsOnItselfAtItsPriority) {
    EditBox* b = box();
    EXPECT_EQ(b->getTouchPriority(), -128);
    b->setTouchPriority(INT_MIN);
    // Lower priorities are asked first, so INT_MIN puts the box at the head of the list.
    EXPECT_EQ(director.getTouchDispatcher().orderedDelegates().front(), static_cast<TouchDelegate*>(b));
    b->setVisible(false);
    tap(Vec2(300, 200));
    EXPECT_EQ(input().getFocused(), nullptr);
}

} // namespace
