#pragma once

// `morvek profile show|get|set --profile FILE`: inspects and edits a player profile for support
// and testing.
//   show [--json]           every key with its type and value ("key (type) = value" lines, or one
//                           JSON object of key -> typed value)
//   get KEY                 the key's value
//   set KEY VALUE [--type T] stores the value with the key's type from the profile table (int,
//                           bool as true/false/1/0, double, string); a key the table does not know
//                           needs --type. The profile is flushed.
// Usage errors and refused values exit with 2, an absent key or a profile that cannot be saved
// with 1. A file that is not a readable profile is reported: the store keeps it aside.
class ProfileCommand {
public:
    static int run(int argc, char** argv);
};
