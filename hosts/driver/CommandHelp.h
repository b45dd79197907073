#pragma once

#include "hosts/driver/CommandArgs.h"

#include <string>
#include <vector>

// What one command accepts and how it explains itself: its options, each with the value it takes
// and what it does, from which come the parse rules for CommandArgs, the one-paragraph usage
// printed after a mistake (naming every valid option) and the full help of `--help`.
class CommandHelp {
public:
    enum class Kind {
        Flag,          // --json
        Value,         // --level N
        Repeat,        // --set KEY=VALUE, may be given again
        OptionalValue, // --log, or --log FILE
    };
    struct Option {
        std::string name; // without the dashes
        Kind kind = Kind::Flag;
        std::string value;     // what the value is called in the usage ("N", "FILE"); "" for a flag
        std::string text;      // what it does, one or more sentences
        bool required = false; // the usage shows it without brackets
        char shortName = 0;    // a one-letter switch for a flag ('v' for -v), 0 for none
    };

    // `command` as typed ("morvek battle"); `words` the positional words of the synopsis
    // ("FILE", "show|get|set"), "" for none.
    CommandHelp(std::string command, std::string summary, std::string words, std::vector<Option> options,
                std::string details = "");

    const std::string& command() const { return name; }
    // True when the command has an option of that name.
    bool accepts(const std::string& option) const;
    CommandArgs::Spec grammar() const;
    // "usage: morvek battle --level N [--profile FILE] ...", wrapped, and where to read more.
    std::string usage() const;
    // The usage, the summary, every option with its text, then the details.
    std::string help() const;
    // "morvek battle: PROBLEM" and the usage on stderr; the exit status of a usage error (2).
    int usageError(const std::string& problem) const;
    // The help on stdout; 0.
    int printHelp() const;

    // The exit statuses every command shares.
    static constexpr int kOk = 0;
    static constexpr int kFailure = 1;      // the run could not do what it was asked
    static constexpr int kUsageError = 2;   // the command line or a script does not parse
    static constexpr int kScriptFailed = 3; // a script line could not act (strict scripts)

    // Options several commands share, with one wording.
    static Option verbose();    // -v, --verbose: every log line on stderr
    static Option logFile();    // --log FILE: every log line into a file
    static Option bridgeLog();  // --bridge-log FILE: the calls to the app's Java side
    static Option lenient();    // --lenient: a script line that cannot act only warns
    static Option dumpFormat(); // --dump-format json|tree

private:
    std::string name;            // "morvek battle"
    std::string summary;         // one line
    std::string words;           // positional words of the synopsis
    std::vector<Option> options; // in the order the usage lists them
    std::string details;         // text after the options, "" for none
};
