#include "hosts/driver/CommandArgs.h"
#include "hosts/headless/BattleCommand.h"
#include "hosts/headless/BattleSession.h"
#include "hosts/headless/PlayCommand.h"
#include "tests/hosts/CommandRunner.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fractions the script check accepts but a float cannot hold (they once reached std::stof, whose
// exception aborted the whole run): `morvek play` and `morvek battle` tap and drag with them.
TEST(ScriptNumbersTest, FractionsTooSmallForAFloatAreTapsNotAnAbort) {
    shelltest::TempDir assets;
    assets.write("levels.txt", "Tutorial#game_time@60#footman@3:1\nDay 1#game_time@2#footman@3:2\n");
    const std::string script = assets.write("script.txt", "0.5 tap 1e-50 0.5\n"
                                                          "0.6 drag 1e-45 0.5 0.5 1e-40\n"
                                                          "0.7 tap 0.5 1e-300\n");
    const std::string battleScript = assets.write("battle.txt", "0.5 tap 1e-50 0.5\n0.7 tap 0.5 1e-300\n");
    const struct {
        const char* name;
        int (*verb)(int, char**);
        std::vector<std::string> args;
    } cases[] = {
        {"play", &PlayCommand::run, {"--clock", "500000", "--script", script}},
        {"battle",
         &BattleCommand::run,
         {"--level", "1", "--assets", assets.root.string(), "--clock", "1000000", "--script", battleScript}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const hosttest::CommandResult result = hosttest::runVerb(c.verb, c.name, c.args);
        EXPECT_EQ(result.code, 0) << result.err;
    }
}

// A word with a NUL byte in it is not a number, though the C string it holds ends before the NUL:
// the time "\0" and the arrow kind "\0" once read as 0, and the arrow check's std::stoi then threw
// and aborted the run (found by fuzzing).
TEST(ScriptNumbersTest, AWordWithANulByteIsNotANumber) {
    EXPECT_FALSE(parseInt(std::string(1, '\0')));
    EXPECT_FALSE(parseInt(std::string{'5', '\0', '7'}));
    EXPECT_FALSE(parseDouble(std::string("0.5\0", 4)));
    EXPECT_EQ(parseInt("57"), 57);
    EXPECT_EQ(parseDouble("0.5"), 0.5);

    BattleSession session{BattleOptions()};
    for (const std::string& script : {std::string("\0\tarrow\t\0", 9), std::string("1 arrow \0", 9)}) {
        std::string error;
        EXPECT_FALSE(session.setScript(script, error));
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
}

} // namespace
