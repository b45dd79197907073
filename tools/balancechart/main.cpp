// morvek-balancechart: turns a `morvek campaign --autopilot --json` report into the balance chart
// (a PNG) and the balance table (Markdown on standard output); reports of more runs (other seeds)
// given after the chart add a table of the attempts and wall left of every day in every run.
// Each --player NAME=REPORT draws that run's wall left as a line of its own (at most three); with
// none, the first report's run is the one line.
//
//   morvek-balancechart CAMPAIGN.json CHART.png [MORE.json ...] [--player NAME=REPORT ...] [--title TEXT]
#include "tools/balancechart/BalanceChart.h"

#include "engine/base/Json.h"
#include "game/battle/EnemyKinds.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A kind the enemy table marks as a general, by its script name.
bool isGeneral(const std::string& kind) {
    // A name without a row in the table gives null and counts as no general.
    const EnemyKind* row = EnemyKinds::findByScriptName(kind);
    return row && row->general;
}

bool readReport(const std::string& path, engine::JsonValue& report) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    engine::JsonError error;
    // A file that did not open is caught first, so no parse is tried and the message carries no
    // parse error. The days array is checked here because the callers go through it directly.
    if (!file || !engine::JsonValue::parse(text.str(), report, &error) || !report["days"].isArray()) {
        std::fprintf(stderr, "morvek-balancechart: %s is not a campaign report%s%s\n", path.c_str(),
                     file ? ": " : "", file ? error.describe().c_str() : "");
        return false;
    }
    return true;
}

std::string joined(const engine::JsonValue& list, const char* separator) {
    std::string out;
    for (const engine::JsonValue& item : list.elements()) {
        // The separator goes before an item, and only once there is text, so none trails at the
        // end.
        out += (out.empty() ? "" : separator) + item.asString();
    }
    return out;
}

// A day of a campaign report as the chart draws it.
BalanceChart::Day chartDay(const engine::JsonValue& d) {
    BalanceChart::Day day;
    day.day = static_cast<int>(d["day"].asNumber());
    day.units = static_cast<int>(d["spawnEntries"].asNumber());
    const double gameTime = d["gameTime"].asNumber();
    // A day without battle time gives 0 instead of a division by zero. Health of 9000 over 120
    // seconds gives 75.
    day.healthPerSecond = gameTime > 0 ? d["enemyHealth"].asNumber() / gameTime : 0;
    day.attempts = static_cast<int>(d["attempts"].asNumber());
    day.won = d["result"].asString() == "win";
    const double wallMax = d["wallMaxHealth"].asNumber();
    // Only a won day has wall left; a lost one stays 0 whatever health the report holds. A win
    // with 450 of 600 gives 75.
    day.wallLeftPercent = day.won && wallMax > 0 ? 100.0 * d["wallHealth"].asNumber() / wallMax : 0;
    for (const engine::JsonValue& kind : d["kinds"].elements()) {
        // One general among the day's kinds is enough to mark it.
        day.general = day.general || isGeneral(kind.asString());
    }
    return day;
}

} // namespace

int main(int argc, char** argv) {
    // The first report and the chart's path are taken by position, so options are read from the
    // third argument on.
    if (argc < 3) {
        std::fprintf(stderr, "usage: morvek-balancechart CAMPAIGN.json CHART.png [MORE.json ...] "
                             "[--player NAME=REPORT ...] [--title TEXT]\n");
        return 2;
    }
    std::string title = "Campaign balance, played by the autopilot";
    std::vector<std::string> more;
    std::vector<BalanceChart::Player> players;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
            title = argv[++i];
        } else if (std::strcmp(argv[i], "--player") == 0 && i + 1 < argc) {
            const std::string spec = argv[++i];
            // Splits at the first equals sign, so the path may hold more of them but the name may
            // not: "casual=runs/a=b.json" gives "casual" and "runs/a=b.json". A sign at position 0
            // would leave the name empty and is refused.
            const size_t equals = spec.find('=');
            engine::JsonValue run;
            if (equals == std::string::npos || equals == 0) {
                std::fprintf(stderr, "morvek-balancechart: --player takes NAME=REPORT, not %s\n", spec.c_str());
                return 2;
            }
            // Read while the arguments are still being gone through, so a bad player report ends
            // the program before any table is printed.
            if (!readReport(spec.substr(equals + 1), run)) {
                return 1;
            }
            BalanceChart::Player player{spec.substr(0, equals), {}};
            for (const engine::JsonValue& d : run["days"].elements()) {
                player.days.push_back(chartDay(d));
            }
            players.push_back(player);
        } else {
            // Only the path is kept here; these reports are opened after the first table has been
            // printed.
            more.push_back(argv[i]);
        }
    }
    engine::JsonValue report;
    if (!readReport(argv[1], report)) {
        return 1;
    }
    std::vector<BalanceChart::Day> days;
    std::printf(
        "| day | kinds | units | generals | enemy health | per second | attempts | result | ended by | "
        "battle time | wall left | archer left | gold earned |\n");
    std::printf("|----:|------:|------:|:---------|------:|------:|------:|:------|:------|------:|------:|--"
                "----:|------:|\n");
    for (const engine::JsonValue& d : report["days"].elements()) {
        const BalanceChart::Day day = chartDay(d);
        const double gameTime = d["gameTime"].asNumber();
        // Collected as a JSON array so that joined can turn it into one table cell, in the order
        // of the day's kinds.
        engine::JsonValue generals = engine::JsonValue::makeArray();
        for (const engine::JsonValue& kind : d["kinds"].elements()) {
            if (isGeneral(kind.asString())) {
                generals.append(kind.asString());
            }
        }
        // The chart gets the same converted day as the table row, so their units, rates and
        // percentages cannot differ.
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
            // A day not won has no closing figures to show, so its last five columns are dashes;
            // they keep the row at the 13 columns of the header.
            std::printf("| %d | %zu | %d | %s | %.0f | %.1f | %d | %s | - | - | - | - | - |\n", day.day,
                        d["kinds"].size(), day.units, generalText.c_str(), d["enemyHealth"].asNumber(),
                        day.healthPerSecond, day.attempts, d["result"].asString().c_str());
        }
    }
    if (!more.empty()) {
        // Every run's attempts and wall left, day by day.
        std::vector<engine::JsonValue> runs(1, report);
        for (const std::string& path : more) {
            // The report is parsed straight into its place in the list. The first report already
            // stands at the front, so columns follow the order of the command line.
            runs.emplace_back();
            if (!readReport(path, runs.back())) {
                return 1;
            }
        }
        std::printf("\n| day |");
        for (const engine::JsonValue& run : runs) {
            // dump writes the seed as JSON text, which works whether it is a number or a string; a
            // report without one gets a question mark.
            std::printf(" seed %s |", run.contains("seed") ? run["seed"].dump().c_str() : "?");
        }
        std::printf("\n|----:|");
        for (size_t i = 0; i < runs.size(); ++i) {
            std::printf("------:|");
        }
        std::printf("\n");
        // The first report sets the rows, and runs are matched by position in their lists, not by
        // day number. Days a longer run has beyond the first report are not shown.
        for (size_t d = 0; d < report["days"].size(); ++d) {
            std::printf("| %g |", report["days"][d]["day"].asNumber());
            for (const engine::JsonValue& run : runs) {
                // A run that ended earlier still needs a cell in the row, or the columns after it
                // would shift left.
                if (d >= run["days"].size()) {
                    std::printf(" - |");
                    continue;
                }
                const engine::JsonValue& day = run["days"][d];
                const double wallMax = day["wallMaxHealth"].asNumber();
                if (day["result"].asString() == "win" && wallMax > 0) {
                    std::printf(" won at %g, %.0f%% |", day["attempts"].asNumber(),
                                100.0 * day["wallHealth"].asNumber() / wallMax);
                } else {
                    std::printf(" lost %g |", day["attempts"].asNumber());
                }
            }
            std::printf("\n");
        }
    }
    // With no player named, the first report's days serve twice: for the upper two panels and as
    // the single wall line.
    if (players.empty()) {
        players.push_back({"the run", days});
    }
    std::string why;
    // The number of days in the first report sets the axis for the player lines too. The chart
    // comes last, so when it fails the tables are already on standard output and only the exit
    // code and the message tell of it.
    if (!BalanceChart::writePng(days, players, title, argv[2], 1200, 900, why)) {
        std::fprintf(stderr, "morvek-balancechart: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
