#include "tests/screens/FirstLaunchFixture.h"

#include "engine/services/JsonLinesAnalytics.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/screens/SplashLayer.h"
#include "hosts/headless/PlayCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// A folder with a level script whose line 0 is a short tutorial battle, so the battle scene the
// splash opens can be built whatever the shipped script holds.
class TutorialScript {
public:
    TutorialScript() {
        dir = std::filesystem::temp_directory_path() / ("morvek-splash-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "levels.txt") << "Tutorial#game_time@60#footman@3:5\n";
    }
    ~TutorialScript() {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    std::string path() const { return dir.string(); }

private:
    std::filesystem::path dir;
};

size_t helpEvents(HeadlessHost& host, const std::string& value) {
    size_t n = 0;
    for (const auto& record : host.analytics().records()) {
        if (record.kind == engine::JsonLinesAnalytics::RecordKind::Event && record.name == "HELP_ANALYTICS" &&
            record.params.count("HELP") && record.params.at("HELP") == value) {
            ++n;
        }
    }
    return n;
}

} // namespace

TEST_F(FirstLaunchTest, FreshInstallShowsTheSplashFor17SecondsThenStartsTheTutorialBattle) {
    TutorialScript levels;
    extraAssetDirs = {levels.path()};
    launch();
    ASSERT_EQ(screen(), "SplashLayer");
    auto* logo = firstlaunch::findUnder<engine::SkeletonNode>(host->director().getRunningScene());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getCurrentAnimationName(), "animation");
    EXPECT_NEAR(logo->getScaleX(), 0.0009f * 640, 1e-4);

    seconds(14.9);
    EXPECT_EQ(callsOf("registerOnVistrel"), 0u);
    seconds(0.2);
    EXPECT_EQ(callsOf("registerOnVistrel"), 1u); // after the animation's 15 s
    // The back key means nothing here, and the splash keeps to its time.
    host->pressBack();
    seconds(1.7);
    EXPECT_EQ(screen(), "SplashLayer");
    EXPECT_FALSE(session().isTutorial);
    EXPECT_EQ(helpEvents(*host, "HELP_START"), 0u);

    seconds(0.2);
    EXPECT_EQ(screen(), "GamePlayLayer");
    EXPECT_TRUE(session().isTutorial);
    EXPECT_EQ(session().currentLevel, 0);
    EXPECT_EQ(helpEvents(*host, "HELP_START"), 1u);
    EXPECT_FALSE(profile().getBoolForKey("is_tutorial_show", true)); // set only when the tutorial ends
}

TEST_F(FirstLaunchTest, AfterTheTutorialEveryLaunchGoesFromTheSplashToHome) {
    struct Case {
        const char* name;
        bool writeKey; // false: a profile with the first-run marker but no tutorial key at all
    };
    for (const Case& c : {Case{"tutorial shown", true}, Case{"key missing counts as shown", false}}) {
        SCOPED_TRACE(c.name);
        makeHost();
        host->profile().setIntegerForKey("is_userdefaults_set", 1);
        if (c.writeKey) {
            host->profile().setBoolForKey("is_tutorial_show", true);
        }
        host->launchGame();
        seconds(17.1);
        EXPECT_EQ(screen(), "HomeLayer");
        EXPECT_FALSE(session().isTutorial);
        EXPECT_EQ(helpEvents(*host, "HELP_START"), 0u);
        host.reset();
    }
}

// `morvek play` runs from the launch, so a script sees the splash and the route it takes.
TEST(FirstLaunchPlayTest, PlayStartsAtTheSplashAndTakesTheFreshInstallRoute) {
    TutorialScript levels;
    const std::string script = levels.path() + "/route.txt";
    std::ofstream(script) << "1 dump\n16.9 dump\n17.1 dump\n";

    std::vector<std::string> args = {"morvek",   "play",        "--clock",  "500000",
                                     "--assets", levels.path(), "--script", script};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    engine::AutoreleasePool pool;
    ::testing::internal::CaptureStdout();
    const int code = PlayCommand::run(static_cast<int>(argv.size()), argv.data());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    std::vector<std::string> scenes;
    for (size_t at = out.find("\"scene\":\""); at != std::string::npos;
         at = out.find("\"scene\":\"", at + 1)) {
        size_t begin = at + 9;
        scenes.push_back(out.substr(begin, out.find('"', begin) - begin));
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"SplashLayer", "SplashLayer", "GamePlayLayer"}));
}
