// JSON documents (skeleton files, scene dumps, analytics lines) read by the strict parser: any
// bytes must give a value or an error, never a crash, and what parses must survive a round trip.

#include "engine/base/Json.h"
#include "fuzz/FuzzSupport.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::routeLog(nullptr), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // A failed parse leaves the target as it was.
    engine::JsonValue value = engine::JsonValue::makeArray();
    value.append("before");
    const engine::JsonValue before = value;
    engine::JsonError error;
    if (!engine::JsonValue::parse(text, value, &error)) {
        FUZZ_CHECK("json", value == before, "a refused document changed the target value");
        FUZZ_CHECK("json", !error.message.empty() && error.line >= 1 && error.column >= 1,
                   "a refused document gave no usable error: " + error.describe());
        return 0;
    }

    // What parsed is written back and reads as the same value.
    const std::string dumped = value.dump();
    engine::JsonValue again;
    FUZZ_CHECK("json", engine::JsonValue::parse(dumped, again, &error),
               "the dump of a parsed value does not parse: " + error.describe());
    FUZZ_CHECK("json", again == value, "the dump of a parsed value reads back different: " + dumped);
    FUZZ_CHECK("json", again.dump() == dumped, "dumping is not stable: " + dumped);

    // The forgiving reads never fail on any shape of value.
    for (size_t i = 0; i < value.size() + 1 && i < 64; ++i) {
        (void)value[i].asNumber();
    }
    for (const engine::JsonValue::Member& member : value.members()) {
        FUZZ_CHECK("json", value.find(member.first) != nullptr, "a member is not found by its own key");
    }
    (void)value["bones"]["missing"][3].asString();
    return 0;
}
