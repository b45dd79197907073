/*
 * Reads a timed script, checks it completely before anything runs, then hands out its lines as the
 * clock reaches them. Loading passes the file's text to the parser, which splits each line into
 * words and checks time, verb, argument count and argument values in that order. The parsed lines
 * are sorted by time, and a single cursor, `next`, separates those already run from the rest. The
 * check functions are meant for parse time; their converting partners run later and fall back to 0
 * for text that is not a number.
 */
#include "hosts/driver/Script.h"

#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/InputFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Splits a line into words; quoted words keep their blanks. False on an unterminated quote.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < line.size()) {
        // A carriage return counts as a blank, so lines ending in CR LF leave nothing behind in
        // the last word.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        std::string word;
        // A quote opens a quoted word only at the word's start: a"b c" gives the two words a"b and
        // c". The closing quote ends the word even without a blank after it.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash before any other character is kept as it is, so "a\b" stays three
                // characters.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                word += line[i++];
            }
        }
        // An empty pair of quotes arrives here as an empty word and counts as an argument.
        words.push_back(std::move(word));
    }
    return true;
}

} // namespace

bool Script::parse(const std::string& text, const VerbTable& verbs, Script& out, std::string& error) {
    // Filled apart from `out`, which therefore keeps its old content when a line is refused.
    Script script;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the file.
        ++number;
        std::vector<std::string> words;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!splitWords(raw, words)) {
            return fail("unterminated quote");
        }
        // The first word may be empty when written as ""; its [0] is then the terminating null
        // character, so the line is not skipped.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        auto seconds = parseDouble(words[0]);
        if (!seconds || *seconds < 0) {
            return fail("\"" + words[0] + "\" is not a time in seconds");
        }
        if (*seconds > kMaxSeconds) {
            return fail("\"" + words[0] + "\" seconds is more than a day (86400 s), longer than any run");
        }
        if (words.size() < 2) {
            return fail("a verb is missing after the time");
        }
        auto verb = verbs.find(words[1]);
        if (verb == verbs.end()) {
            return fail("unknown verb \"" + words[1] + "\"");
        }
        Line line;
        line.lineNumber = number;
        line.seconds = *seconds;
        line.verb = words[1];
        // The check for at least two words above makes `begin() + 2` valid; a line with just a
        // time and a verb gets no arguments.
        line.args.assign(words.begin() + 2, words.end());
        const Verb& spec = verb->second;
        if (line.args.size() < spec.minArgs || line.args.size() > spec.maxArgs) {
            std::string wanted = spec.minArgs == spec.maxArgs
                                     ? std::to_string(spec.minArgs)
                                     : std::to_string(spec.minArgs) + " to " + std::to_string(spec.maxArgs);
            return fail("\"" + line.verb + "\" takes " + wanted + " argument(s), not " +
                        std::to_string(line.args.size()));
        }
        // Calling an empty std::function would throw, so a verb without a check is passed over.
        // The count has been tested by now, so a check can rely on it.
        if (spec.check) {
            std::string why = spec.check(line.args);
            if (!why.empty()) {
                return fail("\"" + line.verb + "\": " + why);
            }
        }
        script.all.push_back(std::move(line));
    }
    // runDue and takeDue stop at the first line that is not due, and lastSeconds reads the last
    // one, so both need this order.
    std::stable_sort(script.all.begin(), script.all.end(),
                     [](const Line& a, const Line& b) { return a.seconds < b.seconds; });
    // Replaces the cursor as well, so a reused `out` starts again from its first line.
    out = std::move(script);
    return true;
}

bool Script::load(const std::string& path, const VerbTable& verbs, Script& out, std::string& error) {
    std::string text;
    if (!InputFile::read(path, kMaxBytes, text, error)) {
        // InputFile's reason follows the path, as in "cannot read the script: a.txt is a folder,
        // not a file".
        error = "cannot read the script: " + path + " " + error;
        return false;
    }
    return parse(text, verbs, out, error);
}

void Script::runDue(double now, const std::function<void(const Line&)>& run) {
    // A small tolerance so a line at 2.0 runs in the frame that reaches 2.0 despite rounding.
    while (next < all.size() && all[next].seconds <= now + 1e-9) {
        // The cursor moves on before the call, so finished() and unrun() asked from inside `run`
        // already count this line as run.
        run(all[next++]);
    }
}

// Hands out one line a call, so the caller can stop between two lines due at the same moment. The
// pointer leads into this script's own list and must not outlive it.
const Script::Line* Script::takeDue(double now) {
    if (next < all.size() && all[next].seconds <= now + 1e-9) {
        return &all[next++];
    }
    return nullptr;
}

std::vector<Script::Line> Script::unrun() const {
    return std::vector<Line>(all.begin() + static_cast<std::ptrdiff_t>(next), all.end());
}

bool Script::isPoints(const std::string& arg) {
    return arg.size() > 2 && arg.compare(arg.size() - 2, 2, "px") == 0;
}

std::string Script::checkCoordinates(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        if (isPoints(a)) {
            auto v = parseDouble(a.substr(0, a.size() - 2));
            // The length of the axis is not known here, so a point beyond the visible area passes
            // and has to be caught when the line runs.
            if (!v || *v < 0 || *v > 1e6) {
                return "\"" + a + "\" is not a number of points like 568px";
            }
            continue;
        }
        auto v = parseDouble(a);
        if (!v || *v < 0 || *v > 1) {
            return "\"" + a + "\" is not a fraction between 0 and 1 nor points like 568px";
        }
    }
    return "";
}

// On an axis of 1136 points both "0.5" and "568px" give 568: only the fraction is scaled.
float Script::coordinate(const std::string& arg, float extent) {
    if (isPoints(arg)) {
        return static_cast<float>(parseDouble(arg.substr(0, arg.size() - 2)).value_or(0));
    }
    return static_cast<float>(parseDouble(arg).value_or(0)) * extent;
}

std::string Script::checkFractions(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        auto v = parseDouble(a);
        if (!v || *v < 0 || *v > 1) {
            return "\"" + a + "\" is not a fraction between 0 and 1";
        }
    }
    return "";
}

float Script::fraction(const std::string& arg) {
    return static_cast<float>(parseDouble(arg).value_or(0));
}

std::string Script::checkInts(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        // Tests whether a number was read, not its value, so 0 is accepted.
        if (!parseInt(a)) {
            return "\"" + a + "\" is not a whole number";
        }
    }
    return "";
}
