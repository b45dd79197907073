#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The arguments of one `morvek` verb: `--name value` options, bare `--flag` switches, repeatable
// options (`--set K=V --set K2=V2`) and positional words, checked against what the verb accepts
// so a typo is reported instead of ignored.
class CommandArgs {
public:
    struct Spec {
        std::vector<std::string> valueOptions;  // take one value: --level 3
        std::vector<std::string> repeatOptions; // take one value, may repeat: --set K=V
        std::vector<std::string> flags;         // take none: --json
    };

    // Parses argv[first..]; on failure `error()` says why.
    CommandArgs(int argc, char** argv, int first, const Spec& spec);

    bool ok() const { return problem.empty(); }
    const std::string& error() const { return problem; }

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
};

// Strict number parsing for command-line values (the whole text must be the number).
std::optional<int> parseInt(const std::string& text);
std::optional<double> parseDouble(const std::string& text);
