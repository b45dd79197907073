#include "hosts/headless/LaunchCommand.h"

#include "engine/base/Json.h"
#include "engine/scene/Director.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/HeadlessHost.h"

#include <cstdio>

int LaunchCommand::run(int argc, char** argv) {
    CommandArgs args(argc, argv, 2, {{"frame", "profile", "clock"}, {}, {"json"}});
    HeadlessOptions options;
    if (!args.has("frame") && args.ok()) {
        std::fprintf(stderr, "morvek launch: --frame WIDTHxHEIGHT is required, e.g. --frame 1136x640\n");
        return 2;
    }
    args.sizeValue("frame", options.frameWidth, options.frameHeight);
    auto clock = args.doubleValue("clock");
    if (args.ok() && !args.positional().empty()) {
        std::fprintf(stderr, "morvek launch: unexpected argument \"%s\"\n",
                     args.positional().front().c_str());
        return 2;
    }
    if (args.ok() && clock && *clock < 0) {
        std::fprintf(stderr, "morvek launch: --clock needs a number of seconds of 0 or more\n");
        return 2;
    }
    if (!args.ok()) {
        std::fprintf(stderr, "morvek launch: %s\n", args.error().c_str());
        return 2;
    }
    options.profilePath = args.value("profile").value_or("");
    options.clockSeconds = clock;

    HeadlessHost host(options);
    if (host.profile().isHeldElsewhere()) {
        std::fprintf(stderr, "morvek launch: %s; the game was not launched\n", host.profile().lastError().c_str());
        return 1;
    }
    if (host.profile().wasRecovered()) {
        std::fprintf(
            stderr,
            "morvek launch: the profile was not readable; it was kept aside as %s and a fresh one started\n",
            host.profile().recoveredPath().c_str());
    }
    const bool firstRun = host.profile().getIntegerForKey("is_userdefaults_set") == 0;
    host.launchGame();
    host.stepFrame();

    engine::Director& director = host.director();
    const engine::Size design = director.getWinSize();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    if (args.has("json")) {
        engine::JsonValue out = engine::JsonValue::makeObject();
        out.set("designWidth", design.width);
        out.set("designHeight", design.height);
        out.set("visibleWidth", visible.width);
        out.set("visibleHeight", visible.height);
        out.set("originX", origin.x);
        out.set("originY", origin.y);
        std::printf("%s\n", out.dump().c_str());
    } else {
        std::printf("morvek launch: frame %gx%g, %s\n", static_cast<double>(options.frameWidth),
                    static_cast<double>(options.frameHeight),
                    firstRun ? "first run (profile written)" : "existing profile");
        std::printf("  design resolution %g x %g\n", static_cast<double>(design.width),
                    static_cast<double>(design.height));
        std::printf("  visible size %g x %g at origin (%g, %g)\n", static_cast<double>(visible.width),
                    static_cast<double>(visible.height), static_cast<double>(origin.x),
                    static_cast<double>(origin.y));
    }
    if (host.profile().lastFlushFailed()) {
        std::fprintf(stderr, "morvek launch: the profile could not be saved: %s\n",
                     host.profile().lastError().c_str());
        return 1;
    }
    return 0;
}
