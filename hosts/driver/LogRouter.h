#pragma once

#include "engine/base/Log.h"

#include <cstdio>
#include <string>

class CommandArgs;

// Where a run's log lines go while it lasts: stderr shows the lines at or above a level
// (warnings and errors unless told otherwise) and a file, when given, keeps every line. Each line
// carries the frame number and game time of the running director, so a line can be placed in the
// run: "[frame 1234, 20.57 s] warning: FileUtils: asset "x.png" not found". Installs itself as the
// engine's log sink and puts the previous sink back when it goes.
class LogRouter {
public:
    struct Options {
        engine::LogLevel shownLevel = engine::LogLevel::Warning; // stderr shows this level and above
        std::string filePath;                                    // every line; "" for no file
    };

    explicit LogRouter(const Options& options);
    ~LogRouter();
    LogRouter(const LogRouter&) = delete;
    LogRouter& operator=(const LogRouter&) = delete;

    // The options of a command's `-v` (`--verbose`) and `--log FILE`.
    static Options fromArgs(const CommandArgs& args);

    // False when the file could not be opened for writing; `error()` says why (stderr still works).
    bool ok() const { return problem.empty(); }
    const std::string& error() const { return problem; }

    // A line as it is written: the frame and game time of the running director (none: "-"), the
    // level and the text.
    static std::string stamped(engine::LogLevel level, const std::string& text);

private:
    void write(engine::LogLevel level, const std::string& text);

    Options settings;          // as given
    std::FILE* file = nullptr; // every line, null without a file
    std::string problem;       // why the file is not written, "" when it is
    engine::LogSink previous;  // restored when the router goes
};
