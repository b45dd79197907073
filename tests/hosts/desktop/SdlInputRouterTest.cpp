/*
 * Feeds hand-made SDL events straight into SdlInputRouter, with no window or event queue, and
 * checks what comes out at the engine's side. Mouse and finger events end up as world points,
 * worked out from the director's view, and reach TouchLog; back keys reach BackLog, and Backspace
 * goes to the edit box instead while one has the focus. The fixture sets the frame and design
 * sizes before a test runs, since the expected points depend on both.
 */
#include "hosts/desktop/SdlInputRouter.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every touch in world points.
struct TouchLog : engine::TouchDelegate {
    struct Entry {
        // 'b' began, 'm' moved, 'e' ended, 'c' cancelled.
        char phase;
        int id;
        engine::Vec2 at;
    };
    // add returns true, so the log claims the touch and goes on to receive its later phases.
    bool onTouchBegan(engine::Touch* t) override { return add('b', t); }
    void onTouchMoved(engine::Touch* t) override { add('m', t); }
    void onTouchEnded(engine::Touch* t) override { add('e', t); }
    void onTouchCancelled(engine::Touch* t) override { add('c', t); }
    bool add(char phase, engine::Touch* t) {
        entries.push_back({phase, t->getId(), t->getLocation()});
        return true;
    }
    std::vector<Entry> entries;
};

struct BackLog : engine::KeypadDelegate {
    void onKeyBackClicked() override { ++backs; }
    int backs = 0;
};

SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    // A value other than SDL_TOUCH_MOUSEID marks a real mouse, not one SDL made up from a finger.
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = 0;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's window
    // units.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    return e;
}

SDL_Event typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}

// A 1280x720 frame (not one of the design sizes) showing the 1136x640 design area without borders.
class SdlInputRouterTest : public ::testing::Test {
protected:
    SdlInputRouterTest() : router(director) {
        engine::Director::setCurrent(&director);
        director.getOpenGLView().setFrameSize(1280, 720);
        // Filling the frame takes the larger of 1280/1136 and 720/640, about 1.127, so the frame
        // shows 1136 x 639 design units: half a unit is cut off at the top and at the bottom.
        director.getOpenGLView().setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::NoBorder);
        director.runWithScene(engine::Scene::create());
        director.mainLoop();
        director.getTouchDispatcher().addTargetedDelegate(&touches, 0, true);
        director.getKeypadDispatcher().addDelegate(&keys);
    }
    ~SdlInputRouterTest() override {
        // The dispatchers were given pointers to members of this fixture, so they are taken out
        // before those members go.
        director.getTouchDispatcher().removeDelegate(&touches);
        director.getKeypadDispatcher().removeDelegate(&keys);
        engine::Director::setCurrent(nullptr);
    }
    // Lets the view work out the expected point; the frame centre is checked against plain numbers
    // instead.
    engine::Vec2 world(float frameX, float frameY) const {
        return director.getOpenGLView().convertFramePointToWorld(engine::Vec2(frameX, frameY));
    }

    // Members are destroyed in reverse order, so the pool outlives the director, and the router
    // goes before the director it was built on.
    engine::AutoreleasePool pool;
    engine::Director director;
    SdlInputRouter router;
    TouchLog touches;
    BackLog keys;
};

void expectAt(const engine::Vec2& actual, const engine::Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

} // namespace

TEST_F(SdlInputRouterTest, MouseAndFingersArriveAtTheWorldPointUnderThem) {
    // The frame centre is the design centre; the top-left pixel is the top-left of the visible area.
    router.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 640, 360));
    router.handleEvent(mouseMotion(0, 0));
    router.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 0, 0));
    ASSERT_EQ(touches.entries.size(), 3u);
    expectAt(touches.entries[0].at, engine::Vec2(568, 320));
    EXPECT_EQ(touches.entries[1].phase, 'm');
    expectAt(touches.entries[1].at, world(0, 0));
    // The top edge in world points: 0.5 + 639 = 639.5.
    EXPECT_NEAR(touches.entries[1].at.y, director.getVisibleOrigin().y + director.getVisibleSize().height, 0.01f);
    EXPECT_EQ(touches.entries[2].phase, 'e');

    // A high-DPI window: 640x360 window units over the same 1280x720 pixels.
    touches.entries.clear();
    router.setPixelsPerWindowUnit(2, 2);
    // Two pixels to a unit: 320, 180 becomes pixel 640, 360, the frame centre again.
    router.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 180));
    router.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 320, 180));
    ASSERT_EQ(touches.entries.size(), 2u);
    expectAt(touches.entries[0].at, engine::Vec2(568, 320));

    // Two fingers at once keep their own touch ids; positions are fractions of the window.
    touches.entries.clear();
    // The scale of 2 is still set but does not affect fingers: 0.25 x 1280 = 320 and 0.75 x 720 =
    // 540.
    router.handleEvent(finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
    router.handleEvent(finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f));
    router.handleEvent(finger(SDL_FINGERMOTION, 77, 0.3f, 0.75f));
    // The second finger lifts first, so an id mixed up between the two would show.
    router.handleEvent(finger(SDL_FINGERUP, 78, 0.5f, 0.5f));
    router.handleEvent(finger(SDL_FINGERUP, 77, 0.3f, 0.75f));
    ASSERT_EQ(touches.entries.size(), 5u);
    const int first = touches.entries[0].id, second = touches.entries[1].id;
    EXPECT_NE(first, second);
    expectAt(touches.entries[0].at, world(320, 540));
    expectAt(touches.entries[1].at, engine::Vec2(568, 320));
    EXPECT_EQ(touches.entries[2].id, first);
    expectAt(touches.entries[2].at, world(384, 540));
    EXPECT_EQ(touches.entries[3].id, second);
    EXPECT_EQ(touches.entries[4].id, first);
    EXPECT_EQ(touches.entries[4].phase, 'e');

    // A touch screen's first finger also comes as the mouse: only the finger counts.
    touches.entries.clear();
    SDL_Event synthetic = mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    router.handleEvent(synthetic);
    EXPECT_TRUE(touches.entries.empty());
}

TEST_F(SdlInputRouterTest, CancellingLiftsEveryFingerStillDown) {
    router.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    router.handleEvent(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    router.cancelTouches();
    // Two began entries, then one cancel for the mouse and one for the finger.
    ASSERT_EQ(touches.entries.size(), 4u);
    EXPECT_EQ(touches.entries[2].phase, 'c');
    EXPECT_EQ(touches.entries[3].phase, 'c');
    router.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 100, 100)); // already lifted
    EXPECT_EQ(touches.entries.size(), 4u);
}

TEST_F(SdlInputRouterTest, BackKeysAndTypingGoWhereTheFocusSays) {
    // No edit box focused: Escape, Android Back and Backspace are all the back key.
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_BACKSPACE}) {
        // A true result tells the caller the router has used the event; false leaves it to the
        // host.
        EXPECT_TRUE(router.handleEvent(key(code)));
    }
    EXPECT_EQ(keys.backs, 3);
    EXPECT_FALSE(router.handleEvent(key(SDLK_F5))); // the host's own keys pass through

    engine::EditBox* box = engine::EditBox::create(engine::Size(200, 40), engine::Scale9Sprite::create());
    director.getRunningScene()->addChild(box);
    director.getTextInputDispatcher().focus(box);
    router.handleEvent(typed("Morvek"));
    router.handleEvent(key(SDLK_BACKSPACE));
    EXPECT_EQ(box->getText(), "Morve");
    EXPECT_EQ(keys.backs, 3); // Backspace edited instead
    router.handleEvent(key(SDLK_RETURN));
    // Return ends the editing and drops the focus, which the check with the next typed letter
    // depends on.
    EXPECT_EQ(director.getTextInputDispatcher().getFocused(), nullptr);
    router.handleEvent(typed("x"));
    EXPECT_EQ(box->getText(), "Morve"); // typing without a focus goes nowhere
}
