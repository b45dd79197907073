#pragma once

// `morvek profile show|get|set --profile FILE`: inspects and edits a player profile for support
// and testing.
//   show [--json]           every key with its type and value ("key (type) = value" lines, or one
//                           JSON object of key -> [type, value], the form a battle recording keeps)
//   get KEY                 the key's value
//   set KEY VALUE [--type T] stores the value with the key's type from the profile table (int,
//                           bool as true/false/1/0, double, string); a key the table does not know
//                           needs --type. The profile is flushed.
//                           --wait SECONDS waits that long for a game holding the profile.
// show and get read beside a running game and change nothing: a file that is not a profile is
// reported and left as it is. Keys and values are listed escaped: a plain key as it is, any other
// quoted. set writes only when no other process holds the profile, else it changes nothing; a file
// that is not a readable profile is kept aside by the store and a fresh one started.
// Every action refuses a file that is not there; with --create, get and set first write the
// profile a first launch of the game writes, then act on it.
// Usage errors and refused values exit with 2; an absent key or file, a file that is not a
// profile, a profile held by another process or one that cannot be saved with 1.
class ProfileCommand {
public:
    static int run(int argc, char** argv);
};
