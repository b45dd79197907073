// Order IDs typed by the player on their way to a Java string: any bytes must become valid
// modified UTF-8, come back as valid UTF-8, and reach the Java side's method as valid modified
// UTF-8 with nothing for the bridge to repair.

#include "engine/scene/Director.h"
#include "engine/services/ModifiedUtf8.h"
#include "engine/services/StandInJavaBridge.h"
#include "fuzz/FuzzSupport.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/Purchases.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

size_t& repairLines() {
    static size_t count = 0;
    return count;
}

void countRepairs(const std::string& line) {
    if (line.find("is not modified UTF-8") != std::string::npos) {
        ++repairLines();
    }
}

struct JavaSide {
    engine::Director director;
    engine::StandInJavaBridge bridge;
    std::vector<std::string> received; // the order ID texts as the Java method got them
};

JavaSide& javaSide() {
    static JavaSide* side = [] {
        auto* made = new JavaSide();
        engine::Director::setCurrent(&made->director);
        made->bridge.registerStaticMethod(ActivityCalls::kActivityClass, "postOrderIdsOnUrl", "(Ljava/lang/String;)V",
                                          [made](const std::vector<engine::JavaValue>& args) {
                                              made->received.push_back(args.empty() ? "" : args[0].asString());
                                              return engine::JavaValue();
                                          });
        engine::Services services;
        services.javaBridge = &made->bridge;
        made->director.setServices(services);
        return made;
    }();
    return *side;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::routeLog(&countRepairs), true);
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string modified = engine::toModifiedUtf8(bytes);
    FUZZ_CHECK("order_id", engine::isValidModifiedUtf8(modified) && fuzz::isStrictModifiedUtf8(modified),
               "toModifiedUtf8 gave text Java would refuse");
    const std::string back = engine::fromModifiedUtf8(modified);
    FUZZ_CHECK("order_id", fuzz::isStrictUtf8(back), "fromModifiedUtf8 gave text that is not valid UTF-8");
    FUZZ_CHECK("order_id", back == engine::toValidUtf8(bytes),
               "the way through modified UTF-8 and back differs from the direct repair");
    if (fuzz::isStrictUtf8(bytes)) {
        FUZZ_CHECK("order_id", back == bytes, "valid text did not come back unchanged");
    }
    // The validator agrees with the independent reading of the format.
    FUZZ_CHECK("order_id", engine::isValidModifiedUtf8(bytes) == fuzz::isStrictModifiedUtf8(bytes),
               "isValidModifiedUtf8 misjudges arbitrary bytes");
    FUZZ_CHECK("order_id", fuzz::isStrictUtf8(engine::fromModifiedUtf8(bytes)),
               "fromModifiedUtf8 of arbitrary bytes gave text that is not valid UTF-8");

    JavaSide& side = javaSide();
    side.received.clear();
    repairLines() = 0;
    Purchases::postOrderIdsOnUrl(std::string(bytes));
    FUZZ_CHECK("order_id", side.received.size() == 1, "the order IDs did not reach the Java side");
    FUZZ_CHECK("order_id", fuzz::isStrictModifiedUtf8(side.received[0]),
               "the Java side got text that is not modified UTF-8");
    FUZZ_CHECK("order_id", side.received[0] == modified,
               "the Java side got other text than the conversion gives");
    FUZZ_CHECK("order_id", repairLines() == 0, "the bridge had to repair the text on its way");
    // Freed within the input, so the leak check has nothing to look into.
    side.bridge.clearRecords();
    side.received.clear();
    return 0;
}
