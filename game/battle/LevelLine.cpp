/*
 * Turns one line of the level script into a LevelLine by splitting it in stages: '#' separates
 * fields, '@' separates a name from its value, and ',' and ':' break an enemy's value into spawn
 * pairs. Four reserved names set a single number each; any other non-empty name goes to
 * addSpawnPairs(), which appends to the parallel spawn lists. Problems are logged and reading goes
 * on, so parse() returns whatever could be read, with defaults for the rest.
 */
#include "game/battle/LevelLine.h"

#include "engine/base/Log.h"
#include "game/shell/TextHelpers.h"

#include <algorithm>

namespace {

// Adds the entries of one kind field's VALUE, pair by pair.
void addSpawnPairs(LevelLine& out, const std::string& name, const std::string& value, int level, size_t field) {
    // For the value "2:10,7:15" this adds two entries under the same name: row 3 at second 10,
    // then lane 7 clamped to 5, which is row 0, at second 15.
    const std::vector<std::string> pairs = TextHelpers::splitString(value, ',');
    for (size_t p = 0; p < pairs.size(); ++p) {
        const std::vector<std::string> parts = TextHelpers::splitString(pairs[p], ':');
        // A skipped pair adds no entry, so the entries after it get indexes one lower. Parts
        // beyond the second are ignored without a log line.
        if (parts.size() < 2) {
            engine::log("levels.txt: level %d, field %zu: pair %zu \"%s\" has no LANE:SECOND, skipped", level, field, p,
                        TextHelpers::printableText(pairs[p]).c_str());
            continue;
        }
        int lane = TextHelpers::leadingInteger(parts[0]);
        if (lane < 1 || lane > LevelLine::kLaneCount) {
            const int clamped = std::clamp(lane, 1, LevelLine::kLaneCount);
            engine::log("levels.txt: level %d, field %zu: lane %d is not one of 1 to %d, taken as lane %d", level,
                        field, lane, LevelLine::kLaneCount, clamped);
            lane = clamped;
        }
        // The three lists grow together, because one index must describe the same spawn in each of
        // them.
        out.spawnNames.push_back(name);
        out.spawnRows.push_back(LevelLine::kLaneCount - lane);
        out.spawnSeconds.push_back(TextHelpers::leadingInteger(parts[1]));
    }
}

} // namespace

LevelLine LevelLine::parse(const std::string& line, int level) {
    LevelLine out;
    const std::vector<std::string> fields = TextHelpers::splitString(line, '#');
    // The first field is the line's label and means nothing to the battle.
    for (size_t f = 1; f < fields.size(); ++f) {
        if (fields[f].empty()) {
            engine::log("levels.txt: level %d, field %zu is empty, skipped", level, f);
            continue;
        }
        const std::vector<std::string> pieces = TextHelpers::splitString(fields[f], '@');
        if (pieces.size() < 2) {
            engine::log("levels.txt: level %d, field %zu \"%s\" is not NAME@VALUE, skipped", level, f,
                        TextHelpers::printableText(fields[f]).c_str());
            continue;
        }
        // Only a warning: "a@1:5@b" is still read as name "a" with value "1:5".
        if (pieces.size() > 2) {
            engine::log("levels.txt: level %d, field %zu has more than one '@'; the text after the second is "
                        "ignored",
                        level, f);
        }
        const std::string& name = pieces[0];
        const std::string& value = pieces[1];
        // A reserved name given twice keeps its last value, while a repeated enemy name adds
        // further entries to the lists.
        if (name == "key_number") {
            out.keyCarrierIndex = TextHelpers::leadingInteger(value);
        } else if (name == "score") {
            out.scoreValue = TextHelpers::leadingInteger(value);
        } else if (name == "game_time") {
            out.gameTime = TextHelpers::leadingInteger(value);
            if (out.gameTime > kMaxGameTime) {
                engine::log("levels.txt: level %d, field %zu: game_time %d is longer than a day of game time (%d s), "
                            "taken as %d",
                            level, f, out.gameTime, kMaxGameTime, kMaxGameTime);
                out.gameTime = kMaxGameTime;
            }
        } else if (name == "revive_stun") {
            // The number as read is kept to compare with the clamped one: 45 becomes 30 and is
            // logged, 12 stays 12 without a log line.
            const int seconds = TextHelpers::leadingInteger(value);
            out.reviveStunSeconds = std::clamp(seconds, 0, kMaxReviveStun);
            if (out.reviveStunSeconds != seconds) {
                engine::log("levels.txt: level %d, field %zu: revive_stun %d is not 0 to %d s, taken as %d", level, f,
                            seconds, kMaxReviveStun, out.reviveStunSeconds);
            }
        } else if (name.empty()) {
            engine::log("levels.txt: level %d, field %zu has no enemy name, skipped", level, f);
        } else {
            addSpawnPairs(out, name, value, level, f);
        }
    }
    return out;
}
