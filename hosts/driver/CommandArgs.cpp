/*
 * Splits a command line into options and plain words by the rules of a Spec, and reads option
 * values back as text, numbers or sizes. The constructor does the whole split. Errors aren't
 * thrown: the first one found, in the split or in a later typed read, stays in problem. A caller
 * therefore has to look at the problem after its typed reads as well as after construction.
 */
#include "hosts/driver/CommandArgs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
} // namespace

std::optional<int> parseInt(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // strtol sets errno on overflow but doesn't clear it on success, so an old error would make a
    // good number fail.
    errno = 0;
    char* end = nullptr;
    // Parsing stops at the first character that doesn't fit, so "12x" leaves end short of the
    // text's end and is refused. Where long is wider than int, the INT_MIN and INT_MAX tests catch
    // what strtol itself accepts.
    long value = std::strtol(text.c_str(), &end, 10);
    // The whole text: a NUL inside it ends the C string early, not the text.
    if (errno != 0 || end != text.c_str() + text.size() || value < INT_MIN || value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<double> parseDouble(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan", which isfinite turns away.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

CommandArgs::CommandArgs(int argc, char** argv, int first, const Spec& spec) {
    // Keeps the first error only. The loop goes on after it, so a later --help is still noticed.
    auto fail = [this](const std::string& why) {
        if (problem.empty()) {
            problem = why;
        }
    };
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        // -v: a one-letter switch; "-5" and "-" stay words.
        if (arg.size() == 2 && arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1]))) {
            auto shortFlag = spec.shortFlags.find(arg[1]);
            if (shortFlag == spec.shortFlags.end()) {
                fail("unknown option " + arg);
                continue;
            }
            // Stored under the long name from the spec, so lookups needn't know which form was
            // typed. The empty string makes the option count as present.
            options[shortFlag->second].push_back("");
            continue;
        }
        // A bare "--" is too short for this test and ends up among the words.
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            std::string name = arg.substr(2);
            std::string inlineValue;
            bool hasInline = false;
            // Splits at the first '=', so "--set=a=b" has the name set and the value a=b.
            if (auto eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
                hasInline = true;
            }
            if (contains(spec.flags, name)) {
                if (hasInline) {
                    fail("option --" + name + " takes no value");
                    continue;
                }
                options[name].push_back("");
                continue;
            }
            if (contains(spec.optionalValues, name)) {
                std::string value = inlineValue;
                // The next argument is taken only if it doesn't begin with '-', so another option
                // after this one keeps its own meaning.
                if (!hasInline && i + 1 < argc && argv[i + 1][0] != '-') {
                    value = argv[++i];
                }
                if (options.count(name)) {
                    fail("option --" + name + " given twice");
                    continue;
                }
                options[name].push_back(value);
                continue;
            }
            bool single = contains(spec.valueOptions, name);
            bool repeat = contains(spec.repeatOptions, name);
            if (!single && !repeat) {
                fail("unknown option --" + name);
                continue;
            }
            std::string value;
            if (hasInline) {
                value = inlineValue;
            } else if (i + 1 < argc) {
                // A required value is taken whatever it begins with, which lets "--offset -5" give
                // a negative number.
                value = argv[++i];
            } else {
                fail("option --" + name + " needs a value");
                continue;
            }
            // Only single options refuse a second value. Repeat options gather theirs in the order
            // given.
            if (single && options.count(name)) {
                fail("option --" + name + " given twice");
                continue;
            }
            options[name].push_back(value);
        } else {
            words.push_back(arg);
        }
    }
}

bool CommandArgs::has(const std::string& name) const { return options.count(name) > 0; }

// An option given without a value yields "", while one not given yields nullopt.
std::optional<std::string> CommandArgs::value(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end() || it->second.empty()) {
        return std::nullopt;
    }
    return it->second.back();
}

std::vector<std::string> CommandArgs::values(const std::string& name) const {
    auto it = options.find(name);
    return it == options.end() ? std::vector<std::string>{} : it->second;
}

// Returns nullopt both for an option not given and for a bad number. Only the bad number sets the
// problem, unless an earlier one is already there.
std::optional<int> CommandArgs::intValue(const std::string& name) {
    auto text = value(name);
    if (!text) {
        return std::nullopt;
    }
    auto parsed = parseInt(*text);
    if (!parsed && problem.empty()) {
        problem = "option --" + name + " needs a whole number, not \"" + *text + "\"";
    }
    return parsed;
}

std::optional<double> CommandArgs::doubleValue(const std::string& name) {
    auto text = value(name);
    if (!text) {
        return std::nullopt;
    }
    auto parsed = parseDouble(*text);
    if (!parsed && problem.empty()) {
        problem = "option --" + name + " needs a number, not \"" + *text + "\"";
    }
    return parsed;
}

// An option not given counts as success and leaves width and height alone, so the caller can set
// defaults first.
bool CommandArgs::sizeValue(const std::string& name, float& width, float& height) {
    auto text = value(name);
    if (!text) {
        return true;
    }
    auto x = text->find('x');
    // "1136x640" splits into 1136 and 640. In "1136x640x2" the second part is "640x2", which
    // parseInt refuses.
    auto w = x == std::string::npos ? std::nullopt : parseInt(text->substr(0, x));
    auto h = x == std::string::npos ? std::nullopt : parseInt(text->substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0 || *w > 16384 || *h > 16384) {
        if (problem.empty()) {
            problem = "option --" + name + " needs WIDTHxHEIGHT, e.g. 1136x640, not \"" + *text + "\"";
        }
        return false;
    }
    width = static_cast<float>(*w);
    height = static_cast<float>(*h);
    return true;
}
