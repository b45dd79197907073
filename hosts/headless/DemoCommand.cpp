/*
 * Turns a command line into a campaign played by the autopilot and reported as text. The arguments
 * fill a CampaignOptions, a place for the pictures is settled, and two callbacks are hung on the
 * options before the CampaignRunner is built: one opens the capture and camera once the host
 * exists, the other prints a line per entry. The string noPictures links these steps: empty means
 * pictures are being taken, otherwise it holds the reason they are not, and it can still change
 * while the game runs. The closing report and exit code are worked out after the camera has
 * finished.
 */
#include "hosts/headless/DemoCommand.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "hosts/driver/BridgeLog.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/CommandHelp.h"
#include "hosts/driver/FrameCapture.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/LogRouter.h"
#include "hosts/headless/CampaignRunner.h"
#include "hosts/headless/DemoCamera.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kFailure = CommandHelp::kFailure;
// The help text and the day heading in it spell this default out as a plain 3, so the two have to
// change together.
constexpr int kDefaultDays = 3;
// Upper bound for parseDays. The --days usage message writes the range as 1-15 by hand and does
// not follow this constant.
constexpr int kLastDay = 15;

using Kind = CommandHelp::Kind;

const CommandHelp& demoHelp() {
    // Built once, on the first call. The same object gives run its grammar and prints the help, so
    // an option added to this list is both parsed and documented.
    static const CommandHelp help(
        "morvek demo",
        "Plays the game with no window: a fresh install through the tutorial and the first days of the "
        "campaign, every tap the autopilot's, on the real screens. A line for each stage as it happens, and "
        "PNG pictures of what a player would see (when built with the desktop renderer).",
        "",
        {
            {"days", Kind::Value, "N|FIRST-LAST",
             "The tutorial and days 1 to N (default 3); FIRST-LAST plays those days, for a --profile that "
             "reached FIRST."},
            {"out", Kind::Value, "DIR",
             "Where the pictures go (made when missing; default a new folder in the temporary directory)."},
            {"frame", Kind::Value, "WxH", "The frame size of the game and its pictures (default 1136x640)."},
            {"profile", Kind::Value, "FILE", "Play on from this player profile (default a throw-away one)."},
            CommandHelp::verbose(),
            {"log", Kind::OptionalValue, "FILE",
             "Writes every log line into FILE, each with its frame and game time; without FILE, the game's "
             "own "
             "lines show on standard error (the same as -v)."},
            CommandHelp::bridgeLog(),
        });
    return help;
}

int usageError(const std::string& problem) { return demoHelp().usageError(problem); }

// "N" is days 1 to N, "FIRST-LAST" those days; false when it is neither within 1-15.
bool parseDays(const std::string& text, int& first, int& last) {
    // Without a dash the text is a count: "5" gives days 1 to 5. With one it is split at the first
    // dash: "4-9" gives 4 and 9. Both outputs are written only on success, so a refused text
    // leaves the caller's range as it was.
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        const auto count = parseInt(text);
        if (!count || *count < 1 || *count > kLastDay) {
            return false;
        }
        first = 1;
        last = *count;
        return true;
    }
    const auto from = parseInt(text.substr(0, dash));
    const auto to = parseInt(text.substr(dash + 1));
    // Three comparisons bound both ends: from is at least 1, to is at most 15, and from may not
    // exceed to. "3-3" passes as a single day, "9-4" and "10-16" are refused.
    if (!from || !to || *from < 1 || *to > kLastDay || *from > *to) {
        return false;
    }
    first = *from;
    last = *to;
    return true;
}

std::string tutorialLine(const engine::JsonValue& tutorial) {
    // A profile that is past the tutorial has no play to describe, so this returns before the
    // result, time and taps are read.
    if (tutorial["skipped"].asBool()) {
        return "tutorial: skipped, the profile finished it before";
    }
    char line[160];
    // %g drops trailing zeros, so 42.0 seconds reads "42". snprintf cuts a line that would outgrow
    // the buffer instead of writing past it.
    std::snprintf(line, sizeof line, "tutorial: %s in %g s, %g taps through %zu prompts",
                  tutorial["result"].asString().c_str(), tutorial["seconds"].asNumber(),
                  tutorial["taps"].asNumber(), tutorial["prompts"].elements().size());
    return line;
}

std::string dayLine(const engine::JsonValue& day) {
    const int attempts = static_cast<int>(day["attempts"].asNumber());
    char line[200];
    // Anything but "win" counts as a lost day, and the fields that describe a victory are read
    // only below this return.
    if (day["result"].asString() != "win") {
        std::snprintf(line, sizeof line, "day %g: lost at every one of %d attempts", day["day"].asNumber(), attempts);
        return line;
    }
    const double wallMax = day["wallMaxHealth"].asNumber();
    // Share of the wall left, in whole per cent: 75 of 200 is 37.5, which lround takes to 38. A
    // maximum of 0 gives 0 instead of a division by zero.
    const long wall = wallMax > 0 ? std::lround(100 * day["wallHealth"].asNumber() / wallMax) : 0;
    std::snprintf(line, sizeof line, "day %g: won by %s in %g s, %g of %g killed, wall %ld %%, %g gold earned",
                  day["day"].asNumber(), day["endedBy"].asString().c_str(), day["elapsedSeconds"].asNumber(),
                  day["killed"].asNumber(), day["spawnEntries"].asNumber(), wall, day["battleGold"].asNumber());
    std::string text = line;
    if (attempts > 1) {
        text += " (attempt " + std::to_string(attempts) + ")";
    }
    return text;
}

// The runner's progress lines worth a player's eye: what was claimed, bought and rated, attempts
// lost and why a run stopped. The tutorial's prompts and a won attempt are told by the stage lines.
bool worthShowing(const std::string& line) {
    // rfind with position 0 can match only at the start, which makes it a prefix test that does
    // not search the rest of the line.
    if (line.rfind("tutorial:", 0) == 0) {
        return false;
    }
    // All three parts must be present for a line to be dropped: "day 2 attempt 1: win ..." is
    // hidden because dayLine reports that day, while the same line without ": win " is shown.
    return !(line.rfind("day ", 0) == 0 && line.find(" attempt ") != std::string::npos &&
             line.find(": win ") != std::string::npos);
}

// A new folder for the pictures in the temporary directory; "" when none can be made.
std::string freshFolder() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "morvek-demo-XXXXXX").string();
    // mkdtemp replaces the six X in place and creates the folder in the same step, so it needs the
    // string's writable buffer, and pattern holds the final name afterwards.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The pictures are drawn by the desktop host's renderer, linked in when it is built.
#if MORVEK_FRAME_CAPTURE
constexpr bool kCanDraw = true;
#else
// An ordinary constant, so run can branch on it with a plain if and both branches are compiled in
// every build.
constexpr bool kCanDraw = false;
#endif

// A null result has to come with a reason in whyNot: run passes noPictures here, and its closing
// report tests that string, not the pointer.
std::unique_ptr<FrameCapture> openCapture(engine::Director& director, std::string& whyNot) {
#if MORVEK_FRAME_CAPTURE
    return FrameCapture::open(director, whyNot);
#else
    (void)director;
    whyNot = "this build has no frame renderer";
    return nullptr;
#endif
}

} // namespace

int DemoCommand::run(int argc, char** argv) {
    CommandArgs args(argc, argv, 2, demoHelp().grammar());
    // Help is answered before the arguments are judged, so asking for it does not depend on the
    // rest being in order.
    if (args.helpRequested()) {
        return demoHelp().printHelp();
    }
    CampaignOptions options;
    options.firstDay = 1;
    options.lastDay = kDefaultDays;
    // The size is converted ahead of the ok() check, so a malformed WxH is reported there as a
    // usage error.
    args.sizeValue("frame", options.frameWidth, options.frameHeight);
    if (!args.ok()) {
        return usageError(args.error());
    }
    if (!args.positional().empty()) {
        return usageError("unexpected argument \"" + args.positional().front() + "\"");
    }
    if (auto days = args.value("days")) {
        if (!parseDays(*days, options.firstDay, options.lastDay)) {
            return usageError("--days takes N or FIRST-LAST within 1-15, not \"" + *days + "\"");
        }
    }
    options.profilePath = args.value("profile").value_or("");
    options.bridgeLogPath = args.value("bridge-log").value_or("");
    // Tested before the game starts, so a log that cannot be written ends the command at once and
    // not after a long run.
    std::string unwritable;
    if (!options.bridgeLogPath.empty() && !BridgeLog::canWrite(options.bridgeLogPath, unwritable)) {
        std::fprintf(stderr, "morvek demo: %s\n", unwritable.c_str());
        return kFailure;
    }

    // Where the pictures go, and why there are none when there are none.
    std::string noPictures;
    std::string folder;
    if (!kCanDraw) {
        noPictures = "this build has no frame renderer (the desktop host's, built when SDL2, SDL2_image "
                     "and SDL2_mixer are installed; scripts/setup installs them)";
    } else if (auto out = args.value("out")) {
        std::error_code error;
        // The result is not looked at, because create_directories also returns false for a folder
        // that already exists. The is_directory test below accepts new and old folders alike and
        // refuses a plain file of that name.
        std::filesystem::create_directories(*out, error);
        if (!std::filesystem::is_directory(*out, error)) {
            std::fprintf(stderr, "morvek demo: cannot make the folder %s\n", out->c_str());
            return kFailure;
        }
        // Made absolute so that the closing report names the folder in full, wherever the command
        // was started.
        folder = std::filesystem::absolute(*out, error).string();
    } else {
        folder = freshFolder();
        // Failing to make a temporary folder costs only the pictures and the game is still played,
        // whereas a folder asked for with --out that cannot be made ends the command.
        if (folder.empty()) {
            noPictures = "no folder could be made for them in the temporary directory";
        }
    }
    options.drawFrames = noPictures.empty();
    options.waitForCountUp = true;

    // Whole numbers keep the text to "1136x640"; to_string on a floating-point size would add six
    // decimals to each side.
    const std::string frameSize = std::to_string(static_cast<int>(options.frameWidth)) + "x" +
                                  std::to_string(static_cast<int>(options.frameHeight));
    const std::string days = options.firstDay == options.lastDay
                                 ? "day " + std::to_string(options.firstDay)
                                 : "days " + std::to_string(options.firstDay) + " to " + std::to_string(options.lastDay);
    std::error_code noFile;
    // A profile path that names no existing file is a fresh install too. The error_code overload
    // reports trouble as "not there" instead of throwing.
    const bool freshInstall = options.profilePath.empty() || !std::filesystem::exists(options.profilePath, noFile);
    const std::string who = freshInstall ? "a fresh install" : "the profile " + options.profilePath;
    std::printf("morvek demo: %s played by the autopilot at %s: the tutorial, then %s\n", who.c_str(),
                frameSize.c_str(), days.c_str());
    if (!noPictures.empty()) {
        std::printf("no pictures: %s\n", noPictures.c_str());
    }
    // Standard output into a pipe or file is buffered in blocks, so each stage is flushed to
    // appear as it happens.
    std::fflush(stdout);

    // The capture draws with the game's director, so both go before the runner (and its host) does.
    std::unique_ptr<FrameCapture> capture;
    std::unique_ptr<DemoCamera> camera;
    // The captured locals are declared before the runner and outlive it. The capture can only be
    // opened here because it needs the host's director. If that fails, openCapture fills
    // noPictures, so the game goes on and the report at the end gives the reason.
    options.onHostReady = [&](HeadlessHost& host) {
        if (!noPictures.empty()) {
            return;
        }
        capture = openCapture(host.director(), noPictures);
        if (capture) {
            camera = std::make_unique<DemoCamera>(host, *capture, folder);
        } else {
            std::printf("no pictures: %s\n", noPictures.c_str());
        }
    };
    options.onEntry = [](const std::string& part, const engine::JsonValue& entry) {
        // The part decides which fields are read: "tutorial" has its own layout, and any other
        // part is treated as a day.
        std::printf("%s\n", (part == "tutorial" ? tutorialLine(entry) : dayLine(entry)).c_str());
        std::fflush(stdout);
    };

    // The game's own lines would bury the stage lines: they are debug lines, shown with -v.
    LogRouter logs(LogRouter::fromArgs(args));
    if (!logs.ok()) {
        std::fprintf(stderr, "morvek demo: %s\n", logs.error().c_str());
        return kFailure;
    }
    // The steady clock does not jump when the system time is changed, so the measured duration
    // holds.
    const auto started = std::chrono::steady_clock::now();
    CampaignRunner runner(options, [](const std::string& line) {
        if (worthShowing(line)) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
    });
    runner.run();
    std::vector<DemoCamera::Picture> pictures;
    int failures = 0;
    // There is no camera when pictures were ruled out or the capture did not open. Otherwise it
    // finishes while the host still lives, and its list is copied out before the camera is
    // destroyed.
    if (camera) {
        camera->finish();
        pictures = camera->pictures();
        failures = camera->failures();
    }
    // The camera was built on the capture, so it goes first. Left to the end of the scope, the
    // runner, declared last, would be destroyed before either of them.
    camera.reset();
    capture.reset();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("\n%s: the tutorial, then %s; %.0f s of game time in %.1f s\n",
                runner.allWon() ? "played" : "stopped early", days.c_str(), runner.simulatedSeconds(), seconds);
    // Asked again here because the reason may have been filled in by onHostReady after the opening
    // lines were printed.
    if (noPictures.empty()) {
        std::printf("%zu pictures at %s in %s:\n", pictures.size(), frameSize.c_str(), folder.c_str());
        for (const DemoCamera::Picture& picture : pictures) {
            std::printf("  %-22s %s\n", picture.file.c_str(), picture.caption.c_str());
        }
        if (failures > 0) {
            std::printf("%d pictures could not be written (--log says why)\n", failures);
        }
    } else {
        std::printf("no pictures: %s\n", noPictures.c_str());
    }
    if (kCanDraw) {
        std::printf("To play in a window: scripts/run on a machine with a display starts morvek-desktop\n"
                    "(build/hosts/desktop/); the mouse is a finger, Escape the back key.\n");
    } else {
        std::printf("To play in a window: install SDL2 (scripts/setup does), build again, and scripts/run on a\n"
                    "machine with a display starts morvek-desktop.\n");
    }
    // Success needs every day won and every picture written. Having no renderer is not a failure,
    // since the count of failures then stays 0.
    return runner.allWon() && failures == 0 ? 0 : kFailure;
}
