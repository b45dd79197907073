/*
 * Gathers static helpers for the game's screens: label making, text parsing, node animations,
 * sound, calls to the Java activity and its calls back, and analytics. Services are fetched from
 * the current director at each use, and a missing one turns the call into a no-op or an empty
 * result. State shared between calls is in the static flags and in the stored profile, where
 * purchases and remote messages leave their results. Text from outside passes through
 * printableText before it is logged.
 */
#include "game/shell/GlobalCommon.h"

#include "engine/actions/BezierBy.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/services/Analytics.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/ModifiedUtf8.h"
#include "engine/widgets/Label.h"

#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>

using engine::Director;
using engine::JavaValue;
using engine::Vec2;

// Effects and new music need exactly 1 here, whereas resuming music accepts any value but 0.
int32_t GlobalCommon::isSoundOn = 1;
bool GlobalCommon::isBackgroundMusic = false;
bool GlobalCommon::isRewardPopupOpen = false;
bool GlobalCommon::isShopPopupOpen = false;
bool GlobalCommon::isQuitPopupOpen = false;

namespace {

engine::AudioEngine* audio() {
    Director* director = Director::current();
    return director ? director->getAudio() : nullptr;
}

engine::KeyValueStore* profile() {
    Director* director = Director::current();
    return director ? director->getUserDefault() : nullptr;
}

// One static method of the activity class, looked up, called and released. nullopt when there is
// no bridge or no such method.
std::optional<JavaValue> callActivity(const char* method, const char* signature,
                                      const std::vector<JavaValue>& args = {}) {
    Director* director = Director::current();
    engine::JavaBridge* bridge = director ? director->getJavaBridge() : nullptr;
    if (!bridge) {
        return std::nullopt;
    }
    // The signature is a JNI descriptor and has to match the Java method exactly: "(I)V" takes one
    // int and returns nothing, "()I" takes nothing and returns an int.
    return bridge->callStaticMethod(GlobalCommon::kActivityClass, method, signature, args);
}

// What one purchase adds to the three stored totals; 0 leaves that total alone.
struct PackCredit {
    int gold;
    int gems;
    int lifeSavers;
};

// Packs 1 to 9, in order.
constexpr PackCredit kPackCredits[] = {
    {30000, 0, 0}, {90000, 0, 0},    {150000, 0, 0},     {500000, 0, 0}, {0, 10000, 0},
    {0, 25000, 0}, {50000, 5000, 0}, {100000, 10000, 0}, {0, 0, 10},
};

} // namespace

// --- labels ---

engine::Label* GlobalCommon::makeLabel(const std::string& text, const std::string& fontFile, float fontSize,
                                       const Vec2& position, const engine::Color3B& color, bool shadow) {
    engine::Label* label = engine::Label::create(text, fontFile, fontSize);
    if (!label) {
        return nullptr;
    }
    label->setColor(color);
    label->setPosition(position);
    if (shadow) {
        label->enableShadow(engine::Size(3, 3), 255.0f, 1.0f, true);
    }
    return label;
}

engine::Label* GlobalCommon::makeLabelWithStroke(const std::string& text, const std::string& fontFile,
                                                 float fontSize, const Vec2& position, float strokeWidth,
                                                 const engine::Color3B& fillColor,
                                                 const engine::Color3B& strokeColor, bool shadow) {
    // A failed makeLabel comes back as null and is passed on, so callers have to check the result.
    engine::Label* label = makeLabel(text, fontFile, fontSize, position, fillColor, shadow);
    if (label) {
        label->enableStroke(strokeColor, strokeWidth, true);
    }
    return label;
}

// --- numbers and text ---

int GlobalCommon::getRandomNumber(int lo, int hi) {
    assert(hi > lo && "getRandomNumber needs an upper bound above the lower one");
    // Where asserts are compiled out, an empty or reversed range yields lo instead of a remainder
    // by zero or by a negative number.
    if (hi <= lo) {
        return lo;
    }
    // The upper bound is excluded: (1, 4) gives range 3 and results 1 to 3, so a draw of 10
    // becomes 1 + 10 % 3 = 2. The 64-bit type keeps hi - lo from overflowing when the bounds lie
    // far apart.
    const long long range = static_cast<long long>(hi) - lo;
    return static_cast<int>(lo + static_cast<long long>(lrand48()) % range);
}

// Empty pieces between separators are kept, but none is added after a final separator: "a,,b,"
// split at ',' gives "a", "" and "b". An empty text gives no pieces.
std::vector<std::string> GlobalCommon::splitString(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string> GlobalCommon::fileReader(const std::string& fileName) {
    Director* director = Director::current();
    engine::FileUtils* files = director ? director->getFileUtils() : nullptr;
    std::string path = files ? files->fullPathForFilename(fileName) : std::string();
    // A missing file service also ends here, since it leaves the path empty; past this point
    // `files` is not null.
    if (path.empty()) {
        engine::log("GlobalCommon::fileReader: %s not found", printableText(fileName).c_str());
        return {};
    }
    std::optional<std::string> text = files->getStringFromFile(path);
    if (!text) {
        return {};
    }
    // The asset is read as a C text: it ends at the first NUL byte.
    if (size_t nul = text->find('\0'); nul != std::string::npos) {
        text->resize(nul);
    }
    // Only '\n' separates lines, so a '\r' before it stays at the end of its line, and blank lines
    // in the middle keep their index.
    return splitString(*text, '\n');
}

// Reads optional whitespace, one optional sign and then digits, stopping at the first other
// character: " -42abc" gives -42, and a text without leading digits gives 0.
int GlobalCommon::leadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX, which is the magnitude of INT_MIN, so a negative number
        // can still reach INT_MIN. Capping at each digit also keeps the next multiplication by 10
        // well inside long long.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1; // saturate; the rest of the digits cannot matter
        }
    }
    if (negative) {
        return static_cast<int>(-value);
    }
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

std::string GlobalCommon::printableText(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    // Repairing the text first means the bytes of 0x80 and above that pass through below belong to
    // valid UTF-8 sequences.
    std::string valid = engine::toValidUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (char ch : valid) {
        // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative,
        // pass the < 0x20 test and index `hex` out of range.
        unsigned char c = static_cast<unsigned char>(ch);
        // Control bytes become visible escapes, a newline turning into \x0a, so one logged text
        // cannot break into several lines.
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

// --- node trees and animations ---

void GlobalCommon::pauseActionsAndSchedulers(engine::Node* node) {
    if (!node) {
        return;
    }
    node->pauseSchedulerAndActions();
    // Iterates over a copy of the child list, so a change to the node's children during the walk
    // does not invalidate the loop. The recursion reaches the whole subtree.
    for (engine::Node* child : std::vector<engine::Node*>(node->getChildren())) {
        pauseActionsAndSchedulers(child);
    }
}

void GlobalCommon::resumeActionsAndSchedulers(engine::Node* node) {
    if (!node) {
        return;
    }
    node->resumeSchedulerAndActions();
    // Resumes the whole subtree, including nodes that were paused on their own before
    // pauseActionsAndSchedulers ran; no earlier state is remembered.
    for (engine::Node* child : std::vector<engine::Node*>(node->getChildren())) {
        resumeActionsAndSchedulers(child);
    }
}

void GlobalCommon::buttonBezierAnimation(float duration, engine::Node* node) {
    if (!node) {
        return;
    }
    // The points are offsets from where the node stands. Each round runs the curve out to (20, 10)
    // and back along its reverse, so the node returns to its start and does not drift over the
    // endless repeats.
    engine::BezierConfig path;
    path.endPosition = Vec2(20, 10);
    path.controlPoint1 = Vec2(20, 10);
    path.controlPoint2 = Vec2(10, -10);
    engine::BezierBy* out = engine::BezierBy::create(duration, path);
    node->runAction(engine::RepeatForever::create(engine::Sequence::create({out, out->reverse()})));
}

void GlobalCommon::buttonBounceAnimation(engine::Node* node, const Vec2& target, const std::string& direction,
                                         float moveDuration, float delay) {
    if (!node || !Director::current()) {
        return;
    }
    const engine::Size visible = Director::current()->getVisibleSize();
    // The extra move after reaching the target, a tenth of the visible width or height. LEFT and
    // UP take the negative axis direction, RIGHT and DOWN the positive one.
    Vec2 overshoot;
    if (direction == "LEFT") {
        engine::log("left");
        overshoot = Vec2(-0.1f * visible.width, 0);
    } else if (direction == "RIGHT") {
        engine::log("right");
        overshoot = Vec2(0.1f * visible.width, 0);
    } else if (direction == "UP") {
        engine::log("up");
        overshoot = Vec2(0, -0.1f * visible.height);
    } else if (direction == "DOWN") {
        engine::log("down");
        overshoot = Vec2(0, 0.1f * visible.height);
    } else {
        // An unknown direction starts no action at all, so the node is not moved to the target
        // either. The comparison is case-sensitive.
        return;
    }
    // The two MoveBy steps cancel out, so the node ends on the target. For LEFT with width 1280
    // and target (200, 300) it arrives, slides to (72, 300) and comes back, 0.4 s after arriving.
    node->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::MoveTo::create(moveDuration, target),
         engine::MoveBy::create(0.2f, overshoot), engine::MoveBy::create(0.2f, -overshoot)}));
}

void GlobalCommon::openPopupAnimation(engine::Node* node) {
    if (!node) {
        return;
    }
    // The zero-length first step sets scale 1 whatever the node had before; the pop to 1.1 and
    // back then takes 0.21 s. The node ends at scale 1, so a node that needs another resting scale
    // cannot use this.
    node->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.0f, 1.0f), engine::ScaleTo::create(0.14f, 1.1f),
                                  engine::ScaleTo::create(0.07f, 1.0f)}));
}

// --- audio ---

void GlobalCommon::playEffectSound(const std::string& file) {
    if (isSoundOn == 1) {
        if (engine::AudioEngine* engine = audio()) {
            engine->playEffect(file, false);
        }
    }
}

void GlobalCommon::unloadEffectSound(const std::string& file) {
    if (engine::AudioEngine* engine = audio()) {
        engine->unloadEffect(file);
    }
}

void GlobalCommon::playBackGroundSound(const std::string& file, bool loop) {
    if (isSoundOn == 1) {
        // Records the start even if no audio engine is found, and resumeBackGroundMusic relies on
        // this flag.
        isBackgroundMusic = true;
        if (engine::AudioEngine* engine = audio()) {
            engine->playBackgroundMusic(file, loop);
        }
    }
}

void GlobalCommon::stopBackGroundMusic() {
    if (engine::AudioEngine* engine = audio()) {
        engine->stopBackgroundMusic(true);
    }
    // Cleared whether or not an engine was there, so a later resume does not try to bring back
    // stopped music.
    isBackgroundMusic = false;
}

void GlobalCommon::pauseBackGroundMusic() {
    if (engine::AudioEngine* engine = audio()) {
        engine->pauseBackgroundMusic();
    }
}

void GlobalCommon::resumeBackGroundMusic() {
    if (isSoundOn != 0 && isBackgroundMusic) {
        if (engine::AudioEngine* engine = audio()) {
            engine->resumeBackgroundMusic();
        }
    }
}

// --- calls to the Java side ---

void GlobalCommon::loadVistrelAds() {
    callActivity("loadVistrelAds", "()V");
}

void GlobalCommon::registerOnVistrel() {
    callActivity("registerOnVistrel", "()V");
}

void GlobalCommon::showVistrelAds() {
    // The descriptor declares a boolean result, which is dropped here; the caller cannot tell
    // whether an ad was shown.
    callActivity("showVistrelAds", "()Z");
}

void GlobalCommon::startInAppPurchaseWithSku(int pack) {
    callActivity("startInAppPurchaseWithSku", "(I)V", {pack});
}

void GlobalCommon::sendConsumptionRequestBeforePurchase() {
    callActivity("sendConsumptionRequestBeforePurchase", "()V");
}

void GlobalCommon::postOrderIdsOnUrl(const std::string& orderIds) {
    // Typed by the player: any bytes at all. Java only accepts valid modified UTF-8.
    callActivity("postOrderIdsOnUrl", "(Ljava/lang/String;)V", {JavaValue(engine::toModifiedUtf8(orderIds))});
}

void GlobalCommon::setNotification(int day) {
    callActivity("setNotification", "(I)V", {day});
}

int GlobalCommon::getElapsedTime() {
    std::optional<JavaValue> seconds = callActivity("getElapsedTime", "()I");
    // Zero stands for a missing bridge or method as well as for a real zero, so callers cannot
    // tell these apart.
    return seconds ? seconds->asInt(0) : 0;
}

void GlobalCommon::openFacebookLink() {
    callActivity("openFacebookLink", "()V");
}

void GlobalCommon::openGooglePlayLink() {
    callActivity("openGooglePlayLink", "()V");
}

void GlobalCommon::setApplicationIconBadgeNumber(int) {}

// --- calls from the Java side ---

void GlobalCommon::updateAfterPurchase(int pack) {
    // Keeps the table index within 0 to 8. Pack 7, for example, reads entry 6 and adds 50000 gold
    // and 5000 gems. A new pack needs both a table row and a higher bound here.
    if (pack < 1 || pack > 9) {
        return;
    }
    engine::KeyValueStore* store = profile();
    // Without a profile the purchase is only logged; nothing is kept for a later attempt.
    if (!store) {
        engine::log("GlobalCommon::updateAfterPurchase: no profile, pack %d not credited", pack);
        return;
    }
    // Each credit is one atomic add: this runs on the store's callback thread while the game
    // thread may be changing the same totals.
    const PackCredit& credit = kPackCredits[pack - 1];
    if (credit.gold > 0) {
        store->addToIntegerForKey("total_gold", credit.gold);
    }
    if (credit.gems > 0) {
        store->addToIntegerForKey("total_gems", credit.gems);
    }
    if (credit.lifeSavers > 0) {
        store->addToIntegerForKey("life_saver_count", credit.lifeSavers);
    }
}

void GlobalCommon::callOurMethodAfterGCM(const std::string&, const std::string& functionName,
                                         const std::string& key, const std::string& value,
                                         const std::string& title, const std::string& message,
                                         const std::string& kind) {
    // Just this exact kind has an effect. The function name is logged and not used to choose a
    // call.
    if (kind == "GOODIE") {
        engine::log("########## DEBUG INSIDE GOODIE");
        // The value arrives as text and is read leniently: "500 coins" stores 500, and a text with
        // no leading number stores 0.
        setRemoteNotificationValues(leadingInteger(value), key, title, message);
    } else {
        engine::log("########## DEBUG ELSE OF GOODIE param3=%s#", printableText(kind).c_str());
    }
    engine::log("########## DEBUG CALLING Function = %s , key = %s , value = %s",
                printableText(functionName).c_str(), printableText(key).c_str(),
                printableText(value).c_str());
}

void GlobalCommon::setRemoteNotificationValues(int amount, const std::string& key, const std::string& title,
                                               const std::string& message) {
    engine::log("########## DEBUG SETTING VALUES OF GOODIE :: %d for %s", amount, printableText(key).c_str());
    engine::KeyValueStore* store = profile();
    if (!store) {
        return;
    }
    // There is a single slot, so a newer message overwrites one not yet handled. The amount and
    // its key are only recorded here, with RN_IS_ENABLE as the mark that something is waiting; no
    // total changes.
    store->setIntegerForKey("RN_VALUE", amount);
    store->setStringForKey("RN_KEY", engine::toValidUtf8(key));
    store->setIntegerForKey("RN_IS_ENABLE", 1);
    store->setStringForKey("RN_IS_TITLE", engine::toValidUtf8(title));
    store->setStringForKey("RN_IS_MESSAGE", engine::toValidUtf8(message));
}

// --- analytics ---

void GlobalCommon::logFlurryEventWithParameters(const char* key, engine::String* value,
                                                const char* eventName) {
    // Null arguments turn into empty texts before use, because building a std::string from a null
    // pointer is undefined behaviour.
    const std::string keyText = key ? key : "";
    const std::string valueText = value ? value->getString() : std::string();
    const std::string nameText = eventName ? eventName : "";
    engine::log("KEY::%s,VAL::%s,EVENT NAME::%s", printableText(keyText).c_str(),
                printableText(valueText).c_str(), printableText(nameText).c_str());
    Director* director = Director::current();
    engine::Analytics* analytics = director ? director->getAnalytics() : nullptr;
    if (!analytics) {
        return;
    }
    // Debug logging is switched on before the event is sent, so that it already applies to this
    // event.
    analytics->setDebugLogEnabled(true);
    analytics->logEvent(nameText, {{keyText, valueText}});
}
