// The level script "levels.txt", one battle per line, read the way the battle reads it (the text
// ends at its first NUL, lines split at line feeds) and each line parsed into its spawn table: any
// text gives a table whose lists match and whose rows are lanes of the battlefield, and every log
// line it causes stays one printable line.

#include "fuzz/FuzzSupport.h"
#include "game/battle/LevelLine.h"
#include "game/shell/TextHelpers.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::routeLog(&keepLogLine), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (size_t nul = text.find('\0'); nul != std::string::npos) {
        text.resize(nul);
    }
    const std::vector<std::string> lines = TextHelpers::splitString(text, '\n');
    // A campaign has a handful of days; more lines only repeat the work.
    for (size_t level = 0; level < lines.size() && level < 32; ++level) {
        logLines().clear();
        const LevelLine line = LevelLine::parse(lines[level], static_cast<int>(level));
        FUZZ_CHECK("level_script",
                   line.spawnNames.size() == line.spawnSeconds.size() &&
                       line.spawnNames.size() == line.spawnRows.size(),
                   "the spawn lists of a line differ in length");
        for (size_t i = 0; i < line.spawnNames.size(); ++i) {
            FUZZ_CHECK("level_script", line.spawnRows[i] >= 0 && line.spawnRows[i] < LevelLine::kLaneCount,
                       "a spawn row outside the battlefield's lanes");
            const std::string& name = line.spawnNames[i];
            FUZZ_CHECK("level_script", !name.empty() && name.find_first_of("#@\n") == std::string::npos,
                       "a spawn kind name that is empty or holds a separator");
        }
        for (const std::string& logged : logLines()) {
            bool printable = fuzz::isStrictUtf8(logged);
            for (unsigned char c : logged) {
                printable = printable && c >= 0x20 && c != 0x7F;
            }
            FUZZ_CHECK("level_script", printable, "a log line carries raw control bytes or invalid UTF-8");
        }
    }
    logLines().clear();
    return 0;
}
