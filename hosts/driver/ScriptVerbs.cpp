/*
 * Builds the table of script verbs once and serves it to name lookup and to the help text. Each
 * row pairs a check, which sees only the argument words, with a run function that acts through the
 * runner it is handed and returns an empty string or the reason it could not act. Rows for any
 * screen are written here and the battle rows follow them, so table order is help order. Run
 * functions index their arguments without testing the count, so a line must first have met its
 * row's argument limits and check.
 */
#include "hosts/driver/ScriptVerbs.h"

#include "engine/input/TextInputDispatcher.h"
#include "engine/scene/Director.h"
#include "game/main/AppEntry.h"
#include "hosts/driver/BattleScriptVerbs.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/SceneDump.h"
#include "hosts/driver/ScriptRunner.h"
#include "hosts/driver/ScriptTarget.h"

#include <cstdio>

namespace {

// Wants a plus sign and then a number of zero or more: "+86400" passes, while "86400", a lone "+"
// and "+-5" are refused. Reading args[0] unguarded relies on the row's minimum of one argument.
std::string checkClockJump(const std::vector<std::string>& args) {
    const std::string& a = args[0];
    const auto seconds = a.size() > 1 && a[0] == '+' ? parseDouble(a.substr(1)) : std::nullopt;
    return seconds && *seconds >= 0 ? "" : "\"" + a + "\" is not a clock jump like +86400";
}

// No argument passes, since the line then uses the run's own format. The parsed value is dropped
// here; the line parses it again when it runs.
std::string checkDumpFormat(const std::vector<std::string>& args) {
    SceneDump::Format format;
    if (!args.empty() && !SceneDump::parseFormat(args[0], format)) {
        return "\"" + args[0] + "\" is not json or tree";
    }
    return "";
}

std::vector<ScriptVerb> makeTable() {
    std::vector<ScriptVerb> verbs;
    verbs.push_back(
        {"tap", 2, 2, &Script::checkCoordinates, "X Y",
         "A finger down and up at a point: X and Y are fractions of the visible width and height "
         "from its lower-left corner (0 0) to the upper-right (1 1), or points from that corner "
         "written with px (568px 320px), the units of a dump. A dump's \"tap\" is a node's centre, "
         "ready to copy.",
         "2.5 tap 0.5 0.42", [](ScriptRunner& runner, const Script::Line& line) -> std::string {
             engine::Vec2 world;
             std::string why;
             // A point that cannot be resolved gives no touch at all, and its reason becomes the
             // line's.
             if (!runner.point(line.args[0], line.args[1], world, why)) {
                 return why;
             }
             runner.tapAt(world);
             return "";
         }});
    verbs.push_back(
        {"drag", 4, 4, &Script::checkCoordinates, "X1 Y1 X2 Y2",
         "A finger from one point to the other, moving over 8 frames; lines after it wait until the "
         "finger is up.",
         "1 drag 0.8 0.5 0.2 0.5", [](ScriptRunner& runner, const Script::Line& line) -> std::string {
             engine::Vec2 from, to;
             std::string why;
             // Both ends are resolved before any finger goes down, so a bad end point cannot leave
             // a drag half made. The first bad end is the one reported.
             if (!runner.point(line.args[0], line.args[1], from, why) ||
                 !runner.point(line.args[2], line.args[3], to, why)) {
                 return why;
             }
             runner.startDrag(from, to);
             return "";
         }});
    verbs.push_back({"back", 0, 0, nullptr, "", "The Android back key.", "6 back",
                     [](ScriptRunner& runner, const Script::Line&) -> std::string {
                         runner.target().give(ScriptTarget::Input::Back, 0, engine::Vec2());
                         return "";
                     }});
    verbs.push_back({"clock", 1, 1, &checkClockJump, "+SECONDS",
                     "The app's seconds clock (and the time of day) jumps on: +86400 is a day, for the daily "
                     "reward and tasks.",
                     "3 clock +86400", [](ScriptRunner& runner, const Script::Line& line) -> std::string {
                         // Text that passed checkClockJump parses again here, so the fallback of 0
                         // only covers the empty optional.
                         runner.target().advanceClock(parseDouble(line.args[0].substr(1)).value_or(0));
                         return "";
                     }});
    verbs.push_back(
        {"purchase", 1, 1, &Script::checkInts, "PACK",
         "The store reports the purchase of pack PACK complete, as the app's purchase callback does.",
         "8 purchase 2", [](ScriptRunner&, const Script::Line& line) -> std::string {
             // Goes straight to the app entry and not through the runner's target, so the runner
             // parameter stays unnamed.
             AppEntry::purchaseCompleted(parseInt(line.args[0]).value_or(0));
             return "";
         }});
    verbs.push_back(
        {"text", 1, 1, nullptr, "\"TEXT\"",
         "Types TEXT into the edit box that has the focus (tap one first). Quote text with blanks; "
         "\\\" and \\\\ escape inside quotes.",
         "5 text \"Morvek\"", [](ScriptRunner& runner, const Script::Line& line) -> std::string {
             engine::TextInputDispatcher& typing = runner.target().director().getTextInputDispatcher();
             // Tested first so that text with nowhere to go makes the line fail instead of seeming
             // to work.
             if (!typing.getFocused()) {
                 return "no edit box has the focus";
             }
             typing.insertText(line.args[0]);
             return "";
         }});
    verbs.push_back({"dump", 0, 1, &checkDumpFormat, "[json|tree]",
                     "Prints the running scene on standard output: one JSON line, or an indented tree (the "
                     "run's --dump-format when not given).",
                     "2.5 dump", [](ScriptRunner& runner, const Script::Line& line) -> std::string {
                         // Starts from the run's default, which a bare dump keeps. The parse
                         // result below goes untested because checkDumpFormat has already refused
                         // other words.
                         SceneDump::Format format = runner.options().dumpFormat;
                         if (!line.args.empty()) {
                             SceneDump::parseFormat(line.args[0], format);
                         }
                         std::fputs(SceneDump::format(runner.target().director(), format).c_str(),
                                    runner.options().dumpOut);
                         // Flushed after each dump so that a reader of the stream gets it while
                         // the run goes on.
                         std::fflush(runner.options().dumpOut);
                         return "";
                     }});
    // Appended last, which puts the battle verbs at the end of the help. The rows are moved out,
    // strings and functions included, not copied.
    for (ScriptVerb& verb : BattleScriptVerbs::rows()) {
        verbs.push_back(std::move(verb));
    }
    return verbs;
}

} // namespace

// The table is built on the first call and not changed afterwards, so the pointers find() hands
// out stay valid while the program runs.
const std::vector<ScriptVerb>& ScriptVerbs::all() {
    static const std::vector<ScriptVerb> table = makeTable();
    return table;
}

// Compares whole names, case included, and the earlier of two equal names wins. An alias is found
// only if it has a row of its own.
const ScriptVerb* ScriptVerbs::find(const std::string& name) {
    for (const ScriptVerb& verb : all()) {
        if (verb.name == name) {
            return &verb;
        }
    }
    return nullptr;
}

// A fixed introduction, then one entry per table row, so a new row appears in the help by itself.
std::string ScriptVerbs::help() {
    std::string out =
        "Scripts: one line a step, SECONDS VERB ARGUMENTS. Blank lines and lines starting with # are\n"
        "skipped; lines run in time order (lines of the same time in file order); a quoted argument\n"
        "(\"...\") may hold blanks.\n"
        "\n"
        "SECONDS is a time on the run's clock, counted in frames of 1/60 s:\n"
        "  morvek play and morvek-desktop --script: seconds since the launch. The game opens on its\n"
        "    splash; a battle's START rises about 2.1 s after its loading panel appears, and the script\n"
        "    presses it (start, or a tap).\n"
        "  morvek battle and morvek replay --script: seconds since START was pressed. morvek battle\n"
        "    presses START itself as soon as it can be tapped; a replay as the recording did.\n"
        "\n"
        "Coordinates: X and Y are fractions of the visible area, from its lower-left corner (0 0) to\n"
        "its upper-right (1 1), y upwards; or points from that corner written with px (568px 320px),\n"
        "the units of a dump's x, y, w and h. Every dump node's \"tap\" is its centre as fractions.\n"
        "\n"
        "A line that cannot act (its button is not on screen, no battle is on screen, a button it\n"
        "waits for never comes) fails the run with status 3, naming the line and why; with --lenient\n"
        "it is a warning and the script goes on. Lines whose time never comes (the battle ended first)\n"
        "are named in a warning.\n"
        "\n"
        "Verbs (every verb works in every run; the battle verbs need a battle on screen):\n";
    for (const ScriptVerb& verb : all()) {
        out += "  " + verb.name + (verb.arguments.empty() ? "" : " " + verb.arguments) + "\n";
        // The summary wrapped at 96 columns under the verb.
        std::string lineText = "      ";
        size_t start = 0;
        const std::string& text = verb.summary;
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos) {
                // The last word has no blank after it; ending it at the text's size pushes start
                // past the end and stops the loop.
                end = text.size();
            }
            const std::string word = text.substr(start, end - start);
            // The 1 counts the blank before the word. After 90 characters a word of 5 makes 96 and
            // stays, while one of 6 makes 97 and opens a new line. A size of 6 is the bare indent,
            // so an overlong word is placed there whole and no blank line is written.
            if (lineText.size() + word.size() + 1 > 96 && lineText.size() > 6) {
                out += lineText + "\n";
                lineText = "      ";
            }
            lineText += (lineText.size() > 6 ? " " : "") + word;
            start = end + 1;
        }
        // The loop writes a line only when the next word overflows it, so the last one is still
        // held here.
        out += lineText + "\n      example: " + verb.example + "\n";
    }
    return out;
}
