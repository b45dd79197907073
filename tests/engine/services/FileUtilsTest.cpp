#include "engine/services/FileUtils.h"

#include "tests/engine/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using servicestest::LogCapture;
using servicestest::TempDir;

// Two roots, as a host sets them up: an override folder first, then the generated tree.
class FileUtilsTest : public ::testing::Test {
protected:
    FileUtilsTest() {
        first = temp.path("override");
        second = temp.path("generated");
        temp.write("override/audio/button.mp3", "override audio");
        temp.write("override/button.mp3", "override plain");
        temp.write("override/levels.txt", "override levels");
        temp.write("generated/fonts/GROBOLD.ttf", "font");
        temp.write("generated/fonts/levels.txt", "generated font-folder levels");
        temp.write("generated/audio/menu.mp3", "menu");
        temp.write("generated/skeleton/archer.json", "{}");
        temp.write("secret.txt", "outside every root");
        files.setResourceRoots({first, second});
        files.setSearchPaths({"fonts", "audio", "skeleton"});
    }

    TempDir temp;
    std::string first;
    std::string second;
    engine::FileUtils files;
};

TEST_F(FileUtilsTest, LooksUpRootsInOrderAndSearchPathsBeforeTheRoot) {
    const struct {
        const char* name;
        std::string expected; // "" = not found
    } cases[] = {
        {"button.mp3", first + "/audio/button.mp3"},    // a search path beats the root itself
        {"levels.txt", first + "/levels.txt"},          // an earlier root beats a later search path
        {"menu.mp3", second + "/audio/menu.mp3"},       // falls through to the second root
        {"GROBOLD.ttf", second + "/fonts/GROBOLD.ttf"},
        {"archer.json", second + "/skeleton/archer.json"},
        {"audio/menu.mp3", second + "/audio/menu.mp3"}, // a relative path below a root
        {"missing.png", ""},
        {"audio", ""},                                  // folders are not assets
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected);
        EXPECT_EQ(files.isFileExist(c.name), !c.expected.empty());
    }
}

TEST_F(FileUtilsTest, NamesThatLeaveTheRootAreRejected) {
    LogCapture capture;
    const char* escaping[] = {"../secret.txt", "audio/../../secret.txt", "fonts/../levels.txt", ".."};
    for (const char* name : escaping) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files.fullPathForFilename(name), "");
        EXPECT_FALSE(files.getFileData(name).has_value());
    }
    EXPECT_TRUE(capture.contains("rejected asset name \"../secret.txt\""));
    EXPECT_EQ(files.fullPathForFilename(std::string("levels.txt\0../x", 15)), "");
}

TEST_F(FileUtilsTest, AbsolutePathsAreUsedAsTheyAre) {
    const std::string outside = temp.path("secret.txt");
    EXPECT_EQ(files.fullPathForFilename(outside), outside);
    EXPECT_EQ(files.getStringFromFile(outside), "outside every root");
    EXPECT_EQ(files.fullPathForFilename(temp.path("nothing-here.txt")), "");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndReportsMissingOnes) {
    const std::string binary("a\0b\xFF\r\n", 6);
    temp.write("generated/blob.bin", binary);
    temp.write("generated/empty.txt", "");

    const std::optional<std::vector<uint8_t>> data = files.getFileData("blob.bin");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(std::string(data->begin(), data->end()), binary);
    EXPECT_EQ(files.getStringFromFile("blob.bin"), binary);
    const std::optional<std::string> empty = files.getStringFromFile("empty.txt");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    LogCapture capture;
    EXPECT_FALSE(files.getFileData("nope.txt").has_value());
    EXPECT_FALSE(files.getStringFromFile("nope.txt").has_value());
    EXPECT_TRUE(capture.contains("\"nope.txt\" not found"));
}

TEST_F(FileUtilsTest, ChangingRootsOrSearchPathsOrFilesIsSeenAtOnce) {
    EXPECT_EQ(files.fullPathForFilename("menu.mp3"), second + "/audio/menu.mp3");

    // A file added to an earlier root wins once the roots are set again.
    temp.write("override/audio/menu.mp3", "new menu");
    files.setResourceRoots({first, second});
    EXPECT_EQ(files.fullPathForFilename("menu.mp3"), first + "/audio/menu.mp3");

    files.setSearchPaths({});
    EXPECT_EQ(files.fullPathForFilename("menu.mp3"), "");
    EXPECT_EQ(files.getSearchPaths(), std::vector<std::string>{});

    files.setSearchPaths({"audio"});
    files.setResourceRoots({second});
    files.addResourceRoot(first);
    EXPECT_EQ(files.getResourceRoots(), (std::vector<std::string>{second, first}));
    EXPECT_EQ(files.fullPathForFilename("menu.mp3"), second + "/audio/menu.mp3");

    // A file removed after it was found is not handed out from the cache.
    std::filesystem::remove(second + "/audio/menu.mp3");
    EXPECT_EQ(files.fullPathForFilename("menu.mp3"), first + "/audio/menu.mp3");
    std::filesystem::remove(first + "/audio/menu.mp3");
    EXPECT_FALSE(files.isFileExist("menu.mp3"));
}

} // namespace

namespace {

// A relative root (a host given `--assets mylevels`) still hands out paths that read back, so a
// caller may look a name up and then read the full path it got.
TEST(FileUtilsRelativeRootTest, FullPathsFromARelativeRootReadBack) {
    servicestest::TempDir temp;
    temp.write("tree/levels.txt", "line");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(temp.path(""));
    engine::FileUtils files;
    files.addResourceRoot("tree");
    const std::string full = files.fullPathForFilename("levels.txt");
    std::filesystem::current_path(previous);
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(std::filesystem::path(full).is_absolute());
    auto text = files.getStringFromFile(full);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "line");
}

} // namespace
