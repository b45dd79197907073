#include "hosts/headless/PlayerModel.h"

namespace {

// Where the figures come from, for the two human models:
// - Reaction. A simple visual reaction takes 0.2-0.25 s (Welford, "Reaction Times", 1980; Jensen,
//   "Clocking the Mind", 2006); picking one of several things to do grows it by Hick's law
//   (Hick 1952, Hyman 1953) to about 0.4-0.5 s for the four to eight choices of a battle (which
//   unit, which spear). The finger then travels to the point: by Fitts's law, for taps on a
//   phone about 0.1-0.2 s plus 0.1-0.15 s per bit of difficulty (MacKenzie, "Fitts' law as a
//   research and design tool", 1992; Bi, Li & Zhai, "FFitts law", CHI 2013), 0.3-0.5 s for the
//   2.5-3 bits of a unit some way off. A novice still searches the screen before he chooses.
// - Spread. Careful taps on a phone land with a standard deviation of 1.5-2 mm about the point
//   meant (Holz & Baudisch, "Understanding touch", CHI 2011; Bi, Li & Zhai 2013); hurried taps at
//   moving things spread more (Henze, Rukzio & Boll, "100,000,000 taps", MobileHCI 2011, where
//   errors climb steeply below targets of 8-10 mm). A phone held sideways shows 110-140 mm.
// - Taps a second. A finger taps 5-7 times a second at most when aiming does not matter (the
//   finger-tapping test's norms); aimed taps at new points run at a third to a half of that.
constexpr PlayerModel kNovice = [] {
    PlayerModel model;
    model.skill = PlayerModel::Skill::Novice;
    model.name = "novice";
    model.reactionSeconds = 0.9f;  // a choice reaction (0.45 s) after a search, then the finger's travel
    model.retargetSeconds = 0.6f;  // Fitts's law with a slow start: 0.2 s + 0.13 s/bit x 3 bits
    model.tapSpread = 0.025f;      // about 3 mm of a 130 mm screen: hurried taps at moving units
    model.tapsPerSecond = 2.0f;    // a third of the finger's tapping rate
    model.leadsTargets = false;    // taps where the unit is
    model.shootsProjectiles = false;
    model.weighsThreats = false;   // the unit nearest the wall, as a new player aims
    model.countsDamageInFlight = false; // taps until it sees the unit fall
    model.specials = PlayerModel::Specials::None;
    model.usesHero = false;
    model.potionBelow = 0.25f;     // only when Morvek is nearly gone
    model.usesLifeSavers = true;   // the offer fills the screen and names its button
    model.shopping = PlayerModel::Shopping::Little;
    return model;
}();

constexpr PlayerModel kCasual = [] {
    PlayerModel model;
    model.skill = PlayerModel::Skill::Casual;
    model.name = "casual";
    model.reactionSeconds = 0.55f; // a choice reaction (0.4 s) and a short travel of the finger
    model.retargetSeconds = 0.4f;  // Fitts's law: 0.1 s + 0.1 s/bit x 3 bits
    model.tapSpread = 0.015f;      // about 2 mm of a 130 mm screen: a careful tap
    model.tapsPerSecond = 3.0f;    // half of the finger's tapping rate
    model.leadsTargets = false;    // taps where the unit is
    model.shootsProjectiles = true;
    model.weighsThreats = false;   // the unit nearest the wall
    model.countsDamageInFlight = false;
    model.specials = PlayerModel::Specials::BigTargets;
    model.usesHero = true;
    model.potionBelow = 0.4f;
    model.usesLifeSavers = true;
    model.shopping = PlayerModel::Shopping::FirstOffered;
    return model;
}();

// The autopilot as it always played: every limit off.
constexpr PlayerModel kExpert = PlayerModel();

} // namespace

const PlayerModel& PlayerModel::of(Skill skill) {
    switch (skill) {
    case Skill::Novice:
        return kNovice;
    case Skill::Casual:
        return kCasual;
    default:
        return kExpert;
    }
}

std::optional<PlayerModel::Skill> PlayerModel::parse(const std::string& word) {
    for (Skill skill : {Skill::Novice, Skill::Casual, Skill::Expert}) {
        if (word == of(skill).name) {
            return skill;
        }
    }
    return std::nullopt;
}

const char* PlayerModel::names() { return "novice|casual|expert"; }
