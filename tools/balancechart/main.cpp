// morvek-balancechart: turns a `morvek campaign --autopilot --json` report into the balance chart
// (a PNG) and the balance table (Markdown on standard output).
//
//   morvek-balancechart CAMPAIGN.json CHART.png [--title TEXT]
#include "BalanceChart.h"

#include "engine/base/Json.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool isGeneral(const std::string& kind) {
    return kind == "croctus" || kind == "frost_giant" || kind == "thrackus";
}

std::string joined(const engine::JsonValue& list, const char* separator) {
    std::string out;
    for (const engine::JsonValue& item : list.elements()) {
        out += (out.empty() ? "" : separator) + item.asString();
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: morvek-balancechart CAMPAIGN.json CHART.png [--title TEXT]\n");
        return 2;
    }
    std::string title = "Campaign balance, played by the autopilot";
    for (int i = 3; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--title") == 0) {
            title = argv[i + 1];
        }
    }
    std::ifstream file(argv[1]);
    std::stringstream text;
    text << file.rdbuf();
    engine::JsonValue report;
    engine::JsonError error;
    if (!file || !engine::JsonValue::parse(text.str(), report, &error) || !report["days"].isArray()) {
        std::fprintf(stderr, "morvek-balancechart: %s is not a campaign report%s%s\n", argv[1],
                     file ? ": " : "", file ? error.describe().c_str() : "");
        return 1;
    }

    std::vector<BalanceChart::Day> days;
    std::printf(
        "| day | kinds | units | generals | enemy health | per second | attempts | result | ended by | "
        "battle time | wall left | archer left | gold earned |\n");
    std::printf("|----:|------:|------:|:---------|------:|------:|------:|:------|:------|------:|------:|--"
                "----:|------:|\n");
    for (const engine::JsonValue& d : report["days"].elements()) {
        BalanceChart::Day day;
        day.day = static_cast<int>(d["day"].asNumber());
        day.units = static_cast<int>(d["spawnEntries"].asNumber());
        const double gameTime = d["gameTime"].asNumber();
        day.healthPerSecond = gameTime > 0 ? d["enemyHealth"].asNumber() / gameTime : 0;
        day.attempts = static_cast<int>(d["attempts"].asNumber());
        day.won = d["result"].asString() == "win";
        const double wallMax = d["wallMaxHealth"].asNumber();
        day.wallLeftPercent = day.won && wallMax > 0 ? 100.0 * d["wallHealth"].asNumber() / wallMax : 0;
        engine::JsonValue generals = engine::JsonValue::makeArray();
        for (const engine::JsonValue& kind : d["kinds"].elements()) {
            if (isGeneral(kind.asString())) {
                generals.append(kind.asString());
                day.general = true;
            }
        }
        days.push_back(day);
        const std::string generalText = generals.size() > 0 ? joined(generals, ", ") : "-";
        if (day.won) {
            std::printf("| %d | %zu | %d | %s | %.0f | %.1f | %d | win | %s | %.0f of %.0f s | %.0f%% | %.0f "
                        "of %.0f | %.0f |\n",
                        day.day, d["kinds"].size(), day.units, generalText.c_str(),
                        d["enemyHealth"].asNumber(), day.healthPerSecond, day.attempts,
                        d["endedBy"].asString().c_str(), d["elapsedSeconds"].asNumber(), gameTime,
                        day.wallLeftPercent, d["archerHealth"].asNumber(), d["archerMaxHealth"].asNumber(),
                        d["battleGold"].asNumber());
        } else {
            std::printf("| %d | %zu | %d | %s | %.0f | %.1f | %d | %s | - | - | - | - | - |\n", day.day,
                        d["kinds"].size(), day.units, generalText.c_str(), d["enemyHealth"].asNumber(),
                        day.healthPerSecond, day.attempts, d["result"].asString().c_str());
        }
    }
    std::string why;
    if (!BalanceChart::writePng(days, title, argv[2], 1200, 900, why)) {
        std::fprintf(stderr, "morvek-balancechart: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
