#pragma once

#include "engine/services/SqliteKeyValueStore.h"
#include "tests/shell/ShellFixture.h"

#include <string>

// A running scene on a 1136 x 640 headless host with the generated assets, for the archer, his
// arrows, their icons and the wall. Profile values are written before the node under test is
// built, as the battle reads them when it builds.
class CombatFixture : public ShellFixture {
protected:
    engine::KeyValueStore& store() { return host->profile(); }
    void setInt(const std::string& key, int value) { store().setIntegerForKey(key, value); }
    int getInt(const std::string& key) { return store().getIntegerForKey(key); }
    engine::Size visible() const { return host->director().getVisibleSize(); }
};
