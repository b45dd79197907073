#pragma once

#include "engine/services/KeyValueStore.h"

#include <optional>
#include <string>
#include <vector>

// Every key of the player profile with its value type: the fixed keys, the item-indexed keys
// ("%s_%d" from a prefix and a number within the item's range) and "LEVEL_PLAYED_%d" for any level.
// The support tools type the values they write with it; game code forms keys with `itemKey`.
class ProfileKeys {
public:
    using Type = engine::KeyValueStore::ValueType;

    // A fixed key (first == last == 0, indexed false) or a prefix with its number range.
    struct Entry {
        const char* name;
        Type type;
        bool indexed;
        int first;
        int last;
    };

    ProfileKeys() = delete;

    // "%s_%d" from the prefix and the number.
    static std::string itemKey(const std::string& prefix, int number);
    // The type of a profile key, or nullopt for a key the profile does not have. An indexed key
    // must be written exactly as "%s_%d" forms it (no sign, no leading zeros) and be in range.
    static std::optional<Type> typeOf(const std::string& key);
    // The table: fixed keys and prefixes, in the profile's own order. "LEVEL_PLAYED" is the one
    // prefix open to any number, marked with the range 0 to INT_MAX.
    static const std::vector<Entry>& entries();
    // "int", "bool", "double" or "string".
    static const char* typeName(Type type);
    // The type named by typeName's words; nullopt for anything else.
    static std::optional<Type> typeFromName(const std::string& name);
};
