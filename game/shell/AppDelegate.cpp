/*
 * Brings the game up and carries it through pauses. Launch works in dependent steps: reset the
 * session, take and repair the profile, apply the sound setting, set up the view, then run the
 * splash scene. The profile pointer taken there is the one createUserDefaultValues writes through.
 * Background and foreground mirror each other, ending and restarting analytics, the frame loop and
 * the music. The director is looked up again on each entry, and each one returns early without it.
 */
#include "game/shell/AppDelegate.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/Analytics.h"
#include "engine/services/FileUtils.h"
#include "engine/services/KeyValueStore.h"
#include "game/screens/SplashLayer.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/ProfileKeys.h"
#include "game/shell/ProfileRules.h"

#include <algorithm>

#ifndef MORVEK_ANALYTICS_KEY
#error "MORVEK_ANALYTICS_KEY is a build setting of the game module"
#endif

using engine::Director;

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

engine::Size AppDelegate::designSizeForFrame(const engine::Size& frame) {
    // In double precision: a float ratio would put frames of exactly 1.4 (7:5) and 1.6 (16:10)
    // on the wrong side of the bounds.
    const double ratio =
        frame.height > 0 ? static_cast<double>(frame.width) / static_cast<double>(frame.height) : 0;
    // A frame of 2048 x 1536 (1.33) gets 1024 x 768, and 1920 x 1080 (1.78) falls through to 1136
    // x 640. A zero height gives ratio 0 and so the first size.
    if (ratio < 1.4) {
        return engine::Size(1024, 768);
    }
    if (ratio <= 1.6) {
        return engine::Size(960, 640);
    }
    return engine::Size(1136, 640);
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::log("Application Did Finish Launching .....");
    Director* director = Director::current();
    if (!director) {
        engine::log("AppDelegate: no director to launch on");
        return true;
    }

    // A launch starts from the values a freshly loaded module has.
    session = GameSession();
    userDefault = director->getUserDefault();
    // createUserDefaultValues sets this flag to 1, so a launch that reads 1 leaves the player's
    // progress alone.
    if (userDefault && userDefault->getIntegerForKey("is_userdefaults_set") == 0) {
        createUserDefaultValues();
        userDefault->setIntegerForKey("PELLIX_VERSION_NUMBER", 1);
    }
    if (userDefault) {
        // Whatever an edited profile, an old version or a damaged file left behind is brought
        // within the values the screens expect before any of them reads it.
        ProfileRules::repair(*userDefault);
    }
    // Read after the repair, so the audio gets the corrected value. Without a profile the setting
    // is 0, while a first-run profile holds 1.
    session.audio.setSoundSetting(userDefault ? userDefault->getIntegerForKey("soundkey") : 0);

    startFlurrySession();

    // The view is attached before its frame size is read, because that size picks the design
    // resolution.
    director->attachOpenGLView();
    engine::GLView& view = director->getOpenGLView();
    const engine::Size design = designSizeForFrame(view.getFrameSize());
    if (engine::FileUtils* files = director->getFileUtils()) {
        files->setSearchPaths({"fonts", "audio", "skeleton"});
    }
    view.setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::NoBorder);
    director->setAnimationInterval(1.0 / 60);

    // Comes after the design resolution is set, since createScene sizes and places the splash
    // layer from the director's visible area.
    director->runWithScene(SplashLayer::createScene(session));
    // Loading is requested here, while the splash sequence makes the registration call about 15 s
    // later.
    ActivityCalls::loadVistrelAds();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director* director = Director::current();
    if (!director) {
        return;
    }
    if (engine::Analytics* analytics = director->getAnalytics()) {
        analytics->endSession();
    }
    director->stopAnimation();
    session.audio.pauseMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    Director* director = Director::current();
    if (!director) {
        return;
    }
    startFlurrySession();
    director->startAnimation();
    // Music that was never started must not begin just because the app came back.
    if (session.audio.isMusicStarted()) {
        session.audio.resumeMusic();
    }
}

void AppDelegate::startFlurrySession() {
    Director* director = Director::current();
    engine::Analytics* analytics = director ? director->getAnalytics() : nullptr;
    if (!analytics) {
        return;
    }
    // The key is compiled in from the build setting; the #error above stops a build that lacks it.
    analytics->startSession(MORVEK_ANALYTICS_KEY);
    analytics->setDebugLogEnabled(true);
}

void AppDelegate::createUserDefaultValues() {
    engine::KeyValueStore* store = userDefault;
    if (!store) {
        return;
    }
    store->setIntegerForKey("soundkey", 1);
    // False here is what sends the first launch from the splash to the tutorial battle.
    store->setBoolForKey("is_tutorial_show", false);
    store->setIntegerForKey("total_gold", 0);
    store->setIntegerForKey("total_gems", 0);
    store->setIntegerForKey("life_saver_count", 0);
    store->setIntegerForKey("selected_hero", 0);
    store->setIntegerForKey("tipCounter", 0);
    store->setBoolForKey("is_rate_us_show", true);
    store->setIntegerForKey("NO_OF_HERO_UNLOCKED", 1);
    store->setIntegerForKey("NO_OF_ARROW_UNLOCKED", 0);
    store->setIntegerForKey("NO_OF_DEFENCE_UNLOCKED", 2);

    // Item numbers in these keys start at 1, not 0, so code that reads them must count the same
    // way.
    for (int day = 1; day <= 15; ++day) {
        store->setBoolForKey(ProfileKeys::itemKey("life_saver_taken", day), false);
    }
    for (int hero = 1; hero <= 2; ++hero) {
        // Upgrade levels start at 1 and counts at 0, here and for the defences and attacks below.
        store->setIntegerForKey(ProfileKeys::itemKey("hero_upgrade_level", hero), 1);
        store->setIntegerForKey(ProfileKeys::itemKey("hero_time_count", hero), 0);
    }
    for (int defence = 1; defence <= 4; ++defence) {
        store->setIntegerForKey(ProfileKeys::itemKey("defence_upgrade_level", defence), 1);
        store->setIntegerForKey(ProfileKeys::itemKey("defence_count", defence), 0);
    }
    for (int attack = 1; attack <= 4; ++attack) {
        store->setIntegerForKey(ProfileKeys::itemKey("attack_upgrade_level", attack), 1);
        store->setIntegerForKey(ProfileKeys::itemKey("attack_count", attack), 0);
    }
    store->setIntegerForKey("level_unlock_number", 1);
    store->setIntegerForKey("is_userdefaults_set", 1);

    for (int task = 1; task <= 5; ++task) {
        store->setIntegerForKey(ProfileKeys::itemKey("DAILY_TASK_COMPLETE_STATUS", task), 0);
    }
    // One day before the first launch, so the first daily-task check starts a task day at once.
    const long long clock = ActivityCalls::getElapsedTime();
    // 86400 is one day in seconds: a clock of 100000 stores 13600. A clock under one day, or the 0
    // of an unreachable one, is held at 0 instead of going negative.
    store->setDoubleForKey("DAILY_TASK_TIME", static_cast<double>(std::max(0LL, clock - 86400)));

    store->setStringForKey("DAILY_TASK_COLLECTED_NUMBERS", "");
    store->setIntegerForKey("UNLOCK_LEVEL_COUNT_DAILY", 0);
    store->setIntegerForKey("ENEMY_KILL_COUNT_IN_A_DAY", 0);
    store->setIntegerForKey("PERFORM_ANY_UPGRADE_DAILY", 0);
    store->setIntegerForKey("UPGRADE_ANY_HERO_DAILY", 0);
    store->setIntegerForKey("KILL_ENEMY_GENERAL_DAILY", 0);
    // One flush after the writes above covers the whole profile.
    store->flush();
}
