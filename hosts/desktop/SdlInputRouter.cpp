/*
 * Sorts incoming SDL events and hands the input among them to the director. handleEvent turns
 * mouse and finger positions into frame pixels and sends them through touch, passes key presses to
 * handleKey, and gives typed text to the focused text input. touch and backKey tell the observer
 * before they call the director, so a recorder sees an input ahead of anything it causes. The
 * mouse flag with its last position and the two finger maps remember which touches are open, and
 * cancelTouches uses them to close touches whose release will not be delivered.
 */
#include "hosts/desktop/SdlInputRouter.h"

#include "engine/input/TextInputDispatcher.h"
#include "engine/scene/Director.h"

namespace {
using Phase = HeadlessHost::Input;
constexpr Phase Began = Phase::Began;
constexpr Phase Moved = Phase::Moved;
constexpr Phase Ended = Phase::Ended;
constexpr Phase Cancelled = Phase::Cancelled;
} // namespace

SdlInputRouter::SdlInputRouter(engine::Director& owner) : director(owner) {}

// A scale of zero or less would collapse or mirror mouse positions, so it counts as 1. With 2 on
// both axes, a click at (100, 50) becomes frame point (200, 100).
void SdlInputRouter::setPixelsPerWindowUnit(float x, float y) {
    pixelsPerUnitX = x > 0 ? x : 1;
    pixelsPerUnitY = y > 0 ? y : 1;
}

void SdlInputRouter::touch(HeadlessHost::Input phase, int id, float x, float y) {
    // The back key has no position, so it leaves before the observer call below; backKey makes its
    // own call, and the key is reported once.
    if (phase == HeadlessHost::Input::Back) {
        backKey();
        return;
    }
    if (inputObserver) {
        inputObserver(phase, id, director.getOpenGLView().convertFramePointToWorld(engine::Vec2(x, y)));
    }
    switch (phase) {
    case Began: director.handleTouchBegan(id, x, y); break;
    case Moved: director.handleTouchMoved(id, x, y); break;
    case Ended: director.handleTouchEnded(id, x, y); break;
    default: director.handleTouchCancelled(id, x, y); break;
    }
}

void SdlInputRouter::backKey() {
    if (inputObserver) {
        inputObserver(HeadlessHost::Input::Back, 0, engine::Vec2());
    }
    director.handleBackKey();
}

// Returns 0 for an unknown finger unless `create` is set, which handleEvent does for a finger-down
// alone. Ids count up from 2, so 0 cannot be a real one.
int SdlInputRouter::fingerId(SDL_FingerID finger, bool create) {
    auto found = fingers.find(finger);
    if (found != fingers.end()) {
        return found->second;
    }
    if (!create) {
        return 0;
    }
    const int id = nextFingerId++;
    fingers.emplace(finger, id);
    return id;
}

bool SdlInputRouter::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // A touch screen also reports its first finger as the mouse; the finger events carry it.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return true;
        }
        mouseX = static_cast<float>(event.button.x) * pixelsPerUnitX;
        mouseY = static_cast<float>(event.button.y) * pixelsPerUnitY;
        // The flag pairs presses with releases: a second press while down, or a release with no
        // press, starts and ends nothing.
        if (event.type == SDL_MOUSEBUTTONDOWN && !mouseDown) {
            mouseDown = true;
            touch(Began, kMouseTouchId, mouseX, mouseY);
        } else if (event.type == SDL_MOUSEBUTTONUP && mouseDown) {
            mouseDown = false;
            touch(Ended, kMouseTouchId, mouseX, mouseY);
        }
        return true;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && mouseDown) {
            mouseX = static_cast<float>(event.motion.x) * pixelsPerUnitX;
            mouseY = static_cast<float>(event.motion.y) * pixelsPerUnitY;
            touch(Moved, kMouseTouchId, mouseX, mouseY);
        }
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window, whatever its pixel density.
        const engine::Size& frame = director.getOpenGLView().getFrameSize();
        const float x = event.tfinger.x * frame.width, y = event.tfinger.y * frame.height;
        const int id = fingerId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (id == 0) {
            return true; // a finger that went down before the window saw it
        }
        if (event.type == SDL_FINGERDOWN) {
            if (fingerAt.count(id) == 0) {
                fingerAt[id] = SDL_FPoint{x, y};
                touch(Began, id, x, y);
            }
        } else if (event.type == SDL_FINGERMOTION) {
            fingerAt[id] = SDL_FPoint{x, y};
            touch(Moved, id, x, y);
        } else {
            // The finger is forgotten before the director hears of it, so a cancelTouches called
            // while the end is being handled does not cancel the same touch again.
            fingers.erase(event.tfinger.fingerId);
            fingerAt.erase(id);
            touch(Ended, id, x, y);
        }
        return true;
    }
    case SDL_KEYDOWN:
        return handleKey(event.key);
    case SDL_TEXTINPUT: {
        engine::TextInputDispatcher& text = director.getTextInputDispatcher();
        if (text.getFocused()) {
            text.insertText(event.text.text);
        }
        return true;
    }
    default:
        return false;
    }
}

bool SdlInputRouter::handleKey(const SDL_KeyboardEvent& key) {
    engine::TextInputDispatcher& text = director.getTextInputDispatcher();
    const bool editing = text.getFocused() != nullptr;
    switch (key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        // A held key sends repeats; one press must go back one step, not several. Backspace in an
        // edit box does accept repeats, so holding it goes on deleting.
        if (!key.repeat) {
            backKey();
        }
        return true;
    case SDLK_BACKSPACE:
        if (editing) {
            text.deleteBackward();
        } else if (!key.repeat) {
            backKey();
        }
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (editing && !key.repeat) {
            text.submit();
        }
        return true;
    default:
        return false;
    }
}

void SdlInputRouter::cancelTouches() {
    if (mouseDown) {
        mouseDown = false;
        touch(Cancelled, kMouseTouchId, mouseX, mouseY);
    }
    for (const auto& finger : fingerAt) {
        touch(Cancelled, finger.first, finger.second.x, finger.second.y);
    }
    // With the ids gone, later motion or release of a finger still on the screen finds no id in
    // handleEvent and is swallowed.
    fingers.clear();
    fingerAt.clear();
}
