#include "game/battle/ProjectileKinds.h"

#include <iterator>

namespace {

using Target = ProjectileTarget;
using Flight = ProjectileFlight;

// In the order of the frame's tests; each row's values in ProjectileKind's order.
// clang-format off
constexpr ProjectileKind kKinds[] = {
    // The cannon's ball: lands at the foot of the wall.
    {ProjectileKinds::CANNON_BALL, "cannon ball", "cannon_bomb.png", "Cannon.mp3", 25, Target::Wall,
     Flight::LobToWallFoot, false, 0.0f, 0.0f, true, true, 0.0f, false, false, 1, 0.0f, 0.0f},
    // The wizard's magic ball.
    {ProjectileKinds::WIZARD_BALL, "wizard ball", "wizard_ball.png", "", 50, Target::Wall, Flight::RollToWall, false,
     0.0f, 0.0f, true, true, 0.0f, false, false, 1, 0.0f, 0.0f},
    // Croctus's bolts: three 1.6 s after he attacks, fanned by 11 degrees; the middle one flies
    // over the wall at the archer.
    {ProjectileKinds::CROCTUS_BOLT, "croctus bolt", "croctus_bomb.png", "", 20, Target::ArcherOrWall,
     Flight::FanToEdge, false, -0.6f, -0.4f, true, false, 0.0f, true, false, 3, 11.0f, 1.6f},
    // The Frost giant's ice ball: it freezes the archer for 3 s, so none is thrown at an archer
    // who is frozen already.
    {ProjectileKinds::ICE_BALL, "ice ball", "frostgiant_iceball.png", "ice_throwing_sound.mp3", 20, Target::Archer,
     Flight::ToArcher, true, -0.5f, -0.8f, false, false, 3.0f, true, true, 1, 0.0f, 0.0f},
    // Thrackus's spinning axe.
    {ProjectileKinds::AXE, "axe", "thrakus_axe.png", "axe_throwing_sound.mp3", 50, Target::Archer,
     Flight::SpinToArcher, true, -0.5f, -0.8f, false, false, 0.0f, true, false, 1, 0.0f, 0.0f},
};
// clang-format on

} // namespace

const ProjectileKind* ProjectileKinds::begin() { return std::begin(kKinds); }

const ProjectileKind* ProjectileKinds::end() { return std::end(kKinds); }

const ProjectileKind* ProjectileKinds::find(int number) {
    return number >= 0 && number < static_cast<int>(std::size(kKinds)) ? &kKinds[number] : nullptr;
}
