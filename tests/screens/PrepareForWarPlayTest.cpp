#include "engine/base/AutoreleasePool.h"
#include "engine/base/Json.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "hosts/headless/PlayCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A player's run through `morvek play`, as the scripts that check the game drive it: a profile
// file, a timed script of taps at fractions of the 1136x640 screen, and the scene dumps printed.
class PrepareForWarPlayTest : public ::testing::Test {
protected:
    PrepareForWarPlayTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-prepare-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        root = pattern;
    }
    ~PrepareForWarPlayTest() override {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    std::string path(const std::string& name) const { return (root / name).string(); }

    // Runs `morvek play` in this process; returns the dump lines it printed.
    std::vector<std::string> play(const std::string& script, int expectedCode = 0) {
        const std::string scriptFile = path("script.txt");
        std::ofstream(scriptFile) << script;
        std::vector<std::string> args = {"morvek", "play", "--profile", path("profile.db"), "--clock", "1000000",
                                         "--start", "prepare", "--script", scriptFile};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        engine::AutoreleasePool pool;
        ::testing::internal::CaptureStdout();
        const int code = PlayCommand::run(static_cast<int>(args.size()), argv.data());
        std::istringstream out(::testing::internal::GetCapturedStdout());
        EXPECT_EQ(code, expectedCode);
        std::vector<std::string> dumps;
        for (std::string line; std::getline(out, line);) {
            if (line.rfind("{\"scene\"", 0) == 0) {
                dumps.push_back(line);
            }
        }
        return dumps;
    }
    // Sets profile keys (the first run writes the rest).
    void setProfile(const std::vector<std::pair<std::string, int>>& values) {
        play("0 dump\n");
        auto store = engine::SqliteKeyValueStore::open(path("profile.db"));
        ASSERT_TRUE(store);
        for (const auto& [key, value] : values) {
            store->setIntegerForKey(key, value);
        }
        store->flush();
    }
    int profileValue(const std::string& key) {
        auto store = engine::SqliteKeyValueStore::open(path("profile.db"));
        return store ? store->getIntegerForKey(key) : -1;
    }
    // Whether a dump shows a node of the class, and one with the text.
    static bool hasClass(const engine::JsonValue& dump, const std::string& name) {
        for (const engine::JsonValue& node : dump["nodes"].elements()) {
            if (node["class"].asString() == name) {
                return true;
            }
        }
        return false;
    }
    static bool hasText(const engine::JsonValue& dump, const std::string& text) {
        for (const engine::JsonValue& node : dump["nodes"].elements()) {
            if (node["text"].asString() == text && !node["clipped"].asBool()) {
                return true;
            }
        }
        return false;
    }
    static engine::JsonValue parse(const std::string& line) {
        engine::JsonValue value;
        EXPECT_TRUE(engine::JsonValue::parse(line, value)) << line;
        return value;
    }

    std::filesystem::path root;
};

// Firehead's first offer bought with exactly its price: tap the item, the offer and Okay.
TEST_F(PrepareForWarPlayTest, BuyingThroughAScript) {
    setProfile({{"NO_OF_ARROW_UNLOCKED", 2}, {"total_gold", 1000}});
    const auto dumps = play("0.5 tap 0.819 0.5\n"
                            "1.0 dump\n"
                            "1.0 tap 0.833 0.266\n"
                            "1.5 dump\n"
                            "1.5 tap 0.387 0.218\n"
                            "2.0 dump\n");
    ASSERT_EQ(dumps.size(), 3u);
    const engine::JsonValue opened = parse(dumps[0]);
    EXPECT_EQ(opened["scene"].asString(), "PrepareForWarLayer");
    EXPECT_TRUE(hasClass(opened, "PrepareForWarPopUp"));
    EXPECT_TRUE(hasText(opened, "Firehead"));
    EXPECT_TRUE(hasText(opened, "Buy pack of 1 arrow"));
    const engine::JsonValue asked = parse(dumps[1]);
    EXPECT_TRUE(hasText(asked, "Do you want to spend 1000 gold  on this purchase ?"));
    const engine::JsonValue bought = parse(dumps[2]);
    EXPECT_FALSE(hasClass(bought, "GenericPopUpLayer"));
    EXPECT_EQ(profileValue("total_gold"), 0);
    EXPECT_EQ(profileValue("attack_count_2"), 1);
}

// A tap on locked Icehead on a new profile shows its message, line break included.
TEST_F(PrepareForWarPlayTest, LockedItemMessageThroughAScript) {
    const auto dumps = play("0.5 tap 0.819 0.345\n"
                            "0.8 dump\n");
    ASSERT_EQ(dumps.size(), 1u);
    const engine::JsonValue shown = parse(dumps[0]);
    EXPECT_FALSE(hasClass(shown, "PrepareForWarPopUp"));
    EXPECT_TRUE(hasText(shown, "Icehead unlocks after winning \n on day 5 of first battle"));
}

} // namespace
