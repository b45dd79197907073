// A battle names the pictures it will show while its loading panel is up, so a renderer that loads
// named pictures ahead (the desktop host's) has them decoded before any battle frame draws them:
// every picture a battle frame draws after START was named before START was pressed.
#include "tests/battle/BattleFixture.h"

#include "engine/render/TextureCache.h"
#include "hosts/headless/CampaignRunner.h"
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <set>

namespace {

struct PictureCase {
    const char* name;
    int level;
    bool autopilot;       // else nobody plays: the units reach the wall and the life saver offer comes
    bool campaignProfile; // the profile the autopilot's campaign reaches the day with (spears, heroes)
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name;
}

class BattlePicturesTest : public BattleFixture, public ::testing::WithParamInterface<PictureCase> {
protected:
    ~BattlePicturesTest() override {
        session.reset();
        if (!profileFile.empty()) {
            std::error_code ignored;
            std::filesystem::remove(profileFile, ignored);
        }
    }
    std::string profileFile; // the campaign's profile, removed after the test
};

TEST_P(BattlePicturesTest, EveryPictureDrawnAfterStartWasNamedBeforeIt) {
    const PictureCase& c = GetParam();
    testsupport::TempDir dir;
    BattleOptions o;
    o.level = c.level;
    o.autopilot = c.autopilot;
    o.clockSeconds = 1.7e9 + 86400;
    if (c.campaignProfile) {
        CampaignOptions campaign;
        campaign.lastDay = c.level - 1;
        // On a memory-backed file system when there is one: the campaign commits every frame.
        const std::filesystem::path shm = "/dev/shm";
        campaign.profilePath = ((std::filesystem::is_directory(shm) ? shm : dir.root) /
                                ("morvek-pictures-" + std::to_string(getpid()) + ".sqlite"))
                                   .string();
        profileFile = campaign.profilePath;
        CampaignRunner(campaign).run();
        o.profilePath = campaign.profilePath;
    }
    session = std::make_unique<BattleSession>(o);
    std::string error;
    ASSERT_EQ(session->open(error), BattleSession::StartResult::Started) << error;
    const engine::TextureCache& cache = session->host().director().getTextureCache();
    const size_t namedBeforeStart = cache.count();
    const uint64_t generation = cache.generation();
    session->pressStart();

    std::set<std::string> late;
    int frames = 0;
    while (session->stepBattleFrame() && !session->hasEnded()) {
        ++frames;
        ASSERT_EQ(cache.generation(), generation) << "the texture cache was cleared during the battle";
        const engine::DrawList& list = session->host().director().getDrawList();
        for (const engine::DrawCommand& command : list.getCommands()) {
            if (command.type == engine::DrawCommandType::Triangles && command.texture > namedBeforeStart) {
                late.insert(cache.info(command.texture).name);
            }
        }
    }
    EXPECT_GT(frames, 600) << "the battle was over before it showed much";
    std::string names;
    for (const std::string& name : late) {
        names += " " + name;
    }
    EXPECT_TRUE(late.empty()) << "drawn in battle, first named after START:" << names;
}

INSTANTIATE_TEST_SUITE_P(Battles, BattlePicturesTest,
                         ::testing::Values(PictureCase{"Tutorial", 0, true, false},
                                           PictureCase{"Day1", 1, true, false},
                                           PictureCase{"Day10", 10, true, false},
                                           PictureCase{"Day15", 15, true, true},
                                           PictureCase{"Day15Unplayed", 15, false, false}),
                         [](const ::testing::TestParamInfo<PictureCase>& param) { return param.param.name; });

} // namespace
