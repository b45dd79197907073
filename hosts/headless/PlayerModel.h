#pragma once

#include <optional>
#include <string>

// The human limits of a kind of player, as the autopilot plays under them: how late it reacts,
// how far its taps fall from the point aimed at, how fast it taps, and which of the battle's and
// the shop's finer moves it makes at all. Three models: a novice in the first days of the game, a
// casual player who knows the game, and the expert, who is the autopilot without limits (it sees
// everything at once and never misses its point).
struct PlayerModel {
    enum class Skill { Novice, Casual, Expert };
    // Which special spears it fires, and at what.
    enum class Specials {
        None,       // normal spears only
        BigTargets, // fire on the Frost giant's shield (only fire wears it) and Thrackus, and on
                    // Croctus and giants what those two can spare, bombs on a general or a clump of four, ice on a knight about to
                    // reach the wall
        All         // the autopilot's full rules (fans for tridents, ice on what would get away)
    };
    // How it spends on the war preparation screen.
    enum class Shopping {
        Little,       // one thing a visit, the first on the screen it can afford twice over
        FirstOffered, // down the screen's panels in order, each item it can afford once a visit
        ForTheDay     // the autopilot's plan for the day ahead (AutopilotShopper)
    };

    Skill skill = Skill::Expert;
    const char* name = "expert";
    // Seconds from a unit coming into view to the first tap at it (0: the frame it shows).
    float reactionSeconds = 0;
    // Seconds at least between taps at different targets: the finger travels and settles again.
    float retargetSeconds = 0;
    // Standard deviation of a tap around the point aimed at, as a fraction of the screen's width,
    // drawn on both axes (0: only the autopilot's own fine jitter).
    float tapSpread = 0;
    // Taps per second at most (0: whenever the archer can fire).
    float tapsPerSecond = 0;
    bool leadsTargets = true;      // aims where a walking unit will be when the spear gets there
    bool shootsProjectiles = true; // shoots down axes, ice balls and Croctus bolts in flight
    // Weighs every unit by how soon and how hard it hits and picks a line no other unit stands in;
    // else taps the unit nearest the wall, whoever stands in the spear's way.
    bool weighsThreats = true;
    bool countsDamageInFlight = true; // does not tap again at a unit the spears in flight will kill
    Specials specials = Specials::All;
    bool usesHero = true;      // places the hired hero in the busiest lane
    float potionBelow = -1;    // drinks a potion below this fraction of Morvek's health (-1: the
                               // autopilot's own rule by what flies at him)
    bool usesLifeSavers = true; // spends an owned life saver on the fallen wall
    Shopping shopping = Shopping::ForTheDay;

    // The model of a skill.
    static const PlayerModel& of(Skill skill);
    // "novice", "casual" or "expert"; nothing for any other word.
    static std::optional<Skill> parse(const std::string& word);
    // The three names, for help texts: "novice|casual|expert".
    static const char* names();

    bool isExpert() const { return skill == Skill::Expert; }
};
