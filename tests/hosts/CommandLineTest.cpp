/*
 * Runs the command line inside the test process and checks that its verb list, each verb's help,
 * its usage errors and docs/cli.md agree. The options are read out of the help text itself, then
 * looked for in the usage and in the document, so a newly explained option is checked without
 * editing the tests.
 */
#include "tests/hosts/CommandRunner.h"

#include "hosts/driver/ScriptVerbs.h"
#include "hosts/headless/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using hosttest::CommandResult;

// Kept by hand: the tests loop over this list, so a verb left out of it gets none of their checks.
const std::vector<std::string> kVerbs = {"demo", "launch", "profile", "play", "battle", "campaign", "replay"};

// `morvek WORDS...` in this process.
CommandResult morvek(std::vector<std::string> words) {
    // Copied before the erase, which shifts the later words down. The list must not be empty,
    // since front() needs an element.
    const std::string first = words.front();
    words.erase(words.begin());
    return hosttest::runVerb(&CommandLine::run, first, words);
}

// The options a verb's help explains ("--level", "-v" ...), from its lines "  --name ..." and
// "  -v, --name ...".
std::set<std::string> optionsExplained(const std::string& help) {
    std::set<std::string> options;
    // Anchored to a two-space indent, so an option mentioned later in a line is not collected. For
    // "  -v, --name" group 1 is "-v, " and group 2 is "--name".
    const std::regex line(R"(^  (-\w, )?(--[a-z-]+))");
    std::istringstream lines(help);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (std::regex_search(text, match, line)) {
            options.insert(match[2]);
            if (match[1].matched) {
                // Cuts "-v, " down to "-v".
                options.insert(match[1].str().substr(0, 2));
            }
        }
    }
    return options;
}

// A file that cannot be opened gives an empty string, which the caller has to check for.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every verb explains itself the same three ways, and a wrong option gets status 2 and the usage
// naming every option the help explains.
TEST(CommandLineTest, EveryVerbHasHelpAndAUsageThatNamesItsOptions) {
    for (const std::string& verb : kVerbs) {
        SCOPED_TRACE(verb);
        const CommandResult help = morvek({verb, "--help"});
        EXPECT_EQ(help.code, 0);
        EXPECT_EQ(help.err, "");
        // rfind from position 0 matches only at the very start, so nothing may be printed before
        // the usage line.
        EXPECT_EQ(help.out.rfind("usage: morvek " + verb, 0), 0u) << help.out;
        EXPECT_NE(help.out.find("exit status: 0 done, 1 failed, 2 a usage error"), std::string::npos);
        EXPECT_EQ(morvek({"help", verb}).out, help.out);
        EXPECT_EQ(morvek({verb, "-h"}).out, help.out);
        const std::set<std::string> options = optionsExplained(help.out);
        // Guards the loops below: with no options found they would pass without checking anything.
        EXPECT_GE(options.size(), 3u) << help.out;

        for (const std::vector<std::string>& wrong :
             {std::vector<std::string>{verb, "--frobnicate"}, {verb, "-x", "--json"}}) {
            const CommandResult refused = morvek(wrong);
            EXPECT_EQ(refused.code, 2) << wrong[1];
            EXPECT_EQ(refused.out, "");
            EXPECT_NE(refused.err.find("morvek " + verb + ": unknown option " + wrong[1]), std::string::npos)
                << refused.err;
            // Cut from "usage:" on, so that an option quoted in the error line before it does not
            // count as named.
            const std::string usage = refused.err.substr(refused.err.find("usage:"));
            for (const std::string& option : options) {
                EXPECT_NE(usage.find(option), std::string::npos) << option << " missing from\n" << usage;
            }
        }
    }
}

TEST(CommandLineTest, TheVerbListAndTheScriptLanguage) {
    const CommandResult list = morvek({"help"});
    EXPECT_EQ(list.code, 0);
    for (const std::string& verb : kVerbs) {
        EXPECT_NE(list.out.find("  " + verb + " "), std::string::npos) << verb;
    }
    EXPECT_EQ(morvek({"--help"}).out, list.out);

    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"frobnicate"}, {"help", "frobnicate"}}) {
        const CommandResult refused = morvek(wrong);
        EXPECT_EQ(refused.code, 2) << wrong.back();
        EXPECT_NE(refused.err.find("\"frobnicate\""), std::string::npos) << refused.err;
        for (const std::string& verb : kVerbs) {
            EXPECT_NE(refused.err.find("  " + verb + " "), std::string::npos) << verb;
        }
    }

    const CommandResult script = morvek({"help", "script"});
    EXPECT_EQ(script.code, 0);
    for (const ScriptVerb& verb : ScriptVerbs::all()) {
        EXPECT_NE(script.out.find("  " + verb.name), std::string::npos) << verb.name;
        // The newline makes the example end its line, with nothing trailing.
        EXPECT_NE(script.out.find("example: " + verb.example + "\n"), std::string::npos) << verb.name;
    }
}

// docs/cli.md keeps up with the command line: every verb, every option each verb's help explains,
// every script verb, and the exit statuses.
TEST(CommandLineTest, TheCommandLineDocumentNamesEverythingTheHelpDoes) {
    // MORVEK_TEST_DATA_DIR is tests/data of the source tree.
    const std::string doc =
        readFile((std::filesystem::path(MORVEK_TEST_DATA_DIR).parent_path().parent_path() / "docs" / "cli.md")
                     .string());
    ASSERT_FALSE(doc.empty());
    for (const std::string& verb : kVerbs) {
        const size_t section = doc.find("## morvek " + verb);
        ASSERT_NE(section, std::string::npos) << verb;
        // The last section has no following heading, so end is npos and substr simply stops at the
        // end of the text. "### " subheadings do not end a section.
        const size_t end = doc.find("\n## ", section + 1);
        const std::string part = doc.substr(section, end - section);
        for (const std::string& option : optionsExplained(morvek({verb, "--help"}).out)) {
            // Only the opening backtick is matched, so an option written with its value still
            // counts.
            EXPECT_NE(part.find("`" + option), std::string::npos) << verb << " " << option;
        }
    }
    for (const ScriptVerb& verb : ScriptVerbs::all()) {
        EXPECT_NE(doc.find("`" + verb.name), std::string::npos) << verb.name;
    }
    // Matched as table cells, so a bare digit elsewhere in the text is not enough.
    for (const char* status : {"| 0 |", "| 1 |", "| 2 |", "| 3 |"}) {
        EXPECT_NE(doc.find(status), std::string::npos) << status;
    }
}

} // namespace
