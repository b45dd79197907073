/*
 * Shows, reads or changes single keys in a profile file. The command line is checked in full, and
 * for set the key's type is settled, before the file is touched; a missing file may then be
 * created by launching the game on it once. Reading and writing part ways after that: show and get
 * open the store read-only, while set opens it for writing and may wait for another process to let
 * go. Values travel as a typed variant, which the helpers turn into JSON, into text that fits a
 * terminal, or back from the words typed.
 */
#include "hosts/headless/ProfileCommand.h"

#include "engine/base/Json.h"
#include "engine/base/PrintableText.h"
#include "engine/services/ModifiedUtf8.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "game/shell/ProfileKeys.h"
#include "hosts/driver/BattleRecording.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/CommandHelp.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/LogRouter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

using Store = engine::SqliteKeyValueStore;
using Type = engine::KeyValueStore::ValueType;
using Value = engine::KeyValueStore::Value;

namespace {

constexpr int kUsageError = CommandHelp::kUsageError;
constexpr int kFailure = CommandHelp::kFailure;
using Kind = CommandHelp::Kind;

const CommandHelp& profileHelp() {
    // Built at the first call and then reused by run for the grammar, by usage for its errors and
    // by --help.
    static const CommandHelp help(
        "morvek profile",
        "Shows, reads or changes a player profile (the SQLite file the game keeps its progress in):\n"
        "  morvek profile show [--json] --profile FILE     every key with its type and value\n"
        "  morvek profile get KEY --profile FILE           one key's value\n"
        "  morvek profile set KEY VALUE --profile FILE     stores a value with the key's type\n"
        "show and get read beside a running game and change nothing; set writes only when no other process "
        "holds the profile.",
        "show|get|set [KEY [VALUE]]",
        {
            {"profile", Kind::Value, "FILE", "The profile file.", true},
            {"json", Kind::Flag, "",
             "show: one JSON object of key -> [type, value], the form a battle recording keeps its profile "
             "in (a double stays a double: [\"double\", 13600])."},
            {"type", Kind::Value, "int|bool|double|string",
             "set: the type of a key the profile's key table does not know (a known key keeps its type)."},
            {"wait", Kind::Value, "SECONDS", "set: waits that long for a game that holds the profile (0 to 86400)."},
            {"create", Kind::Flag, "",
             "get and set: when FILE is not there, first write the profile the game's first launch writes "
             "(without it a missing file is refused, as show refuses it)."},
            CommandHelp::verbose(),
            CommandHelp::logFile(),
        },
        "Values: int as a whole number, bool as true, false, 1 or 0, double as a finite number, string as "
        "UTF-8 text.\n");
    return help;
}

int usage(const std::string& problem) { return profileHelp().usageError(problem); }

// The profile a first launch writes, made by launching the game on the file once.
bool createFirstRunProfile(const std::string& path, std::string& why) {
    HeadlessOptions options;
    options.profilePath = path;
    // The host is a local, so it is gone again before run opens the same file through a Store of
    // its own.
    HeadlessHost host(options);
    // Checked before launching: without a file behind it, the launch would leave nothing on disk
    // for the caller to open.
    if (!host.profile().isPersistent()) {
        why = "cannot make " + path + ": " + host.profile().lastError();
        return false;
    }
    host.launchGame();
    host.stepFrame();
    // The values written by the launch and its first frame must be on disk before success is
    // reported, as the caller reads the file next.
    host.profile().flush();
    if (host.profile().lastFlushFailed()) {
        why = "cannot write the first-run profile to " + path + ": " + host.profile().lastError();
        return false;
    }
    return true;
}

engine::JsonValue toJson(const Value& value) {
    // Switching on the type of the value itself keeps each std::get in step with what the variant
    // holds; a mismatch would throw.
    switch (engine::KeyValueStore::typeOfValue(value)) {
    case Type::Integer:
        return engine::JsonValue(std::get<int>(value));
    case Type::Bool:
        return engine::JsonValue(std::get<bool>(value));
    case Type::Double:
        return engine::JsonValue(std::get<double>(value));
    case Type::String:
        // JSON text must be valid UTF-8, whatever bytes the profile holds.
        return engine::JsonValue(engine::toValidUtf8(std::get<std::string>(value)));
    }
    // Reached only by a type outside the four above, which gives a default JsonValue.
    return engine::JsonValue();
}

// The value as one line of text: numbers as JSON writes them, strings quoted and escaped (the
// controls JSON leaves as they are, C1 and bidi overrides, too).
std::string displayText(const Value& value) {
    return engine::PrintableText::escape(toJson(value).dump());
}

// A key as `show` lists it: a plain name as it is, any other quoted and escaped like a value, so
// no key can end its line, pass for another key or forge an entry.
std::string displayKey(const std::string& key) {
    // all_of is true for an empty range, so the empty key is excluded by hand and gets shown in
    // quotes. The ranges are spelled out in ASCII, so the locale has no say: "gold_1" is listed
    // bare, while "a b" is quoted.
    const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
    // Wrapping the key as a string value sends it through the same quoting and escaping as any
    // stored string.
    return plain ? key : displayText(Value(key));
}

// The value as `get` prints it: strings as they are (made valid UTF-8, control characters
// escaped, so a value cannot steer the terminal or add lines), the rest as displayText.
std::string plainText(const Value& value) {
    // Strings skip the JSON step, which would put quotes around them; they still pass through the
    // UTF-8 repair and the escaping.
    if (const auto* text = std::get_if<std::string>(&value)) {
        return engine::PrintableText::escape(engine::toValidUtf8(*text));
    }
    return displayText(value);
}

// Reads text as the given type. An empty result means it was refused, with the reason in problem;
// on success problem is left alone.
std::optional<Value> parseValue(Type type, const std::string& text, std::string& problem) {
    switch (type) {
    case Type::Integer:
        // The condition tests whether a number was found and not whether it is nonzero, so "0" is
        // accepted.
        if (auto number = parseInt(text)) {
            return Value(*number);
        }
        problem = "\"" + text + "\" is not a whole number in the int range";
        return std::nullopt;
    case Type::Bool:
        // The match is exact: "true" and "1" both become true, while "True" or "yes" fall through
        // to the message.
        if (text == "true" || text == "1") {
            return Value(true);
        }
        if (text == "false" || text == "0") {
            return Value(false);
        }
        problem = "\"" + text + "\" is not a bool: use true, false, 1 or 0";
        return std::nullopt;
    case Type::Double:
        if (auto number = parseDouble(text)) {
            return Value(*number);
        }
        problem = "\"" + text + "\" is not a finite number";
        return std::nullopt;
    case Type::String:
        // Text that the repair would alter is refused and not stored in its altered form, so what
        // ends up in the profile is exactly what was typed.
        if (engine::toValidUtf8(text) != text) {
            problem = "the text is not valid UTF-8";
            return std::nullopt;
        }
        return Value(text);
    }
    return std::nullopt;
}

// Looks through the entries one by one. An empty result means the key is absent, which the caller
// can tell apart from a stored 0, false or empty string.
std::optional<Value> find(Store& profile, const std::string& key) {
    for (auto& entry : profile.entries()) {
        if (entry.key == key) {
            return entry.value;
        }
    }
    return std::nullopt;
}

int show(Store& profile, bool json) {
    auto entries = profile.entries();
    // The two forms differ in more than looks: JSON repairs keys to valid UTF-8 and pairs each
    // value with its type, the listing below quotes unusual keys and names the type in brackets.
    if (json) {
        // The typed form of a recording's profile: whole doubles stay doubles.
        engine::JsonValue out = engine::JsonValue::makeObject();
        for (const auto& entry : entries) {
            out.set(engine::toValidUtf8(entry.key), BattleRecording::typedValue(entry.value));
        }
        std::printf("%s\n", out.dump().c_str());
        return 0;
    }
    for (const auto& entry : entries) {
        std::printf("%s (%s) = %s\n", displayKey(entry.key).c_str(), ProfileKeys::typeName(entry.type),
                    displayText(entry.value).c_str());
    }
    return 0;
}

int get(Store& profile, const std::string& key) {
    std::optional<Value> value = find(profile, key);
    // A missing key goes to standard error with a failing exit code, so a calling script cannot
    // take the message for a value.
    if (!value) {
        std::fprintf(stderr, "morvek profile: the profile has no key \"%s\"\n",
                     engine::PrintableText::escape(engine::toValidUtf8(key)).c_str());
        return kFailure;
    }
    std::printf("%s\n", plainText(*value).c_str());
    return 0;
}

// Parses first and stores second, so text that does not fit the type never reaches the store.
int set(Store& profile, const std::string& key, const std::string& text, Type type) {
    std::string problem;
    std::optional<Value> value = parseValue(type, text, problem);
    if (!value) {
        std::fprintf(stderr, "morvek profile: refused to set %s (%s): %s\n", key.c_str(),
                     ProfileKeys::typeName(type), problem.c_str());
        return kUsageError;
    }
    profile.setValueForKey(key, *value);
    // Storing the value does not yet tell whether it reached the disk; the flush and the check
    // after it do, and success is printed only past them.
    profile.flush();
    if (profile.lastFlushFailed()) {
        std::fprintf(stderr, "morvek profile: could not save the profile: %s\n", profile.lastError().c_str());
        return kFailure;
    }
    // Echoes the parsed value, not the words typed: a bool key set to 1 is confirmed as true.
    std::printf("%s (%s) = %s\n", key.c_str(), ProfileKeys::typeName(type), displayText(*value).c_str());
    return 0;
}

} // namespace

int ProfileCommand::run(int argc, char** argv) {
    CommandArgs args(argc, argv, 2, profileHelp().grammar());
    if (args.helpRequested()) {
        return profileHelp().printHelp();
    }
    // Converted before ok() is asked, so a malformed number is reported by the check below.
    const std::optional<double> waitSeconds = args.doubleValue("wait");
    if (!args.ok()) {
        return usage(args.error());
    }
    const std::vector<std::string>& words = args.positional();
    if (words.empty()) {
        return usage("say show, get or set");
    }
    const std::string& action = words[0];
    // How many words the action needs, itself included: "get KEY" is 2, "set KEY VALUE" is 3. 0
    // marks an unknown action. The indexing of words further down relies on this count having been
    // checked.
    const size_t expected = action == "show" ? 1 : action == "get" ? 2 : action == "set" ? 3 : 0;
    if (expected == 0) {
        return usage("unknown action \"" + action + "\"");
    }
    if (words.size() != expected) {
        return usage(action == "show"  ? "show takes no key"
                     : action == "get" ? "get takes one KEY"
                                       : "set takes a KEY and a VALUE");
    }
    // Options that would have no effect on the chosen action are refused here and in the next
    // checks, so nobody believes they worked.
    if (args.has("json") && action != "show") {
        return usage("--json goes with show");
    }
    if (args.has("type") && action != "set") {
        return usage("--type goes with set");
    }
    if (args.has("wait") && action != "set") {
        return usage("--wait goes with set: show and get read beside the game");
    }
    // The upper bound also keeps the later conversion to milliseconds inside an int.
    if (waitSeconds && (*waitSeconds < 0 || *waitSeconds > 86400)) {
        return usage("--wait needs a number of seconds from 0 to 86400");
    }
    if (args.has("create") && action == "show") {
        return usage("--create goes with get and set: show only reads");
    }
    std::optional<std::string> path = args.value("profile");
    if (!path || path->empty()) {
        return usage("--profile FILE is required");
    }
    // Opened before the file is touched, so the first-run launch that --create may cause is logged
    // as well.
    LogRouter logs(LogRouter::fromArgs(args));
    if (!logs.ok()) {
        std::fprintf(stderr, "morvek profile: %s\n", logs.error().c_str());
        return kFailure;
    }

    // Resolve the key's type before touching the file, so a refused command changes nothing.
    Type type = Type::Integer;
    if (action == "set") {
        const std::string& key = words[1];
        if (key.empty()) {
            return usage("the key is empty");
        }
        // The type can come from the key table, from --type or from both. A known key needs no
        // --type, and an unknown one cannot do without it.
        std::optional<Type> known = ProfileKeys::typeOf(key);
        std::optional<Type> given;
        if (auto name = args.value("type")) {
            given = ProfileKeys::typeFromName(*name);
            if (!given) {
                return usage("--type must be int, bool, double or string, not \"" + *name + "\"");
            }
        }
        // Both may be given as long as they agree. A different type is refused even if the text
        // would parse as it.
        if (known && given && *known != *given) {
            std::fprintf(stderr, "morvek profile: %s is a %s key; refusing to store it as %s\n", key.c_str(),
                         ProfileKeys::typeName(*known), ProfileKeys::typeName(*given));
            return kUsageError;
        }
        if (!known && !given) {
            std::fprintf(
                stderr,
                "morvek profile: %s is not a key of the profile; give --type int|bool|double|string to "
                "store it anyway\n",
                key.c_str());
            return kUsageError;
        }
        // At least one of the two is set by now, and if both are they are equal, so the
        // dereference is valid.
        type = known ? *known : *given;
    }
    // A missing file is refused, not quietly made into a profile the game never wrote.
    std::error_code missing;
    // The error_code form does not throw; a path that cannot be examined counts as missing.
    if (!std::filesystem::exists(*path, missing)) {
        // The hint about --create is left off for show, which was refused that option further up.
        if (!args.has("create")) {
            std::fprintf(stderr, "morvek profile: there is no profile at %s%s\n", path->c_str(),
                         action == "show" ? "" : " (--create writes the first-run profile there first)");
            return kFailure;
        }
        std::string why;
        // On success the code falls through to the normal opening below, so the new file is read
        // or changed like one that was there before.
        if (!createFirstRunProfile(*path, why)) {
            std::fprintf(stderr, "morvek profile: %s\n", why.c_str());
            return kFailure;
        }
    }
    if (action != "set") {
        // Reading beside a running game: nothing is locked, repaired, moved or written.
        Store::OpenOptions reading;
        reading.readOnly = true;
        std::unique_ptr<Store> profile = Store::open(*path, reading);
        // Asked before the general check, so a file of another kind gets a message of its own
        // instead of "cannot read".
        if (profile->foundNotAProfile()) {
            std::fprintf(stderr, "morvek profile: %s is not a profile (%s); it was left as it is\n", path->c_str(),
                         profile->lastError().c_str());
            return kFailure;
        }
        // Read-only access was asked for, so a store that does not report it was not opened as
        // requested, and its last error says why.
        if (!profile->isReadOnly()) {
            std::fprintf(stderr, "morvek profile: cannot read %s: %s\n", path->c_str(), profile->lastError().c_str());
            return kFailure;
        }
        // Only the chosen side is evaluated, which matters because show has no words[1].
        return action == "show" ? show(*profile, args.has("json")) : get(*profile, words[1]);
    }

    Store::OpenOptions writing;
    // Seconds become whole milliseconds: 2.5 gives 2500, and no --wait gives 0. The largest wait,
    // 86400 s, is 86,400,000 ms, well within a 32-bit int.
    writing.waitMilliseconds = static_cast<int>(waitSeconds.value_or(0) * 1000);
    std::unique_ptr<Store> profile = Store::open(*path, writing);
    // Comes ahead of the other checks because a held profile is an ordinary state that waiting can
    // cure, and its message says how.
    if (profile->isHeldElsewhere()) {
        std::fprintf(stderr, "morvek profile: %s; nothing was changed (--wait SECONDS waits for it)\n",
                     profile->lastError().c_str());
        return kFailure;
    }
    // Recovery does not end the command: the value is then set in the fresh profile, and the user
    // learns where the old file went.
    if (profile->wasRecovered()) {
        std::fprintf(
            stderr,
            "morvek profile: %s was not a readable profile; the store kept it aside as %s and started a "
            "fresh one\n",
            path->c_str(), profile->recoveredPath().c_str());
    } else if (!profile->isPersistent()) {
        std::fprintf(stderr, "morvek profile: cannot open %s: %s\n", path->c_str(),
                     profile->lastError().c_str());
        return kFailure;
    }
    // The word count and the type were settled before the file was opened, so all that can still
    // go wrong here is the value's text or the save.
    return set(*profile, words[1], words[2], type);
}
