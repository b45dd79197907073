#pragma once

#include <string>
#include <vector>

// The campaign's balance drawn as one picture: for every day, the enemy units it sends, the enemy
// health it sends per second of battle, and for each player who played the campaign a line of the
// wall health left at the end of the day (with the attempts it took; a lost day at 0 with a cross).
// Three panels over a shared axis of days; days with a general are marked.
class BalanceChart {
public:
    struct Day {
        int day = 0;
        int units = 0;              // spawn entries of the day
        double healthPerSecond = 0; // enemy health sent over the battle's length
        double wallLeftPercent = 0; // wall health left at the win, in percent of the wall's health
        int attempts = 0;           // attempts until the win (or until the run gave up)
        bool won = false;
        bool general = false; // a general comes that day
    };

    // One player's campaign (a player model's run), drawn as one line of the wall left.
    struct Player {
        std::string name;
        std::vector<Day> days; // the days it played, in order; a run that gave up ends early
    };

    // Draws the chart into a PNG file of `width` x `height` pixels: the level script's panels
    // from `days`, a wall line for each of `players` (at most three); false with the reason.
    static bool writePng(const std::vector<Day>& days, const std::vector<Player>& players, const std::string& title,
                         const std::string& path, int width, int height, std::string& error);
};
