/*
 * Parses short word lists against one fixed option table and checks the switches, values, free
 * words, help request and error text that result. The helper puts two leading words in front and
 * has parsing start after them, so a test lists just the words it is about.
 */
#include "hosts/driver/CommandArgs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CommandArgs parse(std::vector<std::string> words) {
    // As the tests show, the groups are in order: options with one value, options that may repeat,
    // plain switches, short letters with the switch they stand for, and options whose value may be
    // left out.
    static const CommandArgs::Spec accepted = {
        {"level"}, {"set"}, {"json", "verbose"}, {{'v', "verbose"}}, {"log"},
    };
    words.insert(words.begin(), {"morvek", "verb"});
    // The pointers lead into the strings of `words`, so they are gathered after the insertion,
    // which can move those strings.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    return CommandArgs(static_cast<int>(argv.size()), argv.data(), 2, accepted);
}

TEST(CommandArgsTest, SwitchesWordsAndOptionalValues) {
    const CommandArgs args = parse({"-v", "-5", "--level", "-2", "--log", "--json", "word"});
    ASSERT_TRUE(args.ok()) << args.error();
    EXPECT_TRUE(args.has("verbose")) << "-v stands for --verbose";
    EXPECT_EQ(args.value("level"), "-2") << "a value may start with a dash";
    EXPECT_EQ(args.value("log"), "") << "--log followed by an option has no value";
    EXPECT_TRUE(args.has("json"));
    EXPECT_EQ(args.positional(), (std::vector<std::string>{"-5", "word"})) << "a dash and a digit is a word";

    const CommandArgs withFile = parse({"--log", "run.log", "--set", "a=1", "--set", "b=2"});
    ASSERT_TRUE(withFile.ok()) << withFile.error();
    EXPECT_EQ(withFile.value("log"), "run.log");
    EXPECT_EQ(withFile.values("set"), (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_TRUE(withFile.positional().empty());
}

TEST(CommandArgsTest, HelpIsHeardEvenBesideAMistake) {
    struct Case {
        std::vector<std::string> words;
        bool help;
        std::string error;
    };
    // Help is reported even when an unknown option comes before it, and the error is kept beside
    // it. A switch written with "=" is recognised by its name, so "--json=yes" is refused for its
    // value and not as unknown.
    const Case cases[] = {
        {{"--help"}, true, ""},
        {{"-h", "--level", "3"}, true, ""},
        {{"--colour", "red", "--help"}, true, "unknown option --colour"},
        {{"-x"}, false, "unknown option -x"},
        {{"--json=yes"}, false, "option --json takes no value"},
        {{"--level"}, false, "option --level needs a value"},
        {{"--level", "1", "--level", "2"}, false, "option --level given twice"},
    };
    for (const Case& c : cases) {
        const CommandArgs args = parse(c.words);
        EXPECT_EQ(args.helpRequested(), c.help) << c.words.front();
        EXPECT_EQ(args.error(), c.error) << c.words.front();
    }
}

} // namespace
