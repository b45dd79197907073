#include "hosts/driver/LogRouter.h"

#include "engine/scene/Director.h"
#include "hosts/driver/CommandArgs.h"

#include <cerrno>
#include <cstring>

LogRouter::LogRouter(const Options& options) : settings(options) {
    if (!settings.filePath.empty()) {
        file = std::fopen(settings.filePath.c_str(), "w");
        if (file) {
            setvbuf(file, nullptr, _IOLBF, 0); // whole lines reach the file even if the run dies
        } else {
            problem = "cannot write the log " + settings.filePath + ": " + std::strerror(errno);
        }
    }
    previous =
        engine::setLogSink([this](engine::LogLevel level, const std::string& text) { write(level, text); });
}

LogRouter::~LogRouter() {
    engine::setLogSink(previous);
    if (file) {
        std::fclose(file);
    }
}

LogRouter::Options LogRouter::fromArgs(const CommandArgs& args) {
    Options options;
    options.filePath = args.value("log").value_or("");
    // `morvek campaign --log` without a file has always meant "show the game's lines".
    if (args.has("verbose") || (args.has("log") && options.filePath.empty())) {
        options.shownLevel = engine::LogLevel::Debug;
    }
    return options;
}

std::string LogRouter::stamped(engine::LogLevel level, const std::string& text) {
    char stamp[64];
    // The director of the run (a Java callback from another thread reads a frame count that is
    // at most one frame out; nothing else in a run logs from another thread).
    if (const engine::Director* director = engine::Director::current()) {
        std::snprintf(stamp, sizeof stamp, "[frame %llu, %.2f s] ",
                      static_cast<unsigned long long>(director->getTotalFrames()), director->getGameTime());
    } else {
        std::snprintf(stamp, sizeof stamp, "[frame -] ");
    }
    return std::string(stamp) + engine::logLevelName(level) + ": " + text;
}

void LogRouter::write(engine::LogLevel level, const std::string& text) {
    const bool shown = level >= settings.shownLevel;
    if (!shown && !file) {
        return;
    }
    const std::string line = stamped(level, text);
    if (shown) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (file) {
        std::fprintf(file, "%s\n", line.c_str());
    }
}
