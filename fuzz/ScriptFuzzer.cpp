// Timed input scripts, read against the one verb table of the script language (`morvek play`,
// `morvek battle`, `morvek replay --script`, `morvek-desktop --script`): any text must parse or be
// refused with "line N: why", and a parsed script must hold only known verbs with checked arguments
// at finite, non-negative times in order, whose coordinates read as the points the verbs tap at.

#include "fuzz/FuzzSupport.h"
#include "hosts/driver/Script.h"
#include "hosts/driver/ScriptRunner.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

void checkScript(const char* table, const std::string& text, const Script::VerbTable& verbs) {
    Script script;
    std::string error;
    if (!Script::parse(text, verbs, script, error)) {
        FUZZ_CHECK("script", error.rfind("line ", 0) == 0,
                   std::string(table) + ": an error without its line: " + error);
        FUZZ_CHECK("script", script.empty(), std::string(table) + ": a refused script left lines behind");
        return;
    }
    double previous = 0;
    for (const Script::Line& line : script.lines()) {
        FUZZ_CHECK("script", std::isfinite(line.seconds) && line.seconds >= previous,
                   std::string(table) + ": lines out of time order or at a time that is not a number");
        previous = line.seconds;
        const auto verb = verbs.find(line.verb);
        FUZZ_CHECK("script", verb != verbs.end(),
                   std::string(table) + ": an unknown verb was kept: " + line.verb);
        FUZZ_CHECK("script",
                   line.args.size() >= verb->second.minArgs && line.args.size() <= verb->second.maxArgs,
                   std::string(table) + ": a verb kept with the wrong number of arguments");
        if (verb->second.check) {
            FUZZ_CHECK("script", verb->second.check(line.args).empty(),
                       std::string(table) + ": a line kept although its check refuses it");
        }
        using Check = std::string (*)(const std::vector<std::string>&);
        const Check* check = verb->second.check.target<Check>();
        if (check && *check == &Script::checkCoordinates) {
            for (const std::string& arg : line.args) {
                // On a 640-point axis: a fraction lands on it, points are finite and not negative.
                const float value = Script::coordinate(arg, 640);
                FUZZ_CHECK("script",
                           std::isfinite(value) && value >= 0 && (Script::isPoints(arg) || value <= 640),
                           std::string(table) + ": an accepted coordinate does not read as one: " + arg);
            }
        }
        FUZZ_CHECK("script", line.lineNumber >= 1, std::string(table) + ": a line without its number");
    }
    // Running up to the last time runs every line exactly once.
    size_t ran = 0;
    script.runDue(script.lastSeconds() / 2, [&](const Script::Line&) { ++ran; });
    script.runDue(script.lastSeconds(), [&](const Script::Line&) { ++ran; });
    FUZZ_CHECK("script", ran == script.lines().size() && script.finished(),
               std::string(table) + ": running to the last time did not run every line once");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Script::VerbTable verbs = ScriptRunner::verbTable();
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkScript("script", text, verbs);
    return 0;
}
