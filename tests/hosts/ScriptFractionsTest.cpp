#include "hosts/CommandRunner.h"
#include "hosts/headless/BattleCommand.h"
#include "hosts/headless/PlayCommand.h"
#include "shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fractions the script check accepts but a float cannot hold (they once reached std::stof, whose
// exception aborted the whole run): `morvek play` and `morvek battle` tap and drag with them.
TEST(ScriptFractionsTest, FractionsTooSmallForAFloatAreTapsNotAnAbort) {
    shelltest::resetGameGlobals();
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
        shelltest::resetGameGlobals();
    }
}

} // namespace
