/*
 * Drives a headless host through launches, frames, background and foreground, and checks what each
 * step does to the profile, session, display, analytics, ads and music. Tests that care about the
 * order of writes put a recording store into the director's services before launching, while the
 * others read the host's own services afterwards. The usual order is to build the host, seed the
 * profile if needed, launch, then step a frame. Seeding comes first because the launch looks at
 * the first-run marker to decide whether to write the initial values.
 */
#include "tests/shell/ShellFixture.h"

#include "engine/events/NotificationCenter.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/StandInJavaBridge.h"
#include "game/main/AppEntry.h"
#include "game/screens/SplashLayer.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/GameSession.h"

#include <gmock/gmock.h>

#include <sstream>

using engine::JsonLinesAnalytics;
using engine::KeyValueStore;
using engine::RecordingAudioEngine;
using shelltest::hostOptions;
using ::testing::ElementsAreArray;

namespace {

// A profile that forwards to an in-memory store and records every write and flush, in order.
class RecordingStore : public KeyValueStore {
public:
    // An in-memory SQLite database starts empty and vanishes with its connection, so each store
    // begins as a fresh install and leaves no file behind.
    RecordingStore() : inner(engine::SqliteKeyValueStore::open(":memory:")) {}

    // Reads are forwarded without a record, which leaves the list with nothing but changes and
    // flushes.
    int getIntegerForKey(const std::string& k, int d) override { return inner->getIntegerForKey(k, d); }
    bool getBoolForKey(const std::string& k, bool d) override { return inner->getBoolForKey(k, d); }
    double getDoubleForKey(const std::string& k, double d) override { return inner->getDoubleForKey(k, d); }
    std::string getStringForKey(const std::string& k, const std::string& d) override {
        return inner->getStringForKey(k, d);
    }
    void setIntegerForKey(const std::string& k, int v) override {
        writes.push_back(k + "=" + std::to_string(v));
        inner->setIntegerForKey(k, v);
    }
    // The addition runs first because the record holds the resulting value, not the delta: 5
    // stored and 3 added gives "k=8". The inner store does the whole update, so it leaves a single
    // record.
    int addToIntegerForKey(const std::string& k, int delta) override {
        int result = inner->addToIntegerForKey(k, delta);
        writes.push_back(k + "=" + std::to_string(result));
        return result;
    }
    // Booleans are written out as words, so a launch that stored the integer 0 in place of false
    // would fail the comparison.
    void setBoolForKey(const std::string& k, bool v) override {
        writes.push_back(k + "=" + (v ? "true" : "false"));
        inner->setBoolForKey(k, v);
    }
    // The trailing d tells a double from an integer. The stream keeps its default six significant
    // digits, so 913600 is recorded as "913600d", but 1234567 would become "1.23457e+06d".
    void setDoubleForKey(const std::string& k, double v) override {
        std::ostringstream text;
        text << k << "=" << v << "d";
        writes.push_back(text.str());
        inner->setDoubleForKey(k, v);
    }
    void setStringForKey(const std::string& k, const std::string& v) override {
        // The quotes make an empty string visible, as in DAILY_TASK_COLLECTED_NUMBERS="".
        writes.push_back(k + "=\"" + v + "\"");
        inner->setStringForKey(k, v);
    }
    bool hasKey(const std::string& k) override { return inner->hasKey(k); }
    std::optional<ValueType> typeOf(const std::string& k) override { return inner->typeOf(k); }
    std::vector<Entry> entries() override { return inner->entries(); }
    void flush() override {
        // Flushes go into the same list as the writes, so a test can tell which writes came before
        // one and which after.
        writes.push_back("flush");
        inner->flush();
    }
    // Commits are forwarded but not recorded, so a frame that commits pending work does not add to
    // the list.
    void commitPending() override { inner->commitPending(); }
    bool lastFlushFailed() override { return inner->lastFlushFailed(); }
    std::string lastError() override { return inner->lastError(); }

    std::vector<std::string> writes; // "key=value" and "flush", in order
    // Open to the tests so that they can seed values directly. Writing through it bypasses the
    // records and leaves the list empty for the launch.
    std::unique_ptr<engine::SqliteKeyValueStore> inner;
};

// The first-run profile, in the order it must be written, then the one flush.
std::vector<std::string> firstRunWrites(const std::string& dailyTaskTime) {
    std::vector<std::string> expected = {
        "soundkey=1",
        "is_tutorial_show=false",
        "total_gold=0",
        "total_gems=0",
        "life_saver_count=0",
        "selected_hero=0",
        "tipCounter=0",
        "is_rate_us_show=true",
        "NO_OF_HERO_UNLOCKED=1",
        "NO_OF_ARROW_UNLOCKED=0",
        "NO_OF_DEFENCE_UNLOCKED=2",
    };
    // Days count from 1 to 15. There is no entry for day 0, which is why the first-launch test
    // reads life_saver_taken_0 as its default.
    for (int day = 1; day <= 15; ++day) {
        expected.push_back("life_saver_taken_" + std::to_string(day) + "=false");
    }
    expected.insert(expected.end(), {"hero_upgrade_level_1=1", "hero_time_count_1=0",
                                     "hero_upgrade_level_2=1", "hero_time_count_2=0"});
    // Each item gets its level and then its count before the next item follows. Levels start at 1
    // and counts at 0.
    for (int n = 1; n <= 4; ++n) {
        expected.push_back("defence_upgrade_level_" + std::to_string(n) + "=1");
        expected.push_back("defence_count_" + std::to_string(n) + "=0");
    }
    for (int n = 1; n <= 4; ++n) {
        expected.push_back("attack_upgrade_level_" + std::to_string(n) + "=1");
        expected.push_back("attack_count_" + std::to_string(n) + "=0");
    }
    // The first-run marker is set after the item values but before the daily task values, and the
    // comparison holds the launch to that position.
    expected.insert(expected.end(), {"level_unlock_number=1", "is_userdefaults_set=1"});
    for (int n = 1; n <= 5; ++n) {
        expected.push_back("DAILY_TASK_COMPLETE_STATUS_" + std::to_string(n) + "=0");
    }
    // The version number is expected after the flush, not before it, so moving either one in the
    // launch code breaks the match.
    expected.insert(expected.end(), {"DAILY_TASK_TIME=" + dailyTaskTime, "DAILY_TASK_COLLECTED_NUMBERS=\"\"",
                                     "UNLOCK_LEVEL_COUNT_DAILY=0", "ENEMY_KILL_COUNT_IN_A_DAY=0",
                                     "PERFORM_ANY_UPGRADE_DAILY=0", "UPGRADE_ANY_HERO_DAILY=0",
                                     "KILL_ENEMY_GENERAL_DAILY=0", "flush", "PELLIX_VERSION_NUMBER=1"});
    return expected;
}

// Each test gets its own asset folder, log capture and pool. Hosts are locals of the test bodies,
// so they are destroyed before these members.
class AppLaunchTest : public ::testing::Test {
protected:
    // A host whose profile records its writes.
    std::unique_ptr<HeadlessHost> hostWithRecordingStore(RecordingStore& store, double clock) {
        // The services are copied, given the new store and set back, so the rest stay the host's
        // own. This has to happen before launchGame, which already writes to the profile. The
        // store is held by a plain pointer and must outlive the host, which is why the tests
        // declare it first.
        HeadlessOptions options = hostOptions(assets);
        options.clockSeconds = clock;
        auto made = std::make_unique<HeadlessHost>(options);
        engine::Services services = made->director().getServices();
        services.userDefault = &store;
        made->director().setServices(services);
        return made;
    }

    // Launches are counted by a line the app logs, so this text has to stay in step with the app's
    // message.
    size_t launches() const { return log.count("Application Did Finish Launching ....."); }

    engine::AutoreleasePool pool;
    shelltest::TempDir assets;
    shelltest::LogLines log;
};

TEST_F(AppLaunchTest, FirstLaunchWritesTheFirstRunProfileInOrderAndFlushesOnce) {
    RecordingStore store;
    auto host = hostWithRecordingStore(store, 1000000);
    host->launchGame();

    // The daily task time is the clock less one day of 86400 seconds: 1000000 - 86400 = 913600.
    // The matcher compares order and length too, so an extra or repeated write fails as well.
    EXPECT_THAT(store.writes, ElementsAreArray(firstRunWrites("913600d")));
    EXPECT_EQ(launches(), 1u);
    EXPECT_EQ(host->session().audio.soundSetting(), 1);
    // Keys without a first-run value read as zero.
    EXPECT_EQ(store.getIntegerForKey("LEVEL_PLAYED_1", 0), 0);
    EXPECT_EQ(store.getIntegerForKey("claim_Reward_Id", 0), 0);
    EXPECT_FALSE(store.getBoolForKey("life_saver_taken_0", false));
    EXPECT_FALSE(store.hasKey("ENEMY_KILL_TIME"));
}

TEST_F(AppLaunchTest, DailyTaskTimeIsFlooredAtZeroOnAYoungClock) {
    RecordingStore store;
    auto host = hostWithRecordingStore(store, 86399);
    host->launchGame();
    // The clock is one second short of a day, so the plain difference would be -1. The default
    // passed is also -1, which means a key that was never written cannot pass for a floored 0.
    EXPECT_EQ(store.getDoubleForKey("DAILY_TASK_TIME", -1), 0.0);
}

TEST_F(AppLaunchTest, ALaterLaunchRewritesNothingEvenWithKeysMissing) {
    RecordingStore store;
    // The marker alone makes this a later launch. Most of the other keys are left out on purpose
    // of the case: the launch must not fill them in.
    store.inner->setIntegerForKey("is_userdefaults_set", 1);
    store.inner->setIntegerForKey("total_gold", 777);
    store.inner->setIntegerForKey("soundkey", 0);
    auto host = hostWithRecordingStore(store, 1000000);
    host->launchGame();
    host->stepFrame();

    // The seeds went in through the inner store, so any record here would come from the launch or
    // the frame after it.
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(store.getIntegerForKey("total_gold", 0), 777);
    EXPECT_FALSE(store.hasKey("PELLIX_VERSION_NUMBER"));
    EXPECT_FALSE(store.hasKey("NO_OF_DEFENCE_UNLOCKED"));
    EXPECT_EQ(host->session().audio.soundSetting(), 0); // the stored setting wins
}

TEST_F(AppLaunchTest, LaunchSetsUpSessionPathsLayoutAndFirstScene) {
    HeadlessHost host(hostOptions(assets, 1280, 720));
    host.launchGame();
    host.stepFrame();

    engine::Director& director = host.director();
    EXPECT_TRUE(director.isOpenGLViewAttached());
    EXPECT_EQ(director.getWinSize(), engine::Size(1136, 640));
    // 1280 / 1136 is the larger scale: the full width shows, 1 point of height is cropped.
    EXPECT_FLOAT_EQ(director.getVisibleSize().width, 1136);
    EXPECT_FLOAT_EQ(director.getVisibleSize().height, 639);
    EXPECT_FLOAT_EQ(director.getVisibleOrigin().x, 0);
    // The cropped point is shared between top and bottom: (640 - 639) / 2 = 0.5.
    EXPECT_FLOAT_EQ(director.getVisibleOrigin().y, 0.5f);
    EXPECT_EQ(host.fileUtils().getSearchPaths(), (std::vector<std::string>{"fonts", "audio", "skeleton"}));
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    ASSERT_NE(director.getRunningScene(), nullptr);
    EXPECT_EQ(host.findByClass("SplashLayer").size(), 1u);

    auto records = host.analytics().records();
    // The launch and its first frame leave exactly one record, so an event sent by the splash at
    // its start would show up here.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, JsonLinesAnalytics::RecordKind::SessionStart);
    ASSERT_EQ(records[0].params.count("appKeyFingerprint"), 1u);
    EXPECT_NE(records[0].params.at("appKeyFingerprint"), JsonLinesAnalytics::fingerprint(""));
    EXPECT_TRUE(host.analytics().isDebugLogEnabled());
    // The ad panel is asked for after the first scene has been started.
    EXPECT_EQ(host.bridge().callsOf("loadVistrelAds").size(), 1u);
}

TEST_F(AppLaunchTest, DesignResolutionFollowsTheFrameRatioWithBothBoundsInclusive) {
    struct Case {
        float width, height;
        engine::Size design;
    };
    // With a height of 800 both bounds fall on whole widths, 1.4 * 800 = 1120 and 1.6 * 800 =
    // 1280. A width one pixel outside either bound must already give the neighbouring design.
    const Case cases[] = {
        {1024, 768, {1024, 768}},  // 4:3
        {1119, 800, {1024, 768}},  // just under 1.4
        {1120, 800, {960, 640}},   // 1.4 exactly
        {960, 640, {960, 640}},    // 3:2
        {1280, 800, {960, 640}},   // 16:10, 1.6 exactly
        {1281, 800, {1136, 640}},  // just over 1.6
        {1920, 1080, {1136, 640}}, // 16:9
    };
    for (const Case& c : cases) {
        // Each case needs its own host, because a second launchGame on a running one only rebuilds
        // the surface and would not choose a resolution again.
        HeadlessHost host(hostOptions(assets, c.width, c.height));
        host.launchGame();
        EXPECT_EQ(host.director().getWinSize(), c.design) << c.width << "x" << c.height;
        EXPECT_EQ(host.director().getOpenGLView().getResolutionPolicy(), engine::ResolutionPolicy::NoBorder);
    }
}

TEST_F(AppLaunchTest, ASecondRendererInitialisationOnlyRebuildsTheSurface) {
    HeadlessHost host(hostOptions(assets));
    host.launchGame();
    host.stepFrame();
    AppDelegate* delegate = AppEntry::delegate();
    engine::Scene* scene = host.director().getRunningScene();

    std::vector<engine::Ref*> posted;
    engine::NotificationCenter& notifications = host.director().getNotificationCenter();
    // The observer is added after the first launch, so it sees only what the second one posts. It
    // holds a reference to posted, which is destroyed before the host, so it is removed below
    // while the list still exists.
    notifications.addObserver(scene, engine::Director::kSurfaceRecreatedEvent,
                              [&posted](engine::Ref* object) { posted.push_back(object); });
    host.launchGame();
    host.stepFrame();
    notifications.removeAllObservers(scene);

    EXPECT_EQ(AppEntry::delegate(), delegate);
    EXPECT_EQ(launches(), 1u);
    EXPECT_EQ(host.analytics().records().size(), 1u);
    EXPECT_EQ(host.bridge().callsOf("loadVistrelAds").size(), 1u);
    EXPECT_EQ(host.director().getRunningScene(), scene);
    // Exactly one event is expected, carrying no object. The cast gives the list the element type
    // Ref*, where a bare nullptr would have a type of its own.
    EXPECT_THAT(posted, ElementsAreArray({static_cast<engine::Ref*>(nullptr)}));
}

TEST_F(AppLaunchTest, BackgroundAndForegroundWithoutMusicNeverStartIt) {
    HeadlessHost host(hostOptions(assets));
    host.launchGame();
    host.stepFrame();
    host.profile().setIntegerForKey("total_gold", 5); // a write the frame has not committed yet

    host.enterBackground();
    EXPECT_FALSE(host.director().isAnimating());
    EXPECT_FALSE(host.analytics().isSessionActive());
    // Going to the background must commit what is pending, since no frame will run to do it.
    EXPECT_EQ(host.profile().pendingWriteCount(), 0u);
    const uint64_t frames = host.director().getTotalFrames();
    host.stepFrames(3);
    EXPECT_EQ(host.director().getTotalFrames(), frames); // the frame loop is stopped

    host.enterForeground();
    EXPECT_TRUE(host.director().isAnimating());
    EXPECT_TRUE(host.analytics().isSessionActive());
    EXPECT_TRUE(host.analytics().isDebugLogEnabled());
    EXPECT_EQ(host.audio().musicState(), RecordingAudioEngine::MusicState::Stopped);
    const auto& calls = host.audio().calls();
    // The stopped state would not betray a resume request that had no effect, so the recorded
    // calls are searched as well.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "resumeBackgroundMusic"), 0);

    using Kind = JsonLinesAnalytics::RecordKind;
    std::vector<Kind> kinds;
    for (const auto& record : host.analytics().records()) {
        kinds.push_back(record.kind);
    }
    // Coming back opens a new analytics session instead of continuing the one that ended.
    EXPECT_THAT(kinds, ElementsAreArray({Kind::SessionStart, Kind::SessionEnd, Kind::SessionStart}));
}

TEST_F(AppLaunchTest, MusicStartedBeforeTheBackgroundResumesOnReturn) {
    // The file lies under audio, which the launch adds to the search paths, so the bare name given
    // to playMusic can be found.
    assets.write("audio/menu_test.mp3", "ID3");
    HeadlessHost host(hostOptions(assets));
    host.launchGame();
    host.stepFrame();
    host.session().audio.playMusic("menu_test.mp3", true);
    // Asserted because pausing and resuming would prove nothing if the music had not started.
    ASSERT_EQ(host.audio().musicState(), RecordingAudioEngine::MusicState::Playing);

    host.enterBackground();
    EXPECT_EQ(host.audio().musicState(), RecordingAudioEngine::MusicState::Paused);
    host.enterForeground();
    EXPECT_EQ(host.audio().musicState(), RecordingAudioEngine::MusicState::Playing);
}

TEST_F(AppLaunchTest, WithSoundOffNothingPlaysAcrossBackgroundAndForeground) {
    assets.write("audio/menu_test.mp3", "ID3");
    HeadlessOptions options = hostOptions(assets);
    HeadlessHost host(options);
    // The marker has to be set along with the sound key. Without it the launch would count as the
    // first run and write soundkey=1 over the 0.
    host.profile().setIntegerForKey("is_userdefaults_set", 1);
    host.profile().setIntegerForKey("soundkey", 0);
    host.launchGame();
    host.session().audio.playMusic("menu_test.mp3", true);
    host.enterBackground();
    host.enterForeground();
    // With sound off the request to play does not even mark music as started, so the return to the
    // foreground has nothing to resume.
    EXPECT_FALSE(host.session().audio.isMusicStarted());
    EXPECT_EQ(host.audio().musicState(), RecordingAudioEngine::MusicState::Stopped);
}

TEST_F(AppLaunchTest, AProfileOnDiskKeepsItsValuesAcrossLaunches) {
    const std::string path = assets.path("profile.db");
    {
        // The inner block ends the first host before the second one opens the same file.
        HeadlessOptions options = hostOptions(assets);
        options.profilePath = path;
        HeadlessHost host(options);
        host.launchGame();
        host.stepFrame();
        host.profile().setIntegerForKey("total_gold", 4321);
        // The frame after the write commits it, so the value does not depend on what happens when
        // the host is destroyed.
        host.stepFrame();
    }
    HeadlessOptions options = hostOptions(assets);
    options.profilePath = path;
    HeadlessHost host(options);
    host.launchGame();
    // Had the second launch taken the profile for a new one, it would have reset total_gold to 0.
    EXPECT_EQ(host.profile().getIntegerForKey("total_gold"), 4321);
    EXPECT_EQ(host.profile().getIntegerForKey("PELLIX_VERSION_NUMBER"), 1);
}

// What the screens hand each other lives as long as one launch: the next launch starts from the
// values a freshly loaded module has, its random numbers from the start of their sequence.
TEST_F(AppLaunchTest, EveryLaunchStartsAFreshSession) {
    int firstDraw = 0;
    {
        HeadlessHost host(hostOptions(assets));
        host.launchGame();
        GameSession& session = host.session();
        // Drawing a number moves the sequence on, so the second launch can only repeat this value
        // if its generator starts over.
        firstDraw = session.random.next();
        session.currentLevel = 7;
        session.isTutorial = true;
        session.isGameOver = 1;
        session.isShopPopupOpen = true;
        session.audio.setMusicStarted(true);
    }
    HeadlessHost host(hostOptions(assets));
    host.launchGame();
    const GameSession& session = host.session();
    EXPECT_EQ(session.currentLevel, 0);
    EXPECT_FALSE(session.isTutorial);
    // A fresh session holds 2, which is neither the 1 set above nor 0, so both a leftover and a
    // plain zeroed field would be noticed.
    EXPECT_EQ(session.isGameOver, 2);
    EXPECT_FALSE(session.isShopPopupOpen);
    EXPECT_FALSE(session.audio.isMusicStarted());
    // Drawing changes the generator, so this goes through the host rather than the const reference
    // above.
    EXPECT_EQ(host.session().random.next(), firstDraw);
}

} // namespace
