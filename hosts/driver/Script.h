#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// A timed input script: one command per line, `SECONDS VERB ARGS...`, where SECONDS is a
// non-negative number (seconds on the run's clock: since launch for `morvek play` and the desktop
// host, since START for `morvek battle` and `morvek replay`). The verbs are the caller's table
// (ScriptRunner has the language's). Blank lines and lines starting with '#' are skipped. Lines run
// in time order (lines with the same time in file order). A quoted argument ("...") may hold
// blanks; \" and \\ escape inside it.
//
// Times beyond a day (kMaxSeconds) are refused: no run of the game is that long, and a line so far
// ahead would keep the run going for ever. A script is read only from a regular file of at most
// kMaxBytes.
class Script {
public:
    static constexpr double kMaxSeconds = 86400;
    static constexpr size_t kMaxBytes = 16 << 20;

    struct Line {
        int lineNumber = 0;            // 1-based, in the file
        double seconds = 0;            // when it runs
        std::string verb;              // what it does
        std::vector<std::string> args; // its arguments, unquoted
    };

    // What a verb accepts: the number of arguments and an optional check of their values that
    // returns an error text ("" when fine).
    struct Verb {
        size_t minArgs = 0;
        size_t maxArgs = 0;
        std::function<std::string(const std::vector<std::string>&)> check;
    };
    using VerbTable = std::map<std::string, Verb>;

    // Parses the whole text; on any malformed line returns false with "line N: why" in `error`.
    static bool parse(const std::string& text, const VerbTable& verbs, Script& out, std::string& error);
    // Reads and parses a file; a missing file is an error too.
    static bool load(const std::string& path, const VerbTable& verbs, Script& out, std::string& error);

    const std::vector<Line>& lines() const { return all; }
    bool empty() const { return all.empty(); }
    // The time of the last line (0 for an empty script).
    double lastSeconds() const { return all.empty() ? 0 : all.back().seconds; }
    bool finished() const { return next >= all.size(); }
    // Runs, in order, every line not run yet whose time is at or before `now`.
    void runDue(double now, const std::function<void(const Line&)>& run);
    // The next line not run yet when its time is at or before `now` (it then counts as run), else
    // null.
    const Line* takeDue(double now);
    // The lines not run yet, in order.
    std::vector<Line> unrun() const;

    // Argument checks for verb tables.
    static std::string checkFractions(const std::vector<std::string>& args); // numbers in 0..1
    static std::string checkInts(const std::vector<std::string>& args);      // whole numbers
    // Coordinates: each a fraction of the visible width or height (0 to 1), or points from the
    // visible area's lower-left corner written with "px" ("568px").
    static std::string checkCoordinates(const std::vector<std::string>& args);
    // Points from the visible area's lower-left corner of a coordinate checkCoordinates accepted,
    // on an axis `extent` points long.
    static float coordinate(const std::string& arg, float extent);
    // True for a coordinate in points ("568px").
    static bool isPoints(const std::string& arg);
    // The value of an argument checkFractions accepted. Read as a double and narrowed, since
    // std::stof throws on fractions too small for a float (1e-50).
    static float fraction(const std::string& arg);

private:
    std::vector<Line> all; // sorted by time, stable
    size_t next = 0;       // first line not run yet
};
