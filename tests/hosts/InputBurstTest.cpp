// Bursts of input on every screen, as an impatient or careless player gives them: hundreds of taps
// anywhere and on whatever button is shown, back keys and short drags, a few frames apart, from a
// seeded generator so a failing burst replays exactly. The game never crashes, always has a
// screen, never shows a strange number, never takes an owned amount below zero, and the same burst
// leaves the same game behind.
#include "tests/hosts/ReliabilityFixture.h"

#include "game/shell/ProfileKeys.h"
#include "hosts/driver/SceneDump.h"

#include <cstdlib>
#include <random>

namespace {

constexpr int kInputsPerScreen = 300;

// Where a burst left the game: its screen, its profile and its frame count.
struct Outcome {
    std::string screen;
    std::string profile;
    uint64_t frames = 0;
    int restarts = 0;
    int reopened = 0; // times an input had led away from the screen under test
    bool operator==(const Outcome& other) const {
        return screen == other.screen && profile == other.profile && frames == other.frames &&
               restarts == other.restarts && reopened == other.reopened;
    }
};

class InputBurstTest : public ::testing::TestWithParam<reliability::ScreenSetUp> {
protected:
    // One burst from the screen's set-up on a game with everything unlocked and money to spend.
    // A burst that ends the game (the quit question answered) launches it again on the same
    // profile and goes on from the same screen.
    Outcome burst(uint32_t seed, int inputs) {
        reliability::TempDir dir;
        const std::string path = dir.path("profile.db");
        reliability::writeProfile(path, {{"NO_OF_HERO_UNLOCKED", 2},
                                         {"NO_OF_ARROW_UNLOCKED", 4},
                                         {"NO_OF_DEFENCE_UNLOCKED", 4},
                                         {"level_unlock_number", 15},
                                         {"is_tutorial_show", true},
                                         {"total_gold", 20000},
                                         {"total_gems", 500},
                                         {"attack_count_1", 20},
                                         {"defence_count_4", 3}});
        std::mt19937 random(seed);
        auto fraction = [&] { return static_cast<float>(random() % 10001) / 10000.0f; };
        Outcome outcome;
        auto run = std::make_unique<GameRun>(path);
        GetParam().open(*run);
        const bool failedBefore = ::testing::Test::HasFailure();
        for (int input = 0; input < inputs; ++input) {
            SCOPED_TRACE("input " + std::to_string(input) + " of seed " + std::to_string(seed));
            HeadlessHost& host = run->host();
            if (host.findByClass(GetParam().shows).empty()) {
                // The last input led away: the next one is given on the screen under test again.
                GetParam().open(*run);
                ++outcome.reopened;
            }
            const unsigned kind = random() % 100;
            if (kind < 40) {
                host.tap(fraction(), fraction());
            } else if (kind < 80) {
                const std::vector<engine::MenuItem*> shown = run->buttons();
                if (!shown.empty()) {
                    host.tapNode(shown[random() % shown.size()]);
                }
            } else if (kind < 92) {
                host.pressBack();
            } else {
                const float x = fraction();
                const float y = fraction();
                host.dragAt(host.visiblePoint(x, y), host.visiblePoint(fraction(), fraction()),
                            static_cast<int>(random() % 6) + 1);
            }
            host.stepFrames(static_cast<int>(random() % 12));
            if (host.director().hasEnded()) {
                // Quit: the next launch is a fresh process on the same profile.
                ++outcome.restarts;
                run.reset();
                run = std::make_unique<GameRun>(path);
                GetParam().open(*run);
                continue;
            }
            EXPECT_NE(host.director().getRunningScene(), nullptr);
            expectSane(*run);
            if (!failedBefore && ::testing::Test::HasFailure()) {
                return outcome; // the first input that broke something is the one to look at
            }
        }
        run->seconds(3);
        expectSane(*run);
        outcome.screen = run->screen();
        outcome.frames = run->host().director().getTotalFrames();
        for (const auto& entry : run->profile().entries()) {
            outcome.profile += entry.key + "=" + engine::KeyValueStore::toText(entry.value) + "\n";
        }
        return outcome;
    }

    static void expectSane(GameRun& run) {
        EXPECT_EQ(run.insaneTexts(), "");
        for (const char* key : {"total_gold", "total_gems", "life_saver_count", "attack_count_1", "attack_count_2",
                                "defence_count_3", "defence_count_4", "hero_time_count_1", "hero_time_count_2"}) {
            EXPECT_GE(run.profile().getIntegerForKey(key), 0) << key;
        }
    }
};

// MORVEK_BURST_SEED replays one burst; MORVEK_BURST_SEEDS=N plays N more seeds after it (the
// long run).
TEST_P(InputBurstTest, HundredsOfTapsAndBackKeysLeaveASaneGame) {
    const char* seedText = std::getenv("MORVEK_BURST_SEED");
    const char* moreText = std::getenv("MORVEK_BURST_SEEDS");
    const uint32_t seed = seedText ? static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10)) : 20261222;
    const int more = moreText ? std::atoi(moreText) : 0;
    const Outcome first = burst(seed, kInputsPerScreen);
    ASSERT_FALSE(HasFailure());
    const Outcome again = burst(seed, kInputsPerScreen);
    EXPECT_TRUE(first == again) << "the same burst left another game: " << first.screen << " / " << again.screen
                                << ", frames " << first.frames << " / " << again.frames << ", restarts "
                                << first.restarts << " / " << again.restarts << "\n"
                                << first.profile << "\n----\n" << again.profile;
    for (int extra = 1; extra <= more && !HasFailure(); ++extra) {
        burst(seed + static_cast<uint32_t>(extra) * 7919u, kInputsPerScreen);
    }
    RecordProperty("inputs", kInputsPerScreen * (2 + std::max(0, more)));
}

INSTANTIATE_TEST_SUITE_P(Screens, InputBurstTest, ::testing::ValuesIn(reliability::everyScreen()),
                         [](const ::testing::TestParamInfo<reliability::ScreenSetUp>& screen) {
                             return screen.param.name;
                         });

} // namespace
