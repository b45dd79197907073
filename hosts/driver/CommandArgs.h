#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The arguments of one `morvek` verb: `--name value` options, bare `--flag` switches, repeatable
// options (`--set K=V --set K2=V2`) and positional words, checked against what the verb accepts
// so a typo is reported instead of ignored. `--help` and `-h` are always understood; one-letter
// switches (`-v`) stand for the flags the verb names them after. A word of a dash and a digit
// ("-5") is a positional word, not a switch.
class CommandArgs {
public:
    struct Spec {
        std::vector<std::string> valueOptions;   // take one value: --level 3
        std::vector<std::string> repeatOptions;  // take one value, may repeat: --set K=V
        std::vector<std::string> flags;          // take none: --json
        std::map<char, std::string> shortFlags;  // -v for --verbose
        std::vector<std::string> optionalValues; // take the next word as their value unless it
                                                 // starts with '-': --log, --log FILE
    };

    // Parses argv[first..]; on failure `error()` says why.
    CommandArgs(int argc, char** argv, int first, const Spec& spec);

    bool ok() const { return problem.empty(); }
    const std::string& error() const { return problem; }
    // `--help` or `-h` was given (the rest may still hold an error).
    bool helpRequested() const { return help; }

    bool has(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
    std::vector<std::string> values(const std::string& name) const;
    const std::vector<std::string>& positional() const { return words; }

    // Typed reads of an option's value; set `error()` when the value does not parse.
    std::optional<int> intValue(const std::string& name);
    std::optional<double> doubleValue(const std::string& name);
    // "1136x640" style sizes.
    bool sizeValue(const std::string& name, float& width, float& height);

private:
    std::map<std::string, std::vector<std::string>> options; // by name without the dashes
    std::vector<std::string> words;                          // positional arguments in order
    std::string problem;                                     // first error met
    bool help = false;                                       // --help or -h was given
};

// Strict number parsing for command-line values (the whole text must be the number).
std::optional<int> parseInt(const std::string& text);
std::optional<double> parseDouble(const std::string& text);
