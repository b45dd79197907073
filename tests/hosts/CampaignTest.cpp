#include "tests/hosts/CommandRunner.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/CampaignCommand.h"
#include "hosts/headless/CampaignRunner.h"

#include <string>
#include <vector>

using hosttest::runVerb;

namespace {

engine::JsonValue parsed(const std::string& text) {
    engine::JsonValue value;
    engine::JsonError error;
    EXPECT_TRUE(engine::JsonValue::parse(text, value, &error)) << error.describe() << " in " << text;
    return value;
}

// The game's log lines are dropped while a test plays a campaign.
class QuietLog {
public:
    QuietLog() : previous(engine::setLogSink([](const std::string&) {})) {}
    ~QuietLog() { engine::setLogSink(previous); }

private:
    engine::LogSink previous;
};

// A fresh install played by the autopilot through the first three days, as a player would: the
// tutorial first, through every lesson's prompt to the farewell, its Fireheads taken back; then each
// day is won within three attempts (the balance's promise), and the game's own progress follows:
// the next days unlock, the first unlocks arrive (Tridents after day 1, Mines after day 2, Elena
// after day 3) and the loot is banked.
TEST(Campaign, AutopilotWinsTheFirstThreeDaysFromAFreshInstall) {
    QuietLog quiet;
    CampaignOptions options;
    options.lastDay = 3;
    options.maxAttempts = 3;
    std::vector<std::string> progress;
    CampaignRunner runner(options, [&](const std::string& line) { progress.push_back(line); });
    const engine::JsonValue report = runner.run();

    EXPECT_TRUE(runner.allWon()) << report.dump();
    const engine::JsonValue& tutorial = report["tutorial"];
    EXPECT_EQ(tutorial["result"].asString(), "done") << tutorial.dump();
    // The greeting, then the lessons in order (a footman that came too close adds a 2, and the
    // first lesson's 1 again) and the farewell.
    std::vector<int> lessons;
    for (size_t i = 0; i < tutorial["prompts"].size(); ++i) {
        const int prompt = static_cast<int>(tutorial["prompts"][i].asNumber());
        if (prompt != 1 && prompt != 2) {
            lessons.push_back(prompt);
        }
    }
    EXPECT_EQ(lessons, (std::vector<int>{0, 3, 4, 5, 6, 7})) << tutorial.dump();
    EXPECT_EQ(tutorial["fireheadsLeft"].asNumber(), 0) << tutorial.dump();
    ASSERT_EQ(report["days"].size(), 3u) << report.dump();
    for (size_t i = 0; i < 3; ++i) {
        const engine::JsonValue& day = report["days"][i];
        EXPECT_EQ(day["day"].asNumber(), static_cast<double>(i + 1));
        EXPECT_EQ(day["result"].asString(), "win") << day.dump();
        EXPECT_LE(day["attempts"].asNumber(), 3) << day.dump();
        EXPECT_GT(day["killed"].asNumber(), 0) << day.dump();
        EXPECT_GT(day["wallHealth"].asNumber(), 0) << day.dump();
    }
    engine::SqliteKeyValueStore& profile = runner.host()->profile();
    EXPECT_TRUE(profile.getBoolForKey("is_tutorial_show"));
    EXPECT_EQ(profile.getIntegerForKey("level_unlock_number"), 4);
    EXPECT_EQ(profile.getIntegerForKey("NO_OF_ARROW_UNLOCKED"), 1);
    EXPECT_EQ(profile.getIntegerForKey("NO_OF_DEFENCE_UNLOCKED"), 3);
    EXPECT_EQ(profile.getIntegerForKey("NO_OF_HERO_UNLOCKED"), 2);
    EXPECT_GT(profile.getIntegerForKey("total_gold") + profile.getIntegerForKey("total_gems"), 0);
    // The progress names every attempt as it ends.
    size_t attempts = 0;
    for (const std::string& line : progress) {
        attempts += line.find(" attempt ") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(attempts, 3u);
}

// The balance's promise over the whole campaign: the autopilot wins every day within three
// attempts, every day sends more than the day before, and the generals come on days 5, 10 and 15.
// About a second here and half a minute in the sanitizer build, so one seed (scripts/balance plays
// more).
TEST(Campaign, AutopilotWinsEveryDayWithinThreeAttemptsAsTheDaysGrowHarder) {
    QuietLog quiet;
    CampaignOptions options;
    options.maxAttempts = 3;
    CampaignRunner runner(options);
    const engine::JsonValue report = runner.run();
    EXPECT_TRUE(runner.allWon()) << report.dump();
    ASSERT_EQ(report["days"].size(), 15u) << report.dump();
    double entriesBefore = 0;
    for (size_t i = 0; i < 15; ++i) {
        const engine::JsonValue& day = report["days"][i];
        EXPECT_EQ(day["result"].asString(), "win") << day.dump();
        EXPECT_GT(day["spawnEntries"].asNumber(), entriesBefore) << day.dump();
        entriesBefore = day["spawnEntries"].asNumber();
        bool general = false;
        for (size_t k = 0; k < day["kinds"].size(); ++k) {
            const std::string kind = day["kinds"][k].asString();
            general = general || kind == "croctus" || kind == "frost_giant" || kind == "thrackus";
        }
        if (i + 1 == 5 || i + 1 == 10 || i + 1 == 15) {
            EXPECT_TRUE(general) << day.dump();
        }
    }
}

// The people the campaign is tuned for: a novice (slow to react, taps spread about the point,
// nearest unit first, normal spears only) wins each of the first three days within three attempts,
// and so does a casual player; each day's preparation screen finds them able to buy something, and
// the same seed plays the same run again. A novice plays worse than the expert: more taps for the
// same days, and more of them wasted.
TEST(Campaign, PeopleOfEachModelWinTheFirstDaysWithinThreeAttempts) {
    QuietLog quiet;
    for (PlayerModel::Skill skill : {PlayerModel::Skill::Novice, PlayerModel::Skill::Casual}) {
        SCOPED_TRACE(PlayerModel::of(skill).name);
        CampaignOptions options;
        options.skill = skill;
        options.lastDay = 3;
        options.maxAttempts = 3;
        CampaignRunner runner(options);
        const engine::JsonValue report = runner.run();
        EXPECT_TRUE(runner.allWon()) << report.dump();
        ASSERT_EQ(report["days"].size(), 3u) << report.dump();
        for (const engine::JsonValue& day : report["days"].elements()) {
            EXPECT_EQ(day["result"].asString(), "win") << day.dump();
            EXPECT_LE(day["attempts"].asNumber(), 3) << day.dump();
        }
        // The cheapest pack of the screen costs 1000 gold.
        EXPECT_GE(report["days"][2]["goldAtPreparation"].asNumber(), 1000) << report.dump();
        CampaignRunner again(options);
        EXPECT_EQ(again.run().dump(), report.dump());
    }
}

TEST(Campaign, TheSkillNamesTheModelAndOnlyAKnownOne) {
    auto novice = runVerb(&CampaignCommand::run, "campaign",
                          {"--autopilot", "--days", "1-1", "--skill", "novice", "--json"});
    auto expert = runVerb(&CampaignCommand::run, "campaign", {"--autopilot", "--days", "1-1", "--json"});
    auto named = runVerb(&CampaignCommand::run, "campaign",
                         {"--autopilot", "--days", "1-1", "--skill", "expert", "--json"});
    ASSERT_EQ(novice.code, 0) << novice.err;
    ASSERT_EQ(expert.code, 0) << expert.err;
    EXPECT_EQ(named.out, expert.out); // expert is the default
    // The novice takes longer over the same day: he reacts late and taps the nearest unit.
    EXPECT_GT(parsed(novice.out)["days"][0]["elapsedSeconds"].asNumber(),
              parsed(expert.out)["days"][0]["elapsedSeconds"].asNumber());
    auto unknown = runVerb(&CampaignCommand::run, "campaign", {"--autopilot", "--skill", "master"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("novice|casual|expert"), std::string::npos) << unknown.err;
}

// `morvek campaign --json` prints one object with the tutorial and the days, each day with its
// result, attempts and the winning battle's figures; progress goes to standard error. The same seed
// plays the same campaign again, to the byte.
TEST(Campaign, CommandPrintsTheReportKeysAndReplaysTheSameRunForTheSameSeed) {
    auto first =
        runVerb(&CampaignCommand::run, "campaign", {"--autopilot", "--days", "1-1", "--seed", "7", "--json"});
    ASSERT_EQ(first.code, 0) << first.err;
    const engine::JsonValue report = parsed(first.out);
    ASSERT_TRUE(report["tutorial"].isObject()) << first.out;
    for (const char* key : {"result", "prompts", "taps", "seconds", "fireheadsLeft"}) {
        EXPECT_TRUE(report["tutorial"].contains(key)) << key << " missing in " << report["tutorial"].dump();
    }
    ASSERT_TRUE(report["days"].isArray()) << first.out;
    ASSERT_EQ(report["days"].size(), 1u);
    const engine::JsonValue& day = report["days"][0];
    for (const char* key : {"day", "result", "attempts", "endedBy", "elapsedSeconds", "killed", "battleGold",
                            "battleGems", "wallHealth", "archerHealth"}) {
        EXPECT_TRUE(day.contains(key)) << key << " missing in " << day.dump();
    }
    EXPECT_EQ(day["result"].asString(), "win");
    EXPECT_NE(first.err.find("day 1 attempt 1: win"), std::string::npos) << first.err;

    auto again =
        runVerb(&CampaignCommand::run, "campaign", {"--autopilot", "--days", "1-1", "--seed", "7", "--json"});
    EXPECT_EQ(again.out, first.out);
}

// The campaign skips the frames' draw lists, which nothing shows headless; the game plays exactly
// the same with them.
TEST(Campaign, DrawListsChangeNothingThatIsPlayed) {
    QuietLog quiet;
    CampaignOptions options;
    options.lastDay = 2;
    CampaignRunner quick(options);
    const engine::JsonValue withoutLists = quick.run();
    options.drawFrames = true;
    CampaignRunner drawn(options);
    const engine::JsonValue withLists = drawn.run();
    EXPECT_EQ(withoutLists.dump(), withLists.dump());
    EXPECT_TRUE(quick.host()->director().getDrawList().getCommands().empty());
    EXPECT_FALSE(drawn.host()->director().getDrawList().getCommands().empty());
}

TEST(Campaign, CommandRefusesWhatItCannotPlay) {
    const std::vector<std::vector<std::string>> cases = {
        {"--json"},                         // no --autopilot
        {"--autopilot", "--days", "0-3"},   // no day 0 in the campaign
        {"--autopilot", "--days", "4-2"},   // backwards
        {"--autopilot", "--days", "1-16"},  // past the last day
        {"--autopilot", "--attempts", "0"}, // no attempt at all
        {"--autopilot", "--seed", "-1"},    // seeds count from 0
        {"--autopilot", "--bogus"},         // unknown option
    };
    for (const auto& args : cases) {
        auto result = runVerb(&CampaignCommand::run, "campaign", args);
        EXPECT_EQ(result.code, 2) << args.back();
        EXPECT_TRUE(result.out.empty()) << args.back();
    }
}

} // namespace
