/*
 * Turns one command's table of options into the three things that depend on it: the parse rules
 * for CommandArgs, the short usage and the full help. Because grammar() and usage() walk the same
 * list, an option added to the table is both accepted and shown. help() begins with usage() and
 * adds the wrapped texts, and usageError() prints usage() after the problem. The helpers above the
 * class methods work on plain strings and do the line breaking for both outputs.
 */
#include "hosts/driver/CommandHelp.h"

#include <cstdio>
#include <sstream>

namespace {

constexpr size_t kWidth = 100;

// Words laid out in lines of at most kWidth characters, later lines indented by `indent`.
std::string wrap(const std::vector<std::string>& pieces, size_t firstIndent, size_t indent) {
    // A piece is never split, so one longer than the width runs over on its own line. firstIndent
    // only sets the starting column: the caller has already written those blanks. With column at
    // 96, a piece of 3 still fits (96 + 1 + 3 = 100), while one of 4 starts a new line.
    std::string out;
    size_t column = firstIndent;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (i > 0 && column + 1 + piece.size() > kWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (i > 0) {
            out += " ";
            ++column;
        }
        out += piece;
        column += piece.size();
    }
    return out;
}

std::vector<std::string> splitWords(const std::string& text) {
    // Runs of blanks and line ends count as one separator, and an empty text gives an empty list.
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// Paragraphs wrapped; a line that starts with a blank is laid out already and kept as it is.
std::string wrapText(const std::string& text) {
    std::string out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Each source line is a paragraph of its own. An empty one has no words, wraps to nothing
        // and so stays as a blank line between paragraphs.
        out += (!line.empty() && line[0] == ' ' ? line : wrap(splitWords(line), 0, 0)) + "\n";
    }
    return out;
}

// The long spelling, shared by usage() and help(): "--json", "--level N", "--set KEY=VALUE ..." or
// "--log [FILE]". A new Kind needs a case here and another in grammar().
std::string optionForm(const CommandHelp::Option& option) {
    std::string form = "--" + option.name;
    switch (option.kind) {
    case CommandHelp::Kind::Flag:
        break;
    case CommandHelp::Kind::Value:
        form += " " + option.value;
        break;
    case CommandHelp::Kind::Repeat:
        form += " " + option.value + " ...";
        break;
    case CommandHelp::Kind::OptionalValue:
        form += " [" + option.value + "]";
        break;
    }
    return form;
}

} // namespace

CommandHelp::CommandHelp(std::string command, std::string summaryText, std::string positional,
                         std::vector<Option> accepted, std::string more)
    : name(std::move(command)), summary(std::move(summaryText)), words(std::move(positional)),
      options(std::move(accepted)), details(std::move(more)) {}

CommandArgs::Spec CommandHelp::grammar() const {
    CommandArgs::Spec rules;
    for (const Option& option : options) {
        switch (option.kind) {
        case Kind::Flag:
            rules.flags.push_back(option.name);
            break;
        case Kind::Value:
            rules.valueOptions.push_back(option.name);
            break;
        case Kind::Repeat:
            rules.repeatOptions.push_back(option.name);
            break;
        case Kind::OptionalValue:
            rules.optionalValues.push_back(option.name);
            break;
        }
        // The letter maps to the long name, which must be the same string that was put in one of
        // the lists above.
        if (option.shortName != 0) {
            rules.shortFlags[option.shortName] = option.name;
        }
    }
    return rules;
}

std::string CommandHelp::usage() const {
    std::vector<std::string> pieces = {"usage:", name};
    if (!words.empty()) {
        // The positional words become separate pieces so that a long synopsis can break between
        // them, whereas the command name stays whole.
        for (const std::string& word : splitWords(words)) {
            pieces.push_back(word);
        }
    }
    for (const Option& option : options) {
        // Only a flag shows its letter here, as in "[-v|--verbose]". An option and its value form
        // one piece, so a line never breaks inside "[--level N]".
        const std::string form = option.shortName != 0 && option.kind == Kind::Flag
                                     ? std::string("-") + option.shortName + "|" + optionForm(option)
                                     : optionForm(option);
        pieces.push_back(option.required ? form : "[" + form + "]");
    }
    // Later lines start under the first word after the command: for "morvek battle" that is 7 + 13
    // + 1 = 21 columns.
    const size_t indent = std::string("usage: ").size() + name.size() + 1;
    return wrap(pieces, 0, indent) + "\n" + name + " --help says what each option does.\n";
}

std::string CommandHelp::help() const {
    std::string out = usage() + "\n" + wrapText(summary);
    if (!options.empty()) {
        out += "\noptions:\n";
        for (const Option& option : options) {
            std::string form = optionForm(option);
            if (option.shortName != 0) {
                form = std::string("-") + option.shortName + ", " + form;
            }
            out += "  " + form + "\n";
            // The 6 passed as firstIndent accounts for the six blanks written just before the
            // text.
            out += "      " + wrap(splitWords(option.text), 6, 6) + "\n";
        }
    }
    if (!details.empty()) {
        out += "\n" + wrapText(details);
    }
    // Only commands that run scripts (and so take --lenient) end with 3.
    out += "\nexit status: 0 done, 1 failed, 2 a usage error";
    out += accepts("lenient") ? ", 3 a script line that could not act.\n" : ".\n";
    return out;
}

bool CommandHelp::accepts(const std::string& option) const {
    for (const Option& candidate : options) {
        if (candidate.name == option) {
            return true;
        }
    }
    return false;
}

int CommandHelp::usageError(const std::string& problem) const {
    // The format has no final line end because usage() brings its own. The status is returned, not
    // acted on, so the caller has to pass it on as the exit status.
    std::fprintf(stderr, "%s: %s\n%s", name.c_str(), problem.c_str(), usage().c_str());
    return kUsageError;
}

int CommandHelp::printHelp() const {
    std::fputs(help().c_str(), stdout);
    return kOk;
}

CommandHelp::Option CommandHelp::verbose() {
    // Option is filled by position, so required has to be spelled out here to reach shortName
    // after it.
    return {"verbose",
            Kind::Flag,
            "",
            "Every log line on stderr, the game's own debug lines too (by default only warnings and "
            "errors).",
            false,
            'v'};
}

CommandHelp::Option CommandHelp::logFile() {
    // The members left out at the end keep their defaults: not required, no short letter.
    return {"log", Kind::Value, "FILE",
            "Writes every log line, whatever its level, into FILE (replaced), each with its frame "
            "and game time."};
}

CommandHelp::Option CommandHelp::bridgeLog() {
    return {"bridge-log", Kind::Value, "FILE",
            "Writes every call the game makes to the app's Java side (class, method, arguments, "
            "result) into FILE as JSON lines."};
}

CommandHelp::Option CommandHelp::lenient() {
    return {"lenient", Kind::Flag, "",
            "A script line that cannot act (its button is not on screen, its battle is over) is a "
            "warning and the script goes on; by default it fails the run with status 3."};
}

CommandHelp::Option CommandHelp::dumpFormat() {
    return {"dump-format", Kind::Value, "json|tree",
            "How the script's dump lines print the scene: one JSON line (json, the default) or an "
            "indented tree for people (tree)."};
}
