/*
 * Runs the profile verb in-process against real SQLite files in a temporary folder and checks its
 * exit code, its two output streams and what it leaves on disk. The fixture seeds one small
 * profile per test, a helper appends that profile's path to a command line, and another reopens
 * the file so that results are read back from disk and not from the command's own words. Exit
 * codes split the failures: 2 for a command line or value that is refused, 1 for a key or file
 * that cannot be served. An open store holds the profile against writers, so a test has to let go
 * of its store before it expects a set to succeed.
 */
#include "tests/hosts/CommandRunner.h"

#include "engine/base/Json.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "hosts/driver/BattleRecording.h"
#include "hosts/headless/ProfileCommand.h"

#include <gmock/gmock.h>

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

using hosttest::CommandResult;
using hosttest::runVerb;

namespace {

class ProfileCommandTest : public ::testing::Test {
protected:
    // Seeds five keys that cover the four value types; several tests count on exactly five. The
    // store is local, so it is closed before the test body runs its first command.
    ProfileCommandTest() : path(dir.path("player.db")) {
        auto store = engine::SqliteKeyValueStore::open(path);
        store->setIntegerForKey("total_gold", 1200);
        store->setBoolForKey("is_tutorial_show", true);
        store->setDoubleForKey("DAILY_TASK_TIME", 913600.5);
        store->setStringForKey("DAILY_TASK_COLLECTED_NUMBERS", ",2,5");
        // Mixes characters that need escaping with a valid two-byte UTF-8 letter (C3 A9) and a
        // lone FF byte, which is not valid UTF-8.
        store->setStringForKey("RN_IS_TITLE", "Say \"hi\"\n\\ caf\xC3\xA9 \xFF");
        store->flush();
    }

    // Puts the option after the action and its arguments, so an empty list still reaches the verb
    // as a command line without an action. Tests that need another file, or no --profile at all,
    // call runVerb themselves.
    CommandResult profile(std::vector<std::string> args) {
        args.push_back("--profile");
        args.push_back(path);
        return runVerb(&ProfileCommand::run, "profile", std::move(args));
    }
    // Gives a new store on the same file, so it sees only what was saved. While the result is
    // alive, a set on this profile is refused.
    std::unique_ptr<engine::SqliteKeyValueStore> reopen() { return engine::SqliteKeyValueStore::open(path); }

    // Must stay declared before path: members are initialised in declaration order, and the
    // constructor builds path from dir.
    hosttest::TempDir dir;
    std::string path;
};

TEST_F(ProfileCommandTest, ShowJsonIsOneObjectOfTypedValues) {
    CommandResult result = profile({"show", "--json"});
    ASSERT_EQ(result.code, 0) << result.err;
    engine::JsonValue json;
    engine::JsonError error;
    ASSERT_TRUE(engine::JsonValue::parse(result.out, json, &error)) << error.describe() << "\n" << result.out;
    ASSERT_TRUE(json.isObject());
    EXPECT_EQ(json.size(), 5u);
    // Each value as a recording keeps it, [type, value], so a whole double still reads as one.
    EXPECT_EQ(json["total_gold"].dump(), "[\"int\",1200]");
    EXPECT_EQ(json["is_tutorial_show"].dump(), "[\"bool\",true]");
    EXPECT_EQ(json["DAILY_TASK_TIME"].dump(), "[\"double\",913600.5]");
    EXPECT_EQ(json["DAILY_TASK_COLLECTED_NUMBERS"][0].asString(), "string");
    EXPECT_EQ(json["DAILY_TASK_COLLECTED_NUMBERS"][1].asString(), ",2,5");
    // Quotes, line feeds and backslashes escaped; bytes that are not UTF-8 replaced.
    EXPECT_EQ(json["RN_IS_TITLE"][1].asString(), "Say \"hi\"\n\\ caf\xC3\xA9 \xEF\xBF\xBD");

    // The form a recording's profile takes: it reads back as the same typed values.
    auto store = reopen();
    store->setDoubleForKey("DAILY_TASK_TIME", 13600);
    // The store stays open while show runs below, so the new value has to be flushed for the
    // command to find it in the file.
    store->flush();
    json = engine::JsonValue();
    ASSERT_TRUE(engine::JsonValue::parse(profile({"show", "--json"}).out, json));
    BattleRecording recording;
    // Starting from a default recording's own JSON supplies the other fields, so that only the
    // profile part is under test.
    engine::JsonValue file = recording.toJson();
    file.set("profile", json);
    std::string why;
    ASSERT_TRUE(BattleRecording::fromJson(file, recording, why)) << why;
    std::map<std::string, engine::KeyValueStore::Value> read(recording.profile.begin(),
                                                             recording.profile.end());
    EXPECT_EQ(read["DAILY_TASK_TIME"], engine::KeyValueStore::Value(13600.0));
    EXPECT_EQ(read["total_gold"], engine::KeyValueStore::Value(1200));
}

TEST_F(ProfileCommandTest, ShowListsKeyTypeAndValuePerLine) {
    CommandResult result = profile({"show"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("total_gold (int) = 1200\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("is_tutorial_show (bool) = true\n"), std::string::npos);
    EXPECT_NE(result.out.find("DAILY_TASK_TIME (double) = 913600.5\n"), std::string::npos);
    EXPECT_NE(result.out.find("DAILY_TASK_COLLECTED_NUMBERS (string) = \",2,5\"\n"), std::string::npos);
    // One line for each seeded key. RN_IS_TITLE holds a line feed, so printing it raw would make
    // the count six.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 5);
}

TEST_F(ProfileCommandTest, GetPrintsTheValue) {
    EXPECT_EQ(profile({"get", "total_gold"}).out, "1200\n");
    EXPECT_EQ(profile({"get", "is_tutorial_show"}).out, "true\n");
    // get prints the bare string, whereas show puts quotes around it.
    EXPECT_EQ(profile({"get", "DAILY_TASK_COLLECTED_NUMBERS"}).out, ",2,5\n");
    CommandResult absent = profile({"get", "total_gems"});
    EXPECT_EQ(absent.code, 1);
    EXPECT_NE(absent.err.find("no key \"total_gems\""), std::string::npos);
}

TEST_F(ProfileCommandTest, SetStoresWithTheTablesTypeAndFlushes) {
    struct Case {
        std::vector<std::string> args;
        const char* key;
        // Carries the expected type as well as the value: "0" for is_rate_us_show must arrive as
        // false, while "1" for LEVEL_PLAYED_7 must stay an int.
        engine::KeyValueStore::Value value;
    };
    const Case cases[] = {
        {{"set", "total_gems", "250"}, "total_gems", 250},
        {{"set", "attack_count_3", "-4"}, "attack_count_3", -4},
        {{"set", "is_rate_us_show", "0"}, "is_rate_us_show", false},
        {{"set", "life_saver_taken_12", "true"}, "life_saver_taken_12", true},
        {{"set", "last_reward_time", "12.25"}, "last_reward_time", 12.25},
        {{"set", "RN_KEY", "gems and gold"}, "RN_KEY", std::string("gems and gold")},
        {{"set", "LEVEL_PLAYED_7", "1"}, "LEVEL_PLAYED_7", 1},
        {{"set", "debug_note", "hello", "--type", "string"}, "debug_note", std::string("hello")},
        {{"set", "total_gold", "5", "--type", "int"}, "total_gold", 5},
    };
    // The rows run one after another on the same profile, since the fixture is built once per test
    // and not per row.
    for (const Case& c : cases) {
        CommandResult result = profile(c.args);
        EXPECT_EQ(result.code, 0) << c.key << ": " << result.err;
        // Declared inside the loop so that it closes before the next row's set, which needs the
        // profile free.
        auto store = reopen();
        bool found = false;
        // Goes through the entries to compare the stored typed value; a getter such as
        // getIntegerForKey would already have picked a type.
        for (const auto& entry : store->entries()) {
            if (entry.key == c.key) {
                found = true;
                EXPECT_EQ(entry.value, c.value) << c.key;
            }
        }
        EXPECT_TRUE(found) << c.key;
    }
}

TEST_F(ProfileCommandTest, BadValuesAndKeysAreRefusedWithExitCodeTwoAndChangeNothing) {
    // Two rows are about range: 99999999999 is above 2147483647, the largest 32-bit int, and 1e999
    // is beyond the largest double, about 1.8e308. The last row is empty, which leaves only the
    // --profile option.
    const std::vector<std::vector<std::string>> refused = {
        {"set", "total_gold", "lots"},
        {"set", "total_gold", "12.5"},
        {"set", "total_gold", "99999999999"},
        {"set", "is_tutorial_show", "yes"},
        {"set", "DAILY_TASK_TIME", "nan"},
        {"set", "DAILY_TASK_TIME", "1e999"},
        {"set", "mystery_key", "1"},                    // not in the table, no --type
        {"set", "mystery_key", "1", "--type", "float"}, // no such type
        {"set", "total_gold", "1", "--type", "string"}, // contradicts the table
        {"set", "attack_count_9", "1"},                 // outside the item range
        {"set", "RN_KEY", "bad \xFF bytes"},
        {"set", "total_gold"},
        {"get"},
        {"show", "total_gold"},
        {"show", "--type", "int"},
        {"get", "total_gold", "--json"},
        {"frobnicate"},
        {},
    };
    for (const auto& args : refused) {
        CommandResult result = profile(args);
        EXPECT_EQ(result.code, 2) << ::testing::PrintToString(args) << "\n" << result.err;
        EXPECT_NE(result.err.find("morvek profile:"), std::string::npos);
    }
    auto store = reopen();
    EXPECT_EQ(store->getIntegerForKey("total_gold"), 1200);
    EXPECT_FALSE(store->hasKey("mystery_key"));
    // Keys such as RN_KEY and attack_count_9 are not seeded, so storing one of them would push the
    // count above five.
    EXPECT_EQ(store->entries().size(), 5u);
}

TEST_F(ProfileCommandTest, TheProfileOptionIsRequiredAndAMissingFileIsReported) {
    // Calls the verb directly because the fixture's helper would add the missing option.
    CommandResult noOption = runVerb(&ProfileCommand::run, "profile", {"show"});
    EXPECT_EQ(noOption.code, 2);
    EXPECT_NE(noOption.err.find("--profile FILE is required"), std::string::npos);

    // Every action refuses a file that is not there, and makes none.
    const std::string missing = dir.path("nobody.db");
    // The first element names its type because the compiler cannot deduce one from the nested
    // braces alone.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show"}, {"get", "total_gold"}, {"set", "total_gold", "9"}}) {
        std::vector<std::string> withFile = args;
        withFile.insert(withFile.end(), {"--profile", missing});
        CommandResult absent = runVerb(&ProfileCommand::run, "profile", withFile);
        EXPECT_EQ(absent.code, 1) << args[0];
        EXPECT_NE(absent.err.find("there is no profile at " + missing), std::string::npos) << absent.err;
        // SQLite by default creates a database file that it is asked to open, so a refusal must
        // also be checked for a file left behind.
        EXPECT_FALSE(std::filesystem::exists(missing)) << args[0];
    }
    // show does not take --create and answers 2, unlike get and set below.
    EXPECT_EQ(runVerb(&ProfileCommand::run, "profile", {"show", "--create", "--profile", missing}).code, 2);

    // --create writes the first-run profile, then sets the value on it.
    CommandResult created = runVerb(&ProfileCommand::run, "profile",
                                    {"set", "total_gold", "9", "--create", "--profile", missing});
    EXPECT_EQ(created.code, 0) << created.err;
    auto store = engine::SqliteKeyValueStore::open(missing);
    EXPECT_EQ(store->getIntegerForKey("total_gold"), 9);
    // The command named only total_gold, so this key and the three after it can come only from the
    // first-run profile.
    EXPECT_EQ(store->getIntegerForKey("is_userdefaults_set"), 1);
    EXPECT_EQ(store->getIntegerForKey("soundkey"), 1);
    EXPECT_EQ(store->getIntegerForKey("NO_OF_DEFENCE_UNLOCKED"), 2);
    EXPECT_EQ(store->getIntegerForKey("level_unlock_number"), 1);
    store.reset();
    // get --create on another missing file reads the first-run value.
    const std::string other = dir.path("fresh.db");
    CommandResult read = runVerb(&ProfileCommand::run, "profile",
                                 {"get", "NO_OF_HERO_UNLOCKED", "--create", "--profile", other});
    EXPECT_EQ(read.code, 0) << read.err;
    EXPECT_EQ(read.out, "1\n");
}

TEST_F(ProfileCommandTest, SetOnACorruptProfileKeepsItAsideAndStartsAFreshOne) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the command opens it.
    std::ofstream(path, std::ios::trunc) << "garbage that is certainly not an SQLite database, for sure";
    CommandResult result = profile({"set", "total_gold", "5"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.err.find("was not a readable profile"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(path + ".corrupt-1"), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-1"));
    EXPECT_EQ(reopen()->getIntegerForKey("total_gold"), 5);
}

// Everything in the profile's folder with its bytes.
std::map<std::string, std::string> folderContents(const std::string& folder) {
    // A map sorts by name, so two snapshots compare equal whatever order the directory is listed
    // in.
    std::map<std::string, std::string> files;
    // Looks at one level only: a subfolder counts by its name, and changes inside it do not show.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? hosttest::TempDir::read(entry.path().string()) : "<folder>";
    }
    return files;
}

TEST_F(ProfileCommandTest, ReadingSomethingThatIsNotAProfileSaysSoAndLeavesItAsItIs) {
    const struct {
        const char* name;
        void (*make)(const std::string& path);
    } cases[] = {
        {"another program's SQLite file",
         [](const std::string& p) {
             // Without this, sqlite3_open would open the seeded profile and the table would be
             // added to it.
             std::filesystem::remove(p);
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"garbage", [](const std::string& p) { std::ofstream(p, std::ios::trunc) << std::string(4000, '\x9b'); }},
        {"a folder",
         [](const std::string& p) {
             // The seeded file has to go first, since a folder cannot be created where a regular
             // file stands.
             std::filesystem::remove(p);
             std::filesystem::create_directories(p + "/inside");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(path);
        const auto before = folderContents(dir.path());
        for (std::vector<std::string> command : {std::vector<std::string>{"show"}, {"show", "--json"}, {"get", "total_gold"}}) {
            CommandResult result = profile(command);
            EXPECT_EQ(result.code, 1);
            // Standard output stays empty even with --json, so a program reading it never gets
            // half a document.
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err.find("is not a profile"), std::string::npos) << result.err;
            EXPECT_NE(result.err.find("left as it is"), std::string::npos) << result.err;
        }
        EXPECT_EQ(folderContents(dir.path()), before) << "a read command changed the folder";
        // Clears whatever stands at the path, file or folder, so that the next case builds its own
        // from nothing.
        std::filesystem::remove_all(path);
    }
}

TEST_F(ProfileCommandTest, KeysAndValuesThatCouldForgeALineAreEscaped) {
    {
        auto store = reopen();
        // Printed raw, the part after the line feed would start a line of its own that reads as an
        // entry for total_gems.
        store->setIntegerForKey("x\ntotal_gems (int) = 999999", 1);
        // The length is given because the key has a zero byte in it: 10 characters, the zero and 6
        // more make 17. Without it the string would end at total_gold.
        store->setIntegerForKey(std::string("total_gold\0hidden", 17), 2);
        // Holds a line feed, a terminal colour sequence, the right-to-left override U+202E and the
        // control character U+0085, the last two as valid UTF-8.
        store->setStringForKey("RN_KEY", "line\nsecond \x1b[31mred\xE2\x80\xAE reversed \xC2\x85next");
        store->flush();
    }
    CommandResult shown = profile({"show"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    std::istringstream lines(shown.out);
    std::vector<std::string> keys;
    for (std::string line; std::getline(lines, line);) {
        // Takes the text before the first " (" as the key. An escaped key is printed in quotes, so
        // the forged one is cut to a text that starts with a quote and does not equal total_gems.
        keys.push_back(line.substr(0, line.find(" (")));
        // Unsigned, because with a signed char the bytes of UTF-8 letters would be negative and
        // fail the lower bound.
        for (unsigned char c : line) {
            EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "a control byte in: " << line;
        }
        EXPECT_EQ(line.find("\xE2\x80\xAE"), std::string::npos) << "a bidi override in: " << line;
        EXPECT_EQ(line.find("\xC2\x85"), std::string::npos) << "a C1 control in: " << line;
    }
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "total_gems"), 0) << "a key forged an entry:\n" << shown.out;
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "total_gold"), 1) << "a key passed for another:\n" << shown.out;
    // Five seeded keys and the three added above.
    EXPECT_EQ(keys.size(), 8u) << "one line per key:\n" << shown.out;
    EXPECT_NE(shown.out.find("\"total_gold\\u0000hidden\" (int) = 2"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\"x\\ntotal_gems (int) = 999999\" (int) = 1"), std::string::npos) << shown.out;

    CommandResult value = profile({"get", "RN_KEY"});
    // get has its own escapes: a line feed becomes \x0a here, where show's quoted keys write \n.
    // The only real line feed is the one that ends the output.
    EXPECT_EQ(value.out, "line\\x0asecond \\x1b[31mred\\u{202e} reversed \\u{0085}next\n");
}

TEST_F(ProfileCommandTest, ReadsWorkBesideAGameHoldingTheProfileAndWritesWaitOrAreRefused) {
    auto game = reopen();
    ASSERT_TRUE(game->isPersistent());
    game->setIntegerForKey("total_gold", 1300);
    game->flush();
    // Taken while the game has the profile open, so files that SQLite keeps beside the database at
    // that point are part of the comparison.
    const auto before = folderContents(dir.path());
    // 1300 and not the seeded 1200 shows that the read sees what the game last flushed.
    EXPECT_EQ(profile({"get", "total_gold"}).out, "1300\n");
    EXPECT_NE(profile({"show"}).out.find("total_gold (int) = 1300"), std::string::npos);
    EXPECT_EQ(folderContents(dir.path()), before) << "reading beside the game changed the folder";

    CommandResult refused = profile({"set", "total_gold", "5"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("in use by another process"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("nothing was changed"), std::string::npos) << refused.err;
    // The store is held by this very test, so it cannot be released during the 0.2 seconds and the
    // wait has to run out.
    CommandResult waited = profile({"set", "total_gold", "5", "--wait", "0.2"});
    EXPECT_EQ(waited.code, 1) << "the game still holds it after the wait";
    EXPECT_EQ(folderContents(dir.path()), before);
    // Lets go of the profile; the command that was just refused must now succeed.
    game.reset();
    EXPECT_EQ(profile({"set", "total_gold", "5", "--wait", "0.2"}).code, 0);
    EXPECT_EQ(profile({"get", "total_gold"}).out, "5\n");
    EXPECT_EQ(profile({"get", "total_gold", "--wait", "1"}).code, 2) << "--wait goes with set";
}

} // namespace
