// `morvek-desktop`: the game in an SDL2 window, or one frame of it written as a PNG with no display.
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/DesktopScriptVerbs.h"
#include "hosts/desktop/GameScreenOpener.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/Script.h"

#include <cstdio>
#include <cstring>

namespace {

void printUsage() {
    std::fprintf(stderr,
                 "usage: morvek-desktop [--frame WxH] [--start battle|map|prepare|home] [--level N]\n"
                 "                      [--script FILE] [--profile FILE] [--assets DIR] [--record FILE] [--demo]\n"
                 "                      [--screenshot-at SECONDS --out PNG]\n\n"
                 "  --frame WxH          window size (default 1136x640); with --screenshot-at, the\n"
                 "                       frame in pixels\n"
                 "  --start NAME         open that screen directly after the launch\n"
                 "  --level N            the campaign day for --start battle or prepare (0 to 15)\n"
                 "  --script FILE        timed input lines, SECONDS VERB ARGS, as for morvek play (tap,\n"
                 "                       drag, back, clock, purchase, text, dump)\n"
                 "  --profile FILE       the SQLite profile (default: in the user's data directory;\n"
                 "                       with --screenshot-at, a throw-away profile)\n"
                 "  --assets DIR         an asset folder searched before the generated tree (repeatable)\n"
                 "  --record FILE        record every battle for morvek replay (the first into FILE,\n"
                 "                       the next ones beside it as FILE-2, FILE-3 ...)\n"
                 "  --demo               show the engine demo in place of the game\n"
                 "  --screenshot-at S    no window: step S seconds of game time, write the frame to --out\n"
                 "\nkeys: Escape or Backspace = back, F5 = clock +24 h, F6 = complete a purchase,\n"
                 "      F12 = screenshot beside the profile\n");
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage();
            return 0;
        }
    }
    CommandArgs args(argc, argv, 1,
                     {{"frame", "start", "level", "script", "screenshot-at", "out", "profile", "record"}, {"assets"}, {"demo"}});
    DesktopOptions options;
    float width = 1136, height = 640;
    args.sizeValue("frame", width, height);
    const auto level = args.intValue("level");
    const auto seconds = args.doubleValue("screenshot-at");
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "morvek-desktop: %s\n", why.c_str());
        return 2;
    };
    if (!args.ok()) {
        printUsage();
        return fail(args.error());
    }
    if (!args.positional().empty()) {
        return fail("unexpected argument \"" + args.positional().front() + "\"");
    }
    if (seconds.has_value() != args.has("out")) {
        return fail("--screenshot-at and --out go together");
    }
    if (seconds && *seconds < 0) {
        return fail("--screenshot-at needs a time of 0 seconds or more");
    }
    if (level && (*level < 0 || *level > 15)) {
        return fail("--level needs a day from 0 (the tutorial) to 15");
    }
    GameScreenOpener opener;
    const std::string start = args.value("start").value_or("");
    if (!start.empty() && !opener.isAvailable(start)) {
        std::string why;
        opener.open(start, level, why);
        return fail(why);
    }
    if (level && start.empty()) {
        return fail("--level goes with --start battle or --start prepare");
    }

    options.width = static_cast<int>(width);
    options.height = static_cast<int>(height);
    options.offscreen = seconds.has_value();
    options.profilePath = args.value("profile").value_or("");
    options.extraAssetDirs = args.values("assets");
    options.demo = args.has("demo");
    options.recordPath = args.value("record").value_or("");
    DesktopHost host(options);
    if (!host.ok()) {
        return fail(host.error());
    }

    DesktopScriptVerbs verbs(host);
    Script script;
    if (auto file = args.value("script")) {
        std::string why;
        if (!Script::load(*file, verbs.verbs(), script, why)) {
            return fail(*file + ": " + why);
        }
        host.setScript(&script, &verbs);
    }

    host.launch();
    if (!start.empty()) {
        std::string why;
        if (!host.openStart(opener, start, level, why)) {
            return fail(why);
        }
    }
    return seconds ? host.runScreenshot(*seconds, *args.value("out")) : host.runWindow();
}
