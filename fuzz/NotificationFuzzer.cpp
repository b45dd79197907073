// Remote notifications: seven texts from the push service (split at the field separator), handed
// to the game through its entry point and straight to the shell. Whatever they hold, nothing in
// them is executed or called, only a "GOODIE" is stored, every text stored in the profile is valid
// UTF-8, and every log line they reach stays one printable line.

#include "engine/scene/Director.h"
#include "engine/services/ModifiedUtf8.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/StandInJavaBridge.h"
#include "fuzz/FuzzSupport.h"
#include "game/main/AppEntry.h"
#include "game/shell/RemoteNotifications.h"

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
}

void keepLogLine(const std::string& line) {
    logLines().push_back(line);
}

engine::Director& director() {
    // One for the process, as on a device; each input gets a fresh profile and bridge.
    static engine::Director* instance = [] {
        auto* made = new engine::Director();
        engine::Director::setCurrent(made);
        return made;
    }();
    return *instance;
}

// What the notification left behind, checked against what it said.
void checkAfter(const char* path, engine::SqliteKeyValueStore& store, engine::StandInJavaBridge& bridge,
                bool goodie, const std::string& key) {
    const std::string where = std::string(path) + ": ";
    FUZZ_CHECK("notification", bridge.records().empty(),
               where + "a notification made a call to the Java side");
    bool anyRemoteKey = false;
    for (const engine::KeyValueStore::Entry& entry : store.entries()) {
        if (entry.key.rfind("RN_", 0) != 0) {
            continue;
        }
        anyRemoteKey = true;
        if (entry.type == engine::KeyValueStore::ValueType::String) {
            FUZZ_CHECK("notification", fuzz::isStrictUtf8(std::get<std::string>(entry.value)),
                       where + entry.key + " holds text that is not valid UTF-8");
        }
    }
    FUZZ_CHECK("notification", anyRemoteKey == goodie,
               where + (goodie ? "a GOODIE was not stored" : "a notification of another kind was stored"));
    if (goodie) {
        FUZZ_CHECK("notification", store.getIntegerForKey("RN_IS_ENABLE") == 1,
                   where + "a GOODIE was not enabled");
        if (fuzz::isStrictUtf8(key)) {
            FUZZ_CHECK("notification", store.getStringForKey("RN_KEY") == key,
                       where + "a valid key was not kept as sent");
        }
    }
    for (const std::string& line : logLines()) {
        bool printable = fuzz::isStrictUtf8(line);
        for (unsigned char c : line) {
            printable = printable && c >= 0x20 && c != 0x7F;
        }
        FUZZ_CHECK("notification", printable,
                   where + "a log line carries raw control bytes or invalid UTF-8");
    }
    logLines().clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::routeLog(&keepLogLine), true);
    (void)quiet;
    const std::vector<std::string> f = fuzz::splitFields(data, size, 7);
    engine::Director& game = director();
    logLines().clear();

    // As the Java side's callback delivers it: modified UTF-8 texts into the entry point.
    {
        std::unique_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::open(":memory:");
        engine::StandInJavaBridge bridge;
        engine::Services services;
        services.userDefault = store.get();
        services.javaBridge = &bridge;
        game.setServices(services);
        AppEntry::remoteNotification(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
        checkAfter("entry point", *store, bridge, engine::fromModifiedUtf8(f[6]) == "GOODIE",
                   engine::fromModifiedUtf8(f[2]));
    }
    // Raw bytes straight into the shell, as another host might hand them over.
    {
        std::unique_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::open(":memory:");
        engine::StandInJavaBridge bridge;
        engine::Services services;
        services.userDefault = store.get();
        services.javaBridge = &bridge;
        game.setServices(services);
        RemoteNotifications::callOurMethodAfterGCM(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
        checkAfter("shell", *store, bridge, f[6] == "GOODIE", f[2]);
    }
    game.setServices(engine::Services());
    return 0;
}
